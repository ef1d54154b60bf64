/*
 * Keeps the program's settings as one JSON object loaded from config.json in the per-user settings
 * folder, behind a singleton made on first use. Getters and setters lock m_mutex and read or
 * change that object; most setters call schedule_save, which restarts a single-shot timer, so a
 * burst of changes leads to one save_config run on a worker thread through std::async. The
 * destructor stops the timer, waits for any running save and then writes once more. A file that
 * cannot be read is renamed aside so the defaults do not overwrite it, and each camera's recording
 * settings live in sub-objects keyed by its address and serial number.
 */
#include "shell/data_config.h"

#include "markpen.h"
#include "basekit.h"
#include "shell/input_file.h"
#include "shell/program_files.h"
#include "shell/qml_path.h"
#include "shell/shell_log.h"
#include "shell/system_reason.h"
#include "save_file.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>

namespace {

// Created by instance() and released only by destroy(); has_instance() lets code check for it
// without creating one.
DataConfig* g_instance = nullptr;

// Most entries kept in the browsing history; add_browsing_history drops the oldest past this.
const int kHistoryMax = 5;
// Qt resource path handed to markpen_set_logo when the image logo is switched on.
const char kLogoResource[] = ":/images/logo_kor.png";

// Key of the browsing history array, which save_config copies in from m_history before each write.
const QString kHistoryKey = QStringLiteral("path_browsing_history");
const QString kLanguageKey = QStringLiteral("language_type");
const QString kAddAnaModeKey = QStringLiteral("add_ana_mode");
const QString kLogoKey = QStringLiteral("b_enable_image_logo");
const QString kTemplateSelectedKey = QStringLiteral("report_template_selected");
const QString kDetectRuleKey = QStringLiteral("path_detect_rule");
const QString kClipVideoPathKey = QStringLiteral("str_clip_video_path");
const QString kPreviewPathKey = QStringLiteral("path_preview");
const QString kImageSavePathKey = QStringLiteral("path_save_image");
const QString kVideoSnapPathKey = QStringLiteral("path_snap_path");
const QString kReportSavePathKey = QStringLiteral("path_save_report");
const QString kWarnSavePathKey = QStringLiteral("path_warn_save_path");
const QString kIrvOpenPathKey = QStringLiteral("path_irv_open_path");
const QString kIsothermPathKey = QStringLiteral("path_isotherm");
const QString kAnaPathKey = QStringLiteral("path_ana");
// Notices left for the next start; untold_notices_in salvages these two even from a file that does
// not parse.
const QString kRecoveredKey = QStringLiteral("path_recovered_untold");
const QString kRecoveryLostKey = QStringLiteral("path_recovery_lost_untold");
// Keys numbered in decimal after these.
const QString kTemplatePrefix = QStringLiteral("report_template_");
// Followed by the warning degree in decimal, for example "warning_color_1".
const QString kWarningColorPrefix = QStringLiteral("warning_color_");

// The program's own top-level settings, beside which each camera's
// recording settings are kept under its serial number. A new setting's key
// belongs here.
bool is_setting_key(const QString& key)
{
    // Built once on first call; the prefixes below also match numbered template and warning-colour
    // keys.
    static const QStringList kKeys{kClipVideoPathKey, kPreviewPathKey,  kImageSavePathKey, kVideoSnapPathKey,
                                   kReportSavePathKey, kWarnSavePathKey, kIrvOpenPathKey,  kIsothermPathKey,
                                   kAnaPathKey,        kDetectRuleKey,   kLanguageKey,     kAddAnaModeKey,
                                   kLogoKey,           kTemplateSelectedKey, kHistoryKey,
                                   kRecoveredKey,      kRecoveryLostKey};
    // For example "report_template_2" and "warning_color_1" are setting keys even though neither
    // is in the list.
    return kKeys.contains(key) || key.startsWith(kTemplatePrefix) || key.startsWith(kWarningColorPrefix);
}

// The key of a camera's recording settings: its serial number, or, for a
// serial number that names one of the program's settings or begins with the
// prefix, the prefix and the serial number, so that no camera reaches a
// setting or another camera's settings.
QString camera_key(const QString& sn)
{
    // For example serial "path_ana" maps to "camera: path_ana" and serial "camera: x" to "camera:
    // camera: x", so a camera never reaches a setting key or the prefixed key of another camera.
    static const QString kPrefix = QStringLiteral("camera: ");
    return is_setting_key(sn) || sn.startsWith(kPrefix) ? kPrefix + sn : sn;
}

// A camera window's recording settings: camera_of(address, serial number)
// marks its text.
const QChar kCameraMark(0x1F);

// Resolved pair of settings keys for one camera text, as produced by camera_keys.
struct CameraKeys {
    QString own;        // where the window's settings are written
    QString by_serial;  // read while it has none (empty: none)
};

// Keys of a camera window's settings: "camera: @<address> <serial>", which
// no serial number's key can be (camera_key prefixes none starting with
// "@"), and the key earlier versions kept them under: its serial number, or
// its address when it has none. A bare serial number has only its own.
CameraKeys camera_keys(const QString& camera)
{
    // Only text that opens with the mark and holds a second mark is a window's camera text;
    // anything else is taken as a bare serial number.
    const int second = camera.startsWith(kCameraMark) ? camera.indexOf(kCameraMark, 1) : -1;
    if (second < 0) {
        return {camera_key(camera), QString()};
    }
    // For camera_of("A", "S7"): second is 2, address is "A", sn is "S7", own is "camera: @A S7"
    // and by_serial is "S7"; with an empty serial the fallback is "A", and with both empty there
    // is none.
    const QString address = camera.mid(1, second - 1);
    const QString sn = camera.mid(second + 1);
    const QString earlier = sn.isEmpty() ? address : sn;
    return {QStringLiteral("camera: @") + address + QLatin1Char(' ') + sn,
            earlier.isEmpty() ? QString() : camera_key(earlier)};
}

// Key of user report template n; get_selected_report_template only reads n from 1 to 3.
QString template_key(int n)
{
    return kTemplatePrefix + QString::number(n);
}

// The text after the last "/", else after the last backslash; empty when the
// path has neither.
QString name_after_separator(const QString& path)
{
    // "/" is tried first, so a path with both kinds of separator is cut after its last "/".
    int at = path.lastIndexOf(QLatin1Char('/'));
    if (at < 0) {
        at = path.lastIndexOf(QLatin1Char('\\'));
    }
    return at < 0 ? QString() : path.mid(at + 1);
}

// set_report_template rejects a path without either separator, so a bare name is never stored as a
// template.
bool has_separator(const QString& path)
{
    return path.contains(QLatin1Char('/')) || path.contains(QLatin1Char('\\'));
}

}  // namespace

