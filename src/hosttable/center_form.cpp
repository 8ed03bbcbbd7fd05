/*
 * Moves a window so its outer frame sits centred in the desktop's area beside the taskbar, working
 * in twips and converting back to pixels.
 */
#include "hosttable/center_form.h"

#include "hosttable/center_arithmetic.h"
#include "platform/screen_desktop.h"

#include <QWidget>

#include <cmath>

namespace korv {

void CenterForm(QWidget& form)
{
    CenterForm(form, ScreenDesktop());
}

void CenterForm(QWidget& form, const Desktop& desktop)
{
    const DesktopMetrics m = desktop.metrics();
    const QSize outer = form.frameGeometry().size();
    const TwipsPoint at = centredPosition(areaBesideTaskbar(m.client, m.taskbar), m.twipsPerPixelX,
                                          m.twipsPerPixelY, outer.width() * m.twipsPerPixelX,
                                          outer.height() * m.twipsPerPixelY);
    // Twips are divided back into pixels, rounded to the nearest, and offset by the desktop's
    // origin.
    form.move(m.origin.x() + static_cast<int>(std::lround(at.left / m.twipsPerPixelX)),
              m.origin.y() + static_cast<int>(std::lround(at.top / m.twipsPerPixelY)));
}

} // namespace korv
