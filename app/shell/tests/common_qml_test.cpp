// The common controls and styles load without a QML warning, and their
// behaviour as a user meets it.
#include "gui_watchdog.h"
#include "message_guard.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/app_shell.h"
#include "shell/h_translator.h"
#include "test_folders.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlProperty>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using roadtest::RoadWindow;

namespace {

// A dialog the user chose many files in, counting how often its list of
// choices is read.
class ManyChoices : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QUrl> fileUrls READ file_urls CONSTANT)
    Q_PROPERTY(bool selectFolder MEMBER m_select_folder CONSTANT)
    Q_PROPERTY(QString selectedNameFilter MEMBER m_filter CONSTANT)

public:
    // Builds count local-file URLs /pictures/p0.jpg up to p(count-1).jpg. The int behind reads
    // must outlive the object, because file_urls writes through it.
    ManyChoices(int count, int* reads) : m_reads(reads)
    {
        for (int i = 0; i < count; ++i) {
            m_urls << QUrl::fromLocalFile(QStringLiteral("/pictures/p%1.jpg").arg(i));
        }
    }
    // Each read of the fileUrls property bumps the caller's counter, so the test can tell one read
    // of the whole list from one read per entry.
    QList<QUrl> file_urls() const
    {
        ++*m_reads;
        return m_urls;
    }

private:
    QList<QUrl> m_urls;
    int* m_reads;
    // Plain property values, so that code reading selectFolder and selectedNameFilter off this
    // object gets "not a folder" and a .jpg filter.
    bool m_select_folder = false;
    QString m_filter = QStringLiteral("*.jpg");
};

}  // namespace

// Loads one main window from common_controls.qml for all test functions. Later functions see what
// earlier ones changed, such as the loaded language, the pointer position and the window size,
// unless a function puts it back.
class CommonQmlTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Ends the shell while the test object, its folders and its message guard still exist.
    void cleanupTestCase() { m_shell.reset(); }
    // Checks the message guard after each test function, so anything it reports belongs to that
    // function.
    void cleanup() { m_guard.verify(); }

    void common_tool_button_checking();
    void common_texts_follow_language();
    void common_list_box_keeps_entry_through_language();
    void common_message_box_returns_choice();
    void common_message_box_long_path_stays_inside();
    void common_tooltip_stays_inside();
    void common_elided_texts_show_whole_visibly_data();
    void common_elided_texts_show_whole_visibly();
    void common_views_scroll_by_keys_data();
    void common_views_scroll_by_keys();
    void common_lists_reach_their_end_data();
    void common_lists_reach_their_end();
    void common_dialogs_open_with_their_settings();
    void common_file_dialog_reads_its_choices_once();
    void common_colour_dialog_outlives_its_window();

private:
    // Declared first, so it is destroyed after every other member.
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
    std::unique_ptr<roadtest::RoadShell> m_shell;
    // Declared after m_shell, so it is destroyed before the shell.
    std::unique_ptr<RoadWindow> m_road;
};

// The guard is installed before the shell exists, so messages logged while loading QML are seen. A
// failed QVERIFY here stops the whole run, since every function works on this one window.
void CommonQmlTest::initTestCase()
{
    m_guard.install();
    m_shell = std::make_unique<roadtest::RoadShell>();
    QVERIFY(RoadWindow::load_main_window(*m_shell, QUrl::fromLocalFile(QStringLiteral(PYRAVUE_TEST_DIR "/common_controls.qml"))));
    m_road = std::make_unique<RoadWindow>(m_shell->main_window());
    QVERIFY(m_road->show());
    QVERIFY(!m_road->save_screen(QStringLiteral("common_controls"), QStringLiteral("all")).isEmpty());
}

// Counts come from the window's nPresses, nReleases and bLastChecked. Trace: the first sticky
// click presses (1) and checks. The second click adds a release (2) but no press, and the button
// stays checked. Two toggle clicks add presses (3) and leave it unchecked. The disabled click
// leaves 3.
void CommonQmlTest::common_tool_button_checking()
{
    QQuickWindow* window = m_road->window();
    QQuickItem* sticky = m_road->find_item(QStringLiteral("tool_sticky"));
    QQuickItem* toggle = m_road->find_item(QStringLiteral("tool_toggle"));
    QQuickItem* disabled = m_road->find_item(QStringLiteral("tool_disabled"));
    QVERIFY(sticky && toggle && disabled);

    // Without bNotUncheck a checked button stays checked and is silent.
    QVERIFY(RoadWindow::click(sticky));
    QCOMPARE(window->property("nPresses").toInt(), 1);
    QVERIFY(window->property("bLastChecked").toBool());
    QVERIFY(RoadWindow::click(sticky));
    QCOMPARE(window->property("nPresses").toInt(), 1);
    QVERIFY(sticky->property("bChecked").toBool());
    QCOMPARE(window->property("nReleases").toInt(), 2);

    // An ordinary checkable button toggles both ways.
    QVERIFY(RoadWindow::click(toggle));
    QVERIFY(RoadWindow::click(toggle));
    QCOMPARE(window->property("nPresses").toInt(), 3);
    QVERIFY(!toggle->property("bChecked").toBool());
    QVERIFY(!window->property("bLastChecked").toBool());

    // A disabled one does nothing.
    QVERIFY(RoadWindow::click(disabled));
    QCOMPARE(window->property("nPresses").toInt(), 3);
}

