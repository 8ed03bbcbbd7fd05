#include "platform/win32/window_messages.h"

#include "platform/win32/window_handles.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace korv {

void postWindowMessage(std::uint32_t hWnd, std::uint32_t message, std::uint32_t /*wParam*/, std::uint32_t lParam)
{
    QWidget* window = windowFromHandle(hWnd);
    if (!window || message != WM_MOUSEMOVE)
        return;
    const QPointF at(static_cast<std::int16_t>(lParam & 0xFFFF), static_cast<std::int16_t>(lParam >> 16));
    // Posted, not sent: the window handles it from the event loop, after the
    // code that reported it has returned, as a posted message would be.
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseMove, at, window->mapToGlobal(at),
                                                        Qt::NoButton, Qt::NoButton, Qt::NoModifier));
}

} // namespace korv