// Not guarded by a lock: the first call must come before any other thread uses the settings.
DataConfig* DataConfig::instance()
{
    if (g_instance == nullptr) {
        g_instance = new DataConfig();
    }
    return g_instance;
}

// Runs the destructor, which performs the final save; a later instance() call makes and loads a
// fresh object.
void DataConfig::destroy()
{
    delete g_instance;
    g_instance = nullptr;
}

bool DataConfig::has_instance()
{
    return g_instance != nullptr;
}

// Loads before the timer exists, so nothing read at start-up schedules a save.
DataConfig::DataConfig()
{
    load_config();
    // Trailing "/" lets get_selected_report_template append a relative file name directly.
    m_app_path = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    m_save_timer.setSingleShot(true);
    m_save_timer.setInterval(kSaveDelayMs);
    // Timeouts run on the thread that owns this object; save_in_background then moves the writing
    // to a worker.
    connect(&m_save_timer, &QTimer::timeout, this, &DataConfig::save_in_background);
}

DataConfig::~DataConfig()
{
    // Order matters: with the timer stopped no new background save can start, the wait lets a
    // running one finish, and only then does this thread write, so two saves never write the file
    // at once.
    m_save_timer.stop();
    wait_for_background_save();
    save_config();
}

void DataConfig::save_in_background()
{
    // A previous save still running restarts the timer instead of starting a second writer; the
    // change is picked up by the next attempt.
    if (m_background_save.valid() &&
        m_background_save.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        m_save_timer.start();
        return;
    }
    // The future is kept in m_background_save so the destructor and the next call can wait on it.
    m_background_save = std::async(std::launch::async, [this] { return save_config(); });
}

