// Keys sent by the road-test harness to a window whose press destroys it.
#include "gui_watchdog.h"
#include "road_window.h"

#include <QKeyEvent>
#include <QPointer>
#include <QQuickWindow>
#include <QtTest>

using roadtest::RoadWindow;

namespace {

// Goes at the press of Escape, as a pop-up menu does (its deletion is
// handled before the press returns).
class ClosesOnEscape : public QQuickWindow {
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) deleteLater();
    }
};

class CountsKeys : public QQuickWindow {
public:
    int presses = 0;
    int releases = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override { presses += event->key() == Qt::Key_A ? 1 : 0; }
    void keyReleaseEvent(QKeyEvent* event) override { releases += event->key() != Qt::Key_Control ? 1 : 0; }
};

}  // namespace

class RoadWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Every delivery is watched, as in a road test: a release sent to a
    // destroyed window reached a freed object there.
    void initTestCase() { roadtest::GuiWatchdog::start(); }
    void key_release_goes_where_the_keys_are_once_the_press_destroyed_its_window();
};

void RoadWindowTest::key_release_goes_where_the_keys_are_once_the_press_destroyed_its_window()
{
    CountsKeys main;
    main.resize(200, 100);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    for (const bool popup_has_the_keys : {true, false}) {
        QPointer<QQuickWindow> popup = new ClosesOnEscape;
        popup->resize(80, 40);
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QVERIFY(RoadWindow::activate(popup_has_the_keys ? popup.data() : &main));
        QVERIFY(RoadWindow::key_to(popup, Qt::Key_Escape));
        QVERIFY(popup == nullptr);
        // The offscreen platform gives the keys to no window once the one
        // that had them went.
        QCOMPARE(main.releases, popup_has_the_keys ? 0 : 1);
    }
    QVERIFY(RoadWindow::activate(&main));
    // A window the press leaves gets both, with the modifier.
    QVERIFY(RoadWindow::key_to(&main, Qt::Key_A, Qt::ControlModifier));
    QCOMPARE(main.presses, 1);
    QCOMPARE(main.releases, 2);
    QVERIFY(RoadWindow::type_to(&main, "aa"));
    QCOMPARE(main.releases, 4);
    QVERIFY(!RoadWindow::key_to(nullptr, Qt::Key_Escape));
}

QTEST_MAIN(RoadWindowTest)
#include "road_window_test.moc"
