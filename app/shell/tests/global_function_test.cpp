/*
 * Exercises GlobalFunction, the object that turns key presses on any window into motor, correction
 * and exit signals, remembers the pointer's screen position, and answers screen, folder-URL and
 * free-space questions. One instance serves every test: initTestCase installs it as the
 * application's event filter and shows m_window, and each test then drives that window with QTest
 * events and counts the emitted signals with QSignalSpy. Free-space tests swap the disk for a
 * StandInDisk; the hanging-disk test uses a HeldDisk that blocks callers off the GUI thread until
 * released. m_guard is installed first and verified after every test function.
 */
#include "message_guard.h"
#include "shell/global_function.h"
#include "shell/h_translator.h"
#include "shell/qml_registration.h"
#include "held_disk.h"
#include "stand_in_disk.h"

#include <QDir>
#include <QLocale>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

class GlobalFunctionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { m_guard.verify(); }

    void keys_held_function_key_gives_one_start_and_one_stop();
    void keys_press_again_after_release();
    void keys_mouse_position_is_remembered();
    void screens_choice_data();
    void screens_choice();
    void free_space_of_folder_and_missing_path();
    void free_space_asked_while_the_disk_hangs();
    void folder_urls_keep_every_character();

private:
    roadtest::MessageGuard m_guard;
    // Shared by all tests, so any held-key state it keeps carries over; each key test ends with
    // every key released.
    GlobalFunction m_global;
    QWindow m_window;
};

void GlobalFunctionTest::initTestCase()
{
    m_guard.install();
    init_app_resources();
    // Filtering qApp lets it see key and mouse events sent to any object, m_window included.
    qApp->installEventFilter(&m_global);
    // Away from the screen's corner, so window and screen positions differ.
    m_window.setGeometry(130, 70, 200, 100);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
}

void GlobalFunctionTest::keys_held_function_key_gives_one_start_and_one_stop()
{
    QSignalSpy reverse(&m_global, &GlobalFunction::sig_motor_reverse);
    QSignalSpy forward(&m_global, &GlobalFunction::sig_motor_forward);
    QSignalSpy stop(&m_global, &GlobalFunction::sig_motor_stop);
    QTest::keyPress(&m_window, Qt::Key_F5);
    // Auto-repeat while held, and a second press before the release.
    for (int i = 0; i < 20; ++i) {
        // The final true marks each event as auto-repeat, as a held key produces.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(&m_window, &repeat);
    }
    QTest::keyPress(&m_window, Qt::Key_F5);
    // One reverse from the first press only: neither the 20 repeats nor the second real press
    // before a release start the motor again.
    QCOMPARE(reverse.count(), 1);
    QCOMPARE(stop.count(), 0);
    QTest::keyRelease(&m_window, Qt::Key_F5);
    QCOMPARE(stop.count(), 1);
    // A release without a press stops nothing.
    QTest::keyRelease(&m_window, Qt::Key_F5);
    QCOMPARE(stop.count(), 1);

    // F6 starts forward; its release is the second stop, and reverse stays at one.
    QTest::keyPress(&m_window, Qt::Key_F6);
    QTest::keyRelease(&m_window, Qt::Key_F6);
    QCOMPARE(forward.count(), 1);
    QCOMPARE(stop.count(), 2);
    QCOMPARE(reverse.count(), 1);
}

void GlobalFunctionTest::keys_press_again_after_release()
{
    QSignalSpy correct(&m_global, &GlobalFunction::sig_correct);
    QSignalSpy exit(&m_global, &GlobalFunction::sig_exit_btn);
    QSignalSpy stop(&m_global, &GlobalFunction::sig_motor_stop);
    QTest::keyClick(&m_window, Qt::Key_F3);
    QTest::keyClick(&m_window, Qt::Key_F3);
    QTest::keyPress(&m_window, Qt::Key_Escape);
    QTest::keyPress(&m_window, Qt::Key_Escape);
    QTest::keyRelease(&m_window, Qt::Key_Escape);
    QTest::keyClick(&m_window, Qt::Key_Escape);
    QTest::keyClick(&m_window, Qt::Key_A);
    // F3 clicked twice gives two corrections. Escape pressed twice without a release counts once,
    // and the later click counts again: two exits. Key A is watched by no spy here.
    QCOMPARE(correct.count(), 2);
    QCOMPARE(exit.count(), 2);
    // Releasing F3 or Escape is silent.
    QCOMPARE(stop.count(), 0);
}

