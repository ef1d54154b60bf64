// The designer item driven by mouse events in an offscreen window: adding
// every kind of component, moving, resizing, the rubber band and aligning,
// the scroll bars at their edges, the layout files through a temporary file
// and the component ids the QML hands back.
#include "fake_report_picture.h"
#include "message_guard.h"
#include "recording_word_writer.h"
#include "road_window.h"
#include "reports/report_com_image.h"
#include "reports/report_com_table.h"
#include "reports/report_com_text.h"
#include "reports/wnd_report_client.h"
#include "shell/desktop_open.h"
#include "shell/qml_registration.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// A designer item in an offscreen window with pages of a known size.
struct Designer {
    // Offscreen window that hosts the item; the item is created as a child of its content item, so
    // mouse events sent to the window reach the item.
    QQuickWindow window;
    // Points at the designer under test; the constructor fills it in and every helper below goes
    // through it.
    WndReportClient* item = nullptr;
    // Shared with every picture that the factory makes, so a test can read what the pictures
    // received (mouse_ups, opened) through designer.picture.
    std::shared_ptr<FakePictureData> picture = std::make_shared<FakePictureData>();

    // Starts from a cleared document with `pages` pages of `page` size, pictures from the fake
    // factory and 96 dpi, then shows the window and waits until it is exposed, so mouse events and
    // screenshots land on a painted item.
    explicit Designer(const QSize& size = QSize(600, 400), int pages = 1, const QSize& page = QSize(400, 500))
    {
        item = new WndReportClient(window.contentItem());
        ReportData* data = item->document();
        data->set_page_size(page.width(), page.height());
        data->clear_all();
        for (int i = 0; i < pages; ++i) data->add_page();
        // The lambda captures a copy of the shared pointer rather than `this`, so pictures made
        // later still reach the same FakePictureData.
        auto shared = picture;
        data->set_picture_factory([shared] { return std::make_unique<FakeReportPicture>(shared); });
        // Mark sizes depend on dpi; 96 gives the 22 pixel side checked in the drawing test.
        item->edit_tool().set_dpi(96);
        window.resize(size);
        resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Resizes only the item, not the window, so a test can give the item sizes the window never
    // takes, including 0 x 0.
    void resize(const QSize& size) { item->setSize(QSizeF(size)); }
    ReportData* data() const { return item->document(); }
    // An item point of a page point on the first page.
    QPoint at(int x, int y) const { return data()->pages().at(0)->view_rect().topLeft() + QPoint(x, y); }
    QPoint at(const QPoint& page_point) const { return at(page_point.x(), page_point.y()); }
    // Sends the press, three moves at quarter steps, a move to the end and the release; for
    // example from (0, 0) to (40, 20) the moves are (10, 5), (20, 10), (30, 15) and (40, 20), so
    // the item sees motion before the release.
    void drag(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, from);
        const QPoint step = (to - from) / 4;
        for (int i = 1; i < 4; ++i) QTest::mouseMove(&window, from + step * i);
        QTest::mouseMove(&window, to);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, to);
    }
    // Adds straight to page 0 through the document, without mouse events or the tool's mode.
    ReportComBase* add(int type, const QRect& rect) const
    {
        return data()->add_com(0, type, rect.x(), rect.y(), rect.width(), rect.height());
    }
    // The item point of a resize handle of a selected component.
    QPoint handle_point(ReportComBase* com, int code) const
    {
        // Scans 12 pixels beyond the rect on each side, row by row, and returns the first item
        // point whose hit test gives `code`, or (-1, -1) if none does.
        const QRect around = com->rect().adjusted(-12, -12, 12, 12);
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                const QPoint point = at(x, y);
                data()->hit_test(point.x(), point.y());
                if (data()->hit_code() == code) return point;
            }
        }
        return QPoint(-1, -1);
    }
};

// An unreadable file gives an empty array, which no later comparison with saved content can match.
QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How the layout save that `begin` starts ends: 1 saved, 0 failed, -1 it
// did not begin or never ended.
int layout_save_ends(WndReportClient* item, const std::function<bool()>& begin)
{
    // The spy exists before `begin` runs; QSignalSpy::wait waits for a new emission, so this
    // expects the saved signal to arrive after `begin` returns. The signal's first argument is the
    // success flag.
    QSignalSpy ended(item, &WndReportClient::sig_layout_saved);
    if (!begin() || !ended.wait(30000)) {
        return -1;
    }
    return ended.at(0).at(0).toBool() ? 1 : 0;
}

// The same for a report's save.
int report_save_ends(WndReportClient* item, const std::function<bool()>& begin)
{
    // qWaitFor checks the spy first, so an emission that happened while `begin` ran already counts
    // here.
    QSignalSpy ended(item, &WndReportClient::sig_report_saved);
    if (!begin() || !QTest::qWaitFor([&] { return !ended.isEmpty(); }, 30000)) {
        return -1;
    }
    return ended.at(0).at(0).toBool() ? 1 : 0;
}

}  // namespace

class ReportDesignerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt's test mode sends standard paths to test locations instead of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        init_app_resources();
        m_guard.install();
    }
    // cleanup runs after each test function, so the guard's check covers the messages of that test
    // alone.
    void cleanup() { m_guard.verify(); }

    void registered_item_loads_in_qml();
    void drawing_adds_each_kind_and_returns_to_select();
    void small_drags_add_nothing();
    void drag_moves_and_grip_resizes();
    void band_selects_and_aligns();
    void analysis_drawn_on_a_picture();
    void right_press_shows_menu_and_table_changes();
    void handles_from_qml_are_checked();
    void scroll_geometry_edges();
    void arrows_tracks_wheel_and_thumb();
    void arrow_held_repeats();
    void tiny_and_empty_sizes_paint();
    void file_names();
    void layouts_save_and_reopen();
    void layouts_replace_the_file_whole();
    void reports_by_kind();

private:
    roadtest::MessageGuard m_guard;
};

void ReportDesignerTest::registered_item_loads_in_qml()
{
    // The QML below imports the item under this module name and version.
    qmlRegisterType<WndReportClient>("VY.WndReportClient", 1, 0, "WndReportClient");
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The editor's answer comes back with the id the signal carried.
    component.setData("import QtQuick 2.15\nimport VY.WndReportClient 1.0\n"
                      "WndReportClient {\n"
                      "  width: 600; height: 400\n"
                      "  property bool applied: false\n"
                      "  onSig_add_com_text: applied = get_this().set_com_text(item_com, str_text + 'typed')\n"
                      "}\n",
                      QUrl());
    // The created object is owned here; the item is built from QML with no window yet.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object != nullptr, qPrintable(component.errorString()));
    auto* item = qobject_cast<WndReportClient*>(object.get());
    QVERIFY(item != nullptr);
    // Built from QML, the item starts with one page and a vertical bar at 600 x 400.
    QCOMPARE(item->document()->pages().size(), 1);
    QVERIFY(item->vertical_bar().shown());

    QQuickWindow window;
    item->setParentItem(window.contentItem());
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The text tool is chosen before the drag, so the release adds a text component and emits
    // sig_add_com_text, whose handler answers with set_com_text.
    QVERIFY(item->add_com_text());
    const QPoint origin = item->document()->pages().at(0)->view_rect().topLeft();
    // The drag spans page points (30, 30) to (130, 70), a 100 x 40 box.
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, origin + QPoint(30, 30));
    QTest::mouseMove(&window, origin + QPoint(80, 60));
    QTest::mouseMove(&window, origin + QPoint(130, 70));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, origin + QPoint(130, 70));
    QVERIFY(object->property("applied").toBool());
    // The component's text is exactly "typed", so the text the signal carried was empty.
    QCOMPARE(static_cast<ReportComText*>(item->document()->coms().last())->text(), QString("typed"));
    // The window, declared after the object, is destroyed first; the item is detached from its
    // content item before that.
    item->setParentItem(nullptr);
}

void ReportDesignerTest::drawing_adds_each_kind_and_returns_to_select()
{
    Designer designer;
    QSignalSpy ends(designer.item, &WndReportClient::sig_add_com_end);
    QSignalSpy texts(designer.item, &WndReportClient::sig_add_com_text);
    struct Case {
        // Member function pointer that chooses the component kind, called on the item below.
        bool (WndReportClient::*choose)();
        int type;
        QRect drawn;  // page coordinates, dragged from bottom right to top left
    };
    const Case cases[] = {
        {&WndReportClient::add_com_pic, ReportComBase::kTypePicture, QRect(20, 20, 120, 90)},
        {&WndReportClient::add_com_table, ReportComBase::kTypeTable, QRect(20, 150, 200, 80)},
        {&WndReportClient::add_com_text, ReportComBase::kTypeText, QRect(250, 20, 100, 40)},
    };
    for (const Case& c : cases) {
        // Choosing a kind leaves select mode until the drawing ends.
        QVERIFY((designer.item->*c.choose)());
        QVERIFY(designer.item->edit_tool().mode() != ReportEditTool::kSelect);
        // Dragged from QRect::bottomRight, which is inclusive: for (20, 20, 120, 90) that is (139,
        // 109), and the added rect still comes out as 120 x 90 at (20, 20), normalized whatever
        // the drag direction.
        designer.drag(designer.at(c.drawn.bottomRight()), designer.at(c.drawn.topLeft()));
        ReportComBase* added = designer.data()->coms().last();
        QCOMPARE(added->type(), c.type);
        QCOMPARE(designer.item->edit_tool().last_added(), c.drawn);
        // Each finished drawing returns the tool to select mode, so every case has to choose its
        // kind again.
        QCOMPARE(designer.item->edit_tool().mode(), int(ReportEditTool::kSelect));
    }
    QCOMPARE(designer.data()->coms().size(), 3);
    QCOMPARE(ends.size(), 3);
    QVERIFY(!roadtest::RoadWindow::save_screen(&designer.window, "report_designer_item", "three_kinds").isEmpty());

    // The text component asks for its editor at its place in the item; the id
    // it carries brings the typed text back.
    QCOMPARE(texts.size(), 1);
    // Arguments 0 and 1 are the item point of the text's top left; argument 5 is the id that
    // set_com_text takes.
    const QList<QVariant> text = texts.at(0);
    QCOMPARE(QPoint(text.at(0).toInt(), text.at(1).toInt()), designer.at(250, 20));
    QVERIFY(designer.item->set_com_text(text.at(5).toLongLong(), "Site 7 <b>"));
    QCOMPARE(static_cast<ReportComText*>(designer.data()->coms().last())->text(), QString("Site 7 <b>"));

    // A mark is a square of 8 pixels plus a 10.5 point line at 96 dpi.
    QVERIFY(designer.item->add_com_mark());
    // The mark lands at the release point with a fixed side, whatever the drag covers: 10.5 points
    // at 96 dpi is 10.5 * 96 / 72 = 14 pixels, plus 8 gives 22.
    designer.drag(designer.at(300, 300), designer.at(310, 320));
    QCOMPARE(designer.data()->coms().last()->type(), int(ReportComBase::kTypeMark));
    QCOMPARE(designer.item->edit_tool().last_added(), QRect(310, 320, 22, 22));
    QCOMPARE(ends.size(), 4);
    // At dpi 0 the line adds nothing and only the 8 pixel square is left.
    designer.item->edit_tool().set_dpi(0);
    QCOMPARE(designer.item->edit_tool().mark_side(), 8);
}

