// Staging folders that an interrupted run cannot leave behind for good:
// "<parent>/.<prefix>" VY_TEMP_TAG "XXXXXX" (a name nobody gives a folder of
// their own), locked (flock of the folder itself) by its
// owner for as long as it exists. Making one first removes every folder of
// the same kind whose lock nobody holds: the leftovers of runs that were
// killed. A folder in use, in this process or another, is never touched.
// Header only; its users link Qt Core.
#pragma once

#include "basekit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vy {

class StagingDir {
public:
    // Use in place of QTemporaryDir: isValid(), path(), filePath(), remove()
    // and errorString() answer as there.
    StagingDir(const QString& parent, const QString& prefix)
    {
        remove_stale(parent, prefix);
        const QByteArray pattern = QFile::encodeName(parent + QStringLiteral("/.") + prefix +
                                                   QStringLiteral(VY_TEMP_TAG "XXXXXX"));
        // A sweep (another thread's or another process's) may take a folder
        // between its making and its locking, before it is even opened;
        // that one is made again.
        for (int attempt = 0; attempt < 8 && m_fd < 0; ++attempt) {
            QByteArray name = pattern;
            if (::mkdtemp(name.data()) == nullptr) {
                m_error = QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) {
                continue;
            }
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
                m_error = QString::fromLocal8Bit(std::strerror(errno));
                if (fd >= 0) {
                    ::close(fd);
                }
                ::rmdir(name.constData());
                return;
            }
            struct stat held;
            struct stat named;
            if (::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                m_fd = fd;
                m_path = QFile::decodeName(name);
            } else {
                ::close(fd);
            }
        }
        if (m_fd < 0 && m_error.isEmpty()) {
            m_error = QStringLiteral("staging folder taken away while made");
        }
    }

    ~StagingDir() { remove(); }

    StagingDir(const StagingDir&) = delete;
    StagingDir& operator=(const StagingDir&) = delete;

    bool isValid() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }
    QString errorString() const { return m_error; }

    // Removes the folder with everything in it, then lets its lock go.
    bool remove()
    {
        if (m_fd < 0) {
            return false;
        }
        const bool removed = QDir(m_path).removeRecursively();
        ::close(m_fd);
        m_fd = -1;
        return removed;
    }

    // Removes the folders of this kind under `parent` that no run holds;
    // answers how many went. Links and other users' folders stay.
    static int remove_stale(const QString& parent, const QString& prefix)
    {
        const QRegularExpression kind(QRegularExpression::anchoredPattern(
            QStringLiteral("\\.") + QRegularExpression::escape(prefix + QStringLiteral(VY_TEMP_TAG)) +
            QStringLiteral("[A-Za-z0-9]{6}")));
        const QByteArray folder = QFile::encodeName(parent);
        DIR* dir = ::opendir(folder.constData());
        if (dir == nullptr) {
            return 0;
        }
        int removed = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (!kind.match(name).hasMatch()) {
                continue;
            }
            const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            struct stat st;
            if (::fstat(fd, &st) == 0 && st.st_uid == ::getuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                QDir(parent + QLatin1Char('/') + name).removeRecursively()) {
                ++removed;
            }
            ::close(fd);
        }
        ::closedir(dir);
        return removed;
    }

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};

}  // namespace vy
