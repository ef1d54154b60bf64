// Every kind of work a user makes in a window of the program - a picture's
// edits and isotherm bands, a live camera's objects, alarm conditions and
// trend samples, a report designer page - asks before it goes, whichever
// way it goes (its tab closed, the window closed, the program quit), and
// Cancel keeps everything; a quit signal, which no one answers, keeps it in
// recovery copies, a second signal during that shutdown included.
#include "charts/manager_chart_trend.h"
#include "charts/wnd_chart_trend.h"
#include "harness_sim.h"
#include "message_guard.h"
#include "reports/report_data.h"
#include "reports/wnd_report_client.h"
#include "road_shell.h"
#include "road_window.h"
#include "unsaved_question.h"
#include "shell/quit_on_signal.h"
#include "shell/recovery_copies.h"
#include "sources/device_teardowns.h"
#include "sources/handle_ids.h"
#include "test_camera.h"
#include "test_folders.h"
#include "thermframe.h"
#include "vytypes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>
#include <string>

using roadtest::answer_unsaved;
using roadtest::RoadWindow;
using roadtest::unsaved_question;

namespace {

const char kTest[] = "unsaved_work";
constexpr int kTextButton = 1307;

// The item of that name the user sees (each document window has its own
// toolbar).
QQuickItem* shown_item(const RoadWindow& road, const char* name)
{
    QList<QQuickItem*> pending{road.window()->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!item->isVisible()) continue;
        if (item->objectName() == name) return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

int tab_count(const RoadWindow& road)
{
    QVariant count;
    QMetaObject::invokeMethod(road.find_object("title_bar"), "tab_count", Q_RETURN_ARG(QVariant, count));
    return count.toInt();
}

bool open_picture(const RoadWindow& road, const QString& path)
{
    QVariant ok;
    return QMetaObject::invokeMethod(road.find_object("wnd_client"), "open_picture", Q_RETURN_ARG(QVariant, ok),
                                     Q_ARG(QVariant, path)) &&
           ok.toBool();
}

int count_of(void* frame, AnaType type)
{
    int32_t count = 0;
    return thermframe_get_anas_count(frame, type, count) ? count : -1;
}

int isotherm_bands(void* frame)
{
    int32_t count = 0;
    return thermframe_isotherm_get_count(frame, count) ? count : -1;
}

// One kind of work: how it is made in the window shown, what of it is
// there now (compared before and after a Cancel), and the recovery copy a
// quit signal leaves of it.
struct Work {
    const char* name;
    bool in_tab;
    std::function<bool()> open;
    std::function<bool()> make;
    std::function<QString()> state;
    QRegularExpression copy;
};

}  // namespace

class UnsavedWorkRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }
    void every_kind_asks_every_way_and_cancel_keeps_it();

private:
    // The kinds of work, in a main window shown.
    std::vector<Work> kinds(RoadWindow& road, camsim::CameraSim& camera);

    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
    std::unique_ptr<WndChartTrend> m_chart;
    QString m_pictures;
};

