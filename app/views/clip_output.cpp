/*
 * Writes one clip job as numbered parts of .irv, H.264 or AVI frames, each into a temporary file
 * beside its target. read_picture takes the size and rate that begin needs to start the encoder.
 * For each frame, open_part_if_needed comes first, then capture_frame fills m_picture or m_marks
 * and sets m_captured, and write_frame hands that frame to append_frame and clears the flag. A
 * part closes once m_part_limit frames are in it. commit renames the temporary files onto
 * m_targets; discard removes them. fail keeps only the first reason in m_failure.
 */
#include "views/clip_output.h"

#include "markpen.h"
#include "reelplay.h"
#include "save_file.h"
#include "sources/avi_writer.h"
#include "sources/ir_player.h"
#include "thermframe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

Q_DECLARE_LOGGING_CATEGORY(lc_video_edit)

ClipOutput::ClipOutput(IRPlayer* player, int type, const QString& base, int frames_per_part)
    : m_player(player), m_type(type), m_base(base), m_part_limit(clip_plan::part_limit(type, frames_per_part))
{
}

ClipOutput::~ClipOutput()
{
    // Any open part, live encoder or temporary file left here means commit never finished, so the
    // files written so far are removed.
    if (m_part_open || m_encoder || !m_temps.isEmpty()) {
        discard();
    }
}

void ClipOutput::fail(const QString& target, int error)
{
    // The first failure wins, since later errors are often only its consequences.
    if (!m_failure.isEmpty()) {
        return;
    }
    // A nonzero errno gives "target: system reason"; otherwise the place's own refusal is used,
    // which may be empty.
    m_failure = error != 0 ? QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(error)))
                           : vy::save_refusal(target);
}

QString ClipOutput::temp_name_beside(const QString& target, int& error)
{
    const QString pattern = vy::temp_file_template(QFileInfo(target).absoluteFilePath());
    QString refused;
    // Both failures return with `error` left at 0, so open_part falls back to the place's refusal
    // text.
    if (pattern.isEmpty() || !vy::may_replace(target, &refused)) {
        qCWarning(lc_video_edit) << refused;
        return QString();
    }
    // A free name; the writers make the file (the frame data writer
    // refuses to start on an existing one).
    QTemporaryFile temp(pattern);
    // Cleared so that an open that fails without setting errno does not report a stale reason.
    errno = 0;
    if (!temp.open()) {
        error = errno;
        return QString();
    }
    // `temp` is destroyed on return and, with Qt's default auto-remove, takes its file with it;
    // only the free name is kept.
    return temp.fileName();
}

bool ClipOutput::read_picture()
{
    // m_player is a QPointer, so a deleted player reads as null here and the old size is kept.
    void* doc = m_player != nullptr ? m_player->get_ir_data() : nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    if (doc != nullptr && thermframe_get_show_resolution(doc, width, height)) {
        m_width = width;
        m_height = height;
        // The rate is read only together with a size that could be read.
        m_fps = m_player->frame_rate();
    }
    // The frame data writer takes the size from each frame.
    return m_type == clip_plan::kIrv || (m_width > 0 && m_height > 0);
}

bool ClipOutput::begin()
{
    // Only H.264 needs setting up before the first part; the other types start in open_part or
    // capture_frame.
    if (m_type != clip_plan::kH264) {
        return true;
    }
    // Uses the size and rate from read_picture, which must run first; a zero size leaves the
    // encoder off.
    m_encoder = m_h264.init(m_width, m_height, m_fps);
    return m_encoder;
}

ClipOutput::Result ClipOutput::open_part_if_needed()
{
    // An open part is reused; otherwise the next one is opened, and any failure there counts as a
    // part failure.
    return m_part_open || open_part() ? kWritten : kPartFailed;
}

