/*
 * Answers the QML's questions about picture and recording files, analysis objects and network
 * cameras, and hands results back as JSON or plain values. One picture object and one recording
 * object are made at the first file question and reused: each question loads the file into one of
 * them. The fields read from its frame document and from the file system then go into a JSON
 * object that starts with every key set to an empty string. Analysis objects reach the QML only as
 * integer ids of a static handle table that get_ir_anas fills. The picture and recording source
 * tables are only read here. Camera connections run on ThreadNetConnect children, and the
 * destructor hands any still running to device_teardowns.
 */
#include "browse/model_ir_info.h"

#include "browse/browse_log.h"
#include "picfold.h"
#include "reelplay.h"
#include "shell/data_size_text.h"
#include "shell/input_file.h"
#include "sources/camera_streams.h"
#include "sources/device_teardowns.h"
#include "sources/thread_net_connect.h"
#include "thermframe.h"
#include "wirereel.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTextCodec>

#include <cstring>

namespace {

const char* const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

// Lens texts are stored as GB18030 bytes in fixed 16-byte fields, not
// always terminated.
QString gb18030_field(const char* bytes, int capacity)
{
    // qstrnlen stops at the capacity, so a full field with no zero byte is read as exactly its 16
    // bytes and never past it; without a GB18030 codec the bytes are read as Latin-1.
    const int length = int(qstrnlen(bytes, uint(capacity)));
    QTextCodec* codec = QTextCodec::codecForName("GB18030");
    return codec != nullptr ? codec->toUnicode(bytes, length) : QString::fromLatin1(bytes, length);
}

QString time_text(uint32_t seconds)
{
    // fromSecsSinceEpoch reads the value as Unix seconds and gives local time.
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QString::fromLatin1(kTimeFormat));
}

}  // namespace

ModelIRInfo::ModelIRInfo(QObject* parent)
    : QObject(parent)
{
}

void* ModelIRInfo::picture()
{
    void* doc = nullptr;
    // The short circuit makes the picture only on the first call; later calls return the existing
    // object untouched. Image processing is turned off on its IR document only when both the init
    // and the data lookup succeed.
    if (m_picture == nullptr && picfold_init(m_picture) && picfold_get_ir_data(m_picture, doc)) {
        thermframe_enable_image_process(doc, false);
    }
    return m_picture;
}

void* ModelIRInfo::recording()
{
    void* doc = nullptr;
    if (m_recording == nullptr && reelplay_init(m_recording) && reelplay_get_ir_data(m_recording, doc)) {
        thermframe_enable_image_process(doc, false);
    }
    return m_recording;
}

ModelIRInfo::~ModelIRInfo()
{
    // A connection still under way ends within its requests' waits, off
    // this thread; a stream whose id the QML never received is let go.
    for (ThreadNetConnect* thread : findChildren<ThreadNetConnect*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Unhooking first keeps the finished handler, which captures this and deletes the thread,
        // from running against a destroyed model.
        disconnect(thread, nullptr, this, nullptr);
        // Without a parent, QObject's child deletion no longer destroys the thread while it runs.
        thread->setParent(nullptr);
        device_teardowns::hand_over([thread] {
            thread->wait();
            // No sig_net_device_connected will come for this thread, so no window takes its
            // stream; the job takes it from camera_streams and releases it.
            void* stream = camera_streams().take(thread->camera_id());
            if (stream != nullptr) {
                wirereel_uninit(&stream);
            }
            delete thread;
        });
    }
    if (m_picture != nullptr) {
        picfold_uninit(m_picture);
    }
    if (m_recording != nullptr) {
        reelplay_uninit(m_recording);
    }
}

HandleTable<void>& ModelIRInfo::ana_table()
{
    // A function-local static shared by every ModelIRInfo, so an id from one model is valid in
    // another.
    static HandleTable<void> s_table;
    return s_table;
}

HandleTable<void>& ModelIRInfo::picture_source_table()
{
    static HandleTable<void> s_table;
    return s_table;
}

HandleTable<void>& ModelIRInfo::recording_source_table()
{
    static HandleTable<void> s_table;
    return s_table;
}

QString ModelIRInfo::size_text(qint64 bytes)
{
    return data_size_text::one_decimal(bytes);
}

QString ModelIRInfo::len_type_to_text(int type)
{
    // Types up to 100 are shown as degrees, so 25 gives "25°"; above 100 only 200 has a text, and
    // any other type gives an empty string.
    if (type > 100) {
        return type == 200 ? QStringLiteral("micro") : QString();
    }
    return QString::number(type) + QChar(0x00B0);
}

