/*
 * Makes thumbnails of pictures and recordings on a pool of worker threads and keeps them in a
 * cache shared by every tile that shows the same path. Tiles attach a path, then request it;
 * requests wait in m_pending until a worker takes one, decodes it outside the locks, and then
 * either caches the thumbnail or marks the path failed. m_queue_lock guards the pending, working,
 * failed, users and done sets, and m_cache_lock guards the cache; wherever both are held, the
 * queue lock is taken first. Finished paths are gathered in m_done and emitted from the loader's
 * own thread through m_tell_done. finish stops and joins the workers and drops the waiting
 * requests, and start brings the workers back.
 */
#include "browse/thread_image_loading.h"

#include "browse/browse_log.h"
#include "shell/input_file.h"
#include "heatreel.h"
#include "picfold.h"
#include "reelplay.h"
#include "thermframe.h"

#include <QFile>
#include <QImageReader>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPainter>
#include <QThread>

#include <memory>

namespace {

// An image that already fills the box along one side is returned unchanged; any other is scaled up
// or down to touch the box, so 640 x 512 becomes 217 x 174 and a 160 x 120 recording becomes 232 x
// 174.
QImage fit_box(const QImage& image)
{
    // Small pictures and recording thumbnails are enlarged to the tile too.
    const QSize box(ThreadImageLoading::kThumbWidth, ThreadImageLoading::kThumbHeight);
    if (image.size() == image.size().scaled(box, Qt::KeepAspectRatio)) {
        return image;
    }
    return image.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
}

// Zero or negative sides come from an empty or unreadable header. The area is multiplied in
// qint64, so 60000 x 60000 (3.6e9 pixels) is compared correctly instead of overflowing int.
bool size_allowed(const QSize& size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= ThreadImageLoading::kMaxSide &&
           size.height() <= ThreadImageLoading::kMaxSide &&
           qint64(size.width()) * size.height() <= ThreadImageLoading::kMaxPixels;
}

// Decodes at thumbnail size where the format allows it (JPEG decodes
// scaled). The header's size is checked before any pixel is decoded.
enum class Decode { ok, refused, failed };

// reader.size() reads only the header, so a refusal happens before any pixel memory is allocated.
// An invalid size means the header could not be read and counts as failed, not refused.
Decode decode_scaled(QImageReader& reader, QImage& image)
{
    const QSize size = reader.size();
    if (!size.isValid()) {
        return Decode::failed;
    }
    if (!size_allowed(size)) {
        return Decode::refused;
    }
    const QSize box(ThreadImageLoading::kThumbWidth, ThreadImageLoading::kThumbHeight);
    if (size.width() > box.width() || size.height() > box.height()) {
        // Only pictures larger than the box get a scaled size, which lets JPEG decode small.
        // expandedTo keeps a very thin picture from scaling to a zero side.
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    image = reader.read();
    return image.isNull() ? Decode::failed : Decode::ok;
}

// A radiometric picture whose visible part will not decode is coloured from
// its temperature data.
bool colour_radiometric(const QString& path, QImage& image)
{
    // Once picfold_init succeeds, every later path reaches picfold_uninit, so the handle never
    // outlives this call.
    void* handle = nullptr;
    if (!picfold_init(handle)) {
        return false;
    }
    bool ok = false;
    void* doc = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    if (picfold_load_file_w(handle, path.toStdWString(), true) && picfold_get_ir_data(handle, doc) &&
        thermframe_get_resolution(doc, width, height) && width > 0 && height > 0) {
        QImage frame(width, height, QImage::Format_RGB32);
        uint32_t length = uint32_t(frame.sizeInBytes());
        // The temperature bits are written straight into the frame, which is only right when rows
        // have no padding, that is when each row is exactly width * 4 bytes.
        if (frame.bytesPerLine() == width * 4 && thermframe_get_bits(doc, frame.bits(), length)) {
            image = frame;
            ok = true;
        }
    }
    picfold_uninit(handle);
    return ok;
}

bool starts_like_jpeg(QFile& file)
{
    // Seeking back to the start leaves the file ready for the next reader. A file shorter than
    // three bytes fails the comparison.
    return file.seek(0) && file.read(3) == QByteArray("\xff\xd8\xff", 3) && file.seek(0);
}

bool picture_thumbnail(const QString& path, QImage& thumbnail)
{
    // Opened once, so a named pipe is refused before any reader waits on it.
    QFile file;
    if (!open_input_file(file, path)) {
        return false;
    }
    QImage image;
    QImageReader reader(&file);
    Decode result = decode_scaled(reader, image);
    // A JPEG stream the content check missed is read as JPEG once more; a
    // file already taken for JPEG, or not starting like one, is not retried.
    if (result == Decode::failed && reader.format() != "jpeg" && starts_like_jpeg(file)) {
        QImageReader as_jpeg(&file, "JPG");
        result = decode_scaled(as_jpeg, image);
    }
    if (result == Decode::refused) {
        qCWarning(lc_browse) << "thumbnail refused, the picture claims too many pixels:" << path;
        return false;
    }
    // Only a failed decode falls back to the temperature data; a refused size has already
    // returned.
    if (result == Decode::failed && !colour_radiometric(path, image)) {
        return false;
    }
    thumbnail = fit_box(image);
    return true;
}

// The first thumbnail call passes a null buffer to learn the size, which is bounded before the
// image is allocated. The second call fills that image.
bool recording_thumbnail(const QString& path, QImage& thumbnail)
{
    const std::wstring wide = path.toStdWString();
    if (!reelplay_is_valid_file_w(wide)) {
        return false;
    }
    int width = 0;
    int height = 0;
    if (!vy_ts_get_thumbnail_bits_w(wide, width, height, nullptr) || width <= 0 || height <= 0 ||
        width > HEATREEL_MAX_THUMBNAIL_SIDE || height > HEATREEL_MAX_THUMBNAIL_SIDE) {
        return false;
    }
    QImage image(width, height, QImage::Format_ARGB32);
    // isNull catches an allocation that failed, and the row check guarantees the bits are written
    // without padding.
    if (image.isNull() || image.bytesPerLine() != width * 4 ||
        !vy_ts_get_thumbnail_bits_w(wide, width, height, image.bits())) {
        return false;
    }
    thumbnail = fit_box(image);
    return true;
}

}  // namespace

// The function-local static is built once, even when first called from several threads. The count
// is one less than the cores, kept between 1 and 2: four cores give 2 workers, one core gives 1.
ThreadImageLoading* ThreadImageLoading::instance()
{
    // Two workers: tiles fill about twice as fast as with one, and the GUI
    // thread keeps a core on a two-core machine.
    static ThreadImageLoading s_loader(qBound(1, QThread::idealThreadCount() - 1, 2));
    return &s_loader;
}

// At least one worker is started, and it starts at construction, so start is needed only after a
// finish.
ThreadImageLoading::ThreadImageLoading(int threads, QObject* parent)
    : QObject(parent), m_tell_done([this] { tell_done(); }, this), m_thread_count(qMax(1, threads))
{
    start_workers();
}

ThreadImageLoading::~ThreadImageLoading()
{
    finish();
}

void ThreadImageLoading::start_workers()
{
    for (int i = 0; i < m_thread_count; ++i) {
        m_threads.emplace_back([this] { run(); });
    }
}

// The stop flag and the clearing happen under the lock, so waiting workers wake and see the stop.
// The join happens outside the lock because a worker needs the lock to exit. A second call joins
// an empty vector and does nothing.
void ThreadImageLoading::finish()
{
    {
        QMutexLocker lock(&m_queue_lock);
        m_stop = true;
        m_pending.clear();
        m_wake.wakeAll();
    }
    for (std::thread& thread : m_threads) {
        thread.join();
    }
    m_threads.clear();
}

void ThreadImageLoading::start()
{
    // Does nothing while workers run. m_stop is reset before the new threads start, so they do not
    // quit at once.
    if (!m_threads.empty()) {
        return;
    }
    {
        QMutexLocker lock(&m_queue_lock);
        m_stop = false;
    }
    start_workers();
}

void ThreadImageLoading::attach(const QString& path)
{
    QMutexLocker lock(&m_queue_lock);
    ++m_users[path];
}

// A path with no recorded user is ignored. Its pending request, failure mark and thumbnail go only
// when the last tile detaches; the cache lock is taken after the queue lock is released.
void ThreadImageLoading::detach(const QString& path)
{
    {
        QMutexLocker lock(&m_queue_lock);
        auto it = m_users.find(path);
        if (it == m_users.end()) {
            return;
        }
        if (--it.value() > 0) {
            return;
        }
        m_users.erase(it);
        m_pending.remove(path);
        m_failed.remove(path);
    }
    QMutexLocker lock(&m_cache_lock);
    m_cache.remove(path);
}

void ThreadImageLoading::request(const QString& path, bool jpg)
{
    if (is_cached(path)) {
        return;
    }
    QMutexLocker lock(&m_queue_lock);
    // A failure mark makes a path stay unrequested until it is detached, refreshed or written
    // again.
    if (m_stop || m_pending.contains(path) || m_working.contains(path) || m_failed.contains(path)) {
        return;
    }
    m_pending.insert(path, jpg);
    m_wake.wakeOne();
}

// The old thumbnail is dropped at once. A path a worker is already decoding is queued again, so
// the new file is read after it. The users count is not checked here.
void ThreadImageLoading::refresh(const QString& path, bool jpg)
{
    QMutexLocker lock(&m_queue_lock);
    if (m_stop) {
        return;
    }
    {
        QMutexLocker cache(&m_cache_lock);
        m_cache.remove(path);
    }
    m_failed.remove(path);
    if (!m_pending.contains(path)) {
        m_pending.insert(path, jpg);
        m_wake.wakeOne();
    }
}

void ThreadImageLoading::written_again(const QString& path, bool jpg)
{
    QMutexLocker lock(&m_queue_lock);
    // Only paths some tile still shows are queued again, and the old thumbnail stays until a
    // worker replaces it.
    if (m_stop || !m_users.contains(path)) {
        return;
    }
    m_failed.remove(path);
    if (!m_pending.contains(path)) {
        m_pending.insert(path, jpg);
        m_wake.wakeOne();
    }
}

bool ThreadImageLoading::is_cached(const QString& path) const
{
    QMutexLocker lock(&m_cache_lock);
    return m_cache.contains(path);
}

bool ThreadImageLoading::is_pending(const QString& path) const
{
    QMutexLocker lock(&m_queue_lock);
    return m_pending.contains(path) || m_working.contains(path);
}

bool ThreadImageLoading::has_failed(const QString& path) const
{
    QMutexLocker lock(&m_queue_lock);
    return m_failed.contains(path);
}

QImage ThreadImageLoading::cached(const QString& path) const
{
    QMutexLocker lock(&m_cache_lock);
    return m_cache.value(path);
}

bool ThreadImageLoading::draw_cached(QPainter* painter, int w, int h, const QString& path) const
{
    QImage image = cached(path);
    if (image.isNull()) {
        return false;
    }
    // The image is only scaled down, when the tile is narrower than it, and is then centred in the
    // w by h area.
    if (w < image.width()) {
        image = image.scaled(QSize(qMax(1, w), qMax(1, h)), Qt::KeepAspectRatio, Qt::FastTransformation);
    }
    painter->drawImage((w - image.width()) / 2, (h - image.height()) / 2, image);
    return true;
}

bool ThreadImageLoading::make_thumbnail(const QString& path, bool jpg, QImage& thumbnail)
{
    return jpg ? picture_thumbnail(path, thumbnail) : recording_thumbnail(path, thumbnail);
}

void ThreadImageLoading::tell_done()
{
    QSet<QString> done;
    {
        QMutexLocker lock(&m_queue_lock);
        // The swap keeps the lock short and emits outside it. A path finished several times
        // between two pokes is in the set once, so it is told once.
        done.swap(m_done);
    }
    for (const QString& path : done) emit sig_thumbnail_done(path);
}

void ThreadImageLoading::run()
{
    for (;;) {
        QString path;
        bool jpg = true;
        {
            QMutexLocker lock(&m_queue_lock);
            while (!m_stop && m_pending.isEmpty()) {
                m_wake.wait(&m_queue_lock);
            }
            if (m_stop) {
                return;
            }
            // Path order, so a folder's tiles fill from the first name on.
            auto first = m_pending.begin();
            path = first.key();
            jpg = first.value();
            m_pending.erase(first);
            m_working.insert(path);
        }
        // Decoding runs outside every lock: tiles keep asking and painting.
        QImage thumbnail;
        const bool made = make_thumbnail(path, jpg, thumbnail);
        {
            QMutexLocker lock(&m_queue_lock);
            m_working.remove(path);
            // The result is thrown away because no tile holds the path any more.
            if (!m_users.contains(path)) {
                continue;  // every tile of the path went meanwhile
            }
            if (!made) {
                m_failed.insert(path);
            } else {
                QMutexLocker cache(&m_cache_lock);
                m_cache.insert(path, thumbnail);
            }
            // Failures are told too, so a tile can stop waiting for the path.
            m_done.insert(path);
        }
        if (m_stop) {
            return;
        }
        // Told from the loader's own thread: a tile destroyed while a worker
        // emitted could leave its connection behind in Qt.
        m_tell_done.poke();
    }
}
