#include "sources/record_claim.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

namespace {

constexpr char kOrderAttribute[] = "user.pyravue.record_order";
// Hidden in the recording folder, beside the day folders; the clean-up
// touches only day folders.
constexpr char kCounterName[] = ".pyravue-record-order";

int open_file(const QString& path, int flags, mode_t mode = 0)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(name.constData(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int lock(int fd, int operation)
{
    int result = -1;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

namespace record_claim {

const char* counter_name()
{
    return kCounterName;
}

bool take_name(const QString& path)
{
    const int fd = open_file(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

qint64 next_order(const QString& folder)
{
    const int fd = open_file(QDir(folder).filePath(QLatin1String(kCounterName)), O_RDWR | O_CREAT, 0644);
    if (fd < 0) {
        return -1;
    }
    qint64 next = -1;
    if (lock(fd, LOCK_EX) == 0) {
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof(text) - 1, 0);
        const qint64 last = n > 0 ? std::strtoll(text, nullptr, 10) : 0;
        const QByteArray written = QByteArray::number(std::max<qint64>(last, 0) + 1) + '\n';
        if (::pwrite(fd, written.constData(), size_t(written.size()), 0) == written.size() &&
            ::ftruncate(fd, written.size()) == 0) {
            next = std::max<qint64>(last, 0) + 1;
        }
        lock(fd, LOCK_UN);
    }
    ::close(fd);
    if (next < 0) {
        qCWarning(lc_source) << "recording order not kept under" << folder;
    }
    return next;
}

bool set_order(const QString& file, qint64 order)
{
    const QByteArray value = QByteArray::number(order);
    return ::lsetxattr(QFile::encodeName(file).constData(), kOrderAttribute, value.constData(), size_t(value.size()),
                       0) == 0;
}

qint64 order_of(const QString& file)
{
    char text[32] = {};
    const ssize_t n = ::lgetxattr(QFile::encodeName(file).constData(), kOrderAttribute, text, sizeof(text) - 1);
    if (n <= 0) {
        return -1;
    }
    bool ok = false;
    const qint64 order = QByteArray(text, int(n)).toLongLong(&ok);
    return ok && order > 0 ? order : -1;
}

int hold(const QString& file)
{
    const int fd = open_file(file, O_RDONLY);
    if (fd < 0) {
        return -1;
    }
    if (lock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void release(int fd)
{
    if (fd >= 0) {
        ::close(fd);
    }
}

bool is_held(const QString& file)
{
    const int fd = open_file(file, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    const bool held = lock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

}  // namespace record_claim
