// The source base's alarm snapshot, colours and timer: one snapshot per
// alarm episode, written only once a folder is set, named safely, with the
// alarm text merged into the snapshot's user data alone; an alarmed object drawn in its alarm colour
// tick after tick; the timer starts again after a stop.
#include "alarms/warning_condition.h"
#include "message_guard.h"
#include "picture_pixels.h"
#include "sources/handle_ids.h"
#include "sources/ir_image.h"
#include "sources/snapshot_names.h"
#include "sources/source_settings.h"
#include "test_folders.h"
#include "thermframe.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

class ScriptedCondition : public WarningCondition {
public:
    bool met = false;
    bool check_warning_condition() override { return met; }
    QString get_warning_text() const override { return QStringLiteral("R1 above 80"); }
};

// A picture source with alarm conditions, as recordings and cameras have.
class AlarmedPicture : public IRImage {
public:
    AlarmedPicture() : IRImage(nullptr) { m_p_warning_condition = &condition; }
    ~AlarmedPicture() override { m_p_warning_condition = nullptr; }
    // A camera's name by default; null: the picture's own.
    QString name = QStringLiteral("../cam 7/x");
    QString get_file_name() const override { return name.isNull() ? IRImage::get_file_name() : name; }
    bool save_as_image_to_file(const QString& path) override
    {
        saved << path;
        return IRImage::save_as_image_to_file(path);
    }
    ScriptedCondition condition;
    QStringList saved;
};

}  // namespace

class IRBaseTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_guard.install();
        if (!QFile::exists("samples/sample.jpg")) QSKIP("samples were not generated");
    }
    void cleanup() { m_guard.verify(); }
    void one_snapshot_per_alarm_episode();
    void snapshot_names_waiting_to_be_written_stay_taken();
    void snapshot_names_carry_the_source_name_data();
    void snapshot_names_carry_the_source_name();
    void a_picture_snapshot_carries_its_file_name();
    void alarmed_object_keeps_its_alarm_colour();
    void timer_starts_again_after_stop();
    void ids_of_objects_that_went_find_nothing_data();
    void ids_of_objects_that_went_find_nothing();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

void IRBaseTest::one_snapshot_per_alarm_episode()
{
    QTemporaryDir dir;
    AlarmedPicture picture;
    QVERIFY(picture.open_file(QDir::current().absoluteFilePath("samples/sample.jpg")));
    picture.condition.met = true;
    picture.check_warning_and_snap();
    QCOMPARE(picture.saved.size(), 0);  // no folder yet
    picture.condition.set_warning_snap_path(dir.path());
    for (int frame = 0; frame < 10; ++frame) {
        picture.check_warning_and_snap();
    }
    QCOMPARE(picture.saved.size(), 1);
    // The camera's name cannot leave the folder.
    const QFileInfo snap(picture.saved[0]);
    QCOMPARE(snap.absolutePath(), QDir(dir.path()).absolutePath());
    QVERIFY2(snap.fileName().startsWith("___cam 7_x-"), qPrintable(snap.fileName()));
    QVERIFY(snap.exists());
    // The warning text joins the picture's user data; its other keys stay.
    IRImage reopened(nullptr);
    QVERIFY(reopened.open_file(snap.filePath()));
    QCOMPARE(reopened.get_user_data_string("VYWarningText"), QString("R1 above 80"));
    QVERIFY(!reopened.get_user_data_string("site").isEmpty());
    // The picture shown keeps its own data: nothing to save, no alarm text.
    QVERIFY(!picture.has_unsaved_changes());
    QVERIFY(picture.get_user_data_string("VYWarningText").isEmpty());

    picture.condition.met = false;
    picture.check_warning_and_snap();
    picture.condition.met = true;
    picture.check_warning_and_snap();
    picture.check_warning_and_snap();
    QCOMPARE(picture.saved.size(), 2);
}

