// Road test of a long batch analysis in the real main window, offscreen: a
// folder of a thousand pictures that the start page and the picture strip
// both show and watch, and Stop clicked at several points of the run. The
// run ends at the picture it was on, the pictures after it stay as they
// were, the window shows where the run stopped, and the window's queue
// never falls behind by more than the watchdog allows a block, nor is it
// told of the run more than a few times a second, however fast the
// pictures go: neither the job's log nor the watchers of the folder.
#include "browse/model_dir_info.h"
#include "event_lag_probe.h"
#include "gui_watchdog.h"
#include "message_guard.h"
#include "model_pictures.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/update_pacer.h"
#include "test_folders.h"
#include "views/wnd_ir_show.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJSValue>
#include <QPointer>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

#include <memory>
#include <vector>

using roadtest::RoadWindow;

namespace {

const char kTest[] = "batch_stop";
// A thousand pictures; PYRAVUE_BATCH_STOP_PICTURES measures the window at
// another size of work (100 to 10,000).
int picture_count()
{
    const int asked = qEnvironmentVariableIntValue("PYRAVUE_BATCH_STOP_PICTURES");
    return asked > 0 ? qBound(100, asked, 10000) : 1000;
}
const int kPictures = picture_count();

QVariant call(QObject* object, const char* method, const QVariant& a)
{
    QVariant result;
    QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a));
    return result;
}

// A picture saved again is renamed over its old file: its inode changes.
ino_t inode_of(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

QByteArray digest_of(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1)
                                          : QByteArray();
}

// How often the window is told of a run: the job log's progress and lines,
// and each watcher of the folder the run rewrites (of that folder: other
// folders it watches change as they will). Paced, each is told at most once
// an interval and at the start and the end of the run, beside the window's
// own changes (the log cleared as the run starts, its closing line).
class UpdateCount {
public:
    UpdateCount(QObject* log, const QList<ModelDirInfo*>& watchers, const QString& folder) : m_folder(folder)
    {
        m_spies.emplace_back(new QSignalSpy(log, SIGNAL(mn_valueChanged())));
        m_spies.emplace_back(new QSignalSpy(log, SIGNAL(countChanged())));
        for (ModelDirInfo* watcher : watchers) {
            m_spies.emplace_back(new QSignalSpy(watcher, &ModelDirInfo::sig_folder_changed));
        }
        m_clock.start();
    }
    // Empty when none was told more often than paced, else what was.
    QString excess() const
    {
        const qint64 allowed = 5 + m_clock.elapsed() / UpdatePacer::kIntervalMs;
        QStringList told;
        for (const auto& spy : m_spies) {
            qint64 count = 0;
            for (const QList<QVariant>& args : *spy) count += args.isEmpty() || args.at(0).toString() == m_folder;
            if (count > allowed) told << QString("%1 told %2 times").arg(spy->signal().constData()).arg(count);
        }
        return told.isEmpty() ? QString() : told.join(", ") + QString(" in %1 ms").arg(m_clock.elapsed());
    }

private:
    const QString m_folder;
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
    QElapsedTimer m_clock;
};

}  // namespace

class BatchStopRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { m_guard.verify(); }
    void stop_at_any_point_of_a_thousand();

private:
    // The files of this list whose file was written since the test began.
    int rewritten(int from, int to) const;

    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
    QString m_folder;
    QStringList m_files;
    std::vector<ino_t> m_inodes;
    QList<QByteArray> m_digests;  // of the pictures copied, by name number modulo 4
};

void BatchStopRoadTest::initTestCase()
{
    m_guard.install();
    QVERIFY(m_folders.is_valid());
    m_folder = m_folders.home() + "/site";
    const QString made = m_folders.home() + "/made";
    QVERIFY(QDir().mkpath(m_folder) && QDir().mkpath(made));
    roadtest::HarnessPhase copying("making the test's pictures");
    // Four small pictures (32 x 24) made by the writers, copied to a
    // thousand names: a batch runs through them quickly.
    const std::string calibration = QDir(QCoreApplication::applicationDirPath()).filePath("ad_temp").toStdString();
    const std::vector<samples::ModelShot> shots = samples::model_shots(false);
    QVERIFY(shots.size() >= 4);
    QStringList pictures;
    for (size_t i = 0; i < 4; ++i) {
        pictures << QString::fromStdString(samples::write_model_picture(calibration, shots[i], made.toStdString()));
        QVERIFY2(QFileInfo::exists(pictures.last()), shots[i].name.c_str());
    }
    for (int i = 0; i < kPictures; ++i) {
        const QString path = m_folder + QString("/P%1.png").arg(i, 4, 10, QLatin1Char('0'));
        QVERIFY(QFile::copy(pictures[i % 4], path));
        m_files << path;
        m_inodes.push_back(inode_of(path));
    }
    for (int i = 0; i < 4; ++i) m_digests << digest_of(m_files[i]);
}

