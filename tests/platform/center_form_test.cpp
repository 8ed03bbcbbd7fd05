// CenterForm on a desktop of our own making: it moves the window into the
// middle of the area the taskbar leaves, the frame the window manager puts
// round it included, and only moves it.
#include "platform/ui/center_form.h"
#include "platform/ui/screen_desktop.h"

#include <QWidget>
#include <QtTest>

using namespace korv;

namespace {

class FixedDesktop : public Desktop {
public:
    DesktopMetrics value;
    std::optional<QMargins> frame;
    DesktopMetrics metrics() const override { return value; }
    std::optional<QMargins> frameOf(QWidget&) const override { return frame; }
};

} // namespace

class CenterFormTest : public QObject {
    Q_OBJECT
private slots:
    void movesIntoTheAreaBesideTheTaskbar_data()
    {
        QTest::addColumn<std::optional<QMargins>>("frame");
        QTest::addColumn<QPoint>("clientAt");
        // 600 x 370 pixels beside the bar, from (100, 50); the window 200 x 100.
        QTest::newRow("no window manager") << std::optional<QMargins>() << QPoint(100 + 200, 50 + 135);
        // Outer 202 x 121: its left edge at 100 + 199, its top at 50 + 124.5,
        // which rounds away from zero.
        QTest::newRow("borders and a caption") << std::optional(QMargins(1, 20, 1, 1))
                                               << QPoint(100 + 199 + 1, 50 + 125 + 20);
        QTest::newRow("a frame of nothing") << std::optional(QMargins()) << QPoint(100 + 200, 50 + 135);
    }
    void movesIntoTheAreaBesideTheTaskbar()
    {
        QFETCH(std::optional<QMargins>, frame);
        QFETCH(QPoint, clientAt);
        FixedDesktop desktop;
        desktop.value.client = {0, 0, 600, 400};
        desktop.value.taskbar = PixelRect{0, 370, 600, 400}; // bottom, 30 pixels
        desktop.value.origin = QPoint(100, 50);
        desktop.frame = frame;
        QWidget window;
        window.resize(200, 100);

        CenterForm(window, desktop);
        QCOMPARE(window.geometry(), QRect(clientAt, QSize(200, 100)));
        QVERIFY(!window.isVisible());

        CenterForm(window, desktop);
        QCOMPARE(window.geometry(), QRect(clientAt, QSize(200, 100)));
    }
};

QTEST_MAIN(CenterFormTest)
#include "center_form_test.moc"