// The 500 ms tick marks the object again and again while its condition
// holds: every picture drawn in between shows it in the alarm colour.
void IRBaseTest::alarmed_object_keeps_its_alarm_colour()
{
    IRImage picture(nullptr);
    QVERIFY(picture.open_file(QDir::current().absoluteFilePath("samples/sample.jpg")));
    const int w = picture.get_ir_width();
    const int h = picture.get_ir_height();
    QVERIFY(picture.set_show_size(w, h));
    picture.delete_all_ana();
    QVERIFY(picture.add_rect());
    picture.mouse_down(40, 40);
    picture.mouse_move(120, 100);
    picture.mouse_up(120, 100);
    void* box = nullptr;
    QVERIFY(thermframe_get_ana(picture.get_ir_data(), ANA_RECT, 0, box));
    std::string alias;
    QVERIFY(thermframe_ana_get_alias(box, alias));
    const QString formula = QString::fromStdString(alias) + ":Max > -100";
    const QJsonArray rows{QJsonObject{{"n_ana_a_handle", analysis_ids().id_of(box)}, {"str_formula", formula}}};
    QVERIFY(picture.warning_condition()->add_warning_condition(1, rows, formula));
    QVERIFY(picture.warning_condition()->check_warning_condition());

    const QRgb alarm = QColor(source_settings::warning_color(1)).rgb();
    QImage canvas(w, h, QImage::Format_RGB32);
    for (int tick = 0; tick < 5; ++tick) {
        QVERIFY(picture.apply_ana_warnings());
        QPainter painter(&canvas);
        QVERIFY(picture.paint(&painter));
        painter.end();
        QVERIFY2(roadtest::pixels_of_colour(canvas, alarm, 45, 115, 40) >= 35, qPrintable(QString::number(tick)));
    }
}

// Every way an object goes drops its QML id: a kept id finds nothing, and an
// object made later (perhaps at the same address) gets an id of its own.
void IRBaseTest::ids_of_objects_that_went_find_nothing_data()
{
    QTest::addColumn<QString>("road");
    for (const char* road : {"delete selected", "delete all", "rule objects", "open another", "close"}) {
        QTest::newRow(road) << QString::fromLatin1(road);
    }
}

void IRBaseTest::ids_of_objects_that_went_find_nothing()
{
    QFETCH(QString, road);
    const QString path = QDir::current().absoluteFilePath("samples/sample.jpg");
    auto picture = std::make_unique<IRImage>(nullptr);
    QVERIFY(picture->open_file(path));
    QVERIFY(picture->set_show_size(picture->get_ir_width(), picture->get_ir_height()));
    picture->delete_all_ana();
    // The first box the picture holds, drawn as the mouse draws it.
    const auto draw_box = [&picture](int left, int top, int right, int bottom) {
        void* box = nullptr;
        if (picture->add_rect()) {
            picture->mouse_down(left, top);
            picture->mouse_move(right, bottom);
            picture->mouse_up(right, bottom);
            thermframe_get_ana(picture->get_ir_data(), ANA_RECT, 0, box);
        }
        return box;
    };
    void* box = draw_box(40, 40, 120, 100);
    QVERIFY(box != nullptr);
    const int id = analysis_ids().id_of(box);
    const int frame_id = library_ids().id_of(picture->get_ir_data());
    QCOMPARE(analysis_ids().handle_of(id), box);

    if (road == "delete selected") {
        picture->mouse_down(80, 70);
        picture->mouse_up(80, 70);
        QVERIFY(picture->delete_ana());
    } else if (road == "delete all") {
        QVERIFY(picture->delete_all_ana());
    } else if (road == "rule objects") {
        QVERIFY(picture->load_detect_rule_anas(QStringLiteral("[]")));
    } else if (road == "open another") {
        QVERIFY(picture->open_file(path));
    } else {
        picture.reset();
        QVERIFY(library_ids().handle_of(frame_id) == nullptr);
        QVERIFY(analysis_ids().handle_of(id) == nullptr);
        return;
    }
    QVERIFY(analysis_ids().handle_of(id) == nullptr);

    void* next = draw_box(30, 30, 90, 90);
    QVERIFY(next != nullptr);
    QVERIFY(analysis_ids().id_of(next) != id);
}

