/*
 * Turns Qt mouse moves into the MouseMove signal, with buttons and keys as bit masks and the
 * position converted from pixels to twips.
 */
#include "tray/picture_box.h"

#include "platform/ui/twips.h"

#include <QMouseEvent>

namespace korv {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    // Every mouse move counts, with a button down or not.
    setMouseTracking(true);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Left and right held together give 3; no button gives 0.
    const short button = static_cast<short>((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
                                            | (buttons & Qt::MiddleButton ? 4 : 0));
    const short shift = static_cast<short>((modifiers & Qt::ShiftModifier ? 1 : 0)
                                           | (modifiers & Qt::ControlModifier ? 2 : 0)
                                           | (modifiers & Qt::AltModifier ? 4 : 0));
    // At 15 twips per pixel, x 10 pixels becomes 150.
    emit MouseMove(button, shift, static_cast<float>(event->position().x() * twipsPerPixelX()),
                   static_cast<float>(event->position().y() * twipsPerPixelY()));
}

} // namespace korv