// Reads a bound text after each translation load, so a binding that does not re-evaluate keeps the
// earlier language's text. The CN translation stays loaded for the functions after it.
void CommonQmlTest::common_texts_follow_language()
{
    QObject* bound = m_road->find_object(QStringLiteral("bound_text"));
    QVERIFY(bound != nullptr);
    QVERIFY(HTranslator::instance()->load(QStringLiteral("language/PyravueRU.qm")));
    QCOMPARE(bound->property("text").toString(), QString::fromUtf8("Настройки"));
    QVERIFY(HTranslator::instance()->load(QStringLiteral("language/PyravueEN.qm")));
    QCOMPARE(bound->property("text").toString(), QStringLiteral("Settings"));
    // A toolbar button's tooltip is looked up in the current language.
    QQuickItem* tip = m_road->find_item(QStringLiteral("tip"));
    QQuickItem* toggle = m_road->find_item(QStringLiteral("tool_toggle"));
    // Hovering the toggle button shows the shared tip. Moving to (600, 380) on the content item is
    // the spot these tests use to leave every control, and it hides the tip.
    QVERIFY(RoadWindow::move_to(toggle, QPointF(5, 5)));
    QVERIFY(RoadWindow::wait_for([&] { return tip->isVisible(); }));
    QCOMPARE(tip->property("strShown").toString(), QStringLiteral("Show maximum temperature"));
    QVERIFY(RoadWindow::move_to(m_road->window()->contentItem(), QPointF(600, 380)));
    QVERIFY(!tip->isVisible());

    QVERIFY(HTranslator::instance()->load(QStringLiteral("language/PyravueCN.qm")));
    QCOMPARE(bound->property("text").toString(), QString::fromUtf8("设置"));
}

// Two Down presses from the first entry reach index 2. Each language load rebuilds the model, so
// the test waits for currentIndex to return to 2 instead of reading it at once. It then checks
// currentText against the entry's translation in the common_controls context.
void CommonQmlTest::common_list_box_keeps_entry_through_language()
{
    QQuickItem* combo = m_road->find_item(QStringLiteral("kept_combo"));
    QVERIFY(combo != nullptr);
    // The user picks the last entry with the keys.
    combo->forceActiveFocus();
    m_road->key_click(Qt::Key_Down);
    m_road->key_click(Qt::Key_Down);
    QCOMPARE(combo->property("currentIndex").toInt(), 2);
    for (const char* language : {"language/PyravueRU.qm", "language/PyravueHU.qm", "language/PyravueCN.qm"}) {
        // The language file's name doubles as the failure message of the wait below.
        QVERIFY(HTranslator::instance()->load(QString::fromLatin1(language)));
        // The model was made again; the entry put back once the switch is over.
        QVERIFY2(RoadWindow::wait_for([&] { return combo->property("currentIndex").toInt() == 2; }), language);
        QCOMPARE(combo->property("currentText").toString(),
                 QCoreApplication::translate("common_controls", "全部"));
    }
}