void ReportDesignerTest::small_drags_add_nothing()
{
    Designer designer;
    QSignalSpy ends(designer.item, &WndReportClient::sig_add_com_end);
    // Each drag is small in at least one direction.
    const QList<QPair<QPoint, QPoint>> drags = {
        {QPoint(50, 50), QPoint(54, 54)},   // 4 x 4
        {QPoint(50, 50), QPoint(60, 50)},   // 10 x 0
        {QPoint(50, 50), QPoint(50, 90)},   // 0 x 40
    };
    for (const auto& drag : drags) {
        QVERIFY(designer.item->add_com_pic());
        designer.drag(designer.at(drag.first), designer.at(drag.second));
        // A drawing too small to add still ends the add and returns to select mode, which is why
        // the kind is chosen again on every pass.
        QCOMPARE(designer.item->edit_tool().mode(), int(ReportEditTool::kSelect));
    }
    QCOMPARE(designer.data()->coms().size(), 0);
    QCOMPARE(ends.size(), drags.size());

    // A press beside the page is ignored: nothing added, the mode kept.
    QVERIFY(designer.item->add_com_table());
    // These are item points, not page points from at(); the press falls outside the page.
    designer.drag(QPoint(5, 5), QPoint(60, 60));
    QCOMPARE(designer.data()->coms().size(), 0);
    // The refused press keeps the table mode and emits no sig_add_com_end.
    QCOMPARE(designer.item->edit_tool().mode(), int(ReportEditTool::kTable));
    QCOMPARE(ends.size(), drags.size());
}

void ReportDesignerTest::drag_moves_and_grip_resizes()
{
    Designer designer;
    QSignalSpy positions(designer.item, &WndReportClient::sig_update_com_position);
    ReportComBase* picture = designer.add(ReportComBase::kTypePicture, QRect(40, 40, 100, 80));
    QVERIFY(picture != nullptr);

    // The drag moves by (30, 20), so the top left goes from (40, 40) to (70, 60) with the size
    // kept, and the moved component stays selected.
    designer.drag(designer.at(80, 70), designer.at(110, 90));
    QCOMPARE(picture->rect(), QRect(70, 60, 100, 80));
    QCOMPARE(positions.size(), 1);
    QVERIFY(designer.data()->is_selected(picture));

    // The component is selected after the move, so its handles exist to be found.
    const QPoint grip = designer.handle_point(picture, ReportComBase::kHitBottomRight);
    QVERIFY(grip.x() >= 0);
    // The bottom-right grip keeps the top left and grows the size; each finished move or resize
    // emits one position signal.
    designer.drag(grip, grip + QPoint(40, 20));
    QCOMPARE(picture->rect().topLeft(), QPoint(70, 60));
    QVERIFY(picture->rect().width() > 100);
    QCOMPARE(positions.size(), 2);

    // The hover over a grip shows the resize cursor.
    QTest::mouseMove(&designer.window, designer.handle_point(picture, ReportComBase::kHitRight));
    // QTRY_ allows time for the cursor to change after the hover.
    QTRY_COMPARE(designer.item->cursor().shape(), Qt::SplitHCursor);
}

