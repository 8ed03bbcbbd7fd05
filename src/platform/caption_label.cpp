/*
 * Builds a label placed in twips, aligned to the top and drawn white on its parent's ground,
 * widened when its caption needs more room.
 */
#include "platform/caption_label.h"

#include "platform/app_look.h"
#include "platform/twips.h"

#include <QLabel>

#include <algorithm>

namespace korv {

QLabel* captionLabel(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                     int height, Qt::Alignment horizontal)
{
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setObjectName(name);
    label->setAlignment(horizontal | Qt::AlignTop);
    placeInTwips(label, left, top, width, height);
    // Only the width can grow, never below the width placed in twips; the height stays as placed.
    label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    setWhiteOnBlack(label, false);
    return label;
}

} // namespace korv
