// Texts the program's C++ words and a window keeps while it shows them (a
// formula's problem, the names of choices, the free space, the reconnection
// panel's message): each shown, the language switched to Russian and back,
// and the window's text is the C++ text in the language in force both ways.
#include "charts/manager_chart_trend.h"
#include "held_disk.h"
#include "message_guard.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/app_shell.h"
#include "shell/disk_space.h"
#include "shell/h_translator.h"
#include "sources/wnd_ir_reconnect.h"
#include "test_folders.h"
#include "views/wnd_ir_show.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using roadtest::RoadWindow;

namespace {

// Whether text holds the message as the language in force words it, its
// arguments (%1, ...) standing for any text.
bool holds_message(const QString& text, const char* context, const char* source)
{
    // The message is first worded by the language in force, then cut at each %N placeholder; for
    // example "%1GB(%2)" gives the parts "", "GB(" and ")".
    QStringList parts = QCoreApplication::translate(context, source).split(QRegularExpression(QStringLiteral("%\\d")));
    // Escaping each literal part keeps characters such as "(" or "." in a translation from acting
    // as pattern syntax, so only the joins match freely.
    for (QString& part : parts) part = QRegularExpression::escape(part);
    // Joining with ".*" lets each argument stand for any text, so "%1GB(%2)" matches
    // "12.3GB(40%)". The match is not anchored, so text around the message is allowed too.
    return QRegularExpression(parts.join(QStringLiteral(".*"))).match(text).hasMatch();
}

// The text without its figures, which a free space may change meanwhile.
QString words_of(QString text) { return text.remove(QRegularExpression(QStringLiteral("[0-9.,]"))); }

// Every language switch in these tests goes through this one shared HTranslator instance. A false
// return fails the QVERIFY around the call.
bool load_language(const char* file) { return HTranslator::instance()->load(QString::fromLatin1(file)); }

}  // namespace

// Loads one window from switched_texts.qml in initTestCase and shares it with both tests. The
// first test shows texts and switches the language under them. The second checks that a folder's
// free space is asked for off the GUI thread.
class SwitchedTextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { m_guard.verify(); }

    void shown_texts_follow_a_language_switch();
    void folder_refusals_ask_the_disk_off_the_gui_thread_data();
    void folder_refusals_ask_the_disk_off_the_gui_thread();

private:
    // An empty window name means the test's main window; otherwise the item is looked up inside
    // the named child window. Callers treat a null result as "not shown".
    QQuickItem* in_window(const char* window, const char* item) const
    {
        if (*window == '\0') return m_road->find_item(QString::fromLatin1(item));
        const RoadWindow dialog(m_road->find_window(QString::fromLatin1(window)));
        return dialog.find_item(QString::fromLatin1(item));
    }
    QObject* object(const char* name) const { return m_road->find_object(QString::fromLatin1(name)); }

    roadtest::TestFolders m_folders;
    // Installed in initTestCase and verified after each test, so any unexpected message fails the
    // test that produced it.
    roadtest::MessageGuard m_guard;
    std::unique_ptr<roadtest::RoadShell> m_shell;
    std::unique_ptr<RoadWindow> m_road;
    WndIRShow* m_view = nullptr;
    WndIRReconnect* m_reconnect = nullptr;
    // The picture's trend-source handle. It stays 0 until it is registered, and cleanupTestCase
    // unregisters it only when it is nonzero.
    int m_source = 0;
    // An existing empty folder, given to both the recording panel and the snapshot panel.
    QTemporaryDir m_folder;
};

