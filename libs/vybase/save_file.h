// Saving a file so that a failed write never replaces the target: the
// content goes to a hidden temporary file beside it, named by
// vy_temp_file_pattern (so that a 255-byte target name still saves and the
// stale-file clean-up knows the name), and is renamed over the target only
// when complete. Header only; its users link Qt Core and basekit.
#pragma once

#include "basekit.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vy {

// The target a save of `path` replaces: a link is kept and the file it
// points to is replaced.
inline QString save_target_of(const QString& path)
{
    QFileInfo target(path);
    for (int depth = 0; depth < 32 && target.isSymLink(); ++depth) {
        target = QFileInfo(target.symLinkTarget());
    }
    return target.absoluteFilePath();
}

// Whether a save may replace `target` (the file save_target_of names): it
// does not exist, or it is a regular file the process may write; a
// read-only file is the user's to keep. Else false, the reason in *error.
inline bool may_replace(const QString& target, QString* error = nullptr)
{
    const QByteArray name = QFile::encodeName(target);
    QByteArray resolved(name.size() + 4096, '\0');
    if (vy_save_target(name.constData(), resolved.data(), static_cast<size_t>(resolved.size())) == VY_OK) {
        return true;
    }
    if (error != nullptr) {
        *error = QStringLiteral("%1 cannot be replaced: %2").arg(target, QString::fromLocal8Bit(vy_strerror(errno)));
    }
    return false;
}

// Why a save of `path` cannot be made, in the system's words, for the user
// to read after a failed save: the target is no regular file, or its folder
// is missing (named, a dangling link's too), no folder or not writable.
// Empty when nothing about the place refuses the save.
inline QString save_refusal(const QString& path)
{
    const QString target = save_target_of(path);
    const QString folder = QFileInfo(target).absolutePath();
    const QByteArray folder_name = QFile::encodeName(folder);
    struct stat st;
    if (::stat(folder_name.constData(), &st) != 0) {
        return QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISDIR(st.st_mode)) {
        return QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    }
    const QByteArray name = QFile::encodeName(target);
    QByteArray resolved(name.size() + 4096, '\0');
    if (vy_save_target(name.constData(), resolved.data(), static_cast<size_t>(resolved.size())) != VY_OK) {
        return QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(vy_strerror(errno)));
    }
    if (::access(folder_name.constData(), W_OK) != 0) {
        return QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return QString();
}

// Removes the stale temporary files that interrupted saves of `target` left
// (reading its folder once per stale age, see vy_sweep_stale_temp_files)
// and answers the QTemporaryFile template of a new one beside the target;
// empty when the target has no file name.
inline QString temp_file_template(const QString& target)
{
    const QByteArray name = QFile::encodeName(target);
    vy_sweep_stale_temp_files(name.constData(), nullptr);
    QByteArray pattern(name.size() + VY_TEMP_PATTERN_EXTRA, '\0');
    if (vy_temp_file_pattern(name.constData(), pattern.data(), static_cast<size_t>(pattern.size())) != VY_OK) {
        return QString();
    }
    return QFile::decodeName(pattern.constData());
}

// The target name of a save's temporary file name (".<name><tag>XXXXXX"),
// or an empty string for any other name.
inline QString temp_file_target(const QString& name)
{
    const int suffix = static_cast<int>(sizeof(VY_TEMP_TAG) - 1) + 6;
    return vy_is_temp_file_name(QFile::encodeName(name).constData()) ? name.mid(1, name.size() - 1 - suffix)
                                                                     : QString();
}

// Removes from `folder` the temporary files that interrupted saves of any
// target whose name `kind` matches whole left (the time-stamped files of
// earlier runs, which no later save names again), those unchanged for
// VY_STALE_TEMP_SECONDS; plain files only, never links. Answers how many.
inline int remove_stale_temp_files_of_kind(const QString& folder, const QRegularExpression& kind)
{
    const QDateTime stale = QDateTime::currentDateTime().addSecs(-VY_STALE_TEMP_SECONDS);
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const QString target = temp_file_target(entry.fileName());
        if (!target.isEmpty() && kind.match(target).hasMatch() && entry.lastModified() < stale &&
            QFile::remove(entry.absoluteFilePath())) {
            ++removed;
        }
    }
    return removed;
}