void DataConfig::wait_for_background_save()
{
    if (m_background_save.valid()) {
        m_background_save.wait();
    }
}

void DataConfig::schedule_save()
{
    // Invoked on the timer's own thread: QTimer must be started from the thread it lives in, and
    // the setters may be called from other threads.
    QMetaObject::invokeMethod(&m_save_timer, qOverload<>(&QTimer::start));
}

QString DataConfig::get_app_path() const
{
    return m_app_path;
}

QString DataConfig::settings_folder()
{
    // Static and free of an instance, so run_program can claim the folder before any settings are
    // loaded.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/KorvaneIrReportEU/");
}

QString DataConfig::config_folder() const
{
    return settings_folder();
}

QString DataConfig::get_config_path() const
{
    const QString path = config_folder();
    // Made on demand; a failure is only logged and the path returned anyway, leaving later opens
    // to fail and report.
    if (!QDir(path).exists() && !QDir().mkpath(path)) {
        qCWarning(lcShell, "cannot create the settings folder %s", qPrintable(path));
    }
    return path;
}

QString DataConfig::config_file_path() const
{
    return get_config_path() + QStringLiteral("config/config.json");
}

void DataConfig::load_config()
{
    const QString path = config_file_path();
    QJsonObject settings;
    const QFileInfo info(path);
    // A link whose target is gone makes exists() false but still counts here, so it too is read
    // and, failing that, moved aside.
    if (info.exists() || info.isSymLink()) {
        QString why;
        QByteArray bytes;
        if (!read_settings(path, settings, why, bytes)) {
            // The exit save would replace it with the defaults: the file is
            // kept aside for the user to mend.
            const QString stem =
                path + QStringLiteral(".unreadable-") + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
            // Tries stem, then stem-2 up to stem-99; if stem-99 also exists the file stays where
            // it is and kept is false.
            QString aside = stem;
            for (int n = 2; QFileInfo::exists(aside) && n < 100; ++n) {
                aside = stem + QLatin1Char('-') + QString::number(n);
            }
            // Renamed, never copied: the file may be a pipe.
            const bool kept = !QFileInfo::exists(aside) && QDir().rename(path, aside);
            qCWarning(lcShell, "the settings in %s cannot be read (%s); %s, the defaults apply", qPrintable(path),
                      qPrintable(why), kept ? qPrintable("kept as " + aside) : "it cannot be renamed");
            // What the last run owes the user is told all the same.
            settings = untold_notices_in(bytes);
            if (kept) {
                m_kept_aside = aside;
            }
        }
    }
    // read_key requires m_mutex held, as it may insert into m_settings.
    QMutexLocker lock(&m_mutex);
    m_settings = settings;
    m_history = read_key(kHistoryKey).toArray();
}

bool DataConfig::read_settings(const QString& path, QJsonObject& settings, QString& why, QByteArray& bytes)
{
    QFile file;
    if (!open_input_file(file, path, &why)) {
        return false;
    }
    // Checked before reading so a huge file is rejected without loading it; read_at_most bounds
    // the read again for files that grow meanwhile.
    if (file.size() > kMaxConfigBytes) {
        why = QStringLiteral("larger than %1 bytes").arg(kMaxConfigBytes);
        return false;
    }
    bytes = read_at_most(file, kMaxConfigBytes);
    return parse_settings(bytes, settings, why);
}