int BatchStopRoadTest::rewritten(int from, int to) const
{
    int count = 0;
    for (int i = from; i < to; ++i) {
        if (inode_of(m_files[i]) != m_inodes[size_t(i)]) ++count;
    }
    return count;
}

void BatchStopRoadTest::stop_at_any_point_of_a_thousand()
{
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 800)));
    QObject* page = road.find_object("start_page");
    QObject* grid = road.find_object("area_pic_preview");
    QVERIFY(page && grid);
    QVERIFY(QQmlProperty::write(page, "strPreviewPath", m_folder));
    QTRY_COMPARE_WITH_TIMEOUT(QQmlProperty::read(grid, "nPictures").toInt(), kPictures, 60000);
    QTRY_VERIFY(road.find_item("preview_cell_0") != nullptr);
    // The first picture opens in the picture window, whose strip lists the
    // folder too; a point no picture holds is what the batch applies.
    QVERIFY(RoadWindow::double_click(road.find_item("preview_cell_0")));
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr);
    QTRY_VERIFY(view->source() != nullptr);
    QVERIFY(view->load_ana_from_string(R"([{"ana_alias":"Stopper","ana_str":"P:10,10;-"}])"));
    QObject* strip = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((strip = road.find_object("list_ir_pic")) != nullptr &&
                                 QQmlProperty::read(strip, "mn_preview_count").toInt() == kPictures,
                             60000);
    QTRY_VERIFY(road.find_item("btn_batch_ana") != nullptr && road.find_item("btn_batch_ana")->isVisible());
    QVERIFY(RoadWindow::click(road.find_item("btn_batch_ana")));
    QObject* batch = nullptr;
    QTRY_VERIFY((batch = road.find_object("wnd_batch_ana")) != nullptr && batch->property("visible").toBool());
    QObject* log = road.find_object("batch_ana_log");
    QVERIFY(log != nullptr);

    // The start page's and the strip's watchers.
    const QList<ModelDirInfo*> watchers = shell.main_window()->findChildren<ModelDirInfo*>();
    QVERIFY(watchers.size() >= 2);
    roadtest::EventLagProbe lag;
    // Each run takes the pictures the last one left, from the second on
    // (the first is the one applied); Stop is clicked before anything is
    // shown, once the first picture is shown, and further on.
    int next = 1;
    const int shown_before_stop[] = {0, 1, 12, 150};
    for (int shown : shown_before_stop) {
        QVariantList urls;
        for (int i = next; i < kPictures; ++i) urls << QUrl::fromLocalFile(m_files[i]).toString();
        const int total = urls.size();
        lag.start();
        const UpdateCount updates(log, watchers, m_folder);
        call(batch, "start_batch", urls);
        QVERIFY(batch->property("mb_start_processing").toBool());
        if (shown > 0) {
            QTRY_VERIFY_WITH_TIMEOUT(QQmlProperty::read(log, "mn_value").toInt() >= shown, 120000);
        }
        QVERIFY(RoadWindow::click(road.find_item("batch_ana_stop")));
        // The stop takes effect at the picture in hand: at most that one is
        // written after the click. The run writes in order, which is checked
        // once it ends: here only the pictures written so far are looked at,
        // so that the test's own look does not hold the window's queue.
        int at_click = 0;
        while (next + at_click < kPictures && rewritten(next + at_click, next + at_click + 1) == 1) ++at_click;
        QTRY_VERIFY_WITH_TIMEOUT(!batch->property("mb_start_processing").toBool(), 120000);
        // A run stopped at once may end before the first probe is due.
        QTRY_VERIFY(lag.probes() > 0);
        lag.stop();
        const int done = rewritten(next, kPictures);
        QVERIFY2(done == at_click || done == at_click + 1,
                 qPrintable(QString("%1 written at the click, %2 at the end").arg(at_click).arg(done)));
        // The pictures written are the first ones of the run; the rest are
        // as they were.
        QCOMPARE(rewritten(next, next + done), done);
        for (int i : {next + done, kPictures - 1}) QCOMPARE(digest_of(m_files[i]), m_digests[i % 4]);
        // The window shows where the run stopped.
        QCOMPARE(QQmlProperty::read(log, "mn_value").toInt(), done);
        QVariant first;
        QVERIFY(QMetaObject::invokeMethod(log, "first_text", Q_RETURN_ARG(QVariant, first)));
        const QString said = first.toString();
        QVERIFY2(said.contains(QString::number(done)) && said.contains(QString::number(total)), qPrintable(said));
        QVERIFY2(lag.probes() > 0 && lag.worst_ms() <= roadtest::GuiWatchdog::kBlockLimitMs,
                 qPrintable(QString("the window's queue fell %1 ms behind (%2 ms of the clock) over %3 probes")
                                .arg(lag.worst_ms(), 0, 'f', 0).arg(lag.worst_wall_ms(), 0, 'f', 0)
                                .arg(lag.probes())));
        QVERIFY2(updates.excess().isEmpty(), qPrintable(updates.excess()));
        qInfo("stopped after %d of %d: queue lag at most %.0f ms counted, %.0f ms of the clock", done, total,
              lag.worst_ms(), lag.worst_wall_ms());
        QVERIFY(!road.save_screen(kTest, qPrintable(QString("stopped_%1").arg(shown))).isEmpty());
        next += done;
    }
    // A last run over the last hundred pictures, whose last forty are
    // deleted and renamed as it begins: it goes on to its end, tells those
    // as gone and makes none of them again, and the start page and the strip
    // follow the folder.
    QVariantList urls;
    for (int i = kPictures - 100; i < kPictures; ++i) urls << QUrl::fromLocalFile(m_files[i]).toString();
    const int moved_from = kPictures - 40;
    // The tiles of pictures that stay are kept as the folder changes, not
    // made again with every listing.
    const QPointer<QQuickItem> first_tile = road.find_item("preview_cell_0");
    const QPointer<QQuickItem> first_thumb = road.find_item("pic_thumb_0");
    QVERIFY(first_tile != nullptr && first_thumb != nullptr);
    lag.start();
    const UpdateCount updates(log, watchers, m_folder);
    call(batch, "start_batch", urls);
    QStringList renamed;
    for (int i = moved_from; i < kPictures; ++i) {
        m_guard.expect(QRegularExpression("batch analysis: cannot load .*/" + QFileInfo(m_files[i]).fileName()));
        if (i % 2 == 0) {
            QVERIFY(QFile::remove(m_files[i]));
        } else {
            renamed << m_folder + QString("/R%1.png").arg(i);
            QVERIFY(QFile::rename(m_files[i], renamed.last()));
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!batch->property("mb_start_processing").toBool(), 300000);
    lag.stop();
    QVERIFY2(updates.excess().isEmpty(), qPrintable(updates.excess()));
    QCOMPARE(QQmlProperty::read(log, "mn_value").toInt(), urls.size());
    QObject* lines = log->findChild<QObject*>("job_log");
    QVERIFY(lines != nullptr);
    auto* model = qvariant_cast<QObject*>(lines->property("model"));
    QVERIFY(model != nullptr);
    QCOMPARE(model->property("count").toInt(), urls.size() + 1);
    QStringList gone;
    for (int row = 0; row < urls.size() + 1; ++row) {
        QJSValue line;
        QVERIFY(QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QJSValue, line), Q_ARG(int, row)));
        gone << line.property("strName").toString();
    }
    for (int i = moved_from; i < kPictures; ++i) {
        const QString said =
            QCoreApplication::translate("ThreadPrintReport", "File %1 no longer exists.").arg(QFileInfo(m_files[i]).fileName());
        QVERIFY2(gone.contains(said), qPrintable(said));
        QVERIFY(!QFile::exists(m_files[i]));
    }
    for (const QString& path : renamed) {
        const int i = QFileInfo(path).baseName().mid(1).toInt();
        QCOMPARE(digest_of(path), m_digests[i % 4]);
    }
    QTRY_COMPARE_WITH_TIMEOUT(QQmlProperty::read(grid, "nPictures").toInt(), kPictures - 20, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(QQmlProperty::read(strip, "mn_preview_count").toInt(), kPictures - 20, 60000);
    QCOMPARE(road.find_item("preview_cell_0"), first_tile.data());
    QCOMPARE(road.find_item("pic_thumb_0"), first_thumb.data());
    QVERIFY2(lag.worst_ms() <= roadtest::GuiWatchdog::kBlockLimitMs,
             qPrintable(QString("the window's queue fell %1 ms behind").arg(lag.worst_ms(), 0, 'f', 0)));
    qInfo("run to its end with files going: queue lag at most %.0f ms counted, %.0f ms of the clock", lag.worst_ms(),
          lag.worst_wall_ms());
    QVERIFY(!road.save_screen(kTest, "files_gone").isEmpty());
    QVERIFY(RoadWindow::click(road.find_item("batch_ana_exit")));
    QTRY_VERIFY(!batch->property("visible").toBool());
}

QTEST_MAIN(BatchStopRoadTest)
#include "batch_stop_road_test.moc"
