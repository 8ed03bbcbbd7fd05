/*
 * Emits clicked on a left-button release inside the label, after QLabel's own handling.
 */
#include "info/info_controls.h"

#include <QMouseEvent>

namespace korv {

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace korv