void SwitchedTextsTest::initTestCase()
{
    const QString sample = QDir::current().absoluteFilePath(QStringLiteral("samples/sample.jpg"));
    // Without the generated sample the whole class is skipped before any state is made. Cleanup
    // then finds m_source at 0 and nothing to unregister.
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    m_guard.install();
    m_shell = std::make_unique<roadtest::RoadShell>();
    QVERIFY(RoadWindow::load_main_window(*m_shell, QUrl::fromLocalFile(QStringLiteral(PYRAVUE_TEST_DIR "/switched_texts.qml"))));
    m_road = std::make_unique<RoadWindow>(m_shell->main_window());
    QVERIFY(m_road->show());
    // The CN catalogue is the starting language: each row is first checked in it, and each switch
    // returns to it.
    QVERIFY(load_language("language/PyravueCN.qm"));
    m_view = qobject_cast<WndIRShow*>(m_road->find_item(QStringLiteral("view")));
    // The && chain stops at the first failing step, so open_file runs only on a view that init_wnd
    // accepted.
    QVERIFY(m_view != nullptr && m_view->init_wnd(1) && m_view->open_file(sample));
    m_reconnect = qobject_cast<WndIRReconnect*>(m_road->find_item(QStringLiteral("reconnect")));
    QVERIFY(m_reconnect != nullptr);
    // The picture as a source of trends, as its window registers it.
    m_source = m_view->get_ir_handle();
    // A zero handle never reaches register_ir_source, because the && fails first.
    QVERIFY(m_source != 0 && ManagerChartTrend::instance()->register_ir_source(m_source, m_view->source()));
    QVERIFY(m_folder.isValid());
}

void SwitchedTextsTest::cleanupTestCase()
{
    if (m_source != 0) ManagerChartTrend::instance()->unregister_ir_source(m_source);
    // m_road was built from the shell's main window, so it is dropped before the shell.
    m_road.reset();
    m_shell.reset();
}