void IRBaseTest::timer_starts_again_after_stop()
{
    IRImage picture(nullptr);
    QVERIFY(!picture.is_timer_running());
    picture.start_timer();
    QVERIFY(picture.is_timer_running());
    picture.stop_timer();
    QVERIFY(!picture.is_timer_running());
    picture.start_timer();
    QVERIFY(picture.is_timer_running());
    picture.stop_timer();
}

// A name handed out is taken until its write ends, though not yet on disk,
// and is not given again in the seconds it states once its file went.
void IRBaseTest::snapshot_names_waiting_to_be_written_stay_taken()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString stem = dir.filePath("cam-20260101-120000");
    const QString first = snapshot_names::claim(stem);
    const QString second = snapshot_names::claim(stem);
    QCOMPARE(first, stem + ".png");
    QCOMPARE(second, stem + "-2.png");
    // Written, the first is taken by its file, and stays taken once deleted;
    // so does the second, released unwritten. A link to nothing is passed
    // over: the write would follow it.
    QFile written(first);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.close();
    snapshot_names::release(first);
    snapshot_names::release(second);
    QVERIFY(QFile::remove(first));
    QVERIFY(QFile::link(dir.filePath("nowhere"), stem + "-3.png"));
    const QString third = snapshot_names::claim(stem);
    QCOMPARE(third, stem + "-4.png");
    snapshot_names::release(third);
}

void IRBaseTest::snapshot_names_carry_the_source_name_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("component");
    QTest::newRow("camera serial") << "SN-0042" << "SN-0042";
    QTest::newRow("camera address, no serial") << "127.0.0.1" << "127.0.0.1";
    QTest::newRow("recording") << "sample.irv" << "sample.irv";
    QTest::newRow("cjk") << QString::fromUtf8("变电站 1号") << QString::fromUtf8("变电站 1号");
    QTest::newRow("right-to-left override") << QString::fromUtf8("rec\u202Evri.exe") << "rec_vri.exe";
    QTest::newRow("newline, nul and tab") << QString::fromUtf8("A\nB\0C\tD", 7) << "A_B_C_D";
    QTest::newRow("slashes and dots") << "../cam 7/x" << "___cam 7_x";
    QTest::newRow("drive and backslash") << "C:\\cam" << "C__cam";
    QTest::newRow("very long") << QString(40, QChar(0x76F8)) << QString(21, QChar(0x76F8));
    QTest::newRow("empty") << "" << "_";
}

// A snapshot's file carries its source's name, made one safe component of
// its folder, and two snapshots of one second never share a file.
void IRBaseTest::snapshot_names_carry_the_source_name()
{
    QFETCH(QString, name);
    QFETCH(QString, component);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDateTime when(QDate(2026, 12, 13), QTime(1, 3, 30));
    const QString stem = snapshot_names::stem(dir.path(), name, when);
    QCOMPARE(stem, dir.path() + "/" + component + "-20261213-010330");
    const QString first = snapshot_names::claim(stem);
    const QString second = snapshot_names::claim(stem);
    QCOMPARE(QFileInfo(first).fileName(), component + "-20261213-010330.png");
    QCOMPARE(QFileInfo(second).fileName(), component + "-20261213-010330-2.png");
    for (const QString& path : {first, second}) {
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
        snapshot_names::release(path);
    }
}

// A picture's alarm snapshot is named after the picture's file.
void IRBaseTest::a_picture_snapshot_carries_its_file_name()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture_path = dir.filePath(QString::fromUtf8("变电站 1.jpg"));
    QVERIFY(QFile::copy(QDir::current().absoluteFilePath("samples/sample.jpg"), picture_path));
    AlarmedPicture picture;
    picture.name = QString();
    QVERIFY(picture.open_file(picture_path));
    picture.condition.set_warning_snap_path(dir.path());
    picture.condition.met = true;
    picture.check_warning_and_snap();
    QCOMPARE(picture.saved.size(), 1);
    const QFileInfo snap(picture.saved[0]);
    QVERIFY2(snap.fileName().startsWith(QString::fromUtf8("变电站 1.jpg-")), qPrintable(snap.fileName()));
    QVERIFY(snap.exists());
}

QTEST_MAIN(IRBaseTest)
#include "ir_base_test.moc"