// sig_return carries two ints and a value. A choose box closed by Cancel gives 0 then 1, and a
// plain message box closed by OK gives 1 then 0. Once closed, the box resets nType to -1.
void CommonQmlTest::common_message_box_returns_choice()
{
    QQuickWindow* box = m_road->find_window(QStringLiteral("box"));
    QVERIFY(box != nullptr);
    QSignalSpy returned(box, SIGNAL(sig_return(int, int, QVariant)));
    QVERIFY(QMetaObject::invokeMethod(box, "show_choose_box", Q_ARG(QVariant, QVariant()),
                                      Q_ARG(QVariant, QStringLiteral("delete?"))));
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // A RoadWindow over the box's own window, because the box's buttons live in that window and
    // not in the main one.
    RoadWindow box_road(box);
    // Cancel shows in the choose box. The plain message box below hides it.
    QVERIFY(box_road.find_item(QStringLiteral("message_box_cancel"))->isVisible());
    QVERIFY(RoadWindow::click(box_road.find_item(QStringLiteral("message_box_cancel"))));
    QCOMPARE(returned.count(), 1);
    QCOMPARE(returned.at(0).at(0).toInt(), 0);
    QCOMPARE(returned.at(0).at(1).toInt(), 1);
    QVERIFY(!box->isVisible());
    QCOMPARE(box->property("nType").toInt(), -1);

    QVERIFY(QMetaObject::invokeMethod(box, "show_message_box", Q_ARG(QVariant, QStringLiteral("done"))));
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QVERIFY(!box_road.find_item(QStringLiteral("message_box_cancel"))->isVisible());
    QVERIFY(RoadWindow::click(box_road.find_item(QStringLiteral("message_box_ok"))));
    QCOMPARE(returned.count(), 2);
    QCOMPARE(returned.at(1).at(0).toInt(), 1);
    QCOMPARE(returned.at(1).at(1).toInt(), 0);
}

// A 300-character folder name wraps inside the box, which grows up to its
// window (800 x 600 here) and scrolls beyond; the buttons stay reachable.
void CommonQmlTest::common_message_box_long_path_stays_inside()
{
    QQuickWindow* window = m_road->window();
    // Kept so the window can be put back, because the tooltip test later checks against a 640 x
    // 400 window.
    const QSize size = window->size();
    window->resize(800, 600);
    // Waits for the content item to follow the resize before any layout is measured.
    QTRY_COMPARE(window->contentItem()->height(), 600.0);
    QQuickWindow* box = m_road->find_window(QStringLiteral("box"));
    QVERIFY(box != nullptr);
    // "/home/user/" plus 300 characters makes one 311-character path. Twelve copies joined by
    // newlines give a text taller than the box can grow.
    const QString folder = "/home/user/" + QString(300, QLatin1Char('d'));
    const QString many = QVector<QString>(12, folder).toList().join(QLatin1Char('\n'));
    // Each row gives the QML function to call, the text and the button that closes the box.
    const struct {
        const char* open;
        QString text;
        const char* button;
    } rows[] = {
        {"show_message_box", "Cannot start recording\n" + folder + ": Not a directory", "message_box_ok"},
        {"show_save_box", folder, "message_box_cancel"},
        {"show_message_box", many, "message_box_ok"},
    };
    for (const auto& row : rows) {
        QSignalSpy returned(box, SIGNAL(sig_return(int, int, QVariant)));
        // show_save_box takes an empty first argument before the text, as show_choose_box does.
        // show_message_box takes the text alone.
        const bool opened = std::string(row.open) == "show_save_box"
                                ? QMetaObject::invokeMethod(box, row.open, Q_ARG(QVariant, QVariant()),
                                                            Q_ARG(QVariant, row.text))
                                : QMetaObject::invokeMethod(box, row.open, Q_ARG(QVariant, row.text));
        QVERIFY(opened);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        RoadWindow box_road(box);
        QVERIFY(!box_road.save_screen(QStringLiteral("common_controls"), QStringLiteral("long-path")).isEmpty());
        // The box may grow, but not past the main window's height of 600.
        QVERIFY(box->height() <= window->height());
        QQuickItem* area = box_road.find_item(QStringLiteral("message_box_text_area"));
        QQuickItem* text = box_road.find_item(QStringLiteral("message_box_text"));
        QQuickItem* button = box_road.find_item(row.button);
        QVERIFY(area != nullptr && text != nullptr && button != nullptr);
        // In scene coordinates: the text area must end above the button, and the button must lie
        // inside the box.
        const QRectF shown = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
        const QRectF pressed = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QVERIFY(shown.bottom() <= pressed.top());
        QVERIFY(pressed.bottom() <= box->height());
        // No line is wider than the area, so the long path wrapped instead of running out
        // sideways.
        QVERIFY(text->property("contentWidth").toReal() <= area->width());
        // What does not fit scrolls.
        const bool whole = text->implicitHeight() <= area->height();
        QCOMPARE(area->property("interactive").toBool(), !whole);
        QVERIFY(RoadWindow::click(button));
        QCOMPARE(returned.count(), 1);
        QVERIFY(!box->isVisible());
    }

    // The rule pages' message over its page likewise.
    QQuickItem* message = m_road->find_item(QStringLiteral("rule_message"));
    QVERIFY(message != nullptr);
    for (const QString& text : {folder, many}) {
        QVERIFY(QMetaObject::invokeMethod(message, "show_message", Q_ARG(QVariant, text)));
        QQuickItem* area = m_road->find_item(QStringLiteral("rule_message_text_area"));
        QQuickItem* shown_text = m_road->find_item(QStringLiteral("rule_message_text"));
        QQuickItem* button = m_road->find_item(QStringLiteral("rule_message_yes"));
        QVERIFY(area != nullptr && shown_text != nullptr && button != nullptr);
        QVERIFY(!m_road->save_screen(QStringLiteral("common_controls"), QStringLiteral("long-path-rule")).isEmpty());
        const QRectF shown = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
        const QRectF pressed = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QVERIFY(shown.bottom() <= pressed.top());
        QVERIFY(pressed.bottom() <= window->height());
        QVERIFY(shown_text->property("contentWidth").toReal() <= area->width());
        QCOMPARE(area->property("interactive").toBool(), shown_text->implicitHeight() > area->height());
        QVERIFY(RoadWindow::click(button));
        QVERIFY(!message->isVisible());
    }
    // Restores the saved size and waits until the content item has it.
    window->resize(size);
    QTRY_COMPARE(window->contentItem()->size(), QSizeF(size));
}