QJsonObject DataConfig::untold_notices_in(const QByteArray& bytes)
{
    // Same size bound as parse_settings, so no oversized text reaches the regular expressions.
    if (bytes.size() > kMaxConfigBytes) {
        return QJsonObject();
    }
    // A JSON string, and an array of strings.
    static const QString kString = QStringLiteral(R"("(?:[^"\\]|\\.)*")");
    // Matches the recovered-folder key followed by one JSON string, with escaped characters
    // allowed inside the quotes.
    static const QRegularExpression kRecovered(QStringLiteral(R"("%1"\s*:\s*(%2))").arg(kRecoveredKey, kString));
    // Matches the lost-list key followed by a bracketed list of zero or more strings; a list
    // holding anything else does not match.
    static const QRegularExpression kLost(
        QStringLiteral(R"("%1"\s*:\s*(\[\s*(?:%2\s*,\s*)*(?:%2\s*)?\]))").arg(kRecoveryLostKey, kString));
    const QString text = QString::fromUtf8(bytes);
    QJsonObject notices;
    const QRegularExpressionMatch recovered = kRecovered.match(text);
    if (recovered.hasMatch()) {
        // The captured string is wrapped in brackets so QJsonDocument, which needs an array or
        // object, decodes its escapes; for "\"a\\\\b\"" the array holds the single string a\b.
        const QJsonArray value = QJsonDocument::fromJson("[" + recovered.captured(1).toUtf8() + "]").array();
        if (value.size() == 1 && value.first().isString()) {
            notices.insert(kRecoveredKey, value.first());
        }
    }
    const QRegularExpressionMatch lost = kLost.match(text);
    if (lost.hasMatch()) {
        const QJsonDocument value = QJsonDocument::fromJson(lost.captured(1).toUtf8());
        if (value.isArray()) {
            notices.insert(kRecoveryLostKey, value.array());
        }
    }
    return notices;
}

bool DataConfig::parse_settings(const QByteArray& bytes, QJsonObject& settings, QString& why)
{
    if (bytes.size() > kMaxConfigBytes) {
        why = QStringLiteral("larger than %1 bytes").arg(kMaxConfigBytes);
        return false;
    }
    // An empty document, or one whose top level is an array, both fail here and leave settings
    // unchanged.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // The error's number: its text is a translation, which Qt sets up
        // once and never frees.
        why = document.isNull() ? QStringLiteral("JSON error %1 at byte %2").arg(error.error).arg(error.offset)
                                : QStringLiteral("no settings object");
        return false;
    }
    settings = document.object();
    return true;
}

void DataConfig::tell_unwritable(const QString& folder, const QString& reason)
{
    // exchange makes the signal fire only once per instance, however many later saves fail.
    if (!m_told_unwritable.exchange(true)) {
        emit sig_settings_unwritable(QDir::toNativeSeparators(folder), reason);
    }
}

bool DataConfig::make_config_folder(const QString& folder)
{
    if (QDir(folder).exists() || QDir().mkpath(folder)) {
        return true;
    }
    // Captured at once, before logging can change errno.
    const int error = errno;
    qCWarning(lcShell, "cannot create the configuration folder %s", qPrintable(folder));
    tell_unwritable(folder, system_reason::of_error(error));
    return false;
}

bool DataConfig::check_settings_folder()
{
    const QString folder = config_folder() + QStringLiteral("config");
    if (!make_config_folder(folder)) {
        return false;
    }
    // A throwaway temporary file proves the folder accepts new files; it is removed when probe
    // goes out of scope.
    QTemporaryFile probe(folder + QStringLiteral("/.write-probe-XXXXXX"));
    if (!probe.open()) {
        qCWarning(lcShell, "cannot write into the configuration folder %s: %s", qPrintable(folder),
                  qPrintable(probe.errorString()));
        tell_unwritable(folder, system_reason::worded(probe.errorString()));
        return false;
    }
    return true;
}

bool DataConfig::save_config(const std::function<bool()>& before_commit)
{
    const QString folder = get_config_path() + QStringLiteral("config");
    if (!make_config_folder(folder)) {
        return false;
    }
    QJsonObject settings;
    {
        // A shared copy: the text is made without the lock the GUI thread's
        // getters take.
        QMutexLocker lock(&m_mutex);
        m_settings.insert(kHistoryKey, m_history);
        settings = m_settings;
    }
    const QByteArray bytes = QJsonDocument(settings).toJson(QJsonDocument::Indented);
    const QString path = folder + QStringLiteral("/config.json");
    // SaveFile writes beside the target and replaces it only at commit, so a failed or vetoed save
    // leaves the old config.json untouched.
    vy::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qCWarning(lcShell, "cannot write %s: %s", qPrintable(file.target()), qPrintable(file.errorString()));
        tell_unwritable(folder, system_reason::worded(file.errorString()));
        file.cancelWriting();
        return false;
    }
    // Lets the caller stop the save after the bytes are written but before the file is replaced.
    if (before_commit && !before_commit()) {
        file.cancelWriting();
        return false;
    }
    QString error;
    if (!vy::commit_save_file(file, &error)) {
        qCWarning(lcShell, "cannot replace %s: %s", qPrintable(file.target()), qPrintable(error));
        tell_unwritable(folder, system_reason::worded(error));
        return false;
    }
    return true;
}