void GlobalFunctionTest::keys_mouse_position_is_remembered()
{
    // The position on the screen, whichever window the pointer is over.
    QVERIFY(m_window.position() != QPoint(0, 0));
    QTest::mouseMove(&m_window, QPoint(37, 21));
    // mapToGlobal adds the window's offset from the screen corner, so a filter keeping window
    // coordinates would fail here.
    QCOMPARE(m_global.get_mouse_pos(), m_window.mapToGlobal(QPoint(37, 21)));
}

void GlobalFunctionTest::screens_choice_data()
{
    QTest::addColumn<QVector<QRect>>("screens");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<int>("chosen");
    const QVector<QRect> two{QRect(0, 0, 1000, 800), QRect(1000, 0, 1000, 800)};
    QTest::newRow("inside the first") << two << QRect(100, 100, 400, 300) << 0;
    QTest::newRow("inside the second") << two << QRect(1200, 100, 400, 300) << 1;
    // The window spans x 600..1600: 400 px over the first screen, 600 over the second, so index 1.
    QTest::newRow("60 % on the second") << two << QRect(600, 0, 1000, 500) << 1;
    // 500 px over each screen: the tie goes to the lower index.
    QTest::newRow("exactly half each") << two << QRect(500, 0, 1000, 500) << 0;
    QTest::newRow("outside every screen") << two << QRect(5000, 5000, 100, 100) << 0;
    // The second screen's last column is x 1999, so a window starting at 2000 overlaps nothing and
    // falls back to 0.
    QTest::newRow("touching edge only") << two << QRect(2000, 0, 100, 100) << 0;
    QTest::newRow("empty window") << two << QRect(1200, 100, 0, 0) << 0;
    QTest::newRow("no screens") << QVector<QRect>() << QRect(0, 0, 10, 10) << 0;
    // Window x 900..1100, y 700..1100: 100×100 on each upper screen but 200×300 on the third, so
    // index 2.
    QTest::newRow("third stacked below")
        << QVector<QRect>{QRect(0, 0, 1000, 800), QRect(1000, 0, 1000, 800), QRect(0, 800, 2000, 600)}
        << QRect(900, 700, 200, 400) << 2;
}

void GlobalFunctionTest::screens_choice()
{
    QFETCH(QVector<QRect>, screens);
    QFETCH(QRect, window);
    QFETCH(int, chosen);
    QCOMPARE(choose_screen(screens, window), chosen);
}

void GlobalFunctionTest::folder_urls_keep_every_character()
{
    // %20, %23 and %25 decode to space, '#' and '%'.
    QCOMPARE(m_global.local_path_of_url(QUrl("file:///tmp/a%20%231/%25")), QString("/tmp/a #1/%"));
    const QString path = "/tmp/录像 #2";
    QCOMPARE(m_global.local_path_of_url(m_global.url_of_local_path(path)), path);
    QVERIFY(m_global.url_of_local_path(QString()).isEmpty());
}