// show_tip is called directly with the pointer parked near the bottom-right corner of the 640 x
// 400 window. The tip must then fit inside both edges.
void CommonQmlTest::common_tooltip_stays_inside()
{
    QQuickItem* tip = m_road->find_item(QStringLiteral("tip"));
    QVERIFY(tip != nullptr);
    // Near the bottom-right corner the tip is pulled back inside the window.
    RoadWindow::move_to(m_road->window()->contentItem(), QPointF(635, 395));
    QVERIFY(QMetaObject::invokeMethod(tip, "show_tip", Q_ARG(QVariant, QStringLiteral("a long tooltip text")),
                                      Q_ARG(QVariant, false)));
    QVERIFY(tip->isVisible());
    QVERIFY(tip->x() + tip->width() <= 640);
    QVERIFY(tip->y() + tip->height() <= 400);
    // One line's height. A tip taller than twice this has wrapped onto more lines.
    const qreal line = tip->height();
    // A text wider than the window wraps inside it, whole.
    const QString status = QStringLiteral("Resolution: 640 x 512 - Device: a camera - Lens: 25mm standard - "
                                          "Range: -20 - 150 - Start: 2026-12-12 21:45:47 - Now: 2026-12-12 21:46:13");
    // The status line twice over is wider than 640, so it must wrap and keep x within 0..640.
    QVERIFY(QMetaObject::invokeMethod(tip, "show_tip", Q_ARG(QVariant, status + status), Q_ARG(QVariant, false)));
    QVERIFY(tip->x() >= 0 && tip->x() + tip->width() <= 640);
    QVERIFY(tip->height() > 2 * line);
    // An empty text shows nothing new.
    QVERIFY(QMetaObject::invokeMethod(tip, "hide_tip"));
    QVERIFY(QMetaObject::invokeMethod(tip, "show_tip", Q_ARG(QVariant, QString()), Q_ARG(QVariant, false)));
    QVERIFY(!tip->isVisible());
    // An elided text's tip writes a right-to-left override visibly: the
    // name cannot read reversed.
    QQuickItem* elided = m_road->find_item(QStringLiteral("elided_outside"));
    QVERIFY(elided != nullptr && elided->property("truncated").toBool());
    QVERIFY(RoadWindow::move_to(elided, QPointF(10, 5)));
    QVERIFY(RoadWindow::wait_for([&] { return !m_road->shown_tool_tip().isEmpty(); }));
    // The expected string holds a backslash escape as six plain characters, not the control
    // character. The tip writes the override out where it can be seen.
    QCOMPARE(m_road->shown_tool_tip(), QStringLiteral("report\\u202Egnp.exe"));
    // A text that changes under the resting pointer (a clock) shows as it is now.
    const QVariant sent = elided->property("text");
    // The text changes while the pointer rests, and the tip follows without the pointer moving.
    QVERIFY(elided->setProperty("text", sent.toString() + QStringLiteral(" 2")));
    QVERIFY(RoadWindow::wait_for([&] { return m_road->shown_tool_tip() == QStringLiteral("report\\u202Egnp.exe 2"); }));
    QVERIFY(elided->setProperty("text", sent));
    // The pointer leaves, so no tip carries over into the next function.
    QVERIFY(RoadWindow::move_to(m_road->window()->contentItem(), QPointF(600, 380)));
}