void ReportDesignerTest::band_selects_and_aligns()
{
    Designer designer;
    QSignalSpy properties(designer.item, &WndReportClient::sig_update_com_property);
    // The two rects lie inside the band from (20, 20) to (200, 200): the first covers x 40..119,
    // the second x 90..149 and y 120..149.
    ReportComBase* first = designer.add(ReportComBase::kTypeText, QRect(40, 40, 80, 30));
    ReportComBase* second = designer.add(ReportComBase::kTypeText, QRect(90, 120, 60, 30));
    // The band shows dashed while the button is down.
    QTest::mousePress(&designer.window, Qt::LeftButton, Qt::NoModifier, designer.at(20, 20));
    // The moves run while the button is down, so the screenshot shows the band before the release.
    QTest::mouseMove(&designer.window, designer.at(100, 100));
    QTest::mouseMove(&designer.window, designer.at(200, 200));
    QVERIFY(!roadtest::RoadWindow::save_screen(&designer.window, "report_designer_item", "band").isEmpty());
    QTest::mouseRelease(&designer.window, Qt::LeftButton, Qt::NoModifier, designer.at(200, 200));
    QCOMPARE(designer.data()->selection().size(), size_t(2));
    QVERIFY(!properties.isEmpty());
    // The property signal carries the selection count and then the kind of the selection.
    QCOMPARE(properties.last().at(0).toInt(), 2);
    QCOMPARE(properties.last().at(1).toInt(), int(ReportComBase::kTypeText));

    // Op 4 moves both to the smallest left edge, min(40, 90) = 40.
    QVERIFY(designer.item->move_cur_com_pos(4, 0));
    QCOMPARE(first->rect().left(), 40);
    QCOMPARE(second->rect().left(), 40);
    // Op 7 lines up the bottoms.
    QVERIFY(designer.item->move_cur_com_pos(7, 0));
    QCOMPARE(first->rect().bottom(), second->rect().bottom());
    // Op 2 sets the width, here to 50.
    QVERIFY(designer.item->move_cur_com_pos(2, 50));
    QCOMPARE(first->rect().width(), 50);
    // Sizes of nothing are refused and change nothing.
    for (const int size : {0, -5}) {
        for (const int op : {2, 3}) {
            // Each refusal logs this message; the guard is told to expect it first.
            m_guard.expect(QRegularExpression("move_cur_com_pos: refused size"));
            QVERIFY(!designer.item->move_cur_com_pos(op, size));
        }
    }
    // The width and height after the refusals show that neither op changed a rect.
    QCOMPARE(first->rect().width(), 50);
    QCOMPARE(second->rect().height(), 30);

    // A press on the empty page clears the selection.
    QTest::mouseClick(&designer.window, Qt::LeftButton, Qt::NoModifier, designer.at(300, 300));
    QCOMPARE(designer.data()->selection().size(), size_t(0));
    // The emptied selection is reported as a count of 0.
    QCOMPARE(properties.last().at(0).toInt(), 0);
}

void ReportDesignerTest::analysis_drawn_on_a_picture()
{
    Designer designer;
    QSignalSpy ends(designer.item, &WndReportClient::sig_add_com_end);
    ReportComBase* picture = designer.add(ReportComBase::kTypePicture, QRect(40, 40, 200, 150));
    // add_rect chooses an analysis tool, not a component kind.
    QVERIFY(designer.item->add_rect());
    // The drag lies inside the picture, so the picture takes the mouse events instead of the
    // designer moving the component.
    designer.drag(designer.at(60, 60), designer.at(120, 100));
    // The rectangle went to the picture, which did not move, and the tool
    // is back to none.
    QCOMPARE(designer.picture->mouse_ups, 1);
    QCOMPARE(picture->rect(), QRect(40, 40, 200, 150));
    QCOMPARE(ends.size(), 1);
    // After the rectangle, the analysis tool is back to 0, and sig_add_com_end has fired once as
    // it does after a component.
    QCOMPARE(designer.data()->ana_tool(), 0);
    QVERIFY(designer.item->delete_all_ana());

    // Choosing a component kind drops a chosen analysis tool.
    QVERIFY(designer.item->add_point());
    // add_point chooses tool 1.
    QCOMPARE(designer.data()->ana_tool(), 1);
    QVERIFY(designer.item->add_com_pic());
    QCOMPARE(designer.data()->ana_tool(), 0);
    QVERIFY(designer.item->add_null());
}