QString ModelIRInfo::lens_text(const tagLenInfo& lens)
{
    const QString description = gb18030_field(lens.description, int(sizeof(lens.description)));
    // A description whose first byte is zero reads as empty and falls back to the type text.
    return description.isEmpty() ? len_type_to_text(lens.len_type) : description;
}

QString ModelIRInfo::get_ana_alias(int ana)
{
    void* object = ana_table().get(ana);
    std::string alias;
    if (object == nullptr || !thermframe_ana_get_alias(object, alias)) {
        return QString();
    }
    return QString::fromStdString(alias);
}

float ModelIRInfo::get_ana_max_temp(int ana)
{
    void* object = ana_table().get(ana);
    uint16_t x = 0, y = 0, ad = 0;
    float t = 0;
    // -999.0f stands for an unknown id or a failed query; the position and raw value are
    // discarded.
    return (object != nullptr && thermframe_ana_get_max_temp(object, x, y, ad, t)) ? t : -999.0f;
}

float ModelIRInfo::get_ana_min_temp(int ana)
{
    void* object = ana_table().get(ana);
    uint16_t x = 0, y = 0, ad = 0;
    float t = 0;
    return (object != nullptr && thermframe_ana_get_min_temp(object, x, y, ad, t)) ? t : -999.0f;
}

QJsonArray ModelIRInfo::get_ir_anas(int source, int kind)
{
    void* doc = nullptr;
    if (kind == 1) {
        void* picture = picture_source_table().get(source);
        if (picture == nullptr || !picfold_get_ir_data(picture, doc)) {
            return {};
        }
    } else if (kind == 2) {
        void* recording = recording_source_table().get(source);
        if (recording == nullptr || !reelplay_get_ir_data(recording, doc)) {
            return {};
        }
    } else {
        return {};
    }
    // Each object is registered in ana_table, so the ids in the result are the ones get_ana_alias
    // and the temperature getters accept.
    return ana_entries(doc, [](void* ana) { return ana_table().add(ana); });
}

QJsonArray ModelIRInfo::ana_entries(void* doc, const std::function<int(void*)>& id_of)
{
    QJsonArray result;
    // The whole picture always comes first, under id 0 and type -1, even when the document has no
    // objects.
    result.append(QJsonObject{{"n_ana_id", 0}, {"n_ana_type", -1}, {"s_ana_name", tr("FullScreen")}});
    for (int type : {0, 10, 20, 30, 40, 50}) {
        int32_t count = 0;
        // A type whose count cannot be read is skipped, and so is an object that cannot be fetched
        // or is null; an alias that fails leaves the name empty.
        if (!thermframe_get_anas_count(doc, AnaType(type), count)) {
            continue;
        }
        for (int32_t i = 0; i < count; ++i) {
            void* ana = nullptr;
            if (!thermframe_get_ana(doc, AnaType(type), i, ana) || ana == nullptr) {
                continue;
            }
            std::string alias;
            thermframe_ana_get_alias(ana, alias);
            result.append(QJsonObject{{"n_ana_id", id_of(ana)},
                                      {"n_ana_type", type},
                                      {"s_ana_name", QString::fromStdString(alias)}});
        }
    }
    return result;
}

void ModelIRInfo::add_file_fields(const QString& path, QJsonObject& info) const
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        return;
    }
    // Many Linux file systems record no creation time; the modification
    // time stands in for it.
    QDateTime created = file.birthTime();
    if (!created.isValid()) {
        created = file.lastModified();
    }
    info.insert("strSize", size_text(file.size()));
    info.insert("strSettingCreateTime", created.toString(QString::fromLatin1(kTimeFormat)));
    info.insert("strSettingChangeTime", file.lastModified().toString(QString::fromLatin1(kTimeFormat)));
}

bool ModelIRInfo::device_text(void* doc, QString& text)
{
    std::string first, second, third;
    if (!thermframe_get_mac_info(doc, first, second, third)) {
        return false;
    }
    // The parts are joined first, third, second: "A", "B", "C" give "A-C-B".
    text = QString::fromStdString(first + "-" + third + "-" + second);
    return true;
}

void ModelIRInfo::add_frame_fields(void* doc, QJsonObject& info) const
{
    QString device;
    if (device_text(doc, device)) {
        info.insert("strSettingMac", device);
    }
    uint16_t width = 0, height = 0;
    if (thermframe_get_show_resolution(doc, width, height)) {
        info.insert("strSettingResolution", QString::asprintf("%d x %d", width, height));
    }
    tagLenInfo lens;
    // Zeroed so that any field the call leaves unwritten reads as empty.
    std::memset(&lens, 0, sizeof(lens));
    if (thermframe_get_cur_len_range_info(doc, &lens)) {
        info.insert("strSettingLenType", lens_text(lens));
        info.insert("strSettingLenSN",
                    QString::fromUtf8(lens.serial, int(qstrnlen(lens.serial, sizeof(lens.serial)))));
    }
}