namespace {

// The elided text below `root` (itself included) given `text`, or null.
QQuickItem* elided_text(QQuickItem* root, const QString& text)
{
    // Depth-first, in child order. An item counts as an elided text when it has a strShown
    // property and its text equals the given text exactly.
    if (root->metaObject()->indexOfProperty("strShown") >= 0 && root->property("text").toString() == text) {
        return root;
    }
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = elided_text(child, text)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

// Every elided text, a table's cells and headings and a list box's entry
// too, shows a right-to-left override visibly in its label and shows whole
// in a tip while the pointer rests on it.
void CommonQmlTest::common_elided_texts_show_whole_visibly_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("sent");
    // A single U+202E right-to-left override placed inside each text. The table holds two texts, a
    // cell and a heading.
    const QString rlo(QChar(0x202E));
    QTest::newRow("text") << "elided_outside" << "report" + rlo + "gnp.exe";
    QTest::newRow("table cell") << "table_long" << "cell" + rlo + " of a long row";
    QTest::newRow("table heading") << "table_long" << "heading" + rlo + " of a long column";
    QTest::newRow("list box") << "combo_long" << "entry" + rlo + " of a long list";
}

void CommonQmlTest::common_elided_texts_show_whole_visibly()
{
    QFETCH(QString, holder);
    QFETCH(QString, sent);
    const QString shown = QString(sent).replace(QChar(0x202E), QStringLiteral("\\u202E"));
    QQuickItem* root = m_road->find_item(holder);
    QVERIFY(root != nullptr);
    QQuickItem* text = nullptr;
    // Waits because cells and entries are made by delegates after loading; the lambda stores the
    // match in text.
    QVERIFY(RoadWindow::wait_for([&] { return (text = elided_text(root, sent)) != nullptr; }));
    QVERIFY(text->property("truncated").toBool());
    QCOMPARE(text->property("strShown").toString(), shown);

    // Starts with no tip shown, so the tip seen afterwards belongs to this text.
    QVERIFY(RoadWindow::move_to(m_road->window()->contentItem(), QPointF(600, 380)));
    QVERIFY(RoadWindow::wait_for([&] { return m_road->shown_tool_tip().isEmpty(); }));
    // At x 10, mid-height, the pointer lies on the text's visible start even though its end is
    // cut.
    QVERIFY(RoadWindow::move_to(text, QPointF(10, text->height() / 2)));
    QVERIFY(RoadWindow::wait_for([&] { return !m_road->shown_tool_tip().isEmpty(); }));
    QCOMPARE(m_road->shown_tool_tip(), shown);
    QVERIFY(RoadWindow::move_to(m_road->window()->contentItem(), QPointF(600, 380)));
    QVERIFY(RoadWindow::wait_for([&] { return m_road->shown_tool_tip().isEmpty(); }));
}

namespace {

// Where the view stands along its direction, from its start.
qreal scrolled(QQuickItem* flick, bool vertical)
{
    // Subtracts the origin because a Flickable's contentY or contentX need not be 0 at its first
    // item. That makes 0 mean the view's start.
    return vertical ? flick->property("contentY").toReal() - flick->property("originY").toReal()
                    : flick->property("contentX").toReal() - flick->property("originX").toReal();
}

// The item named is made and shown whole within the view.
bool shown_whole(RoadWindow& road, QQuickItem* flick, const QString& name)
{
    QQuickItem* item = road.find_item(name);
    // An item the view has not created yet, or a hidden one, counts as not shown.
    if (item == nullptr || !item->isVisible()) return false;
    const QRectF at = item->mapRectToItem(flick, QRectF(0, 0, item->width(), item->height()));
    // Half a pixel of slack on each side, so an item flush with an edge at a fractional position
    // still counts as whole.
    return QRectF(0, 0, flick->width(), flick->height()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(at);
}

// The scroll bar shown for a view.
QQuickItem* bar_of(QQuickItem* root, QQuickItem* flick)
{
    for (QQuickItem* child : root->childItems()) {
        // A scroll bar is recognised by having a track property and a flick property that points
        // at this view.
        if (child->property("track").isValid() && child->property("flick").value<QObject*>() == flick) return child;
        if (QQuickItem* found = bar_of(child, flick)) return found;
    }
    return nullptr;
}

}  // namespace

void CommonQmlTest::common_views_scroll_by_keys_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("last");
    // last is the number in the last item's name: 100 items numbered 0..99, and 301 cells for the
    // grid.
    QTest::newRow("list of rows of two heights") << "scroll_list" << true << 99;
    QTest::newRow("list across") << "scroll_across" << false << 99;
    QTest::newRow("grid with a short last row") << "scroll_grid" << true << 300;
    QTest::newRow("column in a flickable") << "scroll_flick" << true << 99;
}

// A pressed view takes the keys: End shows its last item, Home its first,
// a page and an arrow move it along its direction; the bar shows.
void CommonQmlTest::common_views_scroll_by_keys()
{
    QFETCH(QString, view);
    QFETCH(bool, vertical);
    QFETCH(int, last);
    QQuickItem* flick = m_road->find_item(view);
    QVERIFY(flick != nullptr);
    const qreal size = vertical ? flick->height() : flick->width();
    QQuickItem* bar = bar_of(m_road->window()->contentItem(), flick);
    QVERIFY(bar != nullptr && bar->isVisible());
    // The window is activated and the view clicked so that the key presses reach this view.
    QVERIFY(RoadWindow::activate(m_road->window()));
    QVERIFY(RoadWindow::click(flick));
    m_road->key_click(Qt::Key_End);
    QTRY_VERIFY(shown_whole(*m_road, flick, view + "_item_" + QString::number(last)));
    // Item 0 is no longer whole, so End really scrolled and the list does not simply fit.
    QVERIFY(!shown_whole(*m_road, flick, view + "_item_0"));
    m_road->key_click(Qt::Key_Home);
    QTRY_VERIFY(shown_whole(*m_road, flick, view + "_item_0"));
    QCOMPARE(scrolled(flick, vertical), 0.0);

    m_road->key_click(Qt::Key_PageDown);
    const qreal page = scrolled(flick, vertical);
    QVERIFY2(page > size / 2 && page <= size, qPrintable(QString::number(page)));
    m_road->key_click(vertical ? Qt::Key_Down : Qt::Key_Right);
    QCOMPARE(scrolled(flick, vertical), page + 40);
    // The other direction's arrows leave it.
    m_road->key_click(vertical ? Qt::Key_Right : Qt::Key_Down);
    QCOMPARE(scrolled(flick, vertical), page + 40);
    m_road->key_click(Qt::Key_PageUp);
    m_road->key_click(vertical ? Qt::Key_Up : Qt::Key_Left);
    QCOMPARE(scrolled(flick, vertical), 0.0);
    QVERIFY(!m_road->save_screen(QStringLiteral("common_controls"), QStringLiteral("scrolled_") + view).isEmpty());
}

void CommonQmlTest::common_lists_reach_their_end_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QVariant>("entry");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("item");
    // Each row gives a QML file of the program, the function called to add one entry, the entry
    // itself, the view's name and the prefix of its items' names.
    QTest::newRow("camera cards") << "sources/ItemAreaDevicePreview.qml" << "add_device"
                                  << QVariant(QVariantMap{{"DevIP", "127.0.0.1"}, {"DevSN", "sn"},
                                                          {"SoftwareVer", "1"}, {"SysVer", "2"},
                                                          {"DiscoverMac", ""}})
                                  << "device_grid" << "device_cell_";
    QTest::newRow("rule job log") << "rules/ItemRuleJobLog.qml" << "insert_logo" << QVariant("a line of the log")
                                  << "job_log" << "job_log_line_";
}