std::vector<Work> UnsavedWorkRoadTest::kinds(RoadWindow& road, camsim::CameraSim& camera)
{
    // The view of the document window shown.
    auto shown_view = [&road] {
        QVariant wnd;
        QMetaObject::invokeMethod(road.find_object("wnd_client"), "current_wnd", Q_RETURN_ARG(QVariant, wnd));
        QObject* shown = wnd.value<QObject*>();
        return shown != nullptr ? qobject_cast<WndIRShow*>(shown->property("wndIRShow").value<QObject*>()) : nullptr;
    };
    auto picture_view = shown_view;
    auto designer = [&road] { return qobject_cast<WndReportClient*>(road.find_item("wnd_report_client")); };
    const QString turned = m_pictures + "/turned/a.jpg";
    const QString banded = m_pictures + "/banded/b.jpg";
    // The camera first: its window is the only view while it connects.
    return {
        // Its objects, an alarm condition over them and a trend that
        // sampled them.
        {"camera objects, condition and trend", true,
         [&road, &camera] {
             return open_camera_view(road, QString::fromStdString(camera.address())) != nullptr;
         },
         [&road, shown_view, this] {
             WndIRShow* view = shown_view();
             auto* source = qobject_cast<IRNetDevice*>(view->source());
             const auto failed = [](const char* step) {
                 qWarning("camera work: %s failed", step);
                 return false;
             };
             if (!shows_live_picture(source)) return failed("live picture");
             // Over the middle of the picture, wherever the view placed it.
             const QPointF centre(view->width() / 2, view->height() / 2);
             if (!RoadWindow::click(shown_item(road, "btn_add_rect")) ||
                 !RoadWindow::drag(view, centre - QPointF(40, 30), centre + QPointF(40, 30))) {
                 return failed("drawing");
             }
             void* box = nullptr;
             std::string alias;
             if (!thermframe_get_ana(source->get_ir_data(), ANA_RECT, 0, box) || !thermframe_ana_get_alias(box, alias)) {
                 return failed("the drawn rectangle");
             }
             const QString formula = QString::fromStdString(alias) + ":Max > -100";
             const QJsonArray rows{QJsonObject{{"n_ana_a_handle", analysis_ids().id_of(box)}, {"str_formula", formula}}};
             if (view->add_warning_condition(1, rows, formula) != formula) return failed("condition");
             m_chart = std::make_unique<WndChartTrend>();
             m_chart->setSize(QSizeF(600, 200));
             ManagerChartTrend::instance()->insert_wnd_chart(m_chart.get());
             if (!m_chart->add_ana(analysis_ids().id_of(box), source->trend_id(), TREND_MAX)) return failed("trend");
             // Frames may stall on a loaded machine: the samples come once
             // they flow again.
             return RoadWindow::wait_for([&] {
                        m_chart->on_pace_tick();
                        m_chart->on_refresh_timer();
                        return m_chart->has_uncopied_samples(source->trend_id());
                    }, 120000) || failed("trend samples");
         },
         [shown_view] {
             WndIRShow* view = shown_view();
             return QString("%1 objects, %2 conditions")
                 .arg(count_of(view->source()->get_ir_data(), ANA_RECT))
                 .arg(view->get_warning_condition().size());
         },
         QRegularExpression("^\\d{8}-\\d{6}-camsim-camera\\.json$")},
        {"picture turned", true, [&road, turned] { return open_picture(road, turned); },
         [&road] { return RoadWindow::click(shown_item(road, "btn_rotate_right")); },
         [picture_view] {
             RotationAngle angle = ROTATION_UNSET;
             thermframe_get_rotation_angle(picture_view()->source()->get_ir_data(), angle);
             return QString::number(int(angle));
         },
         QRegularExpression("^\\d{8}-\\d{6}-a\\.jpg$")},
        {"picture isotherm band", true, [&road, banded] { return open_picture(road, banded); },
         [picture_view] {
             void* band = nullptr;
             return thermframe_isotherm_add(picture_view()->source()->get_ir_data(), band, 20.0f, 30.0f, 0xFFFF0000u,
                                            true);
         },
         [picture_view] { return QString::number(isotherm_bands(picture_view()->source()->get_ir_data())); },
         QRegularExpression("^\\d{8}-\\d{6}-b\\.jpg$")},
        {"report designer page", false,
         [&road, designer] {
             return RoadWindow::click(road.find_item("page_report_edit")) &&
                    RoadWindow::wait_for([&] { return designer() != nullptr && designer()->isVisible(); });
         },
         [&road, designer] {
             WndReportClient* client = designer();
             const QRect page = client->document()->pages().first()->view_rect();
             QQuickItem* text = road.find_item(QString("btn_report_%1").arg(kTextButton));
             return RoadWindow::click(text) &&
                    RoadWindow::drag(client, page.topLeft() + QPointF(40, 40), page.topLeft() + QPointF(240, 90));
         },
         [designer] { return QString::number(designer()->document()->coms().size()); },
         QRegularExpression("^\\d{8}-\\d{6}-report-layout\\.xml$")},
    };
}

