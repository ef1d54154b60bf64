/*
 * Checks the DataConfig singleton, which loads, serves and saves the program's JSON settings, by
 * driving it through instance(), its getters and setters, and destroy() against a throwaway config
 * home. init() and cleanup() both destroy the instance, so every test starts from an empty folder
 * and reads a fresh instance. destroy() runs the exit save, so a destroy followed by instance() is
 * how a test proves a value went through the file. The write_file and read_file helpers reach
 * config.json directly, and m_guard checks which warnings each test expected, allowed or did not
 * expect.
 */
#include "basekit.h"
#include "message_guard.h"
#include "own_file_work.h"
#include "shell/data_config.h"
#include "test_folders.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

#include <unistd.h>

// Each private slot is one QtTest case, and each *_data slot feeds rows to the case of the same
// name.
class DataConfigTest : public QObject {
    Q_OBJECT

private slots:
    // The guard is installed once for the whole run, and cleanup() verifies it after each case.
    void initTestCase() { m_guard.install(); }
    void init();
    void cleanup();

    void config_defaults_without_file();
    void config_absent_null_and_wrong_types();
    void config_history_moves_to_front_and_keeps_five();
    void config_history_names_data();
    void config_history_names();
    void config_recording_per_camera();
    void config_recording_per_camera_window();
    void config_camera_named_as_a_setting_data();
    void config_camera_named_as_a_setting();
    void config_read_keys_are_written_as_null();
    void config_report_template_paths_data();
    void config_report_template_paths();
    void config_selected_report_template_data();
    void config_selected_report_template();
    void config_interrupted_save_keeps_old_file();
    void config_unwritable_folder_fails_save();
    void config_unwritable_is_told_once_data();
    void config_unwritable_is_told_once();
    void config_language_change_signal();
    void config_every_change_written_soon();
    void config_recording_read_while_written();

private:
    void write_file(const QByteArray& bytes);
    QJsonObject read_file();

    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

// The instance is destroyed before the folder is wiped, so its exit save lands in the old folder
// and is removed with it, instead of leaking settings into this case.
void DataConfigTest::init()
{
    DataConfig::destroy();
    QDir(m_folders.config_home()).removeRecursively();
    QDir().mkpath(m_folders.config_home());
}

// Destroying here runs the exit save while the guard is still watching, so any message that save
// logs is counted before verify().
void DataConfigTest::cleanup()
{
    DataConfig::destroy();
    m_guard.verify();
}

// Uses the same path that config_defaults_without_file expects from config_file_path(), so the
// file written here is the one the next instance() loads.
void DataConfigTest::write_file(const QByteArray& bytes)
{
    const QString folder = m_folders.config_home() + QStringLiteral("/KorvaneIrReportEU/config");
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/config.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file or a non-object document gives an empty object, so a later value() lookup returns
// undefined instead of stopping the case.
QJsonObject DataConfigTest::read_file()
{
    QFile file(m_folders.config_home() + QStringLiteral("/KorvaneIrReportEU/config/config.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return QJsonObject();
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

void DataConfigTest::config_defaults_without_file()
{
    DataConfig* config = DataConfig::instance();
    QCOMPARE(config->config_file_path(),
             m_folders.config_home() + QStringLiteral("/KorvaneIrReportEU/config/config.json"));
    // With no file, language_type is 1.
    QCOMPARE(config->get_language_type(), 1);
    // English when nothing is stored, and the Chinese test agrees with it.
    QVERIFY(!config->is_chinese_language());
    QCOMPARE(config->get_add_ana_mode(), 1);
    QVERIFY(config->get_enable_image_logo());
    QCOMPARE(config->get_report_template_selected(), 0);
    // Index 1 defaults to red, and every other index shown (2 and 5) defaults to "#ff8000".
    QCOMPARE(config->get_warning_color(1), QStringLiteral("#ff0000"));
    QCOMPARE(config->get_warning_color(2), QStringLiteral("#ff8000"));
    QCOMPARE(config->get_warning_color(5), QStringLiteral("#ff8000"));
    QCOMPARE(config->get_preview_path(), QString());
    QCOMPARE(config->get_browsing_history().size(), 0);
    // The trailing slash lets callers append a file name directly, as
    // config_selected_report_template does.
    QVERIFY(config->get_app_path().endsWith(QLatin1Char('/')));
}

void DataConfigTest::config_absent_null_and_wrong_types()
{
    // Every key has the wrong type except warning_color_3: a string for an int, null, 0 for a
    // bool, an empty color, a number for a path and a string for the history array.
    write_file(R"({"language_type": "zero", "add_ana_mode": null, "b_enable_image_logo": 0,
                   "warning_color_1": "", "warning_color_3": "#123456", "path_preview": 7,
                   "path_browsing_history": "not a list", "CAM1": {"recording_duration": -5,
                   "record_file_type": "2"}, "CAM2": {"recording_duration": 0}})");
    DataConfig* config = DataConfig::instance();
    QCOMPARE(config->get_language_type(), 1);
    QCOMPARE(config->get_add_ana_mode(), 1);
    QVERIFY(config->get_enable_image_logo());
    QCOMPARE(config->get_warning_color(1), QStringLiteral("#ff0000"));
    QCOMPARE(config->get_warning_color(3), QStringLiteral("#123456"));
    QCOMPARE(config->get_preview_path(), QString());
    QCOMPARE(config->get_browsing_history().size(), 0);
    // Durations of -5 and 0 both fall back to 100, and the string "2" gives the named-camera
    // default type 0 rather than being converted.
    QCOMPARE(config->get_record_duration(QStringLiteral("CAM1")), 100);
    QCOMPARE(config->get_record_duration(QStringLiteral("CAM2")), 100);
    QCOMPARE(config->get_record_file_type(QStringLiteral("CAM1")), 0);

    // Text that is no JSON object, or a file larger than any settings, leaves
    // every default; the file is kept aside, byte for byte, before the exit
    // save writes the defaults.
    QByteArray huge = "{\"language_type\": 0, \"x\": \"" + QByteArray(DataConfig::kMaxConfigBytes, 'x') + "\"}";
    // The cases are a JSON array, a truncated object, an empty file and the oversized one.
    for (const QByteArray& bytes : {QByteArray("[1, 2]"), QByteArray("{\"language_type\": 0"), QByteArray(), huge}) {
        // Destroying and wiping first leaves only this pass's aside file, so the count at the
        // check below must be exactly 1.
        DataConfig::destroy();
        QDir folder(m_folders.config_home() + QStringLiteral("/KorvaneIrReportEU/config"));
        folder.removeRecursively();
        write_file(bytes);
        // The message is expected before instance(), because loading happens inside that first
        // call.
        m_guard.expect(QRegularExpression(QStringLiteral("cannot be read.*kept as")));
        QCOMPARE(DataConfig::instance()->get_language_type(), 1);
        // This destroy runs the exit save that overwrites config.json, so the aside copy is
        // checked only after it.
        DataConfig::destroy();
        const QStringList aside = folder.entryList({QStringLiteral("config.json.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(folder.filePath(aside[0]));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == bytes);
        // The exit save wrote the defaults: the key read, as null.
        const QJsonObject saved = read_file();
        QVERIFY(saved.contains(QStringLiteral("language_type")) && saved.value(QStringLiteral("language_type")).isNull());
    }
}

// History is newest first, limited to five entries, and moves an existing entry to the front
// instead of duplicating it.
void DataConfigTest::config_history_moves_to_front_and_keeps_five()
{
    DataConfig* config = DataConfig::instance();
    for (const char* path : {"/a", "/b", "/c", "/d", "/e"}) {
        QVERIFY(config->add_browsing_history(QString::fromLatin1(path)));
    }
    // The lambda calls instance() itself, so after the destroy near the end it builds a new
    // instance that reads the saved file.
    auto paths = [] {
        QStringList list;
        for (const QJsonValue& entry : DataConfig::instance()->get_browsing_history()) {
            list.append(entry.toObject().value(QStringLiteral("strSettingHistoryPath")).toString());
        }
        return list.join(QLatin1Char(' '));
    };
    QCOMPARE(paths(), QStringLiteral("/e /d /c /b /a"));
    // Re-adding /c moves it from the third place to the front, and the list stays at five.
    config->add_browsing_history(QStringLiteral("/c"));
    QCOMPARE(paths(), QStringLiteral("/c /e /d /b /a"));
    // A sixth distinct path drops the oldest entry, /a.
    config->add_browsing_history(QStringLiteral("/f"));
    QCOMPARE(paths(), QStringLiteral("/f /c /e /d /b"));
    // Case counts: /F is another folder.
    config->add_browsing_history(QStringLiteral("/F"));
    QCOMPARE(paths(), QStringLiteral("/F /f /c /e /d"));

    DataConfig::destroy();
    // The exit save stores all five entries, and paths() then reloads them in the same order.
    QCOMPARE(read_file().value(QStringLiteral("path_browsing_history")).toArray().size(), 5);
    QCOMPARE(paths(), QStringLiteral("/F /f /c /e /d"));
}

void DataConfigTest::config_history_names_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("trailing slash") << "D:/pictures/" << "pictures";
    QTest::newRow("no slash") << "E:" << "E:";
    QTest::newRow("plain") << "/home/user/ir" << "ir";
    QTest::newRow("root") << "/" << "";
}

void DataConfigTest::config_history_names()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    DataConfig* config = DataConfig::instance();
    config->add_browsing_history(path);
    // first() is the newest entry, the one just added.
    const QJsonObject entry = config->get_browsing_history().first().toObject();
    QCOMPARE(entry.value(QStringLiteral("strSettingHistoryPath")).toString(), path);
    QCOMPARE(entry.value(QStringLiteral("strSettingHistoryName")).toString(), name);
}

void DataConfigTest::config_recording_per_camera()
{
    DataConfig* config = DataConfig::instance();
    const QString cam = QStringLiteral("SN-0042");
    // A known camera without keys, and the empty serial number.
    config->set_record_path(cam, QStringLiteral("/rec"));
    QCOMPARE(config->get_record_file_type(cam), 0);
    QCOMPARE(config->get_record_frequency(cam), 0);
    QCOMPARE(config->get_record_duration(cam), 100);
    QCOMPARE(config->get_record_file_size(cam), QString());
    QVERIFY(!config->get_record_unlimit(cam));
    QVERIFY(!config->get_record_stop_mode(cam));
    // The empty serial number gets different defaults, type 1 and frequency 1, but the same
    // duration of 100.
    QCOMPARE(config->get_record_file_type(QString()), 1);
    QCOMPARE(config->get_record_frequency(QString()), 1);
    QCOMPARE(config->get_record_duration(QString()), 100);

    config->set_record_file_size(cam, QStringLiteral("500MB"));
    config->set_record_frequency(cam, 5);
    config->set_record_unlimit(cam, true);
    config->set_record_duration(cam, 30);
    config->set_record_stop_mode(cam, true);
    config->set_record_file_type(cam, 2);
    // The empty serial number stores under "" but its getters never look.
    config->set_record_file_type(QString(), 7);
    QCOMPARE(config->get_record_file_type(QString()), 1);

    // The destroy and instance() round trip proves each value was saved and read back.
    DataConfig::destroy();
    config = DataConfig::instance();
    QCOMPARE(config->get_record_path(cam), QStringLiteral("/rec"));
    QCOMPARE(config->get_record_file_size(cam), QStringLiteral("500MB"));
    QCOMPARE(config->get_record_frequency(cam), 5);
    QVERIFY(config->get_record_unlimit(cam));
    QCOMPARE(config->get_record_duration(cam), 30);
    QVERIFY(config->get_record_stop_mode(cam));
    QCOMPARE(config->get_record_file_type(cam), 2);
    // Another camera is untouched.
    QCOMPARE(config->get_record_path(QStringLiteral("SN-0043")), QString());
    // The "" value that the getter ignored still reached the file as its own object.
    QCOMPARE(read_file().value(QString()).toObject().value(QStringLiteral("record_file_type")).toInt(), 7);
}

// Two camera windows of one serial number, or of none, keep their own
// recording settings; the last change is also kept by serial number (by
// address without one), which a window with none of its own reads: a camera
// at a new address, or settings stored by an earlier version.
void DataConfigTest::config_recording_per_camera_window()
{
    // The seeded file holds settings keyed by a bare serial number and by a bare address, the form
    // the comment above calls an earlier version.
    write_file(R"({"SN-7": {"path_save_irv": "/old", "frequency": 5}, "10.0.0.3": {"frequency": 3}})");
    DataConfig* config = DataConfig::instance();
    // camera_of builds the per-window key from an address and a serial number. Windows a and b
    // share SN-7, while c and d have no serial.
    const QString a = DataConfig::camera_of("10.0.0.1", "SN-7");
    const QString b = DataConfig::camera_of("10.0.0.2", "SN-7");
    const QString c = DataConfig::camera_of("10.0.0.3", QString());
    const QString d = DataConfig::camera_of("10.0.0.4", QString());
    // Neither window has its own entry yet, so both read the path kept under SN-7.
    QCOMPARE(config->get_record_path(a), QStringLiteral("/old"));
    QCOMPARE(config->get_record_path(b), QStringLiteral("/old"));
    // Window a's new entry starts from SN-7's values, which is why its frequency stays 5 in the
    // rows below.
    config->set_record_path(a, QStringLiteral("/a"));
    config->set_record_path(c, QStringLiteral("/c"));
    // d has no stored address entry, so only the type is set and the other values stay at their
    // defaults.
    config->set_record_file_type(d, 2);
    DataConfig::destroy();
    config = DataConfig::instance();
    const struct {
        QString camera;
        QString path;
        int frequency;
        int type;
    } rows[] = {
        {a, "/a", 5, 0},        // its own, begun from the serial number's
        {b, "/a", 5, 0},        // none of its own: the serial number's
        {"SN-7", "/a", 5, 0},   // the last change, kept by serial number
        {DataConfig::camera_of("10.0.0.9", "SN-7"), "/a", 5, 0},  // moved
        {c, "/c", 3, 0},        // begun from those kept by its address
        {d, QString(), 0, 2},
    };
    for (const auto& row : rows) {
        QCOMPARE(config->get_record_path(row.camera), row.path);
        QCOMPARE(config->get_record_frequency(row.camera), row.frequency);
        QCOMPARE(config->get_record_file_type(row.camera), row.type);
    }
    // Windows without a serial still get a non-empty key, so nothing is stored under "" the way
    // config_recording_per_camera's direct call was.
    QVERIFY(!read_file().contains(QString()));
    // Once the second window changes its own, each keeps its own.
    config->set_record_path(b, QStringLiteral("/b"));
    QCOMPARE(config->get_record_path(a), QStringLiteral("/a"));
    QCOMPARE(config->get_record_path(b), QStringLiteral("/b"));
}

void DataConfigTest::config_camera_named_as_a_setting_data()
{
    QTest::addColumn<QString>("serial");
    for (const char* key : {"language_type", "path_save_image", "path_detect_rule", "add_ana_mode",
                            "report_template_1", "report_template_selected", "warning_color_2", "b_enable_image_logo",
                            "camera: language_type"}) {
        QTest::newRow(key) << QString::fromLatin1(key);
    }
}

// A camera whose serial number is a setting's key keeps its recording
// settings apart: the program's setting, and any other camera's, stay as
// they were.
void DataConfigTest::config_camera_named_as_a_setting()
{
    QFETCH(QString, serial);
    // The camera whose serial number is the other one's key kept apart.
    const QString prefix = QStringLiteral("camera: ");
    const bool prefixed = serial.startsWith(prefix);
    // For "language_type", other is "camera: language_type". For "camera: language_type", other is
    // "language_type". In both cases the file is seeded with the plain key set to "kept".
    const QString other = prefixed ? serial.mid(prefix.size()) : prefix + serial;
    write_file(QJsonDocument(QJsonObject{{prefixed ? other : serial, QStringLiteral("kept")}}).toJson());
    DataConfig* config = DataConfig::instance();
    // The seeded top-level value is not read as camera settings: the duration is still the default
    // 100.
    QCOMPARE(config->get_record_duration(serial), 100);
    config->set_record_duration(serial, 30);
    config->set_record_path(serial, QStringLiteral("/rec"));
    // Writing other as well checks that the plain and prefixed names stay two separate cameras.
    config->set_record_duration(other, 40);
    config->set_record_duration(QStringLiteral("SN-0042"), 50);
    DataConfig::destroy();
    config = DataConfig::instance();
    QCOMPARE(config->get_record_duration(serial), 30);
    QCOMPARE(config->get_record_path(serial), QStringLiteral("/rec"));
    QCOMPARE(config->get_record_duration(other), 40);
    QCOMPARE(config->get_record_duration(QStringLiteral("SN-0042")), 50);
    DataConfig::destroy();
    // The seeded value survives two saves, so no camera write overwrote it.
    QCOMPARE(read_file().value(prefixed ? other : serial).toString(), QStringLiteral("kept"));
}

void DataConfigTest::config_read_keys_are_written_as_null()
{
    DataConfig* config = DataConfig::instance();
    // These getters only read, yet each read key is saved as null. is_chinese_language counts as a
    // read of language_type.
    config->get_preview_path();
    config->get_add_ana_mode();
    config->is_chinese_language();
    config->set_ana_path(QStringLiteral("/anas"));
    config->set_report_save_path(QStringLiteral("file:///home/u/my%20reports"));
    DataConfig::destroy();
    const QJsonObject saved = read_file();
    QVERIFY(saved.value(QStringLiteral("path_preview")).isNull());
    QVERIFY(saved.value(QStringLiteral("add_ana_mode")).isNull());
    QVERIFY(saved.value(QStringLiteral("language_type")).isNull());
    QCOMPARE(saved.value(QStringLiteral("path_ana")).toString(), QStringLiteral("/anas"));
    // A folder given as a file: URL is stored as a path.
    QCOMPARE(saved.value(QStringLiteral("path_save_report")).toString(), QStringLiteral("/home/u/my reports"));
    // A count of 0 holds whether the key is an empty array or absent.
    QCOMPARE(saved.value(QStringLiteral("path_browsing_history")).toArray().size(), 0);
    // A key never read is not invented.
    QVERIFY(!saved.contains(QStringLiteral("path_isotherm")));
}

void DataConfigTest::config_report_template_paths_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");
    QTest::newRow("file url") << "file:///home/u/tpl/report.dot" << "/home/u/tpl/report.dot" << "report.dot";
    QTest::newRow("url with space") << "file:///home/u/my%20tpl/a.xml" << "/home/u/my tpl/a.xml" << "a.xml";
    QTest::newRow("plain path") << "/srv/t.dot" << "/srv/t.dot" << "t.dot";
    QTest::newRow("backslashes") << "C:\\tpl\\b.dot" << "C:\\tpl\\b.dot" << "b.dot";
    QTest::newRow("no separator") << "t.dot" << "" << "";
}

void DataConfigTest::config_report_template_paths()
{
    QFETCH(QString, given);
    QFETCH(QString, stored);
    QFETCH(QString, name);
    DataConfig* config = DataConfig::instance();
    // set_report_template returns the display name it derived, the same one
    // get_report_template_name gives later.
    QCOMPARE(config->set_report_template(2, given), name);
    QCOMPARE(config->get_report_template_path(2), stored);
    QCOMPARE(config->get_report_template_name(2), name);
}

void DataConfigTest::config_selected_report_template_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("visible");
    QTest::newRow("chinese") << 0 << "DefaultDot.dot" << "DefaultDotVI.dot";
    QTest::newRow("english") << 1 << "DefaultDotEn.dot" << "DefaultDotEnVI.dot";
    QTest::newRow("traditional") << 2 << "DefaultDotHk.dot" << "DefaultDotHkVI.dot";
    QTest::newRow("russian") << 3 << "DefaultDotEn.dot" << "DefaultDotEnVI.dot";
    QTest::newRow("hungarian") << 4 << "DefaultDotEn.dot" << "DefaultDotEnVI.dot";
    QTest::newRow("unknown") << 9 << "DefaultDot.dot" << "DefaultDotVI.dot";
}

void DataConfigTest::config_selected_report_template()
{
    QFETCH(int, language);
    QFETCH(QString, plain);
    QFETCH(QString, visible);
    DataConfig* config = DataConfig::instance();
    config->set_language_type(language);
    QCOMPARE(config->get_selected_report_template(false), config->get_app_path() + plain);
    QCOMPARE(config->get_selected_report_template(true), config->get_app_path() + visible);
    // A selected custom slot returns its stored path as is, whatever the flag.
    config->set_report_template(3, QStringLiteral("/t/custom.xml"));
    config->set_report_template_selected(3);
    QCOMPARE(config->get_selected_report_template(true), QStringLiteral("/t/custom.xml"));
    // Slot 4 was never set, so selection falls back to the language's default file.
    config->set_report_template_selected(4);
    QCOMPARE(config->get_selected_report_template(false), config->get_app_path() + plain);
}

void DataConfigTest::config_interrupted_save_keeps_old_file()
{
    DataConfig* config = DataConfig::instance();
    config->set_preview_path(QStringLiteral("/first"));
    // The first save gives a known file to compare against once the second save is cut off.
    QVERIFY(config->save_config());
    const QString folder = QFileInfo(config->config_file_path()).absolutePath();
    QFile file(config->config_file_path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // The save is cut off after its bytes are written: the old file is whole
    // and untouched, and no partial file is left beside it.
    config->set_preview_path(QStringLiteral("/second"));
    bool target_untouched_while_writing = false;
    // The callback runs after the new bytes are written but before the file is replaced. It checks
    // that the target still holds the old bytes, and returning false abandons the save.
    QVERIFY(!config->save_config([&] {
        QFile current(config->config_file_path());
        target_untouched_while_writing = current.open(QIODevice::ReadOnly) && current.readAll() == before;
        return false;
    }));
    QVERIFY(target_untouched_while_writing);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    // The abandoned save removes its partial file, so config.json is the only file left.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("config.json")});

    // The partial file of a save killed long ago goes at the next save; a
    // recent one may belong to a save still running and stays, and so do
    // the copies a person keeps beside the file, however old.
    const QStringList kept = {"config.json.backup", "config.json.before", ".config.json.backup",
                              "config.json.orig01", ".config.json.orig01", "config.json.Ab12Cd"};
    const QString stale = QStringLiteral(".config.json" VY_TEMP_TAG "Ab12Cd");
    const QString recent = QStringLiteral(".config.json" VY_TEMP_TAG "Ef34Gh");
    for (const QString& name : kept + QStringList{stale, recent}) {
        QFile made(folder + "/" + name);
        QVERIFY(made.open(QIODevice::WriteOnly));
        // Every file except recent is backdated a day. That makes stale old enough to sweep, while
        // recent keeps a current time and looks like a save still running.
        if (name != recent) {
            QVERIFY(made.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
    }
    QVERIFY(config->save_config());
    QVERIFY(!QFile::exists(folder + "/" + stale));
    QVERIFY(QFile::exists(folder + "/" + recent));
    for (const QString& name : kept) {
        QVERIFY2(QFile::exists(folder + "/" + name), qPrintable(name));
    }
    DataConfig::destroy();
    // The later successful save and the exit save carry the value the abandoned save lost.
    QCOMPARE(read_file().value(QStringLiteral("path_preview")).toString(), QStringLiteral("/second"));
}

void DataConfigTest::config_unwritable_folder_fails_save()
{
    DataConfig* config = DataConfig::instance();
    // A file where the config folder belongs.
    const QString settings = config->get_config_path();
    // get_config_path() is joined to "config" without a separator, so it ends with one. The file
    // takes the name of the folder that saving must create.
    QFile blocker(settings + QStringLiteral("config"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_guard.expect(QRegularExpression(QStringLiteral("cannot create the configuration folder")));
    QVERIFY(!config->save_config());
    // Expected a second time because destroy()'s exit save fails the same way.
    m_guard.expect(QRegularExpression(QStringLiteral("cannot create the configuration folder")));
    DataConfig::destroy();
    // The failed saves leave the blocking file in place as a plain file.
    QVERIFY(QFileInfo(blocker.fileName()).isFile());
}

void DataConfigTest::config_unwritable_is_told_once_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<bool>("folder_refused");
    // What stands in the way, below the settings folder.
    QTest::newRow("a file where the folder belongs") << "config" << true;
    // Here the folder can be made, but config.json is a directory and cannot be replaced, so the
    // folder check passes.
    QTest::newRow("a folder where the file belongs") << "config/config.json/" << false;
    // Skipped when running as root, which file permissions do not stop.
    if (::geteuid() != 0) QTest::newRow("a read-only folder") << "config/-" << true;
}

// Whichever way the settings cannot be written, the window is told once a
// run, with the folder and the system's reason; each failure is logged.
void DataConfigTest::config_unwritable_is_told_once()
{
    QFETCH(QString, blocked);
    QFETCH(bool, folder_refused);
    DataConfig* config = DataConfig::instance();
    const QString settings = config->get_config_path();
    const QString folder = settings + QStringLiteral("config");
    if (blocked == "config") {
        // The "config" row puts a file where the folder belongs, the row ending in a slash creates
        // a directory at the file's path, and the "config/-" row makes a folder with no write
        // permission.
        QVERIFY(roadtest::write_own_file(folder, ""));
    } else if (blocked.endsWith('/')) {
        QVERIFY(QDir().mkpath(settings + blocked));
    } else {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    QSignalSpy told(config, &DataConfig::sig_settings_unwritable);
    // Allowed rather than expected, since how many messages appear depends on the row, and the
    // exit save logs again.
    m_guard.allow(QRegularExpression(QStringLiteral("cannot (create|write|replace)")));
    // check_settings_folder is true only when the folder itself can be made.
    QCOMPARE(config->check_settings_folder(), !folder_refused);
    QVERIFY(!config->save_config());
    QVERIFY(!config->save_config());
    // One signal covers the folder check and both failed saves.
    QCOMPARE(told.size(), 1);
    // The first argument is the folder in native separators, and the second is the system's
    // reason, which is never empty.
    QCOMPARE(told.first().at(0).toString(), QDir::toNativeSeparators(folder));
    QVERIFY(!told.first().at(1).toString().isEmpty());
    DataConfig::destroy();
    // Write permission is restored so the next init() can remove the folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void DataConfigTest::config_language_change_signal()
{
    DataConfig* config = DataConfig::instance();
    QSignalSpy spy(config, &DataConfig::sig_change_language);
    config->set_language_type(0);
    config->set_language_type(0);
    // The signal fires on every set, even when the value does not change, so two sets of 0 give
    // two emissions.
    QCOMPARE(spy.count(), 2);
    // Languages 0 and 2 count as Chinese, and 3 does not.
    QVERIFY(config->is_chinese_language());
    config->set_language_type(2);
    QVERIFY(config->is_chinese_language());
    config->set_language_type(3);
    QVERIFY(!config->is_chinese_language());
    // The language is also readable as the Qt property n_language_type.
    QCOMPARE(config->property("n_language_type").toInt(), 3);
}

// A run that ends without the exit save (a crash, a kill) keeps every change
// but the last half second.
void DataConfigTest::config_every_change_written_soon()
{
    // Each row holds the file key a setter should write, the action, and the JSON value expected
    // under that key.
    struct Change {
        const char* key;
        std::function<void(DataConfig*)> make;
        QJsonValue stored;
    };
    const QString folder = m_folders.home() + QStringLiteral("/shots");
    // In the file, history is an array of plain path strings, while get_browsing_history returns
    // objects.
    const QList<Change> changes{
        {"language_type", [](DataConfig* c) { c->set_language_type(4); }, 4},
        {"path_save_image", [&](DataConfig* c) { c->set_image_save_path(folder); }, folder},
        {"b_enable_image_logo", [](DataConfig* c) { c->set_enable_image_logo(false); }, false},
        {"warning_color_2", [](DataConfig* c) { c->set_warning_color(2, "#00ff00"); }, "#00ff00"},
        {"path_detect_rule", [&](DataConfig* c) { c->set_detect_rule_path(folder); }, folder},
        {"report_template_1", [&](DataConfig* c) { c->set_report_template(1, folder + "/a.dot"); }, folder + "/a.dot"},
        {"report_template_selected", [](DataConfig* c) { c->set_report_template_selected(2); }, 2},
        {"path_browsing_history", [&](DataConfig* c) { c->add_browsing_history(folder); }, QJsonArray{folder}},
        {"SN-7", [&](DataConfig* c) { c->set_record_path("SN-7", folder); },
         QJsonObject{{"path_save_irv", folder}}},
    };
    for (const Change& change : changes) {
        // Destroying first lets the previous instance finish with its exit save. Removing the file
        // afterwards means only the new change can make the key appear.
        DataConfig::destroy();
        QFile::remove(m_folders.config_home() + QStringLiteral("/KorvaneIrReportEU/config/config.json"));
        change.make(DataConfig::instance());
        // The file is polled for up to 60 seconds until the timed write holds the expected value,
        // with no destroy in between.
        QTRY_COMPARE_WITH_TIMEOUT(read_file().value(change.key), change.stored, 60000);
    }
}

void DataConfigTest::config_recording_read_while_written()
{
    DataConfig* config = DataConfig::instance();
    std::atomic<bool> stop{false};
    std::atomic<bool> torn{false};
    std::atomic<int> reads{0};
    // Each reader flags a torn read as any non-empty path that does not start with /rec.
    auto reader = [&] {
        while (!stop.load()) {
            const QString path = config->get_record_path(QStringLiteral("CAM"));
            if (!path.isEmpty() && !path.startsWith(QStringLiteral("/rec"))) {
                torn = true;
                break;
            }
            config->get_record_duration(QStringLiteral("CAM"));
            ++reads;
        }
    };
    std::thread first(reader);
    std::thread second(reader);
    // Keep writing until the readers have really overlapped the writes, however
    // the threads are scheduled; the deadline only ends a hang.
    QDeadlineTimer deadline(60000);
    int last = 0;
    // Writing continues until there have been 2000 writes and 200 reads across both threads, and
    // stops early on a torn read or when the deadline expires.
    for (int i = 0; (i < 2000 || reads.load() < 200) && !torn.load() && !deadline.hasExpired(); ++i) {
        config->set_record_path(QStringLiteral("CAM"), QStringLiteral("/rec/") + QString::number(i));
        // A second key is written between record writes, so reads overlap writes to other settings
        // too.
        config->set_preview_path(QString::number(i));
        last = i;
    }
    stop = true;
    first.join();
    second.join();
    QVERIFY(!torn.load());
    QVERIFY(reads.load() >= 200);
    // After both joins, the getter returns the last value written, numbered last.
    QCOMPARE(config->get_record_path(QStringLiteral("CAM")), QStringLiteral("/rec/") + QString::number(last));
}

// Runs the cases under QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(DataConfigTest)
#include "data_config_test.moc"