// A list of the program, filled past its end: pressed, End shows its last
// item whole.
void CommonQmlTest::common_lists_reach_their_end()
{
    QFETCH(QString, file);
    QFETCH(QString, fill);
    QFETCH(QVariant, entry);
    QFETCH(QString, view);
    QFETCH(QString, item);
    constexpr int kCount = 40;
    std::unique_ptr<QQuickItem> list;
    QQmlComponent component(m_shell->engine());
    {
        roadtest::HarnessPhase loading("loading the list's QML");
        component.loadUrl(QUrl(QStringLiteral("qrc:/qml/") + file));
        // Owned by the function, so the list is destroyed on return and does not stay over the
        // main window for later tests.
        list.reset(qobject_cast<QQuickItem*>(component.create()));
    }
    QVERIFY2(list != nullptr, qPrintable(component.errorString()));
    // Parented to the main window's content item, raised to z 100 and sized, so that clicks and
    // keys reach it and not the controls beneath.
    list->setParentItem(m_road->window()->contentItem());
    list->setZ(100);
    list->setSize(QSizeF(600, 380));
    for (int i = 0; i < kCount; ++i) {
        // invokeMethod takes the method name as a char pointer, hence the Latin-1 bytes; the same
        // entry is added 40 times.
        QVERIFY(QMetaObject::invokeMethod(list.get(), fill.toLatin1().constData(), Q_ARG(QVariant, entry)));
    }
    QQuickItem* flick = m_road->find_item(view);
    QVERIFY(flick != nullptr);
    QVERIFY(RoadWindow::activate(m_road->window()));
    QVERIFY(RoadWindow::click(flick));
    m_road->key_click(Qt::Key_End);
    QTRY_VERIFY(shown_whole(*m_road, flick, item + QString::number(kCount - 1)));
    QVERIFY(!m_road->save_screen(QStringLiteral("common_controls"), QStringLiteral("end_of_") + view).isEmpty());
}