QJsonValue DataConfig::read_key(const QString& key) const
{
    // Caller must hold m_mutex: a missing key is inserted as null, which changes m_settings even
    // from a const getter.
    const auto found = m_settings.constFind(key);
    if (found == m_settings.constEnd()) {
        m_settings.insert(key, QJsonValue::Null);
        return QJsonValue::Null;
    }
    return found.value();
}

QString DataConfig::read_string(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return read_key(key).toString();
}

void DataConfig::write_path(const QString& key, const QString& path_or_url)
{
    // QML may pass a file URL; it is turned into a local path before comparing, so the same folder
    // given either way counts as unchanged.
    const QString path = local_path_from_qml(path_or_url);
    {
        QMutexLocker lock(&m_mutex);
        // An unchanged value returns early: no save is scheduled and sig_paths_changed is not
        // emitted.
        if (m_settings.value(key) == QJsonValue(path)) {
            return;
        }
        m_settings.insert(key, path);
    }
    schedule_save();
    emit sig_paths_changed();
}

bool DataConfig::add_browsing_history(const QString& path)
{
    // The save fires later on the timer, so scheduling before the lock is taken still writes the
    // updated list.
    schedule_save();
    QMutexLocker lock(&m_mutex);
    // An existing copy is removed first, so each path appears once; with [a,b,c,d,e], adding c
    // gives [c,a,b,d,e] and adding f gives [f,a,b,c,d] after e is dropped.
    for (int i = 0; i < m_history.size(); ++i) {
        if (m_history.at(i).toString() == path) {
            m_history.removeAt(i);
            break;
        }
    }
    m_history.prepend(path);
    while (m_history.size() > kHistoryMax) {
        m_history.removeLast();
    }
    return true;
}

QJsonArray DataConfig::get_browsing_history() const
{
    QMutexLocker lock(&m_mutex);
    QJsonArray entries;
    for (const QJsonValue& value : m_history) {
        const QString path = value.toString();
        QString trimmed = path;
        // One trailing "/" is cut so a folder shows its own name: "/x/y/" is shown as "y", while a
        // path without "/" is shown whole.
        if (trimmed.endsWith(QLatin1Char('/'))) {
            trimmed.chop(1);
        }
        const int slash = trimmed.lastIndexOf(QLatin1Char('/'));
        QJsonObject entry;
        entry.insert(QStringLiteral("strSettingHistoryPath"), path);
        entry.insert(QStringLiteral("strSettingHistoryName"), slash < 0 ? trimmed : trimmed.mid(slash + 1));
        entries.append(entry);
    }
    return entries;
}

// --- Recording settings per camera --------------------------------------------

QString DataConfig::camera_of(const QString& address, const QString& sn)
{
    // The unit separator cannot be typed into an address or serial number field, so the two parts
    // split back apart in camera_keys.
    return kCameraMark + address + kCameraMark + sn;
}