QJsonObject ModelIRInfo::get_ir_image_info(const QString& path)
{
    QJsonObject info;
    for (const char* key : {"strSize", "strSettingResolution", "strSettingChangeTime", "strSettingCreateTime",
                            "strSettingSnapTime", "strSettingMac", "strSettingLenType", "strSettingLenSN"}) {
        // Every key is present from the start, so the QML sees the same shape whichever step
        // fails.
        info.insert(key, QString());
    }
    void* doc = nullptr;
    // ir holds only when the picture exists, the file loads and it has IR data; nFileType is then
    // 1, otherwise 0.
    const bool ir = picture() != nullptr && picfold_load_file_w(m_picture, path.toStdWString(), true) &&
                    picfold_get_ir_data(m_picture, doc);
    info.insert("nFileType", ir ? 1 : 0);
    if (ir) {
        std::string stored;
        if (picfold_get_storage_time(m_picture, stored)) {
            // A stored text that does not match the format gives an invalid date, whose text is
            // empty, so the field stays empty.
            const QDateTime snap = QDateTime::fromString(QString::fromStdString(stored), "yyyyMMddhhmmss");
            info.insert("strSettingSnapTime", snap.toString("yyyy-MM-dd hh:mm:ss"));
        }
        add_frame_fields(doc, info);
    }
    // File fields come after the frame fields. For a plain picture, the header size read below
    // then fills the resolution that was left empty.
    add_file_fields(path, info);
    if (!ir) {
        // Only the header is read: a plain picture's size needs no decoding.
        QFile file;
        const QSize size = open_input_file(file, path) ? QImageReader(&file).size() : QSize();
        if (size.isValid()) {
            info.insert("strSettingResolution", QString::asprintf("%d x %d", size.width(), size.height()));
        }
    }
    return info;
}

QJsonObject ModelIRInfo::get_ir_video_info(const QString& path)
{
    QJsonObject info;
    for (const char* key : {"strSize", "strSettingStartTime", "strSettingEndTime", "strSettingResolution",
                            "strSettingMac", "strSettingLenType", "strSettingLenSN", "strSettingCreateTime",
                            "strSettingChangeTime"}) {
        info.insert(key, QString());
    }
    const bool loaded = recording() != nullptr && reelplay_load_file_w(m_recording, path.toStdWString());
    // A recording that fails to load is marked -1, not 0 as with pictures.
    info.insert("nFileType", loaded ? 2 : -1);
    if (loaded) {
        // The first three frames are tried in turn, stopping at the first that seeks; the IR
        // document is read even when none did.
        for (uint32_t frame = 0; frame < 3; ++frame) {
            if (reelplay_seek_frame(m_recording, frame)) {
                break;
            }
        }
        void* doc = nullptr;
        if (reelplay_get_ir_data(m_recording, doc)) {
            add_frame_fields(doc, info);
        }
        tagTimeVal start{0, 0};
        tagTimeVal end{0, 0};
        if (reelplay_get_start_time(m_recording, start)) {
            // Only the sec member is shown; any finer part is dropped.
            info.insert("strSettingStartTime", time_text(start.sec));
        }
        if (reelplay_get_end_time(m_recording, end)) {
            info.insert("strSettingEndTime", time_text(end.sec));
        }
    }
    add_file_fields(path, info);
    return info;
}

int ModelIRInfo::connect_net_device(const QString& address)
{
    // Request numbers start at 1 and rise with each call. The handler captures the number, so the
    // signal names the same request the call returned.
    const int request = ++m_last_request;
    auto* thread = new ThreadNetConnect(address, this);
    connect(thread, &ThreadNetConnect::finished, this, [this, thread, request] {
        // The camera id is read before the thread is deleted; 0 reaches the QML when the
        // connection gave no stream.
        const int camera_id = thread->camera_id();
        delete thread;
        emit sig_net_device_connected(request, camera_id);
    });
    thread->start();
    return request;
}

bool ModelIRInfo::release_net_device(int id)
{
    return release_camera_stream(id);
}

QString ModelIRInfo::get_warning_color(int level)
{
    // Level 1 is red and every other level orange; name() gives the lowercase "#rrggbb" form.
    return QColor(level == 1 ? QStringLiteral("#FF0000") : QStringLiteral("#FF8000")).name();
}

void ModelIRInfo::set_warning_color(int level, const QString& colour)
{
    // The QML keeps warning colours in its configuration.
    Q_UNUSED(level);
    Q_UNUSED(colour);
}