bool ClipOutput::open_part()
{
    // A link is kept: the part replaces the file it points to.
    const QString target = vy::save_target_of(clip_plan::part_path(m_base, m_part + 1, m_type));
    int error = 0;
    const QString temp = temp_name_beside(target, error);
    if (temp.isEmpty()) {
        qCWarning(lc_video_edit) << "clip part not opened, no temporary file beside:" << target;
        // The place's own refusal names it best; else the system's reason.
        fail(target, vy::save_refusal(target).isEmpty() ? error : 0);
        return false;
    }
    bool ok = true;
    if (m_type == clip_plan::kH264) {
        // An H.264 part needs the encoder from begin; without it the part fails.
        ok = m_encoder && m_h264.open_file(temp);
    } else if (m_type == clip_plan::kAvi) {
        m_avi = avi_open_output_file(temp);
        ok = m_avi != nullptr;
        if (ok) {
            // The painter's rows come top row first.
            avi_set_video(m_avi, m_width, -m_height, double(m_fps), nullptr);
        }
    }
    // A frame data part is made by its first write; the source's thread
    // prepares it with the first frame it captures.
    if (!ok) {
        qCWarning(lc_video_edit) << "clip part not opened:" << target;
        fail(target, 0);
        // Removes the temporary name in case a writer had already created the file.
        QFile::remove(temp);
        return false;
    }
    // Part numbers count from 1, so m_targets and m_temps hold part N at index N-1.
    ++m_part;
    m_part_frames = 0;
    m_part_open = true;
    m_targets.append(target);
    m_temps.append(temp);
    return true;
}

bool ClipOutput::close_part()
{
    if (!m_part_open) {
        return true;
    }
    // Cleared before closing, so a close that fails is not attempted again by discard or the
    // destructor.
    m_part_open = false;
    // Any frame captured but not yet written is dropped with the part.
    m_captured = false;
    bool ok = false;
    int error = 0;
    if (m_type == clip_plan::kH264) {
        ok = m_h264.close_file();
    } else if (m_type == clip_plan::kAvi) {
        errno = 0;
        ok = avi_close_output_file(m_avi) == 0;
        // An out-of-memory failure carries no errno, so it falls back to the refusal text.
        error = ok || avi_error() == AVI_ERR_NO_MEM ? 0 : errno;
        m_avi = nullptr;
    } else {
        // A part that took no frame was never prepared: nothing to finish.
        ok = m_record == nullptr || thermframe_finish_record(m_record, 0, nullptr, error);
        m_record = nullptr;
    }
    if (!ok) {
        // value() gives an empty string if no target was recorded for this part.
        const QString target = m_targets.value(m_part - 1);
        qCWarning(lc_video_edit) << "clip part not finished:" << target;
        fail(target, error);
    }
    return ok;
}

ClipOutput::Result ClipOutput::write_frame(uint32_t frame)
{
    if (!m_part_open) {
        return kPartFailed;
    }
    const bool written = append_frame(frame);
    // The captured frame is used up whether or not it was written.
    m_captured = false;
    if (!written) {
        // A part the disk refused is not worth a retry.
        return m_failure.isEmpty() ? kWriteFailed : kPartFailed;
    }
    // With a limit of 300, the 300th frame closes part 1, and the next open_part_if_needed opens
    // part 2.
    if (++m_part_frames >= m_part_limit && !close_part()) {
        return kPartFailed;
    }
    return kWritten;
}