QJsonValue DataConfig::read_camera_key(const QString& camera, const QString& key) const
{
    const CameraKeys keys = camera_keys(camera);
    QMutexLocker lock(&m_mutex);
    const QJsonValue own = m_settings.value(keys.own);
    // The serial-number entry is read only while the window has no object of its own, so the first
    // write below takes those settings over.
    const QJsonValue settings = own.isObject() || keys.by_serial.isEmpty() ? own : m_settings.value(keys.by_serial);
    return settings.toObject().value(key);
}

void DataConfig::write_camera_key(const QString& camera, const QString& key, const QJsonValue& value)
{
    schedule_save();
    const CameraKeys keys = camera_keys(camera);
    QMutexLocker lock(&m_mutex);
    const QJsonValue own = m_settings.value(keys.own);
    // Starting from the fallback copies the camera's earlier settings into its own entry on first
    // write, not just the one key.
    QJsonObject settings = (own.isObject() || keys.by_serial.isEmpty() ? own : m_settings.value(keys.by_serial))
                               .toObject();
    settings.insert(key, value);
    m_settings.insert(keys.own, settings);
    if (!keys.by_serial.isEmpty()) {
        // Kept under the serial number too: the camera at a new address
        // finds its last settings, and earlier versions read them there.
        QJsonObject shared = m_settings.value(keys.by_serial).toObject();
        shared.insert(key, value);
        m_settings.insert(keys.by_serial, shared);
    }
}

QString DataConfig::get_record_path(const QString& sn) const
{
    // An empty serial number gives the default without touching m_settings.
    return sn.isEmpty() ? QString() : read_camera_key(sn, QStringLiteral("path_save_irv")).toString();
}

QString DataConfig::get_record_file_size(const QString& sn) const
{
    return sn.isEmpty() ? QString() : read_camera_key(sn, QStringLiteral("maximum_file_size")).toString();
}

int DataConfig::get_record_frequency(const QString& sn) const
{
    // The empty-serial default is 1, while a camera with no stored frequency gets 0 from toInt.
    return sn.isEmpty() ? 1 : read_camera_key(sn, QStringLiteral("frequency")).toInt(0);
}

bool DataConfig::get_record_unlimit(const QString& sn) const
{
    return sn.isEmpty() ? false : read_camera_key(sn, QStringLiteral("unlimited_recording_time")).toBool(false);
}

int DataConfig::get_record_duration(const QString& sn) const
{
    if (sn.isEmpty()) {
        return 100;
    }
    const int minutes = read_camera_key(sn, QStringLiteral("recording_duration")).toInt(100);
    // A missing key gives 100 through toInt; a stored 0 or negative value is also replaced by 100.
    return minutes < 1 ? 100 : minutes;
}

bool DataConfig::get_record_stop_mode(const QString& sn) const
{
    return sn.isEmpty() ? false : read_camera_key(sn, QStringLiteral("recording_stop_mode")).toBool(false);
}

int DataConfig::get_record_file_type(const QString& sn) const
{
    return sn.isEmpty() ? 1 : read_camera_key(sn, QStringLiteral("record_file_type")).toInt(0);
}

void DataConfig::set_record_path(const QString& sn, const QString& path)
{
    write_camera_key(sn, QStringLiteral("path_save_irv"), path);
}

void DataConfig::set_record_file_size(const QString& sn, const QString& size)
{
    write_camera_key(sn, QStringLiteral("maximum_file_size"), size);
}

void DataConfig::set_record_frequency(const QString& sn, int frequency)
{
    write_camera_key(sn, QStringLiteral("frequency"), frequency);
}

void DataConfig::set_record_unlimit(const QString& sn, bool unlimited)
{
    write_camera_key(sn, QStringLiteral("unlimited_recording_time"), unlimited);
}

void DataConfig::set_record_duration(const QString& sn, int minutes)
{
    write_camera_key(sn, QStringLiteral("recording_duration"), minutes);
}

