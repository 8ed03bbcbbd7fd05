#pragma once
class QApplication;
class QWidget;

namespace korv {

// The look every window shares: one style on every desktop, the 8.25-point
// sans-serif the layouts were drawn for, and the program icon.
void applyApplicationLook(QApplication& app);

// White text on a black ground, the colours of every window and its labels.
// Without fillBackground the widget shows its parent's ground (a transparent label).
void setWhiteOnBlack(QWidget* widget, bool fillBackground);

} // namespace korv