void GlobalFunctionTest::free_space_of_folder_and_missing_path()
{
    const float free_gb = get_disk_free_space_gb(QDir::tempPath());
    QVERIFY(free_gb >= 0);
    const QString text = m_global.get_dist_free_space(QDir::tempPath());
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\dGB\\(")).match(text).hasMatch(), qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("GB(") + QDir::tempPath() + QLatin1Char(')')));
    QCOMPARE(get_disk_free_space_gb(QString()), -1.0f);
    // The source text, as no translation is loaded here.
    QCOMPARE(m_global.get_dist_free_space(QString()), QStringLiteral("未知"));
    // A folder not made yet has the space of the folder it will be made in.
    const QString unmade = QDir::tempPath() + QStringLiteral("/no/such/folder");
    QVERIFY(get_disk_free_space_gb(unmade) >= 0);
    {
        // The figure is the one the writers go by, stand-in included.
        roadtest::StandInDisk disk(qint64(3) * 1024 * 1024 * 1024 / 2);
        QCOMPARE(get_disk_free_space_gb(unmade), 1.5f);
        QCOMPARE(m_global.get_dist_free_space(unmade), QStringLiteral("1.50GB(") + unmade + QLatin1Char(')'));
        // Each language's number and unit.
        const struct {
            const char* language;
            const char* text;
        } languages[] = {
            {"language/PyravueRU.qm", "1,50 ГБ (%1)"},
            {"language/PyravueHU.qm", "1,50 GB (%1)"},
            {"language/PyravueEN.qm", "1.50 GB (%1)"},
            {"language/PyravueHK.qm", "1.50GB(%1)"},
        };
        const QLocale before;
        QCoreApplication::installTranslator(HTranslator::instance());
        for (const auto& language : languages) {
            QVERIFY(HTranslator::instance()->load(QString::fromLatin1(language.language)));
            QCOMPARE(m_global.get_dist_free_space(unmade), QString::fromUtf8(language.text).arg(unmade));
        }
        HTranslator::destroy();
        QLocale::setDefault(before);
    }
    QVERIFY(!m_global.get_software_version().isEmpty());
    // A version reads as four dot-separated parts.
    QCOMPARE(m_global.get_software_version().split(QLatin1Char('.')).size(), 4);
    QVERIFY(!m_global.get_support_font_family().isEmpty());
}

void GlobalFunctionTest::free_space_asked_while_the_disk_hangs()
{
    // The held disk answers the GUI thread at once and holds any other.
    roadtest::StandInDisk disk(&roadtest::HeldDisk::free_bytes);
    const QString held = QDir::tempPath() + QStringLiteral("/held");
    const QString other = QDir::tempPath() + QStringLiteral("/other");
    roadtest::HeldDisk::hold(held);
    QSignalSpy answered(&m_global, &GlobalFunction::sig_free_space);
    // Asked without waiting: the worker blocks inside HeldDisk, as waiting() becoming 1 shows.
    m_global.ask_free_space(held);
    QTRY_COMPARE(roadtest::HeldDisk::waiting(), 1);
    // The events go on meanwhile, and a folder asked now waits its turn.
    m_global.ask_free_space(other);
    QTimer turned;
    QSignalSpy ticks(&turned, &QTimer::timeout);
    turned.start(0);
    // A zero-length timer firing proves the GUI event loop still runs while the disk hangs.
    QVERIFY(ticks.wait());
    // The second folder is queued behind the held one, not a second waiter.
    QCOMPARE(roadtest::HeldDisk::waiting(), 1);
    QCOMPARE(answered.count(), 0);

    roadtest::HeldDisk::release();
    // The second argument of the sig_free_space emission whose first argument is path, or -2 while
    // none has come.
    const auto answer_for = [&answered](const QString& path) {
        for (const QList<QVariant>& answer : answered) {
            if (answer.at(0).toString() == path) return answer.at(1).toDouble();
        }
        return -2.0;
    };
    // The other folder is answered only after the held one, so waiting for it waits for both.
    QTRY_VERIFY(answer_for(other) != -2.0);
    QCOMPARE(answer_for(held), 64.0);
    QCOMPARE(answer_for(other), 64.0);
    QCOMPARE(m_global.free_space_text(64.0, held), QStringLiteral("64.00GB(") + held + QLatin1Char(')'));
    // -1 stands for an unreadable size and gives the untranslated unknown text.
    QCOMPARE(m_global.free_space_text(-1.0, held), QStringLiteral("未知"));
}

QTEST_MAIN(GlobalFunctionTest)
#include "global_function_test.moc"
