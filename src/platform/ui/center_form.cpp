#include "platform/ui/center_form.h"

#include "platform/ui/center_arithmetic.h"
#include "platform/ui/screen_desktop.h"

#include <QWidget>

#include <cmath>
#include <optional>

namespace korv {

void CenterForm(QWidget& form)
{
    CenterForm(form, ScreenDesktop());
}

void CenterForm(QWidget& form, const Desktop& desktop)
{
    const DesktopMetrics m = desktop.metrics();
    // The whole window goes in the middle, borders and caption included. Before
    // its first showing Qt knows no frame, so the window manager is asked.
    const std::optional<QMargins> frame = desktop.frameOf(form);
    const QSize outer = frame ? form.size().grownBy(*frame) : form.frameGeometry().size();
    const TwipsPoint at = centredPosition(areaBesideTaskbar(m.client, m.taskbar), m.twipsPerPixelX,
                                          m.twipsPerPixelY, outer.width() * m.twipsPerPixelX,
                                          outer.height() * m.twipsPerPixelY);
    const QPoint topLeft(m.origin.x() + static_cast<int>(std::lround(at.left / m.twipsPerPixelX)),
                         m.origin.y() + static_cast<int>(std::lround(at.top / m.twipsPerPixelY)));
    // The client area goes inside that frame: Qt, which does not know the frame
    // yet, cannot be given the frame's place. The size stays.
    if (frame)
        form.setGeometry(QRect(topLeft + QPoint(frame->left(), frame->top()), form.size()));
    else
        form.move(topLeft);
}

} // namespace korv