void SwitchedTextsTest::shown_texts_follow_a_language_switch()
{
    // Each row opens something, reads its text, and later undoes it. context and source name the
    // message that text must hold.
    struct Shown {
        const char* what;
        std::function<bool()> show;
        std::function<void()> hide;
        std::function<QString()> text;
        const char* window;  // the window the text shows in; empty: the test's own
        // The C++ message the text holds.
        const char* context;
        const char* source;
    };
    // The reader is called again after every switch, so it sees the retranslated text. A missing
    // item reads as an empty string, which fails any message with literal text.
    const auto text_of = [this](const char* window, const char* item, const char* property = "text") {
        return [=]() {
            QQuickItem* shown = in_window(window, item);
            return shown != nullptr ? shown->property(property).toString() : QString();
        };
    };
    // The && makes the entry's click happen only after the combo's click succeeded.
    const auto choose = [this](const char* combo, const char* entry) {
        return RoadWindow::click(in_window("wnd_warning_condition", combo)) &&
               RoadWindow::click(in_window("wnd_warning_condition", entry));
    };
    // Both builders return deferred actions. A row's hide step runs only after that row passed.
    const auto close_window = [this](const char* name) {
        return [this, name] { m_road->find_window(QString::fromLatin1(name))->close(); };
    };
    const auto hide_item = [this](const char* name) {
        return [this, name] { object(name)->setProperty("visible", false); };
    };
    // Rows share windows in order: the picture-name row opens wnd_trend_record_setting, and the
    // next row reads the same dialog and then closes it.
    const Shown shown[] = {
        {"alarm formula naming an object the picture lacks",
         [&] {
             return QMetaObject::invokeMethod(m_road->find_window(QStringLiteral("wnd_warning_condition")),
                                              "open_dialog") &&
                    choose("combo_a_0", "combo_a_0_item_1") &&
                    RoadWindow::retype(in_window("wnd_warning_condition", "input_temp_0"), QStringLiteral("25")) &&
                    RoadWindow::click(in_window("wnd_warning_condition", "btn_warning_ok"));
         },
         close_window("wnd_warning_condition"), text_of("wnd_warning_condition", "text_warning_error"),
         "wnd_warning_condition", "FormulaCheck",
         "公式中的对象“%1”不在图片上！"},
        {"rule formula left incomplete",
         [&] {
             QObject* dialog = object("wnd_edit_formula");
             // show_wnd is given eight QVariant arguments. The typed formula "R01:Max >" ends on
             // an operator, which the grammar check is expected to call incomplete.
             return QMetaObject::invokeMethod(dialog, "show_wnd", Q_ARG(QVariant, true), Q_ARG(QVariant, 1),
                                              Q_ARG(QVariant, 1), Q_ARG(QVariant, ""), Q_ARG(QVariant, ""),
                                              Q_ARG(QVariant, ""), Q_ARG(QVariant, ""), Q_ARG(QVariant, "")) &&
                    RoadWindow::retype(in_window("", "formula_text_edit"), QStringLiteral("R01:Max >")) &&
                    RoadWindow::click(in_window("", "formula_ok"));
         },
         hide_item("wnd_edit_formula"), text_of("", "formula_tip"), "", "FormulaGrammar", "公式不完整！"},
        {"copy choices: the whole picture",
         [&] { return QMetaObject::invokeMethod(object("wnd_copy_temp"), "show_choices"); },
         hide_item("wnd_copy_temp"), text_of("", "name_copy_0"), "", "WndIRShow", "Infrared overall temperature"},
        {"free space of the recording folder",
         [&] {
             QObject* setting = object("content_record_setting");
             // The folder is set before update_free_space is invoked, so the figure shown is the
             // temporary folder's.
             setting->setProperty("strFolder", m_folder.path());
             return QMetaObject::invokeMethod(setting, "update_free_space");
         },
         [] {}, text_of("", "text_record_free_space"), "", "GlobalFunction", "%1GB(%2)"},
        {"trend condition: the picture's name",
         [&] {
             QQuickWindow* dialog = m_road->find_window(QStringLiteral("wnd_trend_record_setting"));
             QVariant ok;
             // The row passes only when the invoke succeeded, show_wnd returned true in ok, and
             // the dialog became exposed.
             return QMetaObject::invokeMethod(dialog, "show_wnd", Q_RETURN_ARG(QVariant, ok),
                                              Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, QVariantList{m_source})) &&
                    ok.toBool() && RoadWindow::wait_for([dialog] { return dialog->isExposed(); });
         },
         [] {}, text_of("wnd_trend_record_setting", "combo_record_ir", "currentText"), "wnd_trend_record_setting",
         "IRBase", "Image "},
        {"trend condition: the whole picture", [] { return true; }, close_window("wnd_trend_record_setting"),
         text_of("wnd_trend_record_setting", "combo_record_ana", "currentText"), "wnd_trend_record_setting",
         "ModelIRInfo", "FullScreen"},
        {"recording folder whose free space is short",
         [&] {
             // The probe answers 1 << 20 bytes, that is 1 MiB, which the row expects to be refused
             // as short. The hide step removes the probe again.
             set_free_space_probe([](const QString&) { return qint64(1) << 20; });
             return QMetaObject::invokeMethod(object("content_record_setting"), "set_folder",
                                              Q_ARG(QVariant, m_folder.path()));
         },
         [] { set_free_space_probe(nullptr); }, text_of("", "text_record_folder_refusal"), "", "DiskSpace",
         "可用空间不足%1：%2"},
        {"recording folder whose free space is unknown",
         [&] {
             // A probe answer of -1 selects the "free space unknown" message instead of the
             // "short" one.
             set_free_space_probe([](const QString&) { return qint64(-1); });
             return QMetaObject::invokeMethod(object("content_record_setting"), "set_folder",
                                              Q_ARG(QVariant, m_folder.path()));
         },
         [] { set_free_space_probe(nullptr); }, text_of("", "text_record_folder_refusal"), "", "DiskSpace",
         "无法得知文件夹的可用空间：%1"},
        {"snapshot folder whose free space is short",
         [&] {
             set_free_space_probe([](const QString&) { return qint64(1) << 20; });
             return QMetaObject::invokeMethod(object("area_warning"), "set_snap_folder", Q_ARG(QVariant, m_folder.path()));
         },
         [] { set_free_space_probe(nullptr); }, text_of("", "text_snap_refusal"), "", "DiskSpace",
         "可用空间不足%1：%2"},
        {"camera toolbar: recording refused",
         [&] {
             // Waits until the box is exposed, because its strText is read right after.
             return QMetaObject::invokeMethod(object("toolbar"), "toggle_record") &&
                    QTest::qWaitForWindowExposed(m_road->find_window(QStringLiteral("message_box_switched")));
         },
         [this] { m_road->find_window(QStringLiteral("message_box_switched"))->close(); },
         [this] { return m_road->find_window(QStringLiteral("message_box_switched"))->property("strText").toString(); },
         "message_box_switched", "ItemToolbarNetDevice",
         "录像保存路径不能为空"},
        {"rules page message",
         [&] { return QMetaObject::invokeMethod(object("rule_message"), "show_picture_refused"); },
         hide_item("rule_message"), [this] { return object("rule_message")->property("ms_text").toString(); }, "",
         "ItemRuleText", "示例图片保存失败！"},
        {"camera reconnection",
         [&] {
             // QT_TRANSLATE_NOOP only marks the text, so the panel receives the untranslated
             // words. The row passes only if the panel shows them in the language in force.
             m_reconnect->slot_connect_log(QString::fromUtf8(QT_TRANSLATE_NOOP("WndIRReconnect", "Fail to connect")));
             return true;
         },
         [] {}, [&] { return m_reconnect->log_text(); }, "", "WndIRReconnect", "Fail to connect"},
    };
    // Each row is shown, checked in CN, switched to RU and checked, screenshotted, switched back
    // and compared, then hidden.
    for (const Shown& s : shown) {
        QVERIFY2(s.show(), s.what);
        // A list makes its rows once laid out.
        QVERIFY2(RoadWindow::wait_for([&] { return holds_message(s.text(), s.context, s.source); }),
                 qPrintable(QStringLiteral("%1: %2").arg(s.what, s.text())));
        // Kept so the text after switching back can be compared with it.
        const QString chinese = s.text();

        QVERIFY(load_language("language/PyravueRU.qm"));
        const QString russian = s.text();
        // The inequality catches a text that did not follow the switch. holds_message alone would
        // pass if RU lacked the message and the source text stayed.
        QVERIFY2(russian != chinese && holds_message(russian, s.context, s.source),
                 qPrintable(QStringLiteral("%1: %2").arg(s.what, russian)));
        QQuickWindow* window = *s.window == '\0' ? m_road->window() : m_road->find_window(QString::fromLatin1(s.window));
        // Each run of characters other than a to z becomes "_" in the screenshot name; "camera
        // toolbar: recording refused" becomes "camera_toolbar_recording_refused".
        RoadWindow::save_screen(window, QStringLiteral("switched_texts"),
                                QString::fromLatin1(s.what).replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("_")));

        QVERIFY(load_language("language/PyravueCN.qm"));
        // Figures are stripped on both sides because free space may change between the two reads.
        QCOMPARE(words_of(s.text()), words_of(chinese));
        // A failed check returns early, so hide runs only for rows that passed.
        s.hide();
    }

    // A message given as a finished text cannot be worded anew: it closes at
    // a switch rather than stay in the language it was made in.
    QQuickWindow* box = m_road->find_window(QStringLiteral("message_box_switched"));
    QObject* rule_message = object("rule_message");
    QVERIFY(QMetaObject::invokeMethod(box, "show_message_box", Q_ARG(QVariant, QStringLiteral("made before"))));
    QVERIFY(QMetaObject::invokeMethod(rule_message, "show_message", Q_ARG(QVariant, QStringLiteral("made before"))));
    QVERIFY(QTest::qWaitForWindowExposed(box) && rule_message->property("visible").toBool());
    QVERIFY(load_language("language/PyravueRU.qm"));
    // Both the box and the rule message must close after the switch.
    QVERIFY(RoadWindow::wait_for([&] { return !box->isVisible() && !rule_message->property("visible").toBool(); }));
    // Switches back, so the next test again starts in CN.
    QVERIFY(load_language("language/PyravueCN.qm"));
}

