// Picture savers. A picture goes to a temporary file beside its target,
// gets its radiometric data appended there, and replaces the target only
// when both succeeded: a failed append never leaves the user's radiometric
// picture as a bare JPEG.
#include "paint_renderer.h"

#include "basekit.h"
#include "save_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace markpen::detail {

namespace {

// Picks what write_picture appends to the written picture: nothing, the frame's temperature data
// (save_picture with append), or its sgcc data (save_grid_picture and save_grid_window).
enum AppendKind { kAppendNone = 0, kAppendTemperature = 1, kAppendSgcc = 2 };

// Reopens the finished file by name and fsyncs it, so its bytes are on the disk before the rename
// makes it the target; false when it cannot be opened or synced. O_CLOEXEC keeps the descriptor
// out of any child process started meanwhile.
bool sync_file(const QString& name)
{
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

// The steps run in this order: resolve the target, name a temporary file beside it, ask
// may_replace, encode the picture into the temporary file, append the frame's data to it by name,
// copy the permissions, fsync, then rename it over the target. Every early return leaves the
// target untouched, and QTemporaryFile removes its file on destruction. Callers hold the lock and
// have checked frame_, which the append kinds use.
bool PaintRenderer::write_picture(const QImage& picture, const SavePath& path,
                                  PictureFormat format, int append_kind)
{
    const char* const function = "PaintRenderer::write_picture";
    if (path.name.isEmpty()) {
        MARKPEN_LOG(4, function, "%s", "empty picture path");
        return false;
    }
    // A link is kept: the picture replaces the file it points to.
    const QFileInfo target(vy::save_target_of(path.name));
    // The path as the caller gave it, used only in log messages; the file replaced is the resolved
    // target.
    const QByteArray shown = path.name.toUtf8();
    // A target with no file name gets no template, and the save stops before any file is made.
    const QString pattern = target.fileName().isEmpty() ? QString() : vy::temp_file_template(target.absoluteFilePath());
    if (pattern.isEmpty()) {
        MARKPEN_LOG(4, function, "no temporary name beside %s", shown.constData());
        return false;
    }
    QString refused;
    if (!vy::may_replace(target.absoluteFilePath(), &refused)) {
        MARKPEN_LOG(4, function, "%s", refused.toUtf8().constData());
        return false;
    }
    // The temporary file sits beside the target so the final rename stays within one directory and
    // one file system.
    QTemporaryFile temporary(pattern);
    if (!temporary.open()) {
        MARKPEN_LOG(4, function, "cannot create a file beside %s: %s", shown.constData(),
                    temporary.errorString().toUtf8().constData());
        return false;
    }
    QImageWriter writer(&temporary, format == PictureFormat::jpeg ? "JPG" : "PNG");
    writer.setQuality(100);
    // Flushed before closing so a write error is reported here; the append step reopens the file
    // by name and must find the whole picture in it.
    if (!writer.write(picture) || !temporary.flush()) {
        MARKPEN_LOG(4, function, "cannot write %s: %s", shown.constData(),
                    writer.errorString().toUtf8().constData());
        return false;
    }
    temporary.close();
    const QString written = temporary.fileName();
    // Starts true so that kAppendNone goes straight on to the replace.
    bool appended = true;
    if (append_kind == kAppendTemperature) {
        // The data is appended to the temporary file, never to the target. A wide path uses the
        // wide-string entry.
        appended = path.wide ? frame_->append_temperature_to_file_w(written.toStdWString())
                             : frame_->append_temperature_to_file(written.toUtf8().toStdString());
    } else if (append_kind == kAppendSgcc) {
        appended = path.wide ? frame_->append_sgcc_to_file_w(written.toStdWString())
                             : frame_->append_sgcc_to_file(written.toUtf8().toStdString());
    }
    // The temporary file still has auto-remove on, so returning here deletes it and the target
    // keeps its old contents.
    if (!appended) {
        MARKPEN_LOG(4, function, "appending the data to %s failed; the file is left as it was",
                    shown.constData());
        return false;
    }
    // A saved picture gets the permissions of the file it replaces, or the
    // usual ones; the temporary file was made private.
    const QFileDevice::Permissions permissions =
        target.exists() ? QFile::permissions(target.absoluteFilePath())
                        : (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                           QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(written, permissions);
    // errno is reported from whichever call failed, fsync or rename.
    if (!sync_file(written) ||
        std::rename(QFile::encodeName(written).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        MARKPEN_LOG(4, function, "cannot replace %s: %s", shown.constData(), std::strerror(errno));
        return false;
    }
    // After the rename the temporary name no longer exists. Auto-remove is turned off so the
    // destructor does not try to delete that name.
    temporary.setAutoRemove(false);
    return true;
}

// The output picture gets its pixels here, on the first save; a renderer with no frame picture, no
// image size or no memory refuses.
bool PaintRenderer::can_save(const char* function)
{
    if (source_.isNull() || !frame_ || !ensure_output()) {
        MARKPEN_LOG(4, function, "%s", "no picture or frame to save");
        return false;
    }
    return true;
}

// With draw false the saved picture is the frame's picture alone. Otherwise labels are laid out
// around the boxes the panel will take, and only then is the panel drawn on top. scale is false
// because output_ is at image size.
void PaintRenderer::draw_saved_picture(const std::string& caption, bool draw)
{
    // The frame may hold another picture since the last save: its pixels
    // are read again every time.
    load_frame_pixels();
    compose(output_, output_blank_);
    if (draw) {
        draw_shapes(output_, false);
        draw_texts(output_, false, panel_boxes(output_, false, std::string(), caption, false));
        draw_info_panel(output_, false, std::string(), caption, false);
    }
}

// Overlays are always drawn here, and the panel is given the time and the grid flag.
void PaintRenderer::draw_grid_picture(const std::string& time, const std::string& caption)
{
    load_frame_pixels();
    compose(output_, output_blank_);
    draw_shapes(output_, false);
    draw_texts(output_, false, panel_boxes(output_, false, time, caption, true));
    draw_info_panel(output_, false, time, caption, true);
}

// Drawing and writing run under one hold of the lock; a guard that did not get the lock returns
// false at once.
bool PaintRenderer::save_picture(const SavePath& path, const std::string& caption, bool draw,
                                 bool append, PictureFormat format)
{
    VyLockGuard guard(lock_);
    if (!guard || !can_save("PaintRenderer::save_picture")) {
        return false;
    }
    draw_saved_picture(caption, draw);
    return write_picture(output_, path, format, append ? kAppendTemperature : kAppendNone);
}

bool PaintRenderer::save_grid_picture(const SavePath& path, const std::string& time,
                                      const std::string& caption)
{
    VyLockGuard guard(lock_);
    if (!guard || !can_save("PaintRenderer::save_grid_picture")) {
        return false;
    }
    draw_grid_picture(time, caption);
    return write_picture(output_, path, PictureFormat::jpeg, kAppendSgcc);
}

// The same drawing as save_picture, but the data comes from temperature_block into memory.
// Clearing the block first means a prepare without append carries an empty block, so
// write_prepared_picture writes the picture alone.
bool PaintRenderer::prepare_picture(const std::string& caption, bool draw, bool append,
                                    PictureFormat format, PreparedPicture& out)
{
    const char* const function = "PaintRenderer::prepare_picture";
    VyLockGuard guard(lock_);
    if (!guard || !can_save(function)) {
        return false;
    }
    draw_saved_picture(caption, draw);
    out.block.clear();
    if (append && !frame_->temperature_block(out.block)) {
        MARKPEN_LOG(4, function, "%s", "the frame gave no temperature data to append");
        return false;
    }
    // A copy of its own: the renderer draws into output_ again meanwhile.
    out.picture = output_.copy();
    out.format = format;
    return true;
}

// Unlike prepare_picture, the sgcc block is always required: no block, no prepared picture.
bool PaintRenderer::prepare_grid_picture(const std::string& time, const std::string& caption,
                                         PreparedPicture& out)
{
    const char* const function = "PaintRenderer::prepare_grid_picture";
    VyLockGuard guard(lock_);
    if (!guard || !can_save(function)) {
        return false;
    }
    draw_grid_picture(time, caption);
    out.block.clear();
    if (!frame_->sgcc_block(out.block)) {
        MARKPEN_LOG(4, function, "%s", "the frame gave no national-grid data to append");
        return false;
    }
    out.picture = output_.copy();
    out.format = PictureFormat::jpeg;
    return true;
}

// Draws a fresh picture of the window's size with scale true. window_ and output_ are left
// untouched, and ensure_output is not needed.
bool PaintRenderer::save_grid_window(const SavePath& path)
{
    VyLockGuard guard(lock_);
    if (!guard) {
        return false;
    }
    // An empty window_size_ means no window size has been set yet.
    if (source_.isNull() || !frame_ || window_size_.isEmpty()) {
        MARKPEN_LOG(4, "PaintRenderer::save_grid_window", "%s", "no picture or frame to save");
        return false;
    }
    // Drawn again rather than copied: the window's labels were placed
    // without the panel.
    QImage copy(window_size_, QImage::Format_RGB32);
    // A new QImage's pixels are undefined, so it starts owed black; settle fills it only where
    // compose did not cover it.
    bool blank = true;
    compose(copy, blank);
    settle(copy, blank);
    // Shapes and texts are drawn only when the last render_all drew overlays on the window. The
    // panel is drawn either way.
    if (window_overlays_) {
        draw_shapes(copy, true);
        draw_texts(copy, true, panel_boxes(copy, true, std::string(), std::string(), false));
    }
    draw_info_panel(copy, true, std::string(), std::string(), false);
    return write_picture(copy, path, PictureFormat::jpeg, kAppendSgcc);
}

// Uses no renderer state, so it can run on any thread. The picture is encoded into memory first,
// and the else-if chain stops at the first failure, keeping its reason for one log line and
// *error.
bool write_prepared_picture(const PreparedPicture& prepared, const QString& path, QString* error)
{
    QString reason;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, prepared.format == PictureFormat::jpeg ? "JPG" : "PNG");
    writer.setQuality(100);
    vy::SaveFile file(path);
    if (path.isEmpty()) {
        reason = QStringLiteral("empty picture path");
    } else if (!writer.write(prepared.picture)) {
        reason = writer.errorString();
    } else if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
    } else if (file.write(encoded) != encoded.size() ||
               file.write(reinterpret_cast<const char*>(prepared.block.data()),
                          static_cast<qint64>(prepared.block.size())) != static_cast<qint64>(prepared.block.size())) {
        reason = file.errorString();
    } else if (vy::commit_save_file(file, &reason)) {
        return true;
    }
    MARKPEN_LOG(4, "write_prepared_picture", "cannot save %s: %s", path.toUtf8().constData(),
                reason.toUtf8().constData());
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

}  // namespace markpen::detail
