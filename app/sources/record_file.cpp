#include "sources/record_file.h"

#include "markpen.h"
#include "shell/file_name_component.h"
#include "sources/avi_writer.h"
#include "sources/record_claim.h"
#include "sources/record_settings.h"
#include "sources/record_split.h"
#include "thermframe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

namespace {

// What closing adds to a frame recording: the index record's head, counts
// and check sum and the end record, and an index entry per frame.
constexpr int64_t kIrvCloseBytes = 40;
constexpr int64_t kIrvIndexEntryBytes = 16;
// The AVI index: its chunk head and an entry per frame.
constexpr int64_t kAviIndexHeadBytes = 8;
constexpr int64_t kAviIndexEntryBytes = 16;
constexpr int kEncodeRetries = 100;
constexpr int kEncodeRetryMs = 2;
constexpr int kMaxFilesPerSecond = 1000;
constexpr int kFolderRemakes = 3;

// The files every recorder of the program has open, by identity.
QMutex g_open_mutex;
QSet<QString> g_open_files;

}  // namespace

QString RecordFile::identity(const QString& path)
{
    if (path.isEmpty()) {
        return QString();
    }
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) {
        return canonical;
    }
    // Not made yet: the folder it goes into names it.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
}

bool RecordFile::is_open(const QString& file)
{
    const QString path = identity(file);
    QMutexLocker lock(&g_open_mutex);
    return g_open_files.contains(path);
}

QStringList RecordFile::open_files()
{
    QMutexLocker lock(&g_open_mutex);
    return g_open_files.values();
}

void RecordFile::set_open(const QString& file)
{
    QMutexLocker lock(&g_open_mutex);
    g_open_files.remove(m_open_file);
    m_open_file = identity(file);
    if (!m_open_file.isEmpty()) {
        g_open_files.insert(m_open_file);
    }
}

RecordFile::~RecordFile()
{
    stop_record();
    end();
}

QString RecordFile::extension(int type)
{
    switch (type) {
    case RecordSettings::H264:
        return QStringLiteral(".h264");
    case RecordSettings::Avi:
        return QStringLiteral(".avi");
    default:
        return QStringLiteral(".irv");
    }
}

QString RecordFile::day_folder(const QString& folder, const QDateTime& at)
{
    // A backslash is a character of the folder's name, not a separator.
    return QDir(folder).filePath(at.toString(QStringLiteral("yyyyMMdd")));
}

record_claim::Claim RecordFile::make_file_name(const QString& folder, const QString& sn, int type,
                                               const QDateTime& at)
{
    const QString path = day_folder(folder, at);
    // No folder is no place to record in (not the working directory).
    if (folder.isEmpty() || !QDir().mkpath(path)) {
        qCWarning(lc_source) << "recording folder not made:" << path;
        return {};
    }
    // Files opened within one second (a quick roll-over, a restarted run)
    // get "-2", "-3"... so that none replaces another.
    // The serial number is the camera's: it becomes one safe name component.
    const QString stem = path + QLatin1Char('/') + file_name_component::from_outside(sn) + QLatin1Char('-') + at.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const QString ext = extension(type);
    // A name is taken by making its file, so that two recorders of any copy
    // of the program never get one name.
    // Nor is the name of a recording gone given again: the order book keeps
    // the names of the newest recordings after their files went.
    const record_claim::OrderBook used = record_claim::read_book(folder);
    QString name = stem + ext;
    record_claim::Claim claim;
    for (int n = 2, remade = 0;;) {
        if (record_claim::order_in(used, folder, name) < 0) {
            claim = record_claim::Claim::take(name);
            if (claim.valid()) {
                break;
            }
            // A clean-up removed the emptied day folder before the file was made.
            if (errno == ENOENT && ++remade < kFolderRemakes && QDir().mkpath(path)) {
                continue;
            }
        } else {
            errno = EEXIST;
        }
        // Taken by anything, a link to nothing too: the next name.
        if (n > kMaxFilesPerSecond || errno != EEXIST) {
            qCWarning(lc_source) << "recording file name not taken:" << name;
            return {};
        }
        name = stem + QLatin1Char('-') + QString::number(n++) + ext;
    }
    // Numbered as it begins: the clean-up's order whatever the clocks do.
    if (record_claim::number(folder, name) < 0) {
        qCInfo(lc_source) << "recording not numbered, ordered by its name:" << name;
    }
    return claim;
}