void UnsavedWorkRoadTest::every_kind_asks_every_way_and_cancel_keeps_it()
{
    const QDir samples(QDir::current().absoluteFilePath("samples"));
    if (!samples.exists("sample.jpg")) QSKIP("samples were not generated");
    m_pictures = m_folders.home() + "/pictures";
    for (const char* name : {"turned/a.jpg", "banded/b.jpg"}) {
        const QString path = m_pictures + "/" + name;
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(QFile::copy(samples.filePath("sample.jpg"), path));
    }
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());

    // Each kind alone: every way asks, and Cancel keeps the window, the
    // program and the work; the tab then closes with the work dropped.
    {
        roadtest::RoadShell shell;
        QVERIFY(RoadWindow::load_main_window(shell));
        RoadWindow road(shell.main_window());
        QVERIFY(road.show(QSize(1280, 860)));
        QQuickWindow* window = road.window();
        struct Way {
            const char* name;
            std::function<bool()> go;
        };
        const Way ways[] = {
            {"tab close", [&] { return click_first_tab_mark(road); }},
            {"window close", [&] { return window->close() || true; }},
            {"quit", [&] { return QMetaObject::invokeMethod(window, "close_exe"); }},
        };
        const auto leaving = [&road] {
            QVariant list;
            QMetaObject::invokeMethod(road.find_object("wnd_client"), "leaving_wnds", Q_RETURN_ARG(QVariant, list));
            return list.toList().size();
        };
        for (const Work& work : kinds(road, camera)) {
            QVERIFY2(work.open(), work.name);
            // Nothing made yet: nothing to ask about.
            QVERIFY2(leaving() == 0, work.name);
            QVERIFY2(work.make(), work.name);
            QVERIFY2(leaving() == 1, work.name);
            const QString made = work.state();
            const int tabs = tab_count(road);
            for (const Way& way : ways) {
                const QByteArray row = QByteArray(work.name) + " / " + way.name;
                if (!work.in_tab && way.name == std::string("tab close")) continue;
                QVERIFY2(way.go(), row.constData());
                QVERIFY2(answer_unsaved("message_box_cancel"), row.constData());
                QVERIFY2(window->isVisible(), row.constData());
                QCOMPARE(tab_count(road), tabs);
                QCOMPARE(work.state(), made);
            }
            QVERIFY(RoadWindow::activate(window));
            if (!work.in_tab) continue;
            // Dropped when the user agrees: the tab goes.
            QVERIFY2(click_first_tab_mark(road), work.name);
            QVERIFY2(unsaved_question() != nullptr, work.name);
            QVERIFY(!RoadWindow::save_screen(unsaved_question(), kTest, QString("question-%1").arg(QString(work.name).remove(QLatin1Char(',')).replace(QLatin1Char(' '), QLatin1Char('-')))).isEmpty());
            const char* drop = QByteArray(work.name).startsWith("camera") ? "message_box_ok" : "message_box_discard";
            QVERIFY2(answer_unsaved(drop), work.name);
            QVERIFY2(RoadWindow::wait_for([&] { return tab_count(road) == tabs - 1; }), work.name);
            QVERIFY(wait_for_no_camera_window(road));
            QVERIFY(RoadWindow::activate(window));
        }
        // The designer page, the one left with work, asks at a quit too;
        // its answer Don't save ends the program.
        QVERIFY(QMetaObject::invokeMethod(window, "close_exe"));
        QVERIFY(answer_unsaved("message_box_discard"));
        QVERIFY(RoadWindow::wait_for([&] { return !window->isVisible(); }));
        m_chart.reset();
    }

    // A quit signal asks nothing: each kind's work goes to a recovery copy,
    // and a second signal while that is written is only noted.
    const QString recovered = recovery_copies::folder();
    QVERIFY(QDir(recovered).removeRecursively());
    std::vector<std::pair<const char*, QRegularExpression>> copied;
    {
        QuitOnSignal quit_signals;
        QVERIFY(quit_signals.is_active());
        roadtest::RoadShell shell;
        QObject::connect(&quit_signals, &QuitOnSignal::sig_quit, shell.engine(), [&shell] { shell.quit(); });
        QVERIFY(RoadWindow::load_main_window(shell));
        RoadWindow road(shell.main_window());
        QVERIFY(road.show(QSize(1280, 860)));
        for (const Work& work : kinds(road, camera)) {
            QVERIFY2(work.open(), work.name);
            QVERIFY2(work.make(), work.name);
            copied.push_back({work.name, work.copy});
        }
        m_guard.allow(QRegularExpression("unsaved changes of .* are kept in"));
        QVERIFY(::raise(SIGTERM) == 0);
        QVERIFY(::raise(SIGTERM) == 0);
        QVERIFY(RoadWindow::wait_for([&] { return !road.window()->isVisible(); }));
        QVERIFY(unsaved_question() == nullptr);
        m_chart.reset();
    }
    device_teardowns::wait_files();
    // The closed cameras' links end off the GUI thread, and log as they end:
    // all before the test's log closes, however loaded the machine.
    QVERIFY(device_teardowns::wait_all(240000));
    const QStringList copies = QDir(recovered).entryList(QDir::Files);
    QCOMPARE(copied.size(), size_t(4));
    for (const auto& work : copied) {
        QVERIFY2(!copies.filter(work.second).isEmpty(), qPrintable(QString("%1: %2").arg(work.first, copies.join(", "))));
    }
    // The camera's copy holds all three of its kinds.
    QFile json(QDir(recovered).filePath(copies.filter(QRegularExpression("camera\\.json$")).value(0)));
    QVERIFY(json.open(QIODevice::ReadOnly));
    const QJsonObject kept = QJsonDocument::fromJson(json.readAll()).object();
    QCOMPARE(kept.value("objects").toArray().size(), 1);
    QCOMPARE(kept.value("conditions").toArray().size(), 1);
    QVERIFY(kept.value("trend_samples").toArray().first().toString().contains("\r\n"));
}

QTEST_MAIN(UnsavedWorkRoadTest)
#include "unsaved_work_road_test.moc"