void DataConfig::set_record_stop_mode(const QString& sn, bool stop_when_full)
{
    write_camera_key(sn, QStringLiteral("recording_stop_mode"), stop_when_full);
}

void DataConfig::set_record_file_type(const QString& sn, int type)
{
    write_camera_key(sn, QStringLiteral("record_file_type"), type);
}

// --- Single settings ------------------------------------------------------------

QString DataConfig::get_warning_color(int degree) const
{
    const QString stored = read_string(kWarningColorPrefix + QString::number(degree));
    if (!stored.isEmpty()) {
        return stored;
    }
    // QColor::name lowercases, so degree 1 gives "#ff0000" and any other degree "#ff8000".
    return QColor(degree == 1 ? QStringLiteral("#FF0000") : QStringLiteral("#FF8000")).name();
}

void DataConfig::set_warning_color(int degree, const QString& colour)
{
    schedule_save();
    QMutexLocker lock(&m_mutex);
    m_settings.insert(kWarningColorPrefix + QString::number(degree), colour);
}

bool DataConfig::get_enable_image_logo() const
{
    QMutexLocker lock(&m_mutex);
    return read_key(kLogoKey).toBool(true);
}

void DataConfig::set_enable_image_logo(bool enable)
{
    {
        QMutexLocker lock(&m_mutex);
        m_settings.insert(kLogoKey, enable);
    }
    // The logo change is passed to markpen on the calling thread, outside the lock.
    schedule_save();
    if (enable) {
        markpen_set_logo(kLogoResource);
    } else {
        markpen_clear_logo();
    }
}

QString DataConfig::get_detect_rule_path() const
{
    return read_string(kDetectRuleKey);
}

void DataConfig::set_detect_rule_path(const QString& path)
{
    schedule_save();
    QMutexLocker lock(&m_mutex);
    m_settings.insert(kDetectRuleKey, path);
}

void DataConfig::set_add_ana_mode(int mode)
{
    {
        QMutexLocker lock(&m_mutex);
        m_settings.insert(kAddAnaModeKey, mode);
    }
    // Mode 0 switches markpen's analysis mode on; any other value switches it off.
    markpen_set_analysis_mode(mode == 0);
    // Written at once, on the worker.
    save_in_background();
}

int DataConfig::get_add_ana_mode() const
{
    QMutexLocker lock(&m_mutex);
    return read_key(kAddAnaModeKey).toInt(1);
}

bool DataConfig::is_chinese_language() const
{
    // Default 1 when unset, so a fresh configuration answers false.
    const int language = get_language_type();
    return language == 0 || language == 2;
}

QString DataConfig::set_report_template(int n, const QString& path)
{
    const QString local = local_path_from_qml(path);
    // A value without a path separator is refused and an empty name returned, leaving the stored
    // template as it was.
    if (!has_separator(local)) {
        return QString();
    }
    {
        QMutexLocker lock(&m_mutex);
        m_settings.insert(template_key(n), local);
    }
    schedule_save();
    return name_after_separator(local);
}

QString DataConfig::get_report_template_name(int n) const
{
    return name_after_separator(get_report_template_path(n));
}

QString DataConfig::get_report_template_path(int n) const
{
    return read_string(template_key(n));
}

int DataConfig::get_report_template_selected() const
{
    QMutexLocker lock(&m_mutex);
    return read_key(kTemplateSelectedKey).toInt(0);
}

bool DataConfig::set_report_template_selected(int selected)
{
    schedule_save();
    QMutexLocker lock(&m_mutex);
    m_settings.insert(kTemplateSelectedKey, selected);
    return true;
}

QString DataConfig::take_config_kept_aside()
{
    QString aside;
    // swap empties m_kept_aside, so the set-aside file is reported only once per run.
    aside.swap(m_kept_aside);
    return aside;
}

void DataConfig::set_recovered_folder(const QString& folder)
{
    schedule_save();
    QMutexLocker lock(&m_mutex);
    m_settings.insert(kRecoveredKey, folder);
}

