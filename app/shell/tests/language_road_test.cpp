// Road test of every window, dialog, menu and popup of the program in each
// of its five languages, one language per run (the data tags). Each is
// opened in the real main window (the edition with every page) as a user
// opens it, by clicks on what the program lists and shows: the files of the
// start page's folder, the camera the cameras page found (a simulated one on
// loopback), the buttons, menu entries and tree rows. Once the windows have
// settled, and again with every scrolled area turned to its end, it
// fails the test when any text shown is cut
// (without an elision, clipped by an item above it, or elided although it
// is the program's own), sticks out of its box, overlaps its neighbours in
// a row or column or, drawn by a chart, a control over the chart, or is in
// another language; and when a switch of language changes a field of a page
// with an item chosen. What the user brought (the files' data, the camera's
// card, folder and font names) and symbols are told by their kind. Every
// window is photographed:
// build/screens/languages-<language>-<step>[-<window>][-end].png.
#include "camera_sim.h"
#include "harness_sim.h"
#include "language_texts.h"
#include "message_guard.h"
#include "road_shell.h"
#include "road_window.h"
#include "reports/report_data.h"
#include "reports/report_page.h"
#include "reports/wnd_report_client.h"
#include "rules/data_sql.h"
#include "settled_layout.h"
#include "shell/app_shell.h"
#include "shell/data_common.h"
#include "shell/data_config.h"
#include "sources/handle_ids.h"
#include "sources/ir_net_device.h"
#include "test_folders.h"
#include "text_layout_check.h"
#include "thermframe.h"
#include "views/isotherm_band.h"
#include "views/wnd_ir_isotherm.h"
#include "views/wnd_ir_show.h"
#include "views/wnd_table_ir_temp_simplified.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QWheelEvent>
#include <QQmlProperty>
#include <QtTest>

#include <functional>

using roadtest::LanguageTexts;
using roadtest::RoadWindow;
using roadtest::shown_windows;

namespace {

// Waits end when what they wait for happens; the limit only catches a hang,
// with room for a machine busy with other work.
constexpr int kPatience = 120000;

QVariant call(QObject* object, const char* function, const QVariantList& args = {})
{
    QVariant result;
    QGenericArgument a[8];
    for (int i = 0; i < args.size() && i < 8; ++i) {
        a[i] = Q_ARG(QVariant, args[i]);
    }
    if (object == nullptr || !QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result), a[0], a[1],
                                                        a[2], a[3], a[4], a[5], a[6], a[7])) {
        qWarning("cannot call %s", function);
    }
    return result;
}

// Hands every item from root down, level by level, to visit, until visit
// returns true; that item, or null. With shown, only the shown items (none
// below a hidden one). What visit does may move pages and so make or drop
// rows: the children of an item are taken after its visit, and an item gone
// meanwhile is passed by.
QQuickItem* walk_items(QQuickItem* root, bool shown, const std::function<bool(QQuickItem*)>& visit)
{
    QList<QPointer<QQuickItem>> items{root};
    for (int i = 0; i < items.size(); ++i) {
        QQuickItem* item = items[i];
        if (item == nullptr || (shown && !item->isVisible())) {
            continue;
        }
        if (visit(item)) {
            return item;
        }
        for (QQuickItem* child : item->childItems()) {
            items << child;
        }
    }
    return nullptr;
}
QQuickItem* walk_shown(QQuickItem* root, const std::function<bool(QQuickItem*)>& visit)
{
    return walk_items(root, true, visit);
}

// The shown item of that name below the window's content (pages not shown
// hold items of the same names).
QQuickItem* shown_item(QQuickWindow* window, const QString& name)
{
    return walk_shown(window->contentItem(), [&name](QQuickItem* item) { return item->objectName() == name; });
}

// The shown item below root whose text (or button text) reads so, or null.
QQuickItem* shown_text_item(QQuickItem* root, const QString& text)
{
    return walk_shown(root, [&text](QQuickItem* item) {
        return item->property("text").toString() == text || item->property("strText").toString() == text;
    });
}

// The text input a field is or holds, or null.
QQuickItem* input_of(QQuickItem* field)
{
    return walk_items(field, false, [](QQuickItem* item) { return item->inherits("QQuickTextInput"); });
}

// The title bar's pages and tabs that its strip shows only in part: each
// is whole in the strip or out of it.
QStringList cut_title_pages(QQuickWindow* window)
{
    QStringList faults;
    QQuickItem* strip = shown_item(window, QStringLiteral("doc_tab_strip"));
    QQuickItem* row = strip != nullptr ? strip->property("contentItem").value<QQuickItem*>() : nullptr;
    if (row == nullptr) {
        return {QStringLiteral("the title bar has no strip of pages")};
    }
    for (QQuickItem* page : row->childItems()) {
        if (!page->isVisible() || page->width() <= 0) {
            continue;
        }
        const QRectF box = page->mapRectToItem(strip, QRectF(0, 0, page->width(), page->height()));
        const bool out = box.right() <= 0.5 || box.left() >= strip->width() - 0.5;
        const bool whole = box.left() >= -0.5 && box.right() <= strip->width() + 0.5;
        if (!out && !whole) {
            faults << QStringLiteral("the title bar cuts \"%1\" at its edge (%2..%3 of 0..%4)")
                          .arg(page->property("ms_text").toString())
                          .arg(box.left())
                          .arg(box.right())
                          .arg(strip->width());
        }
    }
    return faults;
}

// The values the cards of the cameras page list after their labels (serial
// number, address, versions): what the camera sent, shown as sent.
QStringList card_values(QQuickItem* card)
{
    QStringList values;
    for (QQuickItem* child : card->childItems()) {
        const QString text = child->property("text").toString();
        const int colon = text.indexOf(QStringLiteral(": "));
        if (colon >= 0) {
            values << text.mid(colon + 2);
        }
        values << card_values(child);
    }
    return values;
}

// The texts a document's file holds (its camera, lens, analysis names,
// notes and marks) as the view reads them: the user's data.
void collect_strings(const QJsonValue& value, QStringList& out)
{
    if (value.isString()) {
        out << value.toString();
    } else if (value.isArray()) {
        for (const QJsonValue& v : value.toArray()) {
            collect_strings(v, out);
        }
    } else if (value.isObject()) {
        for (const QJsonValue& v : value.toObject()) {
            collect_strings(v, out);
        }
    }
}
QStringList file_texts(WndIRShow* view)
{
    QStringList texts;
    collect_strings(view->get_ir_property(), texts);
    collect_strings(view->get_ir_param_info(), texts);
    collect_strings(view->get_all_anas_json(), texts);
    collect_strings(view->get_all_mark(), texts);
    texts << view->get_report_cut_note();
    return texts;
}