bool ClipOutput::capture_picture()
{
    void* paint = m_player->get_ir_paint();
    unsigned int length = 0;
    const QSize corner = m_player->frame_info_corner();
    // Sets the corner clear area in the painter before the picture is redrawn.
    markpen_set_corner_clear(paint, static_cast<uint16_t>(corner.width()), static_cast<uint16_t>(corner.height()));
    // The first call, with a null buffer, only asks for the byte length.
    if (!markpen_update(paint, true, true) || !markpen_get_org_bits(paint, nullptr, length) || length == 0) {
        return false;
    }
    // The buffer only grows, so one allocation serves every later frame of the same size.
    if (static_cast<unsigned int>(m_picture.size()) < length) {
        m_picture.resize(static_cast<int>(length));
    }
    uint16_t width = 0;
    uint16_t height = 0;
    if (!markpen_get_org_bits(paint, reinterpret_cast<unsigned char*>(m_picture.data()), length) ||
        !thermframe_get_show_resolution(m_player->get_ir_data(), width, height) ||
        uint64_t{width} * height * 4 != length) {
        return false;
    }
    m_picture_length = length;
    // The frame time goes onto the picture in place, as the view shows it.
    QImage image(reinterpret_cast<uchar*>(m_picture.data()), width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    m_player->draw_frame_time(&painter, height);
    return true;
}

bool ClipOutput::capture_frame(uint32_t frame)
{
    m_captured = false;
    if (m_player == nullptr) {
        return false;
    }
    void* handle = m_player->get_ir_handle();
    void* doc = m_player->get_ir_data();
    if (handle == nullptr || doc == nullptr || m_player->get_ir_paint() == nullptr) {
        // Nothing to take the frame from: only the encoder counts it lost.
        return m_type != clip_plan::kH264;
    }
    if (m_type == clip_plan::kH264 || m_type == clip_plan::kAvi) {
        m_captured = capture_picture();
        return m_captured;
    }
    // The record is prepared on the first frame of each part, from that part's temporary name;
    // close_part resets it to null.
    if (m_record == nullptr) {
        std::wstring wide = m_temps.value(m_part - 1).toStdWString();
        if (!m_part_open || !thermframe_prepare_record_w(doc, wide, m_record) || m_record == nullptr) {
            m_record = nullptr;
            return false;
        }
    }
    uint16_t mark_length = 0;
    // The first call only asks for the length of the marks; if it fails, the frame is taken
    // without marks.
    if (!reelplay_get_mark_info(handle, frame, mark_length, nullptr)) {
        mark_length = 0;
    }
    if (mark_length > 0) {
        if (m_marks.size() < mark_length) {
            m_marks.resize(mark_length);
        }
        if (!reelplay_get_mark_info(handle, frame, mark_length, reinterpret_cast<unsigned char*>(m_marks.data()))) {
            mark_length = 0;
        }
    }
    m_captured =
        thermframe_take_record_frame(doc, m_record, mark_length, mark_length > 0 ? m_marks.data() : nullptr);
    return m_captured;
}

bool ClipOutput::append_frame(uint32_t)
{
    if (!m_captured) {
        // Nothing was taken from the source (see capture_frame).
        return m_type != clip_plan::kH264;
    }
    if (m_type == clip_plan::kH264) {
        return m_h264.encode(reinterpret_cast<const unsigned char*>(m_picture.constData()),
                             static_cast<int>(m_picture_length));
    }
    if (m_type == clip_plan::kAvi) {
        errno = 0;
        if (avi_write_frame(m_avi, m_picture.constData(), m_picture_length) == 0) {
            return true;
        }
        // Only a write the system refused leaves its reason in errno.
        fail(m_targets.value(m_part - 1), avi_error() == AVI_ERR_WRITE ? errno : 0);
        return false;
    }
    int error = 0;
    if (!thermframe_flush_record(m_record, error)) {
        fail(m_targets.value(m_part - 1), error);
        return false;
    }
    return true;
}

bool ClipOutput::commit()
{
    // The last part is closed before the encoder is torn down.
    bool ok = close_part();
    if (m_encoder) {
        m_h264.deinit();
        m_encoder = false;
    }
    if (!ok) {
        discard();
        return false;
    }
    // Parts are moved in order, part 1 first.
    for (int i = 0; i < m_targets.size(); ++i) {
        // rename() replaces an existing target in one step.
        if (std::rename(QFile::encodeName(m_temps[i]).constData(), QFile::encodeName(m_targets[i]).constData()) != 0) {
            const int error = errno;
            qCWarning(lc_video_edit) << "clip part not moved onto" << m_targets[i];
            fail(m_targets[i], error);
            // Only the temporary files not yet moved are left in m_temps, so discard removes those
            // and leaves the parts already moved under their names.
            m_temps = m_temps.mid(i);
            discard();
            return false;
        }
    }
    // Emptied so the destructor finds nothing to remove.
    m_temps.clear();
    return true;
}

void ClipOutput::discard()
{
    // A failure to close is ignored here, because every temporary file is removed anyway.
    close_part();
    if (m_encoder) {
        m_h264.deinit();
        m_encoder = false;
    }
    for (const QString& temp : m_temps) {
        QFile::remove(temp);
    }
    m_temps.clear();
}
