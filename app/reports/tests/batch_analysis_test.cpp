// Batch analysis: twenty pictures get the same analysis objects, keep their
// temperatures, and one picture that cannot be written stays as it was.
#include "batch_pictures.h"
#include "failing_writes.h"
#include "model_pictures.h"
#include "reports/thread_print_report.h"
#include "sources/ir_image.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <memory>

using batch_pictures::Expected;

namespace {

const QJsonArray kAnas = {QJsonObject{{"ana_alias", "Hot"}, {"ana_str", "R:20,20;60,60;-"}},
                          QJsonObject{{"ana_alias", "Spot"}, {"ana_str", "P:30,30;-"}}};

QByteArray digest(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1)
                                          : QByteArray();
}

// What a picture holds once reopened: its temperatures, the aliases of its
// analysis objects and its user data.
struct Reopened {
    bool ok = false;
    std::vector<float> temps;
    QStringList aliases;
    QJsonObject user_data;
};

Reopened reopen(const QString& path)
{
    Reopened out;
    void* handle = nullptr;
    void* doc = nullptr;
    uint16_t w = 0, h = 0;
    if (picfold_init(handle) && picfold_load_file_w(handle, path.toStdWString(), false) &&
        picfold_get_ir_data(handle, doc) && thermframe_get_resolution(doc, w, h)) {
        out.temps.resize(size_t(w) * h);
        out.ok = thermframe_get_all_temp(doc, out.temps.data());
        for (AnaType type : {ANA_POINT, ANA_RECT}) {
            int32_t count = 0;
            thermframe_get_anas_count(doc, type, count);
            for (int32_t i = 0; i < count; ++i) {
                void* ana = nullptr;
                std::string alias;
                if (thermframe_get_ana(doc, type, i, ana) && thermframe_ana_get_alias(ana, alias)) {
                    out.aliases << QString::fromStdString(alias);
                }
            }
        }
        out.user_data = IRImage::read_user_data(doc);
    }
    picfold_uninit(handle);
    return out;
}

