#include "sources/h264_file_writer.h"

#include "clipenc.h"

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cstring>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

namespace {

// Key frames only where a file opens: the rest are predicted pictures.
constexpr int32_t kKeySeconds = 0;
constexpr int32_t kBitRate = 3584000;

}  // namespace

H264FileWriter::~H264FileWriter()
{
    close_file();
    deinit();
}

bool H264FileWriter::init(int width, int height, int fps)
{
    QMutexLocker lock(&m_mutex);
    if (m_handle != nullptr) {
        qCWarning(lc_source) << "H.264 encoder already running";
        return false;
    }
    m_closing.store(false);
    m_delivered = 0;
    m_largest_packet = 0;
    // An I420 picture: no packet of a frame is larger in practice.
    m_picture_bytes = int64_t(width) * height * 3 / 2;
    m_frame_length = int64_t(width) * height * 4;
    const VyVideoEncodeParam param{width, height, 0, kKeySeconds, kBitRate, 0, fps, 0};
    if (!vy_video_encode_init(&m_handle, &H264FileWriter::on_packet, param, &H264FileWriter::on_log, this) ||
        m_handle == nullptr) {
        qCWarning(lc_source) << "H.264 encoder did not start:" << width << "x" << height << "at" << fps << "fps";
        m_handle = nullptr;
        return false;
    }
    return true;
}

bool H264FileWriter::encode(const unsigned char* bytes, int length)
{
    // Never waits for the encoder: the packet callback, which takes this
    // mutex, runs on the encoder's own thread.
    QMutexLocker lock(&m_mutex);
    if (m_handle == nullptr || length != m_frame_length || !vy_video_encode_data(m_handle, bytes, length)) {
        return false;
    }
    ++m_frames;
    return true;
}

void H264FileWriter::on_packet(const unsigned char* data, int size, int /*flags*/, void* user)
{
    auto* writer = static_cast<H264FileWriter*>(user);
    if (writer == nullptr || writer->m_closing.load()) {
        return;
    }
    QMutexLocker lock(&writer->m_mutex);
    ++writer->m_delivered;
    // After a refused packet the stream is broken: the rest of the file's
    // packets are dropped.
    if (writer->m_file != nullptr && size > 0 && writer->m_write_error == 0) {
        ++writer->m_packets;
        writer->m_largest_packet = std::max(writer->m_largest_packet, int64_t(size));
        errno = 0;
        if (std::fwrite(data, 1, std::size_t(size), writer->m_file) != std::size_t(size) ||
            std::fflush(writer->m_file) != 0) {
            writer->m_write_error = errno != 0 ? errno : EIO;
            qCWarning(lc_source) << "H.264 packet not written:" << size << "bytes:" << std::strerror(writer->m_write_error);
        } else {
            writer->m_file_bytes += size;
        }
    }
}

void H264FileWriter::on_log(int /*level*/, const char* text)
{
    qCInfo(lc_source).noquote() << " --- VideoRecord::on_calback_log --- " << QString::fromLocal8Bit(text);
}

bool H264FileWriter::open_file(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (m_file == nullptr) {
        qCWarning(lc_source) << "H.264 file not opened:" << path;
        return false;
    }
    m_packets = 0;
    m_file_bytes = 0;
    m_write_error = 0;
    if (m_handle != nullptr) {
        vy_video_encode_force_key_frame(m_handle);
    }
    return true;
}

bool H264FileWriter::close_file()
{
    void* handle = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        handle = m_handle;
    }
    // The frames queued for this file reach it before it closes; the flush
    // runs without the mutex, which the packet callback takes.
    if (handle != nullptr) {
        vy_video_encode_flush(handle);
    }
    QMutexLocker lock(&m_mutex);
    bool ok = true;
    if (m_file != nullptr) {
        // A packet the disk refused leaves the stream broken.
        ok = m_write_error == 0 && std::ferror(m_file) == 0;
        ok = std::fclose(m_file) == 0 && ok;
        if (m_write_error != 0) {
            errno = m_write_error;
        }
        m_file = nullptr;
        qCInfo(lc_source) << "-----------stop_record " << m_frames << " -- " << m_packets;
    }
    return ok;
}

int64_t H264FileWriter::file_size()
{
    QMutexLocker lock(&m_mutex);
    if (m_file == nullptr) {
        return 0;
    }
    std::fflush(m_file);
    const long at = std::ftell(m_file);
    return at < 0 ? 0 : int64_t(at);
}

bool H264FileWriter::deinit()
{
    void* handle = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        if (m_handle == nullptr) {
            return true;
        }
        m_closing.store(true);
        handle = m_handle;
        m_handle = nullptr;
        m_frames = 0;
        m_packets = 0;
    }
    // Deinit waits for a packet callback in progress, which may be waiting
    // for the mutex: it runs with the mutex free.
    vy_video_encode_deinit(&handle);
    return true;
}

int H264FileWriter::write_error()
{
    QMutexLocker lock(&m_mutex);
    return m_write_error;
}

int64_t H264FileWriter::frame_bytes_bound()
{
    QMutexLocker lock(&m_mutex);
    return m_largest_packet > 0 ? m_largest_packet : m_picture_bytes;
}

int64_t H264FileWriter::file_size_bound()
{
    const int64_t frame = frame_bytes_bound();
    QMutexLocker lock(&m_mutex);
    if (m_file == nullptr) {
        return 0;
    }
    const int64_t queued = std::max(0, m_frames - m_delivered);
    return m_file_bytes + queued * frame;
}

int H264FileWriter::frame_count()
{
    QMutexLocker lock(&m_mutex);
    return m_frames;
}

int H264FileWriter::packet_count()
{
    QMutexLocker lock(&m_mutex);
    return m_packets;
}