void SwitchedTextsTest::folder_refusals_ask_the_disk_off_the_gui_thread_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QString>("refusal");
    // Each row names the panel object, the invokable that sets its folder, and the item that shows
    // its refusal.
    QTest::newRow("recording folder") << "content_record_setting" << "set_folder" << "text_record_folder_refusal";
    QTest::newRow("snapshot folder") << "area_warning" << "set_snap_folder" << "text_snap_refusal";
}

void SwitchedTextsTest::folder_refusals_ask_the_disk_off_the_gui_thread()
{
    QFETCH(QString, panel);
    QFETCH(QString, choose);
    QFETCH(QString, refusal);
    // A disk that holds its answer while the test wants, then has 1 KiB free.
    roadtest::StandInDisk disk([](const QString& path) {
        // The call waits while the path is held. The probe then reports 1024 bytes, which the
        // check below expects to be refused as short.
        roadtest::HeldDisk::free_bytes(path);
        return qint64(1024);
    });
    // Each row gets its own folder, so the two rows never share a held path.
    const QString folder = m_folder.path() + QStringLiteral("/held-") + panel;
    QVERIFY(QDir().mkpath(folder));
    roadtest::HeldDisk::hold(folder);
    // Reset here so the last comparison counts only this row's disk checks done on the GUI thread.
    roadtest::HeldDisk::checks_on_gui = 0;
    QQuickItem* text = m_road->find_item(refusal);
    QVERIFY(text != nullptr);
    QVERIFY(QMetaObject::invokeMethod(object(panel.toLatin1().constData()), choose.toLatin1().constData(),
                                      Q_ARG(QVariant, QUrl::fromLocalFile(folder).toString())));
    // One check must be waiting on the held disk before the event loop is tested.
    QTRY_COMPARE(roadtest::HeldDisk::waiting(), 1);
    // The events go on while the disk holds its answer.
    QTimer turned;
    QSignalSpy ticks(&turned, &QTimer::timeout);
    turned.start(0);
    // A zero-interval timer that fires shows the event loop still turns while the check waits. A
    // check made on the GUI thread would block it and time out.
    QVERIFY(ticks.wait());
    const QString shown = QDir::toNativeSeparators(folder);
    // While the answer is held, no refusal may name the folder yet.
    QVERIFY(!text->property("text").toString().contains(shown));

    roadtest::HeldDisk::release();
    QVERIFY(RoadWindow::wait_for([&] {
        const QString now = text->property("text").toString();
        return now.contains(shown) && holds_message(now, "DiskSpace", "可用空间不足%1：%2");
    }));

    // A switch words the answer known: the held disk is not asked again.
    roadtest::HeldDisk::hold(folder);
    QVERIFY(load_language("language/PyravueRU.qm"));
    const QString russian = text->property("text").toString();
    const bool worded = holds_message(russian, "DiskSpace", "可用空间不足%1：%2") &&
                        !russian.contains(QStringLiteral("可用空间")) && russian.contains(shown);
    // Read before switching back and releasing, so a query started by the RU switch is still
    // counted.
    const int waiting = roadtest::HeldDisk::waiting();
    QVERIFY(load_language("language/PyravueCN.qm"));
    // Released before the checks, so a failing check does not leave the disk held.
    roadtest::HeldDisk::release();
    QVERIFY2(worded, qPrintable(russian));
    QCOMPARE(waiting, 0);
    QCOMPARE(roadtest::HeldDisk::checks_on_gui.load(), 0);
}

QTEST_MAIN(SwitchedTextsTest)
#include "switched_texts_test.moc"