bool RecordFile::read_picture_size(int* width, int* height)
{
    uint16_t w = 0;
    uint16_t h = 0;
    if (m_frame == nullptr || !thermframe_get_show_resolution(m_frame, w, h) || w == 0 || h == 0) {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

bool RecordFile::begin(void* frame_doc, void* paint, int type, double fps)
{
    m_frame = frame_doc;
    m_paint = paint;
    m_type = type;
    m_largest_frame = 0;
    read_picture_size(&m_width, &m_height);
    if (m_type == RecordSettings::H264) {
        // A stream's size and rate are fixed: a change starts the encoder anew.
        m_h264.deinit();
        return m_h264.init(m_width, m_height, std::max(1, int(std::lround(fps))));
    }
    return true;
}

bool RecordFile::header_changed()
{
    int width = 0;
    int height = 0;
    if (read_picture_size(&width, &height) && (width != m_width || height != m_height)) {
        return true;
    }
    bool fits = true;
    return m_record != nullptr && thermframe_record_fits(m_frame, m_record, fits) && !fits;
}

void RecordFile::set_rate(double fps)
{
    if (m_avi != nullptr) {
        avi_set_video(m_avi, m_width, -m_height, fps, nullptr);
    }
}

void RecordFile::set_fault(Fault fault, int error)
{
    m_fault = fault;
    m_fault_error = fault == Fault::Disk && error == 0 ? EIO : error;
    static const char* const kNames[] = {"none", "no picture", "picture the file's header does not state", "encoder behind",
                                         "write failed"};
    const char* name = kNames[int(fault)];
    if (m_faults.failed("frame", name)) {
        qCWarning(lc_source).noquote() << "recording frame not recorded:" << name << m_path
                                       << (fault == Fault::Disk ? QString::fromLocal8Bit(std::strerror(m_fault_error))
                                                                : QString());
    }
}

bool RecordFile::start_record(record_claim::Claim claim, double fps)
{
    if (!claim.valid()) {
        return false;
    }
    const QString file = claim.path();
    set_open(file);
    m_path = file;
    m_frames = 0;
    if (!open_writer(file, fps)) {
        // What a writer left of a file it could not open is no recording.
        claim.discard();
        set_open(QString());
        m_path.clear();
        return false;
    }
    m_claim = std::move(claim);
    return true;
}

bool RecordFile::open_writer(const QString& file, double fps)
{
    if (m_type == RecordSettings::H264) {
        m_h264_open = m_h264.open_file(file);
        return m_h264_open;
    }
    if (m_type == RecordSettings::Avi) {
        m_avi = avi_open_output_file(file);
        if (m_avi == nullptr) {
            qCWarning(lc_source) << "AVI file not opened:" << file << "error" << avi_error();
            return false;
        }
        // A negative height: the rendered rows come top row first.
        avi_set_video(m_avi, m_width, -m_height, fps, nullptr);
        return true;
    }
    std::wstring wide = file.toStdWString();
    if (!thermframe_start_record_w(m_frame, wide, m_record) || m_record == nullptr) {
        m_record = nullptr;
        qCWarning(lc_source) << " failed thermframe_start_record" << file;
        return false;
    }
    return true;
}

bool RecordFile::record_one_frame()
{
    const int64_t before = closed_bytes();
    m_fault = Fault::None;
    m_fault_error = 0;
    if (!write_frame()) {
        return false;
    }
    int unlogged = 0;
    if (m_faults.succeeded("frame", &unlogged)) {
        qCInfo(lc_source) << "recording frames recorded again;" << unlogged << "more were not";
    }
    ++m_frames;
    // A file's first frame of a frame recording carries the temperature
    // table too: the largest growth bounds the next frame.
    m_largest_frame = std::max(m_largest_frame, closed_bytes() - before);
    return true;
}

bool RecordFile::write_frame()
{
    if (m_type == RecordSettings::H264 || m_type == RecordSettings::Avi) {
        unsigned int length = 0;
        if (!markpen_get_org_bits(m_paint, nullptr, length) || length == 0) {
            set_fault(Fault::NoPicture);
            return false;
        }
        // The picture changed size since the file was begun: not for it.
        if (int64_t(length) != int64_t(m_width) * m_height * 4) {
            set_fault(Fault::WrongSize);
            return false;
        }
        if (m_buffer.size() < length) {
            m_buffer.resize(length);
        }
        if (!markpen_get_org_bits(m_paint, m_buffer.data(), length)) {
            set_fault(Fault::NoPicture);
            return false;
        }
        if (m_type == RecordSettings::H264) {
            if (!m_h264_open) {
                set_fault(Fault::Disk, EBADF);
                return false;
            }
            if (!encode_h264(length)) {
                set_fault(Fault::EncoderBehind);
                return false;
            }
            // The disk refuses a packet after the frame was taken.
            const int error = m_h264.write_error();
            if (error != 0) {
                set_fault(Fault::Disk, error);
                return false;
            }
            return true;
        }
        errno = 0;
        if (m_avi == nullptr) {
            set_fault(Fault::Disk, EBADF);
            return false;
        }
        if (avi_write_frame(m_avi, m_buffer.data(), length) != 0) {
            const int error = errno;
            set_fault(avi_error() == AVI_ERR_FRAME_SIZE ? Fault::WrongSize : Fault::Disk, error);
            return false;
        }
        return true;
    }
    errno = 0;
    if (m_record == nullptr || !thermframe_record_one_frame(m_frame, m_record, 0, nullptr)) {
        const int error = m_record == nullptr ? EBADF : errno;
        // The frame document changed under the recording.
        set_fault(header_changed() ? Fault::WrongSize : Fault::Disk, error);
        return false;
    }
    return true;
}

bool RecordFile::encode_h264(unsigned int length)
{
    // A full encoder queue is waited out briefly: a dropped frame would
    // make the stream play faster than it was recorded.
    for (int i = 0; i < kEncodeRetries; ++i) {
        if (m_h264.encode(m_buffer.data(), int(length))) {
            return true;
        }
        QThread::msleep(kEncodeRetryMs);
    }
    return false;
}

int64_t RecordFile::closed_bytes()
{
    if (m_type == RecordSettings::H264) {
        return m_h264.file_size_bound();
    }
    if (m_type == RecordSettings::Avi) {
        return m_avi == nullptr ? 0
                                : avi_bytes_written(m_avi) + kAviIndexHeadBytes + kAviIndexEntryBytes * m_frames;
    }
    uint32_t length = 0;
    if (m_record == nullptr || !thermframe_get_record_file_length(m_frame, m_record, length)) {
        return 0;
    }
    return int64_t(length) + kIrvCloseBytes + kIrvIndexEntryBytes * m_frames;
}

int64_t RecordFile::frame_bytes_bound()
{
    // The encoder writes a frame's packet later: its bound comes from the
    // packets written so far.
    return m_type == RecordSettings::H264 ? m_h264.frame_bytes_bound() : m_largest_frame;
}

bool RecordFile::is_file_full(int64_t limit_bytes)
{
    // The AVI writer refuses frames past its own limit: roll over before.
    const int64_t limit = m_type == RecordSettings::Avi ? std::min(limit_bytes, kAviMaxBytes) : limit_bytes;
    return record_split::switch_before(closed_bytes(), frame_bytes_bound(), m_frames, limit);
}

bool RecordFile::stop_record()
{
    bool closed = true;
    if (m_type == RecordSettings::H264) {
        if (m_h264_open) {
            closed = m_h264.close_file();
            m_h264_open = false;
        }
    } else if (m_type == RecordSettings::Avi) {
        if (m_avi != nullptr) {
            closed = avi_close_output_file(m_avi) == 0;
            m_avi = nullptr;
        }
    } else if (m_record != nullptr) {
        closed = thermframe_stop_record(m_frame, m_record, 0, nullptr);
        m_record = nullptr;
    }
    m_close_failed = !closed;
    const QString path = std::exchange(m_path, QString());
    if (path.isEmpty() || m_frames > 0) {
        m_claim.release();
        set_open(QString());
        return true;
    }
    qCInfo(lc_source) << "recording holds no frame, removed:" << path;
    m_claim.discard();
    set_open(QString());
    return false;
}

void RecordFile::end()
{
    m_h264.deinit();
}