void ReportDesignerTest::right_press_shows_menu_and_table_changes()
{
    Designer designer;
    QSignalSpy menus(designer.item, &WndReportClient::sig_show_com_menu);
    auto* table = static_cast<ReportComTable*>(designer.add(ReportComBase::kTypeTable, QRect(20, 20, 200, 80)));
    designer.add(ReportComBase::kTypePicture, QRect(20, 200, 100, 80));
    // The row count is taken before the change, since the table's starting rows come from code not
    // checked here.
    const int rows = table->rows();

    // The right click at page point (30, 30) falls inside the table.
    QTest::mouseClick(&designer.window, Qt::RightButton, Qt::NoModifier, designer.at(30, 30));
    QCOMPARE(menus.size(), 1);
    // The menu signal carries the kind of the component under the click.
    QCOMPARE(menus.at(0).at(0).toInt(), int(ReportComBase::kTypeTable));
    QVERIFY(designer.item->com_table_change(1));
    QCOMPARE(table->rows(), rows + 1);
    // Op 7 returns true but leaves the rows unchanged.
    QVERIFY(designer.item->com_table_change(7));
    QCOMPARE(table->rows(), rows + 1);

    QTest::mouseClick(&designer.window, Qt::RightButton, Qt::NoModifier, designer.at(40, 220));
    QCOMPARE(menus.size(), 2);
    const QList<QVariant> picture = menus.at(1);
    QCOMPARE(picture.at(0).toInt(), int(ReportComBase::kTypePicture));
    // The second argument is false for the picture.
    QCOMPARE(picture.at(1).toBool(), false);
    // With the picture current, a table change is refused.
    QVERIFY(!designer.item->com_table_change(0));
    // The file URL is decoded before it reaches the picture: "%20" becomes a space and the scheme
    // is removed.
    QVERIFY(designer.item->com_open_file("file:///pictures/a%20b.jpg"));
    QCOMPARE(designer.picture->opened, QString("/pictures/a b.jpg"));
}

void ReportDesignerTest::handles_from_qml_are_checked()
{
    Designer designer;
    ReportComBase* text = designer.add(ReportComBase::kTypeText, QRect(20, 20, 80, 30));
    ReportComBase* table = designer.add(ReportComBase::kTypeTable, QRect(20, 100, 200, 80));
    const qint64 text_id = designer.data()->handle_of(text);
    const qint64 table_id = designer.data()->handle_of(table);
    // Ids start above 0, so 0 can never name a component.
    QVERIFY(text_id > 0 && table_id > 0);

    // Forged, foreign-kind and stale ids reach nothing and say so.
    const qint64 bad_ids[] = {0, -1, table_id, qint64(1) << 40, qint64(text_id) + (qint64(1) << 32)};
    for (qint64 id : bad_ids) {
        m_guard.expect(QRegularExpression("set_com_text: no text component"));
        QVERIFY(!designer.item->set_com_text(id, "x"));
    }
    m_guard.expect(QRegularExpression("set_table_com_text: no table"));
    // A text id given where a table is needed is refused in the same way.
    QVERIFY(!designer.item->set_table_com_text(text_id, "x"));
    // No refused call changed the text.
    QCOMPARE(static_cast<ReportComText*>(text)->text(), QString());

    QTest::mouseClick(&designer.window, Qt::LeftButton, Qt::NoModifier, designer.at(30, 30));
    // The click selected the text, so delete_cur_com removes it and its id becomes stale.
    QVERIFY(designer.item->delete_cur_com());
    m_guard.expect(QRegularExpression("set_com_text: no text component"));
    QVERIFY(!designer.item->set_com_text(text_id, "after delete"));
}