void CommonQmlTest::common_dialogs_open_with_their_settings()
{
    QObject* files = m_road->find_object(QStringLiteral("file_dialog"));
    QVERIFY(files != nullptr);
    // Loads EN because an earlier function left another language, and the title and filters below
    // are compared as English text.
    QVERIFY(HTranslator::instance()->load(QStringLiteral("language/PyravueEN.qm")));
    // The offscreen platform says so when Qt's dialog window is shown.
    m_guard.expect(QRegularExpression(QStringLiteral("does not support propagateSizeHints")));
    QTemporaryDir odd_names;
    // A start folder named with "#", "%20" and spaces must come back as the same local path
    // through the dialog's folder URL.
    const QString start = odd_names.filePath(QStringLiteral("a #b %20 c"));
    QVERIFY(QDir().mkpath(start));
    // Arguments: an empty first value, purpose 5, then the start folder; the purpose is kept in
    // nPurpose.
    QVERIFY(QMetaObject::invokeMethod(files, "show_save_report_path", Q_ARG(QVariant, QVariant()),
                                      Q_ARG(QVariant, 5), Q_ARG(QVariant, start)));
    QCOMPARE(files->property("nPurpose").toInt(), 5);
    QObject* dialog = files->property("dialog").value<QObject*>();
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->property("visible").toBool());
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Save report"));
    QCOMPARE(dialog->property("nameFilters").toStringList(),
             QStringList({QStringLiteral("Word document (*.doc)"), QStringLiteral("Report layout (*.xml)"),
                          QStringLiteral("Word template (*.dot)")}));
    QVERIFY(!dialog->property("selectExisting").toBool());
    QCOMPARE(dialog->property("folder").toUrl().toLocalFile(), start);
    // Closed so the dialog does not stay open into the colour part or later functions.
    QVERIFY(QMetaObject::invokeMethod(dialog, "close"));

    QObject* colours = m_road->find_object(QStringLiteral("color_dialog"));
    QVERIFY(colours != nullptr);
    m_guard.expect(QRegularExpression(QStringLiteral("does not support propagateSizeHints")));
    // The colour dialog must open with the colour it was given, and without an alpha channel.
    QVERIFY(QMetaObject::invokeMethod(colours, "show_color_dialog", Q_ARG(QVariant, QVariant()),
                                      Q_ARG(QVariant, QColor(0x12, 0x34, 0x56))));
    QObject* picker = colours->property("dialog").value<QObject*>();
    QVERIFY(picker != nullptr && picker->property("visible").toBool());
    QCOMPARE(picker->property("color").value<QColor>(), QColor(0x12, 0x34, 0x56));
    QVERIFY(!picker->property("showAlphaChannel").toBool());
    QVERIFY(QMetaObject::invokeMethod(picker, "close"));
}

// Thousands of chosen files come back whole from one read of the list.
void CommonQmlTest::common_file_dialog_reads_its_choices_once()
{
    QObject* files = m_road->find_object(QStringLiteral("file_dialog"));
    QVERIFY(files != nullptr);
    constexpr int kChosen = 2000;
    int reads = 0;
    // The QPointer shows whether anything deleted the object once deferred deletions have run.
    QPointer<ManyChoices> dialog = new ManyChoices(kChosen, &reads);
    QSignalSpy accepted(files, SIGNAL(sig_accepted(QVariant, int, QVariant)));
    QVERIFY(QMetaObject::invokeMethod(files, "accept", Q_ARG(QVariant, QVariant::fromValue<QObject*>(dialog))));
    QCOMPARE(reads, 1);
    QCOMPARE(accepted.count(), 1);
    const QStringList urls = accepted[0][2].toStringList();
    QCOMPARE(urls.size(), kChosen);
    QCOMPARE(urls.first(), QStringLiteral("file:///pictures/p0.jpg"));
    QCOMPARE(urls.last(), QStringLiteral("file:///pictures/p1999.jpg"));
    QCOMPARE(files->property("folder").toUrl(), QUrl(QStringLiteral("file:///pictures")));
    // An accepted dialog is kept for its next showing, not destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog.isNull());
    // The object has no parent, so the test deletes it itself.
    delete dialog;
}