// One notch of the wheel over the middle of a scrolled area, towards its
// end or its start, down or across; true when the area moved.
bool turn_wheel(QQuickItem* flick, bool vertical, bool to_end)
{
    const char* at_property = vertical ? "contentY" : "contentX";
    const qreal before = flick->property(at_property).toReal();
    const QPointF at = flick->mapToScene(QPointF(flick->width() / 2, flick->height() / 2));
    const int step = to_end ? -120 : 120;
    QWheelEvent wheel(at, flick->window()->mapToGlobal(at.toPoint()), QPoint(),
                      vertical ? QPoint(0, step) : QPoint(step, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(flick->window(), &wheel);
    // The wheel flicks: the area moves on until it stands.
    RoadWindow::wait_for([flick] { return !flick->property("moving").toBool(); }, kPatience);
    return flick->property(at_property).toReal() != before;
}

// Turns the wheel over every shown scrolled area below root until it shows
// its end (down and right) or, with to_end false, its start again; true when
// one moved.
bool scroll_to_ends(QQuickItem* root, bool to_end = true)
{
    bool moved = false;
    walk_shown(root, [&](QQuickItem* item) {
        // Pages that only the wheel turns as well.
        if (!item->inherits("QQuickFlickable") || item->window() == nullptr || item->width() < 1 || item->height() < 1) {
            return false;
        }
        for (const bool vertical : {true, false}) {
            const char* end = to_end ? (vertical ? "atYEnd" : "atXEnd") : (vertical ? "atYBeginning" : "atXBeginning");
            const char* content = vertical ? "contentHeight" : "contentWidth";
            if (item->property(content).toReal() <= (vertical ? item->height() : item->width()) + 1) {
                continue;
            }
            for (int turn = 0; turn < 500 && !item->property(end).toBool(); ++turn) {
                if (!turn_wheel(item, vertical, to_end)) {
                    break;
                }
                moved = true;
            }
        }
        return false;
    });
    return moved;
}

// The shown view whose source is the camera.
WndIRShow* camera_view(QQuickWindow* window)
{
    return qobject_cast<WndIRShow*>(walk_items(window->contentItem(), false, [](QQuickItem* item) {
        auto* view = qobject_cast<WndIRShow*>(item);
        return view != nullptr && qobject_cast<IRNetDevice*>(view->source()) != nullptr;
    }));
}

// What the shown fields of a window hold, by their place: the texts of its
// input fields and the entries its list boxes show.
QMap<QString, QString> field_values(QQuickItem* root)
{
    QMap<QString, QString> values;
    walk_shown(root, [&values](QQuickItem* item) {
        QString value;
        if (item->inherits("QQuickTextInput")) {
            value = item->property("text").toString();
        } else if (item->metaObject()->indexOfProperty("currentIndex") >= 0 &&
                   item->metaObject()->indexOfProperty("currentText") >= 0) {
            value = QString::number(item->property("currentIndex").toInt());
        } else if (item->metaObject()->indexOfProperty("nCurIndex") >= 0) {
            value = QString::number(item->property("nCurIndex").toInt());
        } else if (item->metaObject()->indexOfProperty("strFormula") >= 0) {
            // A row of a list of conditions: its formula and degree.
            value = item->property("strFormula").toString() + QLatin1Char('/') + item->property("nDegree").toString();
        }
        if (!value.isNull()) {
            const QPointF at = item->mapToScene(QPointF(0, 0));
            values.insert(QStringLiteral("%1 at %2,%3").arg(item->objectName()).arg(at.x()).arg(at.y()), value);
        }
        return false;
    });
    return values;
}

// What of an item the items above it that clip show, in the scene; with
// pages false, what it would show with the scrolled areas it lies in turned
// to it.
QRectF shown_part(QQuickItem* item, bool pages)
{
    QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem* above = item->parentItem(); above != nullptr; above = above->parentItem()) {
        if (above->clip() && (pages || !above->inherits("QQuickFlickable"))) {
            shown &= above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
        }
    }
    return shown;
}

// The lists and tables below root that hold rows but show less than one
// row's height of them (or made none): squeezed by their layout, or clipped
// by an item above them. A list in a scrolled page is judged with the page
// turned by the wheel until it shows the list's top, then turned back; a
// page the wheel cannot turn (a dialog over it) is taken as turned to it.
QStringList squeezed_views(QQuickItem* root)
{
    QStringList faults;
    walk_shown(root, [&faults](QQuickItem* item) {
        if (!item->inherits("QQuickItemView") || item->property("count").toInt() < 1) {
            return false;
        }
        auto* rows = item->property("contentItem").value<QQuickItem*>();
        qreal row = 0;
        for (QQuickItem* delegate : rows != nullptr ? rows->childItems() : QList<QQuickItem*>()) {
            if (delegate->isVisible() && delegate->height() > 0 && (row == 0 || delegate->height() < row)) {
                row = delegate->height();
            }
        }
        QRectF shown = shown_part(item, true);
        // The pages it lies in, each turned towards it while it is cut.
        QList<QPair<QQuickItem*, int>> turned;
        bool blocked = false;
        for (QQuickItem* page = item->parentItem(); page != nullptr && row > 0 && shown.height() < row;
             page = page->parentItem()) {
            if (!page->inherits("QQuickFlickable") || page->width() < 1 || page->height() < 1) {
                continue;
            }
            const QRectF view = page->mapRectToScene(QRectF(0, 0, page->width(), page->height()));
            int turns = 0;
            while (turns < 200) {
                const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                const bool below = at.top() >= view.bottom() - row;
                if (!(below || at.bottom() <= view.top())) {
                    break;
                }
                if (!turn_wheel(page, true, below)) {
                    // Not at its end, yet it does not move.
                    blocked = blocked || (turns == 0 && !page->property(below ? "atYEnd" : "atYBeginning").toBool());
                    break;
                }
                turns += below ? 1 : -1;
            }
            turned.prepend(qMakePair(page, turns));
            shown = shown_part(item, !blocked);
        }
        // No row made at all: the view has no room for one.
        if (row == 0 || shown.height() < row) {
            faults << QStringLiteral("the list %1 shows %2 px of its rows of %3 px")
                          .arg(item->objectName())
                          .arg(qMax<qreal>(0, shown.height()))
                          .arg(row);
        }
        for (const auto& page : turned) {
            for (int turn = 0; turn < qAbs(page.second) && turn_wheel(page.first, true, page.second < 0); ++turn) {
            }
        }
        return false;
    });
    return faults;
}

}  // namespace

class LanguageRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { m_guard.verify(); }
    void every_window_whole_in_its_language_data();
    void every_window_whole_in_its_language();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
    LanguageTexts m_texts;
};

void LanguageRoadTest::initTestCase()
{
    m_guard.install();
    QVERIFY(m_texts.load(QStringLiteral(PYRAVUE_TRANSLATIONS_DIR)));
}

void LanguageRoadTest::every_window_whole_in_its_language_data()
{
    QTest::addColumn<int>("language");
    for (int language = 0; language < LanguageTexts::kCount; ++language) {
        QTest::newRow(qPrintable(LanguageTexts::name(language))) << language;
    }
}