void ReportDesignerTest::scroll_geometry_edges()
{
    // Three pages of 400 x 500: 3 x 524 + 24 = 1596 pixels of content.
    Designer designer(QSize(600, 400), 3);
    const ReportScrollAxis& bar = designer.item->vertical_bar();
    QVERIFY(bar.shown());
    QVERIFY(!designer.item->horizontal_bar().shown());
    // The content height checked is 1597.
    QCOMPARE(bar.content(), 1597);
    QCOMPARE(bar.visible(), 400);
    QCOMPARE(bar.thumb(), 50);
    // The ratio is scrollable content over the track: (1597 - 400) / (400 - 34 - 50) = 1197 / 316,
    // where 34 and the thumb are subtracted from the visible height.
    QCOMPARE(bar.ratio(), float(1197) / float(316));

    QWheelEvent wheel(QPointF(300, 200), QPointF(300, 200), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Six notches of -120 give 720, so each notch scrolls 120 pixels.
    for (int i = 0; i < 6; ++i) QCoreApplication::sendEvent(designer.item, &wheel);
    // 720 lies within the largest offset, 1597 - 400 = 1197.
    QCOMPARE(bar.offset(), 720);

    // Growing keeps the offset; shrinking below it returns it to 0.
    designer.resize(QSize(600, 500));
    // At 500 the largest offset is 1097, still above 720, so the offset stays.
    QCOMPARE(bar.offset(), 720);
    designer.resize(QSize(600, 1200));
    // At 1200 the largest offset is 397, below 720, and the offset goes to 0 rather than to 397.
    QCOMPARE(bar.offset(), 0);

    // Narrow: both bars, each less the other's strip.
    designer.resize(QSize(300, 400));
    QVERIFY(designer.item->horizontal_bar().shown());
    // Each bar loses the other's 17 pixel strip: 400 - 17 = 383 and 300 - 17 = 283, which is also
    // the client rect.
    QCOMPARE(bar.visible(), 383);
    QCOMPARE(designer.item->horizontal_bar().visible(), 283);
    QCOMPARE(designer.item->client_rect(), QRect(0, 0, 283, 383));

    // Content only a little taller than the view: a long thumb, ratio 1.
    designer.resize(QSize(600, 1500));
    QCOMPARE(bar.ratio(), 1.0f);
    // At 1500 the overflow is 97 pixels, so the thumb is the track 1500 - 34 = 1466 less 97, 1369,
    // and it moves one content pixel per track pixel.
    QCOMPARE(bar.thumb(), 2 * 1500 - 1597 - 34);
}

void ReportDesignerTest::arrows_tracks_wheel_and_thumb()
{
    Designer designer(QSize(600, 400), 3);
    const ReportScrollAxis& bar = designer.item->vertical_bar();
    struct Case {
        QPoint point;
        int area;
        int offset_after;
    };
    // Track steps are 1597 / 20 = 79 pixels; arrows 6.
    const Case cases[] = {
        {QPoint(590, 370), WndReportClient::kAreaDown, 6},
        {QPoint(590, 300), WndReportClient::kAreaDownTrack, 85},
        {QPoint(590, 10), WndReportClient::kAreaUp, 79},
        {QPoint(590, 25), WndReportClient::kAreaUpTrack, 0},
        {QPoint(590, 10), WndReportClient::kAreaUp, 0},
        {QPoint(590, 395), WndReportClient::kAreaNone, 0},
        {QPoint(300, 395), WndReportClient::kAreaNone, 0},
    };
    for (const Case& c : cases) {
        // area_at is checked before the click, so each case shows which part the click hits.
        QCOMPARE(designer.item->area_at(c.point.x(), c.point.y()), c.area);
        QTest::mouseClick(&designer.window, Qt::LeftButton, Qt::NoModifier, c.point);
        QCOMPARE(bar.offset(), c.offset_after);
    }

    // The thumb drags by its ratio and stops at the end.
    QCOMPARE(designer.item->area_at(590, 40), int(WndReportClient::kAreaVThumb));
    QTest::mousePress(&designer.window, Qt::LeftButton, Qt::NoModifier, QPoint(590, 40));
    QTest::mouseMove(&designer.window, QPoint(590, 50));
    // A 10 pixel move scrolls 10 * ratio = 10 * 1197 / 316 ≈ 37.9, truncated to 37.
    QCOMPARE(bar.offset(), int(10 * bar.ratio()));
    QTest::mouseMove(&designer.window, QPoint(590, 399));
    // A move past the track stops at the largest offset.
    QCOMPARE(bar.offset(), bar.max_offset());
    QTest::mouseRelease(&designer.window, Qt::LeftButton, Qt::NoModifier, QPoint(590, 399));

    // Pages follow the offset.
    QCOMPARE(designer.data()->pages().at(0)->view_rect().top(), 24 - bar.max_offset());
    QVERIFY(!roadtest::RoadWindow::save_screen(&designer.window, "report_designer_item", "scrolled_to_end").isEmpty());
}

void ReportDesignerTest::arrow_held_repeats()
{
    Designer designer(QSize(600, 400), 3);
    const ReportScrollAxis& bar = designer.item->vertical_bar();
    QTest::mousePress(&designer.window, Qt::LeftButton, Qt::NoModifier, QPoint(590, 370));
    // The press steps once at once, before any repeat.
    QCOMPARE(bar.offset(), 6);
    // Holding the button repeats 6 pixel steps until at least three steps have been taken.
    QTRY_VERIFY(bar.offset() >= 18);
    QTest::mouseRelease(&designer.window, Qt::LeftButton, Qt::NoModifier, QPoint(590, 370));
    const int stopped = bar.offset();
    // After the release no timer is left to scroll further.
    QTest::mousePress(&designer.window, Qt::LeftButton, Qt::NoModifier, QPoint(590, 10));
    QTest::mouseRelease(&designer.window, Qt::LeftButton, Qt::NoModifier, QPoint(590, 10));
    // Exactly one 6 pixel step back shows that no repeat went on after the release.
    QCOMPARE(bar.offset(), stopped - 6);
}

void ReportDesignerTest::tiny_and_empty_sizes_paint()
{
    // Sizes go down through the 17 pixel bar strip to one pixel and zero; 100 x 84 and 100 x 85
    // sit on either side of a size where the bars change.
    const QSize sizes[] = {QSize(60, 60), QSize(17, 17), QSize(1, 1), QSize(0, 0), QSize(100, 84), QSize(100, 85)};
    for (const QSize& size : sizes) {
        Designer designer(QSize(200, 200), 2);
        designer.resize(size);
        const ReportScrollAxis& bar = designer.item->vertical_bar();
        // At these sizes the ratio and thumb must not go negative.
        QVERIFY(bar.ratio() >= 0.0f);
        QVERIFY(bar.thumb() >= 0);
        // A QImage needs at least 1 x 1 for the painter to work, so the zero size paints into one
        // pixel.
        QImage image(qMax(1, size.width()), qMax(1, size.height()), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        designer.item->paint(&painter);
        painter.end();
        // A click and a drag on whatever part lies there change nothing badly.
        for (int y = 0; y < size.height(); y += 7) {
            const int area = designer.item->area_at(size.width() - 3, y);
            // Every answer lies within the area codes, from kAreaNone to kAreaRight.
            QVERIFY(area >= WndReportClient::kAreaNone && area <= WndReportClient::kAreaRight);
        }
        // The drag is skipped at zero sizes, which have no point to press.
        if (size.width() > 0 && size.height() > 0) {
            designer.drag(QPoint(size.width() - 3, size.height() / 2), QPoint(size.width() - 3, size.height()));
            // Whatever the drag hits, the offset stays between 0 and its largest value.
            QVERIFY(bar.offset() >= 0 && bar.offset() <= bar.max_offset());
        }
    }
    // A zoom of nothing gives pages of no size.
    Designer designer;
    // A zoom of 0 gives pages with no size, and painting them must still work.
    designer.data()->set_zoom(0.0f);
    designer.resize(QSize(500, 300));
    QImage image(500, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    designer.item->paint(&painter);
}

void ReportDesignerTest::file_names()
{
    Designer designer;
    // The name is the part after the last '/' when there is one; only without '/' does a backslash
    // separate, so "C:/reports\\site.xml" keeps "reports\\site.xml", and a trailing separator
    // leaves an empty name.
    const QList<QPair<QString, QString>> cases = {
        {"", ""},
        {"/home/u/report.xml", "report.xml"},
        {"C:\\reports\\site.xml", "site.xml"},
        {"C:/reports\\site.xml", "reports\\site.xml"},
        {"plain.xml", "plain.xml"},
        {"/home/u/", ""},
    };
    for (const auto& c : cases) QCOMPARE(designer.item->get_file_name(c.first), c.second);
    // Before any layout is opened or saved, the layout name is empty.
    QCOMPARE(designer.item->get_dot_name(), QString());
}

void ReportDesignerTest::layouts_save_and_reopen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("my layout.xml");
    // The fully encoded URL has the space as %20, so the save must decode it to reach the real
    // path.
    const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QVERIFY(url.contains("%20"));

    Designer designer;
    // With no layout path yet, save_dot has nowhere to write and fails.
    QVERIFY(!designer.item->save_dot());
    designer.add(ReportComBase::kTypeTable, QRect(20, 20, 200, 80));
    designer.add(ReportComBase::kTypeText, QRect(250, 20, 100, 40));
    designer.add(ReportComBase::kTypeMark, QRect(20, 300, 22, 22));
    // save_word_dot returns 3 when it begins a layout save; the saved signal comes later.
    QCOMPARE(layout_save_ends(designer.item, [&] { return designer.item->save_word_dot(url) == 3; }), 1);
    // The stored path is the decoded local path, not the URL.
    QCOMPARE(designer.item->layout_path(), path);
    QCOMPARE(designer.item->get_dot_name(), QString("my layout.xml"));
    const QByteArray saved = read_file(path);
    QVERIFY(saved.contains("<Report"));

    Designer reopened;
    QSignalSpy properties(reopened.item, &WndReportClient::sig_update_com_property);
    QVERIFY(reopened.item->open_word_dot(url));
    // Opening a layout emits one property signal with a selection count of 0.
    QCOMPARE(properties.size(), 1);
    QCOMPARE(properties.at(0).at(0).toInt(), 0);
    QCOMPARE(reopened.data()->coms().size(), 3);
    // Components come back in the saved order with the same kinds and rects.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(reopened.data()->coms().at(i)->type(), designer.data()->coms().at(i)->type());
        QCOMPARE(reopened.data()->coms().at(i)->rect(), designer.data()->coms().at(i)->rect());
    }
    // Saving the reopened layout writes the same file again.
    QCOMPARE(layout_save_ends(reopened.item, [&] { return reopened.item->save_dot(); }), 1);
    // Saving an unchanged layout gives the same bytes.
    QCOMPARE(read_file(path), saved);

    // A file that is not a layout leaves the open one and its path alone.
    const QString junk = dir.filePath("junk.xml");
    QFile file(junk);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<not a layout");
    file.close();
    m_guard.expect(QRegularExpression("open_word_dot: cannot open"));
    // The junk file is refused, and the path and components of the open layout are kept.
    const bool opened = reopened.item->open_word_dot(QUrl::fromLocalFile(junk).toString());
    QVERIFY(!opened);
    QCOMPARE(reopened.item->layout_path(), path);
    QCOMPARE(reopened.data()->coms().size(), 3);
}

void ReportDesignerTest::layouts_replace_the_file_whole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.xml");
    const QString link = dir.filePath("kept-link.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old layout");
    file.close();
    // A second name of the same file: a write in place would change it too.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);

    Designer designer;
    designer.add(ReportComBase::kTypeText, QRect(20, 20, 80, 30));
    QCOMPARE(layout_save_ends(designer.item, [&] { return designer.item->save_word_dot(path) == 3; }), 1);
    QVERIFY(read_file(path).contains("<Report"));
    // The link still reads "old layout", so the old file was replaced, not rewritten.
    QCOMPARE(read_file(link), QByteArray("old layout"));
    // Only the two names remain, so the save leaves no other file behind in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // A save that cannot finish leaves the old file and reports failure.
    const QString folder_path = dir.filePath("folder.xml");
    // A folder in place of the file makes the save fail.
    QVERIFY(QDir().mkdir(folder_path));
    m_guard.expect(QRegularExpression("save_layout: cannot write"));
    m_guard.expect(QRegularExpression("cannot save"));
    // The failed save still emits sig_layout_saved, with false, and keeps the earlier layout path.
    QCOMPARE(layout_save_ends(designer.item, [&] { return designer.item->save_word_dot(folder_path) == 3; }), 0);
    QCOMPARE(designer.item->layout_path(), path);
}