// Use in place of QSaveFile: open() makes the temporary file, target() is
// the file replaced, commit_save_file() completes the save, and anything not
// committed is removed with the object.
class SaveFile : public QFile {
public:
    explicit SaveFile(const QString& target) : m_target(save_target_of(target)) {}
    ~SaveFile() override { discard(); }

    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    const QString& target() const { return m_target; }

    // Writing only; the target is untouched until committed. A target that
    // exists but cannot be written is refused, as QSaveFile refuses it.
    bool open(OpenMode mode) override
    {
        if (isOpen() || (mode & WriteOnly) == 0 || (mode & (Append | ReadOnly)) != 0) {
            return false;
        }
        QString refused;
        if (!may_replace(m_target, &refused)) {
            setErrorString(refused);
            return false;
        }
        const QString pattern = temp_file_template(m_target);
        if (pattern.isEmpty()) {
            setErrorString(QStringLiteral("no temporary name beside %1").arg(m_target));
            return false;
        }
        QByteArray name = QFile::encodeName(pattern);
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        // The temporary file is private; the saved file gets the
        // permissions of the file it replaces, or the usual ones.
        struct stat st;
        const mode_t permissions = ::stat(QFile::encodeName(m_target).constData(), &st) == 0
                                       ? st.st_mode & 07777
                                       : 0666 & ~process_umask();
        ::fchmod(fd, permissions);
        // Opened by its descriptor, a QFile has no name: the temporary
        // file's is kept here.
        if (!QFile::open(fd, mode, AutoCloseHandle)) {
            ::close(fd);
            ::unlink(name.constData());
            return false;
        }
        m_temp = name;
        return true;
    }

    // The save is given up: commit_save_file() answers false.
    void cancelWriting() { m_cancelled = true; }

    // Flushes, syncs and renames the temporary file over the target; true
    // only when the whole content has replaced it. On failure the temporary
    // file is removed and `error` (may be null) tells why.
    bool commit(QString* error)
    {
        QString reason;
        vy_note_save(QFile::encodeName(m_target).constData());
        if (!isOpen()) {
            reason = QStringLiteral("not open");
        } else if (m_cancelled) {
            reason = QStringLiteral("writing cancelled");
        } else if (QFile::error() != NoError || !flush()) {
            reason = errorString();
        } else if (m_short_write) {
            // A large write goes to the file at once, and one the disk cut
            // short sets no error.
            reason = QStringLiteral("the disk took only part of the content");
        } else if (::fsync(handle()) != 0 && errno != EINVAL) {
            // EINVAL: a file system without fsync, which loses nothing.
            reason = QString::fromLocal8Bit(std::strerror(errno));
        }
        if (isOpen()) {
            close();
        }
        if (reason.isEmpty() && std::rename(m_temp.constData(), QFile::encodeName(m_target).constData()) != 0) {
            reason = QString::fromLocal8Bit(std::strerror(errno));
        }
        if (!reason.isEmpty()) {
            discard();
            if (error != nullptr) {
                *error = reason;
            }
            return false;
        }
        m_temp.clear();
        return true;
    }

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        const qint64 written = QFile::writeData(data, len);
        if (written != len) {
            m_short_write = true;
        }
        return written;
    }

private:
    // The process's umask, read without changing it; the usual one when
    // the kernel does not tell.
    static mode_t process_umask()
    {
        FILE* status = std::fopen("/proc/self/status", "re");
        unsigned int mask = 022;
        if (status != nullptr) {
            char line[128];
            while (std::fgets(line, sizeof line, status) != nullptr) {
                if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                    break;
                }
            }
            std::fclose(status);
        }
        return static_cast<mode_t>(mask & 0777);
    }

    void discard()
    {
        if (isOpen()) {
            close();
        }
        if (!m_temp.isEmpty()) {
            ::unlink(m_temp.constData());
            m_temp.clear();
        }
    }

    QString m_target;
    QByteArray m_temp;  // the temporary file until committed or discarded
    bool m_cancelled = false;
    bool m_short_write = false;
};

// Completes `file`: flushes, syncs and renames it over its target. QSaveFile
// keeps small writes in its buffer and its commit() ignores an error of that
// last flush (on a full disk it would rename an empty file over the user's
// file and answer true); this answers true only when the whole content has
// replaced the target. On any failure the temporary file is removed, the
// old file stays as it was and `error` (when given) receives the reason.
inline bool commit_save_file(SaveFile& file, QString* error = nullptr) { return file.commit(error); }

}  // namespace vy
