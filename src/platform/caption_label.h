#pragma once
// A label as every window draws one: white text on the window's black ground,
// placed in twips. The layouts were drawn for a narrower font than the ones
// found here, so a label whose caption would be cut grows to the right to
// show it whole.
#include <Qt>

class QLabel;
class QWidget;

namespace korv {

QLabel* captionLabel(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                     int height, Qt::Alignment horizontal = Qt::AlignLeft);

} // namespace korv