void LanguageRoadTest::every_window_whole_in_its_language()
{
    QFETCH(int, language);
    const QString tag = LanguageTexts::name(language);
    QVERIFY(m_folders.is_valid());
    // A folder with a picture and a recording for the start page and the tabs.
    const QString files = m_folders.home() + QStringLiteral("/files-") + tag;
    QVERIFY(QDir().mkpath(files));
    const QString samples = QCoreApplication::applicationDirPath() + QStringLiteral("/samples/");
    QVERIFY(QFile::copy(samples + "sample.jpg", files + "/sample.jpg"));
    QVERIFY(QFile::copy(samples + "sample.irv", files + "/sample.irv"));
    roadtest::HarnessSim<camsim::CameraSim> camera;
    camsim::CamsimOptions options;
    options.address = "auto";
    options.source = "pattern";
    options.width = 160;
    options.height = 120;
    options.fps = 5;
    // It answers a search on its own loopback address alone.
    options.discovery = true;
    std::string error;
    QVERIFY2(camera.start(options, &error), error.c_str());

    qputenv("PYRAVUE_EDITION", "0,rules");
    qputenv("PYRAVUE_DISCOVERY_ADDRESSES", QByteArray::fromStdString(camera.address()));
    roadtest::RoadShell shell;
    qunsetenv("PYRAVUE_EDITION");
    // The company's legal name stands as it is.
    m_texts.allow(DataCommon::instance()->software_about());
    DataConfig::instance()->set_preview_path(files);
    DataConfig::instance()->set_language_type(language);
    DataSql* sql = DataSql::instance();
    // A rule of the user's, named in the language shown.
    const QString names = QStringLiteral("T1");
    const int rule = sql->insert_detect_rule(0, names, "110kV", names, QStringLiteral("A"), names);
    QVERIFY(rule > 0);
    for (int degree = 1; degree <= 4; ++degree) {
        QVERIFY(sql->insert_rule_formula(QJsonObject{{"detect_rules_id", rule},
                                                     {"fault_degree_id", degree},
                                                     {"formula", QStringLiteral("R01:Max > %1").arg(40 + degree)},
                                                     {"des_of_formula", names}}) > 0);
    }
    QVERIFY(RoadWindow::load_main_window(shell));
    // Each language is offered in its own name.
    const QStringList language_names =
        QQmlProperty::read(RoadWindow(shell.main_window()).find_object(QStringLiteral("wnd_setting")), "languageNames")
            .toStringList();
    QCOMPARE(language_names.size(), int(LanguageTexts::kCount));
    for (const QString& own_name : language_names) {
        m_texts.allow(own_name);
    }
    RoadWindow road(shell.main_window());
    QVERIFY(road.show());
    QQuickWindow* window = road.window();
    // Restored, at the size the steps are laid out for (past the screen's).
    QVERIFY(QMetaObject::invokeMethod(window, "show_normal"));
    window->resize(1000, 700);
    QVERIFY(QMetaObject::invokeMethod(window, "load_language_config"));
    QStringList faults;
    // Qt's own dialogs (files, messages) speak the language as well.
    if (language != LanguageTexts::kEnglish) {
        const char* const qt_texts[][2] = {{"QFileDialog", "Look in:"},   {"QFileDialog", "File &name:"},
                                           {"QFileDialog", "Files of type:"}, {"QPlatformTheme", "Open"},
                                           {"QPlatformTheme", "Cancel"}};
        for (const auto& text : qt_texts) {
            if (QCoreApplication::translate(text[0], text[1]) == QLatin1String(text[1])) {
                faults << QStringLiteral("%1: Qt's own text \"%2\" of %3 is not translated").arg(tag, text[1], text[0]);
            }
        }
    }
    // The user opens every file the start page lists in the folder, each in
    // a tab of its own.
    const auto double_click = [](QQuickItem* item) {
        QVERIFY(item != nullptr);
        QVERIFY(RoadWindow::double_click(item));
    };
    // A page or tab past the title bar strip's room is brought in by its
    // arrows first, as the user does.
    const auto reach = [window](QQuickItem* item) {
        QQuickItem* strip = shown_item(window, QStringLiteral("doc_tab_strip"));
        for (int turn = 0; strip != nullptr && strip->isAncestorOf(item) && turn < 40; ++turn) {
            const QRectF box = item->mapRectToItem(strip, QRectF(0, 0, item->width(), item->height()));
            const char* arrow = box.left() < -0.5                   ? "doc_tabs_back"
                                : box.right() > strip->width() + 0.5 ? "doc_tabs_ahead"
                                                                     : nullptr;
            if (arrow == nullptr) {
                return true;
            }
            QQuickItem* button = shown_item(window, QLatin1String(arrow));
            if (button == nullptr || !RoadWindow::click(button)) {
                return false;
            }
        }
        // A tool folded away behind its bar's "more" button is reached through it.
        for (QQuickItem* up = item->parentItem(); up != nullptr && !item->isEnabled(); up = up->parentItem()) {
            const QList<QQuickItem*> near = up->childItems();
            for (QQuickItem* more : near) {
                if (more->objectName() == QLatin1String("btn_toolbar_more") && more->isVisible() &&
                    !RoadWindow::click(more)) {
                    return false;
                }
            }
        }
        return strip == nullptr || !strip->isAncestorOf(item);
    };
    const auto click = [window, reach](const QString& name) {
        QQuickItem* item = shown_item(window, name);
        QVERIFY2(item != nullptr, qPrintable(name));
        QVERIFY2(reach(item), qPrintable(name));
        QVERIFY(RoadWindow::click(item));
    };
    click(QStringLiteral("page_file_preview"));
    QQuickItem* grid = nullptr;
    QVERIFY(RoadWindow::wait_for([&] {
        grid = shown_item(window, QStringLiteral("preview_grid"));
        return grid != nullptr && grid->property("count").toInt() > 0 && roadtest::wait_for_settled_windows(kPatience);
    }, kPatience));
    const int listed = grid->property("count").toInt();
    QString picture_tab;
    QString recording_tab;
    int picture_cell = -1;
    int recording_cell = -1;
    for (int i = 0; i < listed; ++i) {
        click(QStringLiteral("page_file_preview"));
        QQuickItem* cell = nullptr;
        QVERIFY(RoadWindow::wait_for(
            [&] { return (cell = shown_item(window, QStringLiteral("preview_cell_%1").arg(i))) != nullptr; }, kPatience));
        const bool had_player = road.find_item(QStringLiteral("wnd_ir_player")) != nullptr;
        double_click(cell);
        if (QTest::currentTestFailed()) {
            return;
        }
        const QString tab = QStringLiteral("doc_tab_%1").arg(i);
        QVERIFY(RoadWindow::wait_for([&] { return shown_item(window, tab) != nullptr; }, kPatience));
        QVERIFY(roadtest::wait_for_settled_windows(kPatience));
        if (!had_player && road.find_item(QStringLiteral("wnd_ir_player")) != nullptr) {
            recording_tab = tab;
            recording_cell = i;
        } else if (picture_tab.isEmpty()) {
            picture_tab = tab;
            picture_cell = i;
        }
    }
    QVERIFY(!picture_tab.isEmpty() && !recording_tab.isEmpty());
    QVERIFY(roadtest::wait_for_settled_windows(kPatience));
    // What the files hold is the user's data, not the program's texts.
    walk_items(window->contentItem(), false, [this](QQuickItem* item) {
        if (auto* view = qobject_cast<WndIRShow*>(item)) {
            for (const QString& text : file_texts(view)) {
                m_texts.allow(text);
            }
        }
        return false;
    });
    // Then every camera the cameras page found, from its card.
    click(QStringLiteral("page_camera"));
    QQuickItem* card = nullptr;
    QVERIFY(RoadWindow::wait_for(
        [&] { return (card = shown_item(window, QStringLiteral("device_cell_0"))) != nullptr; }, kPatience));
    for (const QString& value : card_values(card)) {
        m_texts.allow(value);
    }
    const QString camera_tab = QStringLiteral("doc_tab_%1").arg(listed);
    double_click(card);
    if (QTest::currentTestFailed()) {
        return;
    }
    WndIRShow* live = nullptr;
    IRNetDevice* device = nullptr;
    QVERIFY(RoadWindow::wait_for([&] {
        live = camera_view(window);
        device = live != nullptr ? qobject_cast<IRNetDevice*>(live->source()) : nullptr;
        return device != nullptr && device->is_connected();
    }, kPatience));
    QVERIFY(RoadWindow::wait_for([&] { return device->frame_rate() > 0; }, kPatience));
    // An analysis object over the middle of the camera's picture.
    void* ana = nullptr;
    QVERIFY(thermframe_add_ana(device->get_ir_data(), "R:30,30;110,90;-", ana));
    thermframe_ana_set_alias(ana, "R1");

    // The rule page loads in the background.
    QObject* area = nullptr;
    QVERIFY(RoadWindow::wait_for([&] { return (area = road.find_object(QStringLiteral("area_detect_rule"))); }, kPatience));
    QObject* trends = road.find_object(QStringLiteral("trend_charts"));
    QVERIFY(trends != nullptr);
    QObject* trend_list = trends->property("list").value<QObject*>();
    QVERIFY(trend_list != nullptr);
    auto dialog = [&road](const char* name) { return road.find_object(QString::fromLatin1(name)); };
    // A pop-up closed as a user closes it: by Escape on the large screen, by
    // a press outside it at the smallest size (a pop-up window takes Escape
    // alone: the offscreen screen gives it no grab of the mouse). The test
    // fails when it stays open.
    bool by_escape = true;
    auto close_popup = [&](QQuickItem* popup, const std::function<bool()>& open) {
        QVERIFY(popup != nullptr && popup->window() != nullptr);
        QVERIFY(open());
        QQuickWindow* in = popup->window();
        const bool own_window = popup == in->contentItem();
        // A menu may go with its window.
        const QString stays = popup->objectName() + (by_escape || own_window ? QStringLiteral(" stays open on Escape")
                                                                           : QStringLiteral(" stays open on a press outside"));
        if (by_escape || own_window) {
            // The press that opened it made its window the one with the keys.
            QVERIFY(RoadWindow::activate(in));
            QVERIFY(RoadWindow::key_to(in, Qt::Key_Escape));
        } else {
            const QRectF box = popup->mapRectToScene(QRectF(0, 0, popup->width(), popup->height()));
            QPointF outside;
            for (const QPointF& corner : {QPointF(4, in->height() - 4), QPointF(in->width() - 4, in->height() - 4),
                                          QPointF(in->width() - 4, 4), QPointF(4, 4)}) {
                if (!box.contains(corner)) {
                    outside = corner;
                    break;
                }
            }
            QVERIFY(!outside.isNull());
            QVERIFY(RoadWindow::click_at(in->contentItem(), outside));
        }
        QVERIFY2(RoadWindow::wait_for([&] { return !open(); }, kPatience), qPrintable(stays));
    };
    auto close_menu = [&](const char* name) {
        const QPointer<QQuickItem> menu = shown_item(window, QString::fromLatin1(name));
        close_popup(menu, [menu] { return menu != nullptr && menu->isVisible(); });
    };
    // A dialog closed by Escape, with no click after the one that opened
    // it: a dialog window is the one with the keys once shown; a dialog over
    // a page has them once its window has (the press that opened it gave
    // its window the keys).
    // A dialog shown: an item of the shown page, or a window of its own.
    auto shown_dialog = [&](const char* name) {
        QObject* object = shown_item(window, QString::fromLatin1(name));
        for (QQuickWindow* shown : shown_windows()) {
            if (object == nullptr && shown->objectName() == QLatin1String(name)) {
                object = shown;
            }
        }
        return object != nullptr ? object : dialog(name);
    };
    // Hidden, or gone with its window.
    auto closed = [](QObject* shown) {
        return [shown = QPointer<QObject>(shown)] { return shown == nullptr || !shown->property("visible").toBool(); };
    };
    auto escape_dialog = [&](const char* name) {
        QObject* object = shown_dialog(name);
        QVERIFY2(object != nullptr, name);
        auto* own = qobject_cast<QQuickWindow*>(object);
        QQuickWindow* in = own != nullptr ? own : qobject_cast<QQuickItem*>(object)->window();
        QVERIFY2(in != nullptr, name);
        if (own == nullptr) {
            QVERIFY(RoadWindow::activate(in));
        }
        const QString keys = QLatin1String(name) + QStringLiteral(" does not have the keys");
        QVERIFY2(RoadWindow::wait_for([in] { return QGuiApplication::focusWindow() == in; }, kPatience), qPrintable(keys));
        QVERIFY(RoadWindow::key_to(in, Qt::Key_Escape));
        const QString stays = QLatin1String(name) + QStringLiteral(" stays open on Escape");
        QVERIFY2(RoadWindow::wait_for(closed(object), kPatience), qPrintable(stays));
    };
    // A dialog closed as a user closes it: by Escape on the large screen,
    // at the smallest size by its Cancel, close or exit button, whichever it
    // shows first.
    auto close_dialog = [&](const char* name) {
        if (by_escape) {
            escape_dialog(name);
            return;
        }
        QObject* object = shown_dialog(name);
        QVERIFY2(object != nullptr, name);
        auto* shown = qobject_cast<QQuickWindow*>(object);
        QQuickItem* root = shown != nullptr ? shown->contentItem() : qobject_cast<QQuickItem*>(object);
        QVERIFY2(root != nullptr, name);
        QQuickItem* button = nullptr;
        for (const char* end : {"_cancel", "_close", "_exit"}) {
            button = walk_shown(root, [end](QQuickItem* item) { return item->objectName().endsWith(QLatin1String(end)); });
            if (button != nullptr) {
                break;
            }
        }
        QVERIFY2(button != nullptr, name);
        // It says close or cancel in the language, never quit.
        const QString says = button->property("text").toString() + button->property("strText").toString();
        if (says.contains(QRegularExpression(QStringLiteral("\\w"))) &&
            says != QCoreApplication::translate("ItemCommonText", "关闭") &&
            says != QCoreApplication::translate("ItemCommonText", "取消")) {
            faults << QStringLiteral("%1: the button %2 that closes %3 says \"%4\", not close or cancel")
                          .arg(tag, button->objectName(), QLatin1String(name), says);
        }
        QVERIFY(RoadWindow::click(button));
        QVERIFY2(RoadWindow::wait_for(closed(object), kPatience), name);
    };
    auto trend_window = [&](int nth) {
        return qobject_cast<QQuickWindow*>(trend_list->property("arrWnd").toList().value(nth).value<QObject*>());
    };
    auto right_click = [](QQuickItem* item) {
        QVERIFY(item != nullptr);
        QVERIFY(RoadWindow::click(item, Qt::RightButton));
    };
    // A press on what shows that text (of that file's translation) in the
    // window.
    auto choose = [](QQuickWindow* in, const char* context, const char* source) {
        QVERIFY(in != nullptr);
        const QString text = QCoreApplication::translate(context, source);
        QQuickItem* item = nullptr;
        QVERIFY2(RoadWindow::wait_for([&] { return (item = shown_text_item(in->contentItem(), text)) != nullptr; },
                                      kPatience),
                 qPrintable(text));
        QVERIFY(RoadWindow::click(item));
    };
    // The trend menu of the analysis object, as a right press on it shows it.
    auto trend_menu = [&] {
        click(camera_tab);
        right_click(live);
        QQuickWindow* menu = road.wait_window(QStringLiteral("menu_trend_chart"), kPatience);
        QVERIFY(menu != nullptr);
    };
    auto trend_entry = [&](const char* source) {
        trend_menu();
        if (!QTest::currentTestFailed()) {
            choose(road.find_window(QStringLiteral("menu_trend_chart")), "ItemCustomMenuTrendChart", source);
        }
    };
    // The rule the user made, unfolded in the tree below root and chosen.
    auto choose_rule = [&](QQuickItem* root) {
        const QStringList path = {QStringLiteral("rule_tree_row_") + names, QStringLiteral("rule_tree_row_110kV"),
                                  QStringLiteral("rule_tree_row_A")};
        for (int unfolded = 0; unfolded < 8; ++unfolded) {
            QVERIFY(roadtest::wait_for_settled_windows(kPatience));
            QQuickItem* deepest = nullptr;
            walk_shown(root, [&](QQuickItem* item) {
                if (path.contains(item->objectName()) &&
                    (deepest == nullptr || item->mapToScene(QPointF()).y() > deepest->mapToScene(QPointF()).y())) {
                    deepest = item;
                }
                return false;
            });
            QVERIFY(deepest != nullptr);
            const QList<QQuickItem*> parts = deepest->childItems();
            const bool folded = !parts.isEmpty() && parts[0]->property("text").toString().trimmed() == QLatin1String("+");
            QVERIFY(RoadWindow::click(deepest));
            if (!folded) {
                return;
            }
        }
        QFAIL("the rule's branch does not end");
    };
    // The report designer's canvas, and a point of its first page there.
    const auto canvas = [&] { return qobject_cast<WndReportClient*>(shown_item(window, "wnd_report_client")); };
    const auto on_page = [&](const QPoint& at) {
        if (canvas() == nullptr || canvas()->document()->pages().isEmpty()) {
            return QPointF(-1, -1);
        }
        return QPointF(canvas()->document()->pages().first()->view_rect().topLeft() + at);
    };
    // Where on the page the table and the picture were drawn.
    const QPoint report_table(60, 60);
    const QPoint report_picture(60, 200);
    bool report_drawn = false;
    auto draw_report_item = [&](const QString& tool, const QRect& where) {
        click(tool);
        QVERIFY(canvas() != nullptr);
        QVERIFY(RoadWindow::drag(canvas(), on_page(where.topLeft()), on_page(where.bottomRight())));
    };
    auto report_menu = [&](const QPoint& at) {
        click(QStringLiteral("page_report_edit"));
        QVERIFY(canvas() != nullptr);
        QVERIFY(RoadWindow::click_at(canvas(), on_page(at), Qt::RightButton));
        QVERIFY(RoadWindow::wait_for([&] { return shown_item(window, QStringLiteral("com_menu_delete")) != nullptr; },
                                     kPatience));
    };
    // The report menu of a right press on a file of the start page, and
    // its entry pressed.
    auto report_from_start_page = [&](int cell) {
        click(QStringLiteral("page_file_preview"));
        QQuickItem* file = nullptr;
        QVERIFY(RoadWindow::wait_for(
            [&] { return (file = shown_item(window, QStringLiteral("preview_cell_%1").arg(cell))) != nullptr; },
            kPatience));
        // A right press at once, as a user makes it on returning to the page.
        right_click(file);
        QQuickItem* entry = nullptr;
        QVERIFY(RoadWindow::wait_for(
            [&] { return (entry = shown_item(window, QStringLiteral("report_menu_mouse"))) != nullptr; }, kPatience));
        QVERIFY(RoadWindow::click(entry));
    };
    auto isotherm_button = [&](int id) {
        auto* isotherm = qobject_cast<WndIRIsotherm*>(shown_item(window, QStringLiteral("wnd_ir_isotherm")));
        QVERIFY(isotherm != nullptr);
        const QRect button = isotherm->button_rect(id);
        QVERIFY(!button.isEmpty());
        QVERIFY(RoadWindow::click_at(isotherm, button.center()));
    };

    auto isotherm_range = [&] {
        click(QStringLiteral("btn_isotherm"));
        QVERIFY(roadtest::wait_for_settled_windows(kPatience));
        isotherm_button(WndIRIsotherm::kAdd);
        // The new band chosen in the strip.
        auto* isotherm = qobject_cast<WndIRIsotherm*>(shown_item(window, QStringLiteral("wnd_ir_isotherm")));
        QVERIFY(isotherm != nullptr && !isotherm->bands().empty());
        const IsothermBand& band = *isotherm->bands().back();
        QVERIFY(RoadWindow::click_at(isotherm, QPointF((band.px_start + band.px_end) / 2.0, isotherm->band_row().center().y())));
        isotherm_button(WndIRIsotherm::kEditRange);
        QVERIFY(RoadWindow::wait_for([&] { return shown_item(window, QStringLiteral("wnd_temp_range")) != nullptr; },
                                     kPatience));
    };

    // Each step shows one window, page, dialog or menu, the way a user opens
    // it; after the check the windows it opened are hidden again, and what
    // else it showed by its own hide.
    struct Step {
        const char* name;
        std::function<void()> show;
        std::function<void()> hide;
    };
    const QList<Step> steps = {
        {"start_page", [&] { click(QStringLiteral("page_file_preview")); }, [] {}},
        {"help_menu",
         [&] {
             // No control of the main window opens it and no user path
             // reaches it, so its function shows it; a menu grabs mouse and
             // keys, which the offscreen screen cannot.
             m_guard.expect(QRegularExpression(QStringLiteral("does not support grabbing the mouse")));
             m_guard.expect(QRegularExpression(QStringLiteral("does not support grabbing the keyboard")));
             call(window, "popup_help_menu");
         },
         [&] {
             QPointer<QQuickWindow> menu;
             for (QQuickWindow* shown : shown_windows()) {
                 if (shown->type() == Qt::Popup && shown->transientParent() == window) {
                     menu = shown;
                 }
             }
             QVERIFY(menu != nullptr);
             close_popup(menu->contentItem(), [menu] { return menu != nullptr && menu->isVisible(); });
         }},
        {"settings", [&] { click(QStringLiteral("btn_setting")); }, [&] { close_dialog("wnd_setting"); }},
        {"about", [&] { click(QStringLiteral("btn_about")); }, [&] { close_dialog("wnd_about"); }},
        {"cameras", [&] { click(QStringLiteral("page_camera")); }, [] {}},
        {"report_designer",
         [&] {
             click(QStringLiteral("page_report_edit"));
             // A table and a picture drawn with their tools.
             if (!report_drawn) {
                 draw_report_item(QStringLiteral("btn_report_1305"), QRect(40, 40, 260, 100));
                 draw_report_item(QStringLiteral("btn_report_1304"), QRect(40, 180, 160, 120));
                 report_drawn = true;
             }
         },
         [] {}},
        {"report_table_menu",
         [&] {
             report_menu(report_table);
             // With the insert entry's submenu open.
             QQuickItem* insert = nullptr;
             QVERIFY(RoadWindow::wait_for(
                 [&] { return (insert = shown_item(window, QStringLiteral("com_menu_insert"))) != nullptr; }, kPatience));
             QVERIFY(RoadWindow::click(insert));
         },
         [&] { close_menu("report_com_menu"); }},
        {"report_picture_menu", [&] { report_menu(report_picture); },
         [&] { close_menu("report_com_menu"); }},
        {"picture", [&] { click(picture_tab); }, [] {}},
        {"palette_menu", [&] { click(QStringLiteral("btn_palette")); }, [&] { close_menu("menu_palette"); }},
        {"imaging_menu", [&] { click(QStringLiteral("btn_imaging")); }, [&] { close_menu("menu_imaging"); }},
        {"copy_temperatures", [&] { click(QStringLiteral("btn_copy_temp")); },
         [&] { close_dialog("wnd_copy_temp"); }},
        {"temperature_table", [&] { click(QStringLiteral("btn_temp_table")); },
         [&] { escape_dialog("wnd_ir_temp_full"); }},
        {"temperature_picture",
         [&] {
             click(QStringLiteral("btn_temp_preview"));
             // Its numbers come from a paint thread: shown once drawn.
             QQuickWindow* preview = road.find_window(QStringLiteral("wnd_ir_temp_simplified"));
             auto* table = preview != nullptr ? preview->findChild<WndTableIRTempSimplified*>() : nullptr;
             QVERIFY(table != nullptr);
             QVERIFY(RoadWindow::wait_for([table] { return !table->front().isNull(); }, kPatience));
         },
         [&] { escape_dialog("wnd_ir_temp_simplified"); }},
        {"alarm_condition", [&] { click(QStringLiteral("btn_add_warning")); },
         [&] { close_dialog("wnd_warning_condition"); }},
        {"alarm_combo",
         [&] {
             click(QStringLiteral("btn_add_warning"));
             QQuickWindow* alarm = road.find_window(QStringLiteral("wnd_warning_condition"));
             QVERIFY(alarm != nullptr);
             QQuickItem* combo = nullptr;
             QVERIFY(RoadWindow::wait_for(
                 [&] { return (combo = shown_item(alarm, QStringLiteral("combo_a_0"))) != nullptr; }, kPatience));
             QVERIFY(RoadWindow::click(combo));
         },
         [&] {
             // A press on the list box again folds its list, then the
             // dialog's Cancel.
             QQuickWindow* alarm = road.find_window(QStringLiteral("wnd_warning_condition"));
             QQuickItem* combo = shown_item(alarm, QStringLiteral("combo_a_0"));
             QVERIFY(combo != nullptr);
             QVERIFY(RoadWindow::click(combo));
             QVERIFY(RoadWindow::wait_for([&] { return !combo->property("bOpen").toBool(); }, kPatience));
             close_dialog("wnd_warning_condition");
         }},
        {"rule_select",
         [&] {
             click(QStringLiteral("btn_load_detect_rule"));
             QQuickItem* tree = nullptr;
             QVERIFY(RoadWindow::wait_for(
                 [&] { return (tree = shown_item(window, QStringLiteral("select_tree"))) != nullptr; }, kPatience));
             choose_rule(tree);
         },
         [&] { close_dialog("wnd_rule_select"); }},
        // The range of a new isotherm band, then a limit below absolute zero
        // refused.
        {"temp_range", [&] { isotherm_range(); },
         [&] {
             close_dialog("wnd_temp_range");
             isotherm_button(WndIRIsotherm::kClear);
             click(QStringLiteral("btn_isotherm"));
         }},
        {"isotherm_range_refused",
         [&] {
             isotherm_range();
             QQuickItem* low = shown_item(window, QStringLiteral("input_range_min"));
             QVERIFY(low != nullptr);
             QVERIFY(RoadWindow::retype(input_of(low), QStringLiteral("-300")));
             QVERIFY(RoadWindow::click(shown_item(window, QStringLiteral("btn_range_ok"))));
         },
         [&] {
             close_dialog("wnd_temp_range");
             isotherm_button(WndIRIsotherm::kClear);
             click(QStringLiteral("btn_isotherm"));
         }},
        {"recording", [&] { click(recording_tab); }, [] {}},
        {"video_edit",
         [&] {
             click(QStringLiteral("btn_video_edit"));
             // The recording's size comes with its first frame.
             QVERIFY(RoadWindow::wait_for(
                 [&] { return dialog("wnd_video_edit")->property("nDevice").toInt() >= 0; }, kPatience));
         },
         [&] { close_dialog("wnd_video_edit"); }},
        {"video_edit_cameras",
         [&] {
             click(QStringLiteral("btn_video_edit"));
             QQuickItem* combo = road.wait_item(QStringLiteral("combo_clip_device"), kPatience);
             QVERIFY(combo != nullptr);
             QVERIFY(RoadWindow::click(combo));
         },
         [&] {
             QQuickItem* combo = road.find_item(QStringLiteral("combo_clip_device"));
             QVERIFY(combo != nullptr);
             // The list shown below the box.
             QQuickItem* drop = nullptr;
             for (QQuickItem* child : combo->childItems()) {
                 if (child->isVisible() && child->y() >= combo->height()) {
                     drop = child;
                 }
             }
             close_popup(drop, [combo = QPointer<QQuickItem>(combo)] {
                 return combo != nullptr && combo->property("bOpen").toBool();
             });
             close_dialog("wnd_video_edit");
         }},
        {"camera", [&] { click(camera_tab); }, [] {}},
        // A recording folder deep enough to elide.
        {"record_setting",
         [&] {
             const QString folder = files + QStringLiteral("/recordings-of-the-transformer-yard-camera-at-the-"
                                                           "north-gate-kept-for-the-yearly-inspection");
             QVERIFY(QDir().mkpath(folder));
             QQuickItem* panel = road.find_item(QStringLiteral("panel_record_setting"));
             QVERIFY(panel != nullptr);
             DataConfig::instance()->set_record_path(panel->property("ms_name").toString(), folder);
             click(QStringLiteral("btn_record_setting"));
             QQuickItem* shown = shown_item(window, QStringLiteral("text_record_folder"));
             QVERIFY(shown != nullptr && shown->property("truncated").toBool());
         },
         [&] { close_dialog("panel_record_setting"); }},
        {"trend_menu", [&] { trend_menu(); },
         [&] {
             const QPointer<QQuickWindow> menu = road.find_window(QStringLiteral("menu_trend_chart"));
             QVERIFY(menu != nullptr);
             close_popup(menu->contentItem(), [menu] { return menu != nullptr && menu->isVisible(); });
         }},
        {"trend",
         [&] {
             if (trend_window(0) == nullptr) {
                 trend_entry("新建温度趋势分析");
             }
             QVERIFY(RoadWindow::wait_for([&] { return trend_window(0) != nullptr; }, kPatience));
             trend_window(0)->show();
         },
         [] {}},
        {"trend_condition",
         [&] {
             trend_window(0)->show();
             QQuickItem* add = shown_item(trend_window(0), QStringLiteral("btn_add_condition"));
             QVERIFY(add != nullptr);
             QVERIFY(RoadWindow::click(add));
         },
         [&] { close_dialog("wnd_trend_record_setting"); }},
        // The manual range, refusing a limit below absolute zero.
        {"trend_limit_refused",
         [&] {
             trend_window(0)->show();
             QQuickItem* panel = shown_item(trend_window(0), QStringLiteral("trend_panel"));
             QQuickItem* manual = shown_item(trend_window(0), QStringLiteral("range_trend_manual"));
             QVERIFY(RoadWindow::reveal(panel, manual));
             QVERIFY(RoadWindow::click(manual));
             QQuickItem* min = shown_item(trend_window(0), QStringLiteral("range_trend_min"));
             QVERIFY(RoadWindow::reveal(panel, min));
             QVERIFY(RoadWindow::retype(min, "-300"));
         },
         [&] {
             QQuickItem* panel = shown_item(trend_window(0), QStringLiteral("trend_panel"));
             QQuickItem* automatic = shown_item(trend_window(0), QStringLiteral("range_trend_auto"));
             QVERIFY(RoadWindow::reveal(panel, automatic));
             QVERIFY(RoadWindow::click(automatic));
         }},
        {"pixel_range", [&] { trend_entry("新建像素数趋势分析"); }, [&] { close_dialog("wnd_pixel_range"); }},
        {"pixel_trend",
         [&] {
             if (trend_window(1) == nullptr) {
                 trend_entry("新建像素数趋势分析");
                 QQuickWindow* range = road.wait_window(QStringLiteral("wnd_pixel_range"), kPatience);
                 QVERIFY(range != nullptr);
                 const char* const fields[][2] = {
                     {"field_focus_min", "25"}, {"field_focus_max", "35"}, {"field_all_min", "20"}, {"field_all_max", "40"}};
                 for (const auto& field : fields) {
                     QVERIFY(RoadWindow::retype(input_of(shown_item(range, QString::fromLatin1(field[0]))), field[1]));
                 }
                 QVERIFY(RoadWindow::click(shown_item(range, QStringLiteral("btn_pixel_ok"))));
             }
             QVERIFY(RoadWindow::wait_for([&] { return trend_window(1) != nullptr; }, kPatience));
             trend_window(1)->show();
         },
         [] {}},
        {"rule_page",
         [&] {
             click(QStringLiteral("page_detect_rule"));
             choose_rule(shown_item(window, QStringLiteral("rule_tree")));
             QVERIFY(RoadWindow::wait_for(
                 [&] { return shown_item(window, QStringLiteral("rule_formula_row_0")) != nullptr; }, kPatience));
         },
         [] {}},
        {"rule_tree_menu", [&] { right_click(shown_item(window, QStringLiteral("rule_tree_row_") + names)); },
         [&] { close_menu("rule_tree_menu"); }},
        {"add_rule",
         [&] {
             right_click(shown_item(window, QStringLiteral("rule_tree_row_") + names));
             QQuickItem* add = nullptr;
             QVERIFY(RoadWindow::wait_for(
                 [&] { return (add = shown_item(window, QStringLiteral("rule_menu_add"))) != nullptr; }, kPatience));
             QVERIFY(RoadWindow::click(add));
         },
         [&] { close_dialog("wnd_add_detect_rule"); }},
        {"edit_formula", [&] { click(QStringLiteral("rule_add_formula")); }, [&] { close_dialog("wnd_edit_formula"); }},
        {"message",
         [&] {
             click(QStringLiteral("rule_formula_row_0"));
             click(QStringLiteral("rule_delete_formula"));
         },
         [&] { click(QStringLiteral("rule_message_no")); }},
        // The main window's message box, refusing a report of a recording.
        {"message_box", [&] { report_from_start_page(recording_cell); }, [&] { close_dialog("message_box"); }},
        {"rule_export",
         [&] {
             click(QStringLiteral("page_detect_rule"));
             click(QStringLiteral("rule_export"));
         },
         [&] { close_dialog("wnd_export_rule"); }},
        {"rule_import", [&] { click(QStringLiteral("rule_import")); }, [&] { close_dialog("wnd_import_rule"); }},
        {"report", [&] { report_from_start_page(picture_cell); }, [&] { close_dialog("wnd_report"); }},
        {"batch_analysis",
         [&] {
             click(picture_tab);
             click(QStringLiteral("btn_batch_ana"));
         },
         [&] { close_dialog("wnd_batch_ana"); }},
    };

    const auto foreign = [&](const QQuickItem* item, const QString& text) {
        // The names of the user's folders and fonts, and the tip that shows
        // a cut text whole (the text is checked where it stands).
        for (; item != nullptr; item = item->parentItem()) {
            if (item->objectName().startsWith(QLatin1String("tree_node_")) ||
                item->objectName().startsWith(QLatin1String("history_entry_")) ||
                item->objectName() == QLatin1String("font_family") ||
                item->objectName() == QLatin1String("hover_tip")) {
                return QString();
            }
        }
        // A symbol: a single letter (an axis, a style mark).
        if (text.size() == 1 && text[0].isLetter() && text[0].unicode() < 0x80) {
            return QString();
        }
        return m_texts.foreign(text, language);
    };
    const auto ours = [&](const QString& text) { return m_texts.ours(text, language); };
    const roadtest::TextRules rules{foreign, ours};
    // Every step on a large screen and at the smallest main window the
    // program allows.
    for (const QSize& size : {QSize(1600, 1000), QSize(800, 600)}) {
        window->resize(size);
        by_escape = size.width() >= 1000;
        const QString suffix = size.width() < 1000 ? QStringLiteral("_800x600") : QString();
        for (const Step& step : steps) {
            const QList<QQuickWindow*> before = shown_windows();
            step.show();
            QVERIFY2(!QTest::currentTestFailed(), step.name);
            QVERIFY2(roadtest::wait_for_settled_windows(kPatience), step.name);
            QVERIFY(window->isVisible());
            const QString where = QStringLiteral("%1, %2%3: ").arg(tag, QLatin1String(step.name), suffix);
            for (const QString& fault : cut_title_pages(window)) {
                faults << where + fault;
            }
            const QList<QQuickWindow*> windows = shown_windows();
            for (QQuickWindow* shown : windows) {
                const QStringList found =
                    roadtest::find_text_faults(shown->contentItem(), rules) + squeezed_views(shown->contentItem());
                for (const QString& fault : found) {
                    faults << where + shown->objectName() + QStringLiteral(": ") + fault;
                }
                // The main window, and each window this step opened.
                const bool own = shown == window || !before.contains(shown);
                if (!own) {
                    continue;
                }
                const QString name = QStringLiteral("%1-%2%3").arg(tag, QLatin1String(step.name), suffix) +
                                     (shown == window ? QString()
                                      : shown->objectName().isEmpty() ? QStringLiteral("-popup")
                                                                       : QLatin1Char('-') + shown->objectName());
                QVERIFY(!RoadWindow::save_screen(shown, QStringLiteral("languages"), name).isEmpty());
                // Every scrolled area at its end shows what came into view
                // whole as well; then back at its start.
                if (scroll_to_ends(shown->contentItem())) {
                    QVERIFY2(roadtest::wait_for_settled_windows(kPatience), step.name);
                    for (const QString& fault : roadtest::find_text_faults(shown->contentItem(), rules)) {
                        faults << where + shown->objectName() + QStringLiteral(" scrolled to its end: ") + fault;
                    }
                    QVERIFY(!RoadWindow::save_screen(shown, QStringLiteral("languages"), name + QStringLiteral("-end"))
                                 .isEmpty());
                    scroll_to_ends(shown->contentItem(), false);
                    QVERIFY2(roadtest::wait_for_settled_windows(kPatience), step.name);
                }
            }
            step.hide();
            for (QQuickWindow* shown : shown_windows()) {
                if (shown != window && !before.contains(shown)) {
                    shown->hide();
                }
            }
        }
    }
    for (QQuickWindow* shown : shown_windows()) {
        if (shown != window) {
            shown->hide();
        }
    }
    // A switch of language, as the user makes it in the settings, and back
    // again changes no value a field of a page holds, with an item of the
    // page chosen: the designer's table, the user's rule and a formula of it.
    // One notch of the wheel down over an item.
    const auto wheel_down = [](QQuickItem* item) {
        QQuickWindow* in = item->window();
        if (in == nullptr) {
            return false;
        }
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QWheelEvent wheel(at, in->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(in, &wheel);
        return true;
    };
    struct Form {
        QString page;
        std::function<void()> choose;
    };
    const QList<Form> forms = {
        {picture_tab, [] {}},
        {recording_tab, [] {}},
        // An alarm condition of the analysis object made in the camera's
        // alarm dialog, of the second degree, shown in its list.
        {camera_tab,
         [&] {
             click(QStringLiteral("btn_add_warning"));
             QQuickWindow* alarm = nullptr;
             QVERIFY(RoadWindow::wait_for([&] {
                 for (QQuickWindow* shown : shown_windows()) {
                     if (shown->objectName() == QLatin1String("wnd_warning_condition")) {
                         alarm = shown;
                     }
                 }
                 return alarm != nullptr;
             }, kPatience));
             QQuickItem* object = shown_item(alarm, QStringLiteral("combo_a_0"));
             QVERIFY(object != nullptr);
             QVERIFY(RoadWindow::click(object));
             QQuickItem* entry = nullptr;
             QVERIFY(RoadWindow::wait_for(
                 [&] { return (entry = shown_item(alarm, QStringLiteral("combo_a_0_item_1"))) != nullptr; }, kPatience));
             QVERIFY(RoadWindow::click(entry));
             QVERIFY(RoadWindow::retype(input_of(shown_item(alarm, QStringLiteral("input_temp_0"))), QStringLiteral("40")));
             QVERIFY(RoadWindow::click(shown_item(alarm, QStringLiteral("radio_degree_2"))));
             QVERIFY(RoadWindow::click(shown_item(alarm, QStringLiteral("btn_warning_ok"))));
             QVERIFY(RoadWindow::wait_for([&] { return !alarm->isVisible(); }, kPatience));
             QQuickItem* row = nullptr;
             QVERIFY(RoadWindow::wait_for(
                 [&] { return (row = shown_item(window, QStringLiteral("warning_row_0"))) != nullptr; }, kPatience));
             QCOMPARE(row->property("nDegree").toInt(), 2);
             QVERIFY(RoadWindow::activate(window));
         }},
        {QStringLiteral("page_report_edit"),
         [&] {
             QVERIFY(RoadWindow::click_at(canvas(), on_page(report_table + QPoint(10, 10))));
             // A later font than the first the list offers, by the wheel
             // over the font box.
             QQuickItem* family = nullptr;
             QVERIFY(RoadWindow::wait_for(
                 [&] { return (family = shown_item(window, QStringLiteral("font_family"))) != nullptr; }, kPatience));
             for (QQuickItem* above = family->parentItem(); above != nullptr; above = above->parentItem()) {
                 if (above->inherits("QQuickFlickable")) {
                     QVERIFY(RoadWindow::reveal(above, family));
                     break;
                 }
             }
             const int fonts = family->property("count").toInt();
             QVERIFY2(fonts >= 3, "too few fonts installed to choose a later one");
             for (int turn = 0; turn < fonts && family->property("currentIndex").toInt() < 2; ++turn) {
                 QVERIFY(wheel_down(family));
             }
             QCOMPARE(family->property("currentIndex").toInt(), 2);
         }},
        {QStringLiteral("page_detect_rule"),
         [&] {
             choose_rule(shown_item(window, QStringLiteral("rule_tree")));
             QQuickItem* row = nullptr;
             QVERIFY(RoadWindow::wait_for(
                 [&] { return (row = shown_item(window, QStringLiteral("rule_formula_row_1"))) != nullptr; }, kPatience));
             QVERIFY(RoadWindow::click(row));
         }},
    };
    for (const Form& form : forms) {
        const QString& page = form.page;
        click(page);
        QVERIFY(roadtest::wait_for_settled_windows(kPatience));
        form.choose();
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(page));
        QVERIFY(roadtest::wait_for_settled_windows(kPatience));
        const QMap<QString, QString> before = field_values(window->contentItem());
        for (int to : {(language + 1) % LanguageTexts::kCount, language}) {
            click("btn_setting");
            auto* settings = qobject_cast<QQuickWindow*>(dialog("wnd_setting"));
            QVERIFY(settings != nullptr && settings->isVisible());
            QQuickItem* radio = shown_item(settings, QStringLiteral("radio_language_%1").arg(to));
            QVERIFY(radio != nullptr);
            QVERIFY(RoadWindow::click(radio));
            QVERIFY(RoadWindow::wait_for([&] { return DataConfig::instance()->get_language_type() == to; }, kPatience));
            close_dialog("wnd_setting");
            QVERIFY(roadtest::wait_for_settled_windows(kPatience));
        }
        const QMap<QString, QString> after = field_values(window->contentItem());
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (after.value(it.key()) != it.value()) {
                faults << QStringLiteral("%1, %2: a language switch changed %3 from \"%4\" to \"%5\"")
                              .arg(tag, page, it.key(), it.value(), after.value(it.key()));
            }
        }
    }
    // Each fault once, at the first step that showed it.
    QStringList seen;
    for (const QString& fault : faults) {
        const QString what = fault.section(QStringLiteral(": "), 1);
        if (!seen.contains(what)) {
            seen << what;
            qInfo().noquote() << fault;
        }
    }
    qunsetenv("PYRAVUE_DISCOVERY_ADDRESSES");
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 texts are not whole or not in %2").arg(seen.size()).arg(tag)));
    sql->delete_all_rule(0);
    camera.stop();
}

QTEST_MAIN(LanguageRoadTest)
#include "language_road_test.moc"