void ReportDesignerTest::reports_by_kind()
{
    QTemporaryDir dir;
    Designer designer;
    QStringList calls;
    // The recording writer lists in `calls` each call the report save makes.
    designer.data()->set_word_writer(std::make_unique<RecordingWordWriter>(&calls));
    designer.add(ReportComBase::kTypeText, QRect(20, 20, 80, 30));
    QSignalSpy not_opened(designer.item, SIGNAL(sig_report_not_opened(QString)));
    // With no report saved yet, open_report has no path and emits nothing.
    designer.item->open_report();  // none written: nothing to open
    QVERIFY(not_opened.isEmpty());

    m_guard.expect(QRegularExpression("save_word_dot: unknown kind"));
    // A suffix that is neither layout nor report returns 0 and sets neither path.
    QCOMPARE(designer.item->save_word_dot(dir.filePath("a.txt")), 0);
    QVERIFY(designer.item->report_path().isEmpty());
    QVERIFY(designer.item->layout_path().isEmpty());

    const QString doc = dir.filePath("site.DOC");
    // Uppercase ".DOC" counts as a report, so the suffix is matched without case; report saves
    // return 4.
    QCOMPARE(report_save_ends(designer.item,
                              [&] { return designer.item->save_word_dot(QUrl::fromLocalFile(doc).toString()) == 4; }),
             1);
    QCOMPARE(designer.item->report_path(), doc);
    // The report save called open_word on the writer.
    QVERIFY(calls.contains("open_word"));
    const QString dot = dir.filePath("site.dot");
    // ".dot" is a report kind too, and the newer save replaces the report path.
    QCOMPARE(report_save_ends(designer.item, [&] { return designer.item->save_word_dot(dot) == 4; }), 1);
    QCOMPARE(designer.item->report_path(), dot);


    // The desktop's opener stands in on PATH, the only place searched: one
    // that opens the file says nothing; one that fails (no program handles
    // the file) or none at all tells where the report is.
    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    // With PATH set to the empty temporary folder alone, only the fake opener written below can be
    // found.
    qputenv("PATH", QFile::encodeName(bin.path()));
    const QString opener = bin.filePath("xdg-open");
    const struct {
        const char* script;  // null: no opener
        bool said;
    } cases[] = {{"#!/bin/sh\nexit 0\n", false}, {"#!/bin/sh\nexit 3\n", true}, {nullptr, true}};
    for (const auto& c : cases) {
        // The previous case's opener is removed first, so the last case really has none.
        QFile::remove(opener);
        if (c.script != nullptr) {
            QFile file(opener);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(c.script) > 0);
            file.close();
            // The script needs the owner's execute bit to run.
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        if (c.said) m_guard.expect(QRegularExpression("no program opens"));
        QStringList said;
        // The callback collects what is said; the process is waited on until it is destroyed,
        // after it ends.
        QProcess* process = open_with_desktop(dot, this, [&said](const QString& where) { said << where; });
        QVERIFY(process != nullptr);
        QSignalSpy done(process, &QObject::destroyed);
        QVERIFY2(done.wait(60000), c.script);
        // The path is reported with the platform's native separators.
        QCOMPARE(said, c.said ? QStringList{QDir::toNativeSeparators(dot)} : QStringList());
    }
    // The designer's message gets it.
    m_guard.expect(QRegularExpression("no program opens"));
    // With no opener left on PATH, open_report fails and reports the saved report's path through
    // sig_report_not_opened.
    designer.item->open_report();
    QVERIFY(not_opened.wait(60000));
    QCOMPARE(not_opened.takeFirst().value(0).toString(), QDir::toNativeSeparators(dot));
    // The caller's PATH comes back, so later tests search the usual places.
    qputenv("PATH", path);
}

QTEST_MAIN(ReportDesignerTest)
#include "report_designer_test.moc"