// A picture's visible image at a small common size, for comparing scenes.
QImage small_image(const QString& path)
{
    return QImage(path).scaled(64, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// Mean absolute difference of the colour channels of two small images.
double difference(const QImage& a, const QImage& b)
{
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

class Collector : public QObject {
public:
    explicit Collector(ThreadPrintReport& worker)
    {
        connect(&worker, &ThreadPrintReport::sig_batch_anas_init, this, [this](int n) { total = n; },
                Qt::QueuedConnection);
        connect(&worker, &ThreadPrintReport::sig_batch_anas_progress, this, [this](int n) { progress << n; },
                Qt::QueuedConnection);
        connect(&worker, &ThreadPrintReport::sig_batch_anas_info, this, [this](const QString& s) { info << s; },
                Qt::QueuedConnection);
        connect(&worker, &ThreadPrintReport::sig_batch_anas_end, this, [this](int n) { status = n; },
                Qt::QueuedConnection);
    }
    int total = -1;
    QList<int> progress;
    QStringList info;
    int status = -1;
};

// Pictures made in folder, with their digests as made.
bool make_digested(const QString& folder, int count, QStringList& files, QList<QByteArray>& digests)
{
    std::vector<Expected> pictures;
    if (!batch_pictures::make_pictures(folder, count, pictures)) return false;
    for (const Expected& picture : pictures) {
        files << picture.path;
        digests << digest(picture.path);
    }
    return true;
}

int run(ThreadPrintReport& worker, Collector& collector, const QStringList& files)
{
    QMetaObject::invokeMethod(
        &worker, [&worker, files] { worker.slot_batch_anas(files, kAnas); }, Qt::QueuedConnection);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(collector.status >= 0, 120000); }();
    return collector.status;
}

// Twenty pictures: JPEG copies of the sample with analyses of their own,
// the PNG sample, the national-grid sample, and at position 12 a name of
// 252 bytes, whose temporary files must still fit beside it.
QByteArray bytes_of(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList make_files(const QString& folder)
{
    QStringList files;
    for (int i = 0; i < 20; ++i) {
        Expected picture;
        if (i == 5 || i == 15) {
            const QString name = i == 5 ? "plain.PNG" : "grid.jpg";
            const QString target = QDir(folder).filePath(name);
            if (!QFile::copy(batch_pictures::sample_path(i == 5 ? "sample.png" : "sample_sgcc.jpg"), target)) {
                return {};
            }
            files << target;
            continue;
        }
        if (!batch_pictures::make_picture(folder, i, picture)) return {};
        if (i == 12) {
            // Named after it is made, so that only the batch writes it under this name.
            const QString long_name = QDir(folder).filePath(QString(248, QLatin1Char('x')) + ".jpg");
            if (!QFile::rename(picture.path, long_name)) return {};
            picture.path = long_name;
        }
        files << picture.path;
    }
    return files;
}

// The objects of a picture once reopened, alias by analysis text.
QMap<QString, QString> names_in(const QString& path)
{
    QMap<QString, QString> names;
    void* handle = nullptr;
    void* doc = nullptr;
    if (picfold_init(handle) && picfold_load_file_w(handle, path.toStdWString(), false) &&
        picfold_get_ir_data(handle, doc)) {
        for (AnaType type : {ANA_POINT, ANA_LINE, ANA_ELLIPSE, ANA_RECT}) {
            int32_t count = 0;
            thermframe_get_anas_count(doc, type, count);
            for (int32_t i = 0; i < count; ++i) {
                void* ana = nullptr;
                std::string text, alias;
                if (thermframe_get_ana(doc, type, i, ana) && thermframe_get_ana_str_from_handle(doc, ana, text) &&
                    thermframe_ana_get_alias(ana, alias)) {
                    names.insert(QString::fromStdString(text), QString::fromStdString(alias));
                }
            }
        }
    }
    picfold_uninit(handle);
    return names;
}

// A JPEG of the sample holding exactly these objects {"ana_alias", "ana_str"}.
bool make_holding(const QString& path, const QJsonArray& held)
{
    void* handle = nullptr;
    void* doc = nullptr;
    bool ok = picfold_init(handle) && picfold_load_file_w(handle, batch_pictures::sample_path().toStdWString(), true) &&
              picfold_get_ir_data(handle, doc) && thermframe_delete_all_ana(doc);
    for (const QJsonValue& value : held) {
        void* ana = nullptr;
        ok = ok && thermframe_add_ana(doc, value["ana_str"].toString().toStdString(), ana) &&
             thermframe_ana_set_alias(ana, value["ana_alias"].toString().toStdString());
    }
    ok = ok && picfold_save_jpg_file_w(handle, path.toStdWString(), std::string(), true, true);
    picfold_uninit(handle);
    return ok;
}

QJsonArray objects(std::initializer_list<std::pair<const char*, const char*>> list)
{
    QJsonArray array;
    for (const auto& item : list) array.append(QJsonObject{{"ana_alias", item.first}, {"ana_str", item.second}});
    return array;
}

}  // namespace

class BatchAnalysisTest : public QObject {
    Q_OBJECT

private slots:
    void twenty_pictures_with_a_write_failure()
    {
        QTemporaryDir dir;
        const QStringList files = make_files(dir.path());
        QCOMPARE(files.size(), 20);
        std::vector<Reopened> before;
        for (const QString& file : files) {
            before.push_back(reopen(file));
            QVERIFY2(before.back().ok, qPrintable(file));
        }
        const QByteArray failed_digest = digest(files[10]);

        ThreadPrintReport worker;
        Collector collector(worker);
        // The disk is full while picture 10 is written: between the progress
        // of the picture before it and its own.
        std::unique_ptr<vytest::FailingWrites> full_disk;
        connect(&worker, &ThreadPrintReport::sig_batch_anas_progress, &worker, [&](int done) {
            if (done == 10) {
                full_disk = std::make_unique<vytest::FailingWrites>();
            } else if (done == 11) {
                full_disk.reset();
            }
        }, Qt::DirectConnection);
        QCOMPARE(run(worker, collector, files), 0);
        QVERIFY(!full_disk);
        QCOMPARE(collector.total, 20);
        QCOMPARE(collector.progress.size(), 20);
        QCOMPARE(collector.progress.last(), 20);
        QCOMPARE(collector.info.filter("modification and analysis successful!").size(), 19);
        QCOMPARE(collector.info[10], QString("File %1 modification analysis failed!!").arg(QFileInfo(files[10]).fileName()));
        QCOMPARE(collector.info[5], QString("File plain.PNG modification and analysis successful!"));

        // The picture that could not be written is byte for byte the same, and
        // no temporary file is left in the folder.
        QCOMPARE(digest(files[10]), failed_digest);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 20);
        QCOMPARE(QImageReader(files[5]).format(), QByteArray("png"));

        for (int i = 0; i < files.size(); ++i) {
            const Reopened after = reopen(files[i]);
            QVERIFY2(after.ok, qPrintable(files[i]));
            QVERIFY2(after.temps == before[size_t(i)].temps, qPrintable(files[i]));
            if (i == 10) {
                QVERIFY(!after.aliases.contains("Hot"));
                continue;
            }
            QStringList stored;
            for (const QJsonValue& value : after.user_data.value("VYAnas").toArray()) {
                stored << value.toObject().value("ana_alias").toString();
            }
            // Points first, then the rectangles; what the picture had is kept.
            QVERIFY2(stored.contains("Spot") && stored.indexOf("Spot") < stored.indexOf("Hot"),
                     qPrintable(stored.join(',')));
            QCOMPARE(after.user_data.value("VYZoomFactor").toInt(), 1);
            if (i != 15) {
                QVERIFY2(after.aliases.contains("Hot") && after.aliases.contains("Spot"),
                         qPrintable(after.aliases.join(',')));
            }
            if (i != 5 && i != 15) {
                QVERIFY(stored.contains("R1"));
                QCOMPARE(after.user_data.value("VYVoltage").toString(), QString::number(100 + i));
            }
        }
    }

    // Each picture keeps its own scene: three different samples come back
    // each closer to what it showed before than to any other.
    void each_picture_keeps_its_own_image()
    {
        QTemporaryDir dir;
        QStringList files;
        QList<QImage> before;
        for (const char* name : {"sample.jpg", "sample_wall.jpg", "sample.png"}) {
            const QString target = dir.filePath(QLatin1String(name));
            QVERIFY(QFile::copy(batch_pictures::sample_path(name), target));
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
            files << target;
            before << small_image(target);
            QVERIFY(!before.last().isNull());
        }
        ThreadPrintReport worker;
        Collector collector(worker);
        QCOMPARE(run(worker, collector, files), 0);
        QCOMPARE(collector.info.filter("modification and analysis successful!").size(), 3);
        for (int i = 0; i < files.size(); ++i) {
            const QImage after = small_image(files[i]);
            for (int j = 0; j < before.size(); ++j) {
                if (j != i) {
                    QVERIFY2(difference(after, before[i]) < difference(after, before[j]),
                             qPrintable(QString("%1 looks like %2").arg(files[i], files[j])));
                }
            }
        }
    }

    // One handle loads every picture of a batch: each is written as it is
    // when analysed alone, whatever picture came before it, over a set that
    // spans both calibration environments, every lens and range and near
    // parameters; and each keeps its model, so it takes a new emissivity.
    void a_picture_saves_as_when_analysed_alone()
    {
        QTemporaryDir dir;
        const std::vector<samples::ModelShot> shots = samples::model_shots(false);
        const std::string calibration =
            QDir(QCoreApplication::applicationDirPath()).filePath("ad_temp").toStdString();
        QStringList originals;
        for (const samples::ModelShot& shot : shots) {
            originals << QString::fromStdString(samples::write_model_picture(calibration, shot, dir.path().toStdString()));
            QVERIFY2(QFileInfo::exists(originals.last()), shot.name.c_str());
        }
        QList<QByteArray> alone;
        for (int b = 0; b < originals.size(); ++b) {
            const QString copy = dir.filePath(QString("alone-%1.png").arg(b));
            QVERIFY(QFile::copy(originals[b], copy));
            ThreadPrintReport worker;
            Collector collector(worker);
            QCOMPARE(run(worker, collector, QStringList{copy}), 0);
            QCOMPARE(collector.info.filter("modification and analysis successful!").size(), 1);
            alone << bytes_of(copy);
            void* handle = nullptr;
            void* doc = nullptr;
            QVERIFY(picfold_init(handle));
            const bool modelled = picfold_load_file_w(handle, copy.toStdWString(), false) &&
                                  picfold_get_ir_data(handle, doc) && thermframe_set_emiss(doc, 0.6f);
            picfold_uninit(handle);
            QVERIFY2(modelled, shots[size_t(b)].name.c_str());
        }
        const std::vector<int> order = samples::every_ordered_pair(originals.size());
        QStringList files;
        for (size_t k = 0; k < order.size(); ++k) {
            files << dir.filePath(QString("pair-%1.png").arg(k));
            QVERIFY(QFile::copy(originals[order[k]], files.last()));
        }
        ThreadPrintReport worker;
        Collector collector(worker);
        QCOMPARE(run(worker, collector, files), 0);
        for (size_t k = 1; k < order.size(); ++k) {
            const std::string pair = shots[size_t(order[k - 1])].name + " then " + shots[size_t(order[k])].name;
            QVERIFY2(bytes_of(files[int(k)]) == alone[order[k]], pair.c_str());
        }
    }

    // A national-grid picture keeps its objects in its user data: a second
    // batch adds to those of the first, each once, instead of replacing them.
    void a_grid_picture_keeps_its_own_objects()
    {
        QTemporaryDir dir;
        const QString grid = dir.filePath("grid.jpg");
        QVERIFY(QFile::copy(batch_pictures::sample_path("sample_sgcc.jpg"), grid));
        QVERIFY(QFile::setPermissions(grid, QFile::permissions(grid) | QFileDevice::WriteOwner));
        ThreadPrintReport worker;
        Collector collector(worker);
        QCOMPARE(run(worker, collector, QStringList{grid}), 0);
        const QJsonArray second = {QJsonObject{{"ana_alias", "Later"}, {"ana_str", "P:10,10;-"}}};
        collector.status = -1;
        QMetaObject::invokeMethod(
            &worker, [&worker, grid, second] { worker.slot_batch_anas(QStringList{grid}, second); },
            Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(collector.status >= 0, 120000);
        QStringList stored;
        for (const QJsonValue& value : reopen(grid).user_data.value("VYAnas").toArray()) {
            stored << value.toObject().value("ana_alias").toString();
        }
        for (const char* alias : {"Hot", "Spot", "Later"}) {
            QVERIFY2(stored.count(alias) == 1, qPrintable(stored.join(',')));
        }
    }

    // Naming: the objects a picture holds keep their names; an added object
    // takes its own name when the picture has none of it, else a free one;
    // an object the picture already holds is not added again, and a picture
    // that gains nothing is not written.
    void naming_of_added_objects_data()
    {
        QTest::addColumn<QJsonArray>("held");
        QTest::addColumn<QJsonArray>("applied");
        // Analysis text -> alias expected; "*" a free name: one neither held
        // nor applied, unique in the picture.
        QTest::addColumn<QVariantMap>("expected");
        QTest::addColumn<bool>("written");
        QTest::newRow("name taken by a held object")
            << objects({{"hot spot", "P:10,10;-"}}) << objects({{"hot spot", "P:30,30;-"}})
            << QVariantMap{{"P:10,10;-", "hot spot"}, {"P:30,30;-", "*"}} << true;
        QTest::newRow("names free")
            << objects({{"R1", "R:4,4;16,14;-"}}) << objects({{"Spot", "P:30,30;-"}, {"Box", "R:5,5;40,30;-"}})
            << QVariantMap{{"R:4,4;16,14;-", "R1"}, {"P:30,30;-", "Spot"}, {"R:5,5;40,30;-", "Box"}} << true;
        QTest::newRow("two applied of one name")
            << QJsonArray() << objects({{"A", "P:20,20;-"}, {"A", "P:40,40;-"}})
            << QVariantMap{{"P:20,20;-", "A"}, {"P:40,40;-", "*"}} << true;
        QTest::newRow("an object the picture holds, named otherwise")
            << objects({{"hot spot", "P:10,10;-"}, {"Box", "R:5,5;40,30;-"}})
            << objects({{"Other", "P:10,10;-"}, {"hot spot", "P:50,50;-"}})
            << QVariantMap{{"P:10,10;-", "hot spot"}, {"R:5,5;40,30;-", "Box"}, {"P:50,50;-", "*"}} << true;
        QTest::newRow("the user's own P2 when a point is added")
            << objects({{"P2", "P:10,10;-"}}) << objects({{"P1", "P:30,30;-"}, {"P2", "P:40,40;-"}})
            << QVariantMap{{"P:10,10;-", "P2"}, {"P:30,30;-", "P1"}, {"P:40,40;-", "*"}} << true;
        QTest::newRow("held names in another order than the fresh ones")
            << objects({{"P3", "P:10,10;-"}, {"P1", "P:12,12;-"}}) << objects({{"P2", "P:30,30;-"}})
            << QVariantMap{{"P:10,10;-", "P3"}, {"P:12,12;-", "P1"}, {"P:30,30;-", "P2"}} << true;
        {
            // Thirty-five points named against their order, and as many
            // applied whose names are those of the held ones.
            QJsonArray held;
            QJsonArray applied;
            QVariantMap expected;
            for (int i = 0; i < 35; ++i) {
                const QString text = QString("P:%1,%2;-").arg(2 + i).arg(3);
                held.append(QJsonObject{{"ana_alias", QString("P%1").arg(35 - i)}, {"ana_str", text}});
                expected.insert(text, QString("P%1").arg(35 - i));
                const QString added = QString("P:%1,%2;-").arg(2 + i).arg(20);
                applied.append(QJsonObject{{"ana_alias", QString("P%1").arg(i + 1)}, {"ana_str", added}});
                expected.insert(added, "*");
            }
            QTest::newRow("thirty-five held, thirty-five added") << held << applied << expected << true;
        }
        QTest::newRow("nothing new")
            << objects({{"hot spot", "P:10,10;-"}, {"Box", "R:5,5;40,30;-"}})
            << objects({{"Spot", "P:10,10;-"}, {"Frame", "R:5,5;40,30;-"}})
            << QVariantMap{{"P:10,10;-", "hot spot"}, {"R:5,5;40,30;-", "Box"}} << false;
        QTest::newRow("only refused texts")
            << objects({{"hot spot", "P:10,10;-"}}) << objects({{"Bad", "Q:1,1;-"}})
            << QVariantMap{{"P:10,10;-", "hot spot"}} << false;
    }
    void naming_of_added_objects()
    {
        QFETCH(QJsonArray, held);
        QFETCH(QJsonArray, applied);
        QFETCH(QVariantMap, expected);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath("x3.jpg");
        QVERIFY(make_holding(path, held));
        const QByteArray before = digest(path);
        ThreadPrintReport worker;
        Collector collector(worker);
        QMetaObject::invokeMethod(
            &worker, [&worker, path, applied] { worker.slot_batch_anas(QStringList{path}, applied); },
            Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(collector.status >= 0, 120000);
        QCOMPARE(collector.info.size(), 1);
        QCOMPARE(digest(path) != before, written);
        const QString said = collector.info[0];
        QVERIFY2(said.contains("x3.jpg") && said.contains("left as it was") == !written, qPrintable(said));

        const QMap<QString, QString> names = names_in(path);
        QCOMPARE(names.size(), expected.size());
        QStringList taken;
        for (const QJsonValue& value : held) taken << value["ana_alias"].toString();
        for (const QJsonValue& value : applied) taken << value["ana_alias"].toString();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QVERIFY2(names.contains(it.key()), qPrintable(it.key()));
            const QString name = names.value(it.key());
            if (it.value().toString() == "*") {
                QVERIFY2(!name.isEmpty() && !taken.contains(name), qPrintable(it.key() + " " + name));
            } else {
                QCOMPARE(name, it.value().toString());
            }
        }
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
        // The names the picture stores for its labels are the same.
        if (written) {
            QMap<QString, QString> stored;
            for (const QJsonValue& value : reopen(path).user_data.value("VYAnas").toArray()) {
                stored.insert(value["ana_str"].toString(), value["ana_alias"].toString());
            }
            QCOMPARE(stored, names);
        }
    }

    // A picture deleted or renamed after it was chosen is told as gone, a
    // file that is no infrared picture as such; neither is made or written.
    void gone_and_unreadable_files_told_apart()
    {
        QTemporaryDir dir;
        QStringList files;
        QList<QByteArray> digests;
        QVERIFY(make_digested(dir.path(), 1, files, digests));
        const QString bad = dir.filePath("bad.jpg");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a picture at all") > 0);
        file.close();
        const QString gone = dir.filePath("gone.jpg");
        ThreadPrintReport worker;
        Collector collector(worker);
        QCOMPARE(run(worker, collector, {gone, bad, files[0]}), 0);
        QCOMPARE(collector.info.size(), 3);
        QCOMPARE(collector.info[0], QString("File gone.jpg no longer exists."));
        QCOMPARE(collector.info[1], QString("File bad.jpg non-infrared image!"));
        QVERIFY2(collector.info[2].contains("successful"), qPrintable(collector.info[2]));
        QVERIFY(!QFile::exists(gone));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // A stop request is honoured between pictures: the rest stay untouched.
    void stop_leaves_the_rest_untouched()
    {
        QTemporaryDir dir;
        QStringList files;
        QList<QByteArray> digests;
        QVERIFY(make_digested(dir.path(), 6, files, digests));
        ThreadPrintReport worker;
        Collector collector(worker);
        int done = 0;
        connect(&worker, &ThreadPrintReport::sig_batch_anas_progress, &worker, [&](int) {
            if (++done == 2) worker.request_stop();
        }, Qt::DirectConnection);
        QCOMPARE(run(worker, collector, files), int(ThreadPrintReport::kStopped));
        QCOMPARE(collector.progress, (QList<int>{1, 2}));
        for (int i = 0; i < files.size(); ++i) QCOMPARE(digest(files[i]) == digests[i], i >= 2);
    }

    // A stop pressed while a job waits behind a running one holds for both:
    // the waiting job ends stopped before its first picture; a job queued
    // after the stop runs.
    void stop_holds_for_a_queued_job()
    {
        QTemporaryDir dir;
        QStringList files;
        QList<QByteArray> digests;
        QVERIFY(make_digested(dir.path(), 4, files, digests));
        ThreadPrintReport worker;
        Collector collector(worker);
        QList<int> ends;
        connect(&worker, &ThreadPrintReport::sig_batch_anas_end, this, [&ends](int n) { ends << n; },
                Qt::QueuedConnection);
        // The first job holds on the worker's thread after its first picture
        // until the test lets it go.
        std::atomic<bool> held{false};
        QSemaphore release;
        connect(&worker, &ThreadPrintReport::sig_batch_anas_progress, &worker, [&](int) {
            if (held.exchange(true)) return;
            release.acquire();
        }, Qt::DirectConnection);
        worker.queue_batch_anas(files.mid(0, 2), kAnas);
        worker.queue_batch_anas(files.mid(2, 2), kAnas);
        QTRY_VERIFY_WITH_TIMEOUT(held.load(), 120000);
        worker.request_stop();
        release.release();
        QTRY_VERIFY_WITH_TIMEOUT(ends.size() == 2, 120000);
        QCOMPARE(ends, (QList<int>{ThreadPrintReport::kStopped, ThreadPrintReport::kStopped}));
        QVERIFY2(collector.info.filter("0 / 2").size() == 1, qPrintable(collector.info.join('\n')));
        for (int i = 0; i < files.size(); ++i) QCOMPARE(digest(files[i]) == digests[i], i >= 1);

        worker.queue_batch_anas(QStringList{files[3]}, kAnas);
        QTRY_VERIFY_WITH_TIMEOUT(ends.size() == 3, 120000);
        QCOMPARE(ends.last(), 0);
        QVERIFY(digest(files[3]) != digests[3]);
    }
};

QTEST_MAIN(BatchAnalysisTest)
#include "batch_analysis_test.moc"
