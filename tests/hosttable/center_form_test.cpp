// CenterForm on a desktop of our own making: it moves the window into the
// middle of the area the taskbar leaves, and only moves it.
#include "hosttable/center_form.h"
#include "platform/screen_desktop.h"

#include <QWidget>
#include <QtTest>

using namespace korv;

namespace {

class FixedDesktop : public Desktop {
public:
    DesktopMetrics value;
    DesktopMetrics metrics() const override { return value; }
};

} // namespace

class CenterFormTest : public QObject {
    Q_OBJECT
private slots:
    void movesIntoTheAreaBesideTheTaskbar()
    {
        FixedDesktop desktop;
        desktop.value.client = {0, 0, 600, 400};
        desktop.value.taskbar = PixelRect{0, 370, 600, 400}; // bottom, 30 pixels
        desktop.value.origin = QPoint(100, 50);
        QWidget window;
        window.resize(200, 100);

        CenterForm(window, desktop);
        QCOMPARE(window.pos(), QPoint(100 + 200, 50 + 135));
        QCOMPARE(window.size(), QSize(200, 100));
        QVERIFY(!window.isVisible());

        CenterForm(window, desktop);
        QCOMPARE(window.pos(), QPoint(300, 185));
    }
};

QTEST_MAIN(CenterFormTest)
#include "center_form_test.moc"