QString DataConfig::take_recovered_folder()
{
    QMutexLocker lock(&m_mutex);
    // take removes the key, so the notice is given once; the removal is saved only when there was
    // something to remove.
    const QString folder = m_settings.take(kRecoveredKey).toString();
    if (!folder.isEmpty()) {
        schedule_save();
    }
    return folder;
}

void DataConfig::add_recovery_lost(const QString& original)
{
    schedule_save();
    QMutexLocker lock(&m_mutex);
    QJsonArray lost = m_settings.value(kRecoveryLostKey).toArray();
    // Duplicates are skipped, so a file lost twice is listed once.
    if (!lost.contains(original)) {
        lost.append(original);
    }
    m_settings.insert(kRecoveryLostKey, lost);
}

QStringList DataConfig::take_recovery_lost()
{
    QMutexLocker lock(&m_mutex);
    QStringList lost;
    // Entries that are not strings or are empty are dropped, which matters for lists salvaged by
    // untold_notices_in.
    for (const QJsonValue& value : m_settings.take(kRecoveryLostKey).toArray()) {
        if (value.isString() && !value.toString().isEmpty()) {
            lost << value.toString();
        }
    }
    if (!lost.isEmpty()) {
        schedule_save();
    }
    return lost;
}

QString DataConfig::get_selected_report_template(bool visible_light) const
{
    const int selected = get_report_template_selected();
    // Selections 1 to 3 are user templates, even when unset and empty; any other value picks the
    // bundled template for the language and light type.
    if (selected >= 1 && selected <= 3) {
        return get_report_template_path(selected);
    }
    return m_app_path + program_files::report_template(get_language_type(), visible_light);
}

// --- Properties -------------------------------------------------------------------

#define PYRAVUE_CONFIG_PATH(getter, setter, key)                  \
    QString DataConfig::getter() const                             \
    {                                                              \
        return read_string(key);                                   \
    }                                                              \
    void DataConfig::setter(const QString& path)                   \
    {                                                              \
        write_path(key, path);                                     \
    }

// Each line defines a getter reading the key as a string and a setter going through write_path, so
// these paths are converted from URLs, skip unchanged values and emit sig_paths_changed.
PYRAVUE_CONFIG_PATH(get_clip_video_path, set_clip_video_path, kClipVideoPathKey)
PYRAVUE_CONFIG_PATH(get_preview_path, set_preview_path, kPreviewPathKey)
PYRAVUE_CONFIG_PATH(get_image_save_path, set_image_save_path, kImageSavePathKey)
PYRAVUE_CONFIG_PATH(get_video_snap_path, set_video_snap_path, kVideoSnapPathKey)
PYRAVUE_CONFIG_PATH(get_report_save_path, set_report_save_path, kReportSavePathKey)
PYRAVUE_CONFIG_PATH(get_warn_save_path, set_warn_save_path, kWarnSavePathKey)
PYRAVUE_CONFIG_PATH(get_irv_open_path, set_irv_open_path, kIrvOpenPathKey)
PYRAVUE_CONFIG_PATH(get_isotherm_path, set_isotherm_path, kIsothermPathKey)
PYRAVUE_CONFIG_PATH(get_ana_path, set_ana_path, kAnaPathKey)

#undef PYRAVUE_CONFIG_PATH

int DataConfig::get_language_type() const
{
    QMutexLocker lock(&m_mutex);
    return read_key(kLanguageKey).toInt(1);
}

void DataConfig::set_language_type(int language)
{
    {
        QMutexLocker lock(&m_mutex);
        m_settings.insert(kLanguageKey, language);
    }
    // Saved through the timer, but the language signal is emitted at once.
    schedule_save();
    emit sig_change_language();
}

int DataConfig::get_sys_ver() const
{
    const int major = QOperatingSystemVersion::current().majorVersion();
    // A major version of 0 or less, when the system cannot be identified, is reported as 6.
    return major > 0 ? major : 6;
}