namespace {

// A window of its own with a colour dialog, as the trend and alarm windows
// have.
std::unique_ptr<QQuickWindow> colour_window(QQmlEngine* engine)
{
    // The QML comes inline with a qrc base URL, so the relative "common" import resolves among the
    // program's QML resources.
    QQmlComponent component(engine);
    component.setData("import QtQuick 2.15\nimport QtQuick.Window 2.15\nimport \"common\"\n"
                      "Window { visible: true; width: 200; height: 120\n"
                      "    readonly property var colours: id_colours\n"
                      "    ItemColorDialog { id: id_colours } }",
                      QUrl(QStringLiteral("qrc:/qml/colour_window.qml")));
    auto* window = qobject_cast<QQuickWindow*>(component.create());
    // Errors are logged and a null window returned, and the caller's QVERIFY fails on it.
    if (window == nullptr) {
        qWarning() << component.errorString();
    }
    return std::unique_ptr<QQuickWindow>(window);
}

// Qt's dialog shown over the window, opened through its colour dialog.
QObject* open_colour_dialog(QQuickWindow* window, QColor colour)
{
    // Returns the dialog only when a visible top-level window transient for this window exists, so
    // Qt's dialog really shows over it. Otherwise, or when the call fails, it returns null.
    QObject* colours = window->property("colours").value<QObject*>();
    if (colours == nullptr || !QMetaObject::invokeMethod(colours, "show_color_dialog",
                                                         Q_ARG(QVariant, QVariant::fromValue(colours)),
                                                         Q_ARG(QVariant, colour))) {
        return nullptr;
    }
    QObject* dialog = colours->property("dialog").value<QObject*>();
    for (QWindow* shown : QGuiApplication::topLevelWindows()) {
        if (shown != window && shown->isVisible() && shown->transientParent() == window) {
            return dialog;
        }
    }
    return nullptr;
}

}  // namespace

// A window's colour dialog borrows Qt's: Qt's dialog outlives the window
// (destroyed, it would write Qt's settings file on the disk) and the next
// window shows it over itself.
void CommonQmlTest::common_colour_dialog_outlives_its_window()
{
    std::unique_ptr<QQuickWindow> first = colour_window(m_shell->engine());
    QVERIFY(first != nullptr);
    // The offscreen platform says so when Qt's dialog window is shown.
    m_guard.expect(QRegularExpression(QStringLiteral("does not support propagateSizeHints")));
    QPointer<QObject> picker = open_colour_dialog(first.get(), QColor(0x12, 0x34, 0x56));
    QVERIFY(picker != nullptr);
    QObject* colours = first->property("colours").value<QObject*>();
    // The spy is on the window's colour dialog, the component that forwards the choice, not on
    // Qt's dialog.
    QSignalSpy chosen(colours, SIGNAL(sig_change_color(QVariant, QColor)));
    picker->setProperty("color", QColor(0x65, 0x43, 0x21));
    // Accepting Qt's dialog must reach the window's colour dialog once, carrying the colour set
    // just before.
    QVERIFY(QMetaObject::invokeMethod(picker, "accept"));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen[0][1].value<QColor>(), QColor(0x65, 0x43, 0x21));
    // Given back once closed.
    QVERIFY(RoadWindow::wait_for([&] { return colours->property("dialog").value<QObject*>() == nullptr; }));
    // Destroying the window and running deferred deletions must leave Qt's dialog alive.
    first.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!picker.isNull());

    std::unique_ptr<QQuickWindow> second = colour_window(m_shell->engine());
    QVERIFY(second != nullptr);
    // The second window gets the same dialog object, shown over itself and set to the colour it
    // asked for.
    QCOMPARE(open_colour_dialog(second.get(), QColor(Qt::red)), picker.data());
    QCOMPARE(picker->property("color").value<QColor>(), QColor(Qt::red));
    QVERIFY(QMetaObject::invokeMethod(picker, "close"));
    second.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!picker.isNull());

    // A window closed while it asks takes its question along, not the dialog.
    std::unique_ptr<QQuickWindow> third = colour_window(m_shell->engine());
    QVERIFY(third != nullptr);
    QCOMPARE(open_colour_dialog(third.get(), QColor(Qt::blue)), picker.data());
    QVERIFY(picker->property("visible").toBool());
    // The window is destroyed while the dialog shows. The dialog must be hidden but kept for the
    // next window.
    third.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!picker.isNull());
    QVERIFY(!picker->property("visible").toBool());
}

// QTEST_MAIN creates the application object and runs every private slot of CommonQmlTest in order.
QTEST_MAIN(CommonQmlTest)
#include "common_qml_test.moc"
