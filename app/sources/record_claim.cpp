#include "sources/record_claim.h"

#include "save_file.h"
#include "shell/input_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtMath>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

namespace {

constexpr char kOrderAttribute[] = "user.pyravue.record_order";
// Hidden in the recording folder, beside the day folders; the clean-up
// touches only day folders.
constexpr char kCounterName[] = ".pyravue-record-order";
constexpr char kBookName[] = ".pyravue-record-book";
constexpr char kBookMagic[] = "PVORDER1\n";
// A book of a million recordings is far below this.
constexpr qint64 kMaxBookBytes = 64 << 20;
// Lines of recordings gone are left in the book until it passes this size
// (some thousands of recordings), then each power of two above it.
constexpr qint64 kCompactFromBytes = 256 << 10;
// The lines of this many of the newest recordings stay in the book after
// their files went, so that their names are not given again while a list,
// a downloader or another copy of the program may still name them. Far
// fewer lines than kCompactFromBytes holds (a quarter of it at 64 bytes a
// line, as a 24-character serial number gives): a book of these lines alone
// that sat just under a compaction size would be written anew at every
// recording.
constexpr int kKeptNames = 1024;

// "yyyyMMdd/name": a recording of a day folder.
bool is_book_key(const QString& key)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{8}/[^/\\n]+$"));
    return pattern.match(key).hasMatch();
}

// The book's key of `file` under folder; empty for a file elsewhere.
QString book_key(const QString& folder, const QString& file)
{
    const QString key = QDir(folder).relativeFilePath(file);
    return is_book_key(key) ? key : QString();
}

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

// Whether the name still leads to the open file fd (not removed, nor
// replaced by another).
bool names_file(int fd, const QString& path)
{
    struct stat open_file {};
    struct stat named {};
    return ::fstat(fd, &open_file) == 0 && open_file.st_nlink > 0 &&
           ::lstat(QFile::encodeName(path).constData(), &named) == 0 && named.st_dev == open_file.st_dev &&
           named.st_ino == open_file.st_ino;
}

// The book is the folder's own file: a link in its place, to whatever, is
// neither read nor written through.
bool is_link(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool unlink_file(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

// A clean-up may take a file between its making and its lock; the name is
// then free again and taken anew, a few times at most.
constexpr int kClaimAttempts = 4;

// Writes folder's order book anew with the entries of `book`, by number.
// Run under the counter's lock.
bool write_book(const QString& folder, const record_claim::OrderBook& book)
{
    std::vector<std::pair<qint64, QString>> entries;
    for (auto it = book.cbegin(); it != book.cend(); ++it) {
        entries.emplace_back(it.value(), it.key());
    }
    std::sort(entries.begin(), entries.end());
    QByteArray text(kBookMagic);
    for (const auto& entry : entries) {
        text += QByteArray::number(entry.first) + ' ' + entry.second.toUtf8() + '\n';
    }
    const QString path = QDir(folder).filePath(QLatin1String(kBookName));
    if (is_link(path)) {
        qCWarning(lc_source) << "recording order book not written under" << folder << "a link is in its place";
        return false;
    }
    vy::SaveFile file(path);
    QString error;
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !vy::commit_save_file(file, &error)) {
        qCWarning(lc_source) << "recording order book not written under" << folder << error << file.errorString();
        return false;
    }
    return true;
}

bool write_all(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

// Whether a book of `before` bytes that grows to `after` passes a size at
// which it is written anew without the recordings gone: each power of two
// from kCompactFromBytes on, so the rewrites cost nothing per recording in
// the long run.
bool passes_compaction_size(qint64 before, qint64 after)
{
    return after >= kCompactFromBytes && (before < kCompactFromBytes || qNextPowerOfTwo(quint64(before)) <=
                                                                             quint64(after));
}

// Enters `file` with its number at the end of folder's order book: a line
// added, not the book rewritten (a recorder numbers each file it rolls over
// to). A book that is not one, or that a line would take past what a reader
// takes, is written anew; `grown` tells a book that passed a compaction
// size. Run under the counter's lock.
bool add_to_book(const QString& folder, const QString& file, qint64 order, bool* grown)
{
    const QString key = book_key(folder, file);
    if (key.isEmpty()) {
        return false;
    }
    const QString path = QDir(folder).filePath(QLatin1String(kBookName));
    const QByteArray line = QByteArray::number(order) + ' ' + key.toUtf8() + '\n';
    // Not blocking: a pipe in the book's place is not waited on.
    const int fd = open_file(path, O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK, 0644);
    struct stat st {};
    char head[sizeof(kBookMagic) - 1] = {};
    char last = '\n';
    const bool is_book = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                         (st.st_size == 0 || (::pread(fd, head, sizeof(head), 0) == ssize_t(sizeof(head)) &&
                                              std::memcmp(head, kBookMagic, sizeof(head)) == 0 &&
                                              ::pread(fd, &last, 1, st.st_size - 1) == 1));
    bool added = false;
    if (is_book) {
        // A line cut short (a power cut as it was added) is ended first,
        // so that it takes no part of this one with it.
        const QByteArray text = (st.st_size == 0 ? QByteArray(kBookMagic) : QByteArray()) +
                                (last != '\n' ? QByteArray("\n") : QByteArray()) + line;
        // A line past what a reader takes would be lost with the book: it
        // is written anew instead.
        added = st.st_size + text.size() <= kMaxBookBytes && write_all(fd, text);
        *grown = added && passes_compaction_size(st.st_size, st.st_size + text.size());
    }
    if (fd >= 0) {
        ::close(fd);
    }
    if (!added) {
        // A damaged book (or something else in its place) is written anew,
        // with what it still holds.
        record_claim::OrderBook book = record_claim::read_book(folder);
        book.insert(key, order);
        *grown = true;
        return write_book(folder, book);
    }
    return true;
}

// Writes folder's order book anew without the lines of recordings gone, but
// for the newest kKeptNames, nor any line it passes over. The files are looked for without the counter's lock,
// which no recorder then waits for: a line found gone is dropped unless it
// changed since (no recorder takes a name the book holds).
void drop_gone(const QString& folder)
{
    const QDir dir(folder);
    const record_claim::OrderBook seen = record_claim::read_book(folder);
    std::vector<qint64> newest(seen.cbegin(), seen.cend());
    qint64 kept_from = 0;
    if (newest.size() > std::size_t(kKeptNames)) {
        std::nth_element(newest.begin(), newest.begin() + kKeptNames - 1, newest.end(), std::greater<qint64>());
        kept_from = newest[kKeptNames - 1];
    }
    record_claim::OrderBook gone;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        if (it.value() < kept_from && !QFileInfo::exists(dir.filePath(it.key()))) {
            gone.insert(it.key(), it.value());
        }
    }
    const int fd = open_file(dir.filePath(QLatin1String(kCounterName)), O_RDWR);
    if (fd < 0) {
        return;
    }
    if (lock(fd, LOCK_EX) == 0) {
        record_claim::OrderBook book = record_claim::read_book(folder);
        for (auto it = gone.cbegin(); it != gone.cend(); ++it) {
            if (book.value(it.key(), -1) == it.value()) {
                book.remove(it.key());
            }
        }
        write_book(folder, book);
        lock(fd, LOCK_UN);
    }
    ::close(fd);
}

bool set_order(const QString& file, qint64 order)
{
    const QByteArray value = QByteArray::number(order);
    return ::lsetxattr(QFile::encodeName(file).constData(), kOrderAttribute, value.constData(), size_t(value.size()),
                       0) == 0;
}

}  // namespace

namespace record_claim {

bool is_order_file(const QString& name)
{
    return name == QLatin1String(kCounterName) || name == QLatin1String(kBookName) ||
           vy::temp_file_target(name) == QLatin1String(kBookName);
}

Claim::Claim(Claim&& other) noexcept : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1))
{
    other.m_path.clear();
}

Claim& Claim::operator=(Claim&& other) noexcept
{
    if (this != &other) {
        release();
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
        other.m_path.clear();
    }
    return *this;
}

Claim Claim::take(const QString& path)
{
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        const int fd = open_file(path, O_RDWR | O_CREAT | O_EXCL, 0644);
        if (fd < 0) {
            return Claim();
        }
        Claim claim;
        claim.m_path = path;
        claim.m_fd = fd;
        if (lock(fd, LOCK_EX) != 0) {
            // A file system without locks: the name is still ours, only
            // other copies of the program do not see it held.
            qCWarning(lc_source) << "recording not locked against other copies of the program:" << path;
            return claim;
        }
        if (names_file(fd, path)) {
            return claim;
        }
        // Taken by a clean-up before the lock: nothing of it is left to remove.
        claim.close_lock();
    }
    errno = EAGAIN;
    return Claim();
}

void Claim::close_lock()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_path.clear();
}

void Claim::discard()
{
    // Removed while locked: no recorder of another copy can have claimed
    // the name again in between.
    if (m_fd >= 0 && names_file(m_fd, m_path) && !unlink_file(m_path)) {
        qCWarning(lc_source) << "unused recording file not removed:" << m_path;
    }
    close_lock();
}

void Claim::release()
{
    struct stat st {};
    if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && st.st_size == 0) {
        discard();
    }
    close_lock();
}

OrderBook read_book(const QString& folder)
{
    OrderBook book;
    const QString path = QDir(folder).filePath(QLatin1String(kBookName));
    QFile file;
    QString why;
    if (is_link(path)) {
        qCWarning(lc_source) << "recording order book not read:" << path << "a link";
        return book;
    }
    if (!open_input_file(file, path, &why)) {
        // No book yet is the common case; one that cannot be read is told.
        if (QFileInfo::exists(path)) {
            qCWarning(lc_source) << "recording order book not read:" << path << why;
        }
        return book;
    }
    const QByteArray text = read_at_most(file, kMaxBookBytes);
    if (text.size() > kMaxBookBytes || !text.startsWith(kBookMagic)) {
        qCWarning(lc_source) << "recording order book not read:" << file.fileName();
        return book;
    }
    // A line that is not "number day/name" is passed over.
    for (const QByteArray& line : text.mid(int(sizeof(kBookMagic) - 1)).split('\n')) {
        const int space = line.indexOf(' ');
        bool ok = false;
        const qint64 order = line.left(space).toLongLong(&ok);
        const QString key = QString::fromUtf8(line.mid(space + 1));
        if (space > 0 && ok && order > 0 && is_book_key(key)) {
            book.insert(key, order);
        }
    }
    return book;
}

qint64 order_in(const OrderBook& book, const QString& folder, const QString& file)
{
    return book.value(book_key(folder, file), -1);
}

qint64 number(const QString& folder, const QString& file)
{
    const int fd = open_file(QDir(folder).filePath(QLatin1String(kCounterName)), O_RDWR | O_CREAT, 0644);
    if (fd < 0) {
        return -1;
    }
    qint64 next = -1;
    bool booked = false;
    bool grown = false;
    if (lock(fd, LOCK_EX) == 0) {
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof(text) - 1, 0);
        bool whole = false;
        qint64 last = 0;
        if (n > 1 && text[n - 1] == '\n') {
            last = QByteArray(text, int(n - 1)).toLongLong(&whole);
            whole = whole && last > 0;
        }
        // A counter lost or emptied (a power cut as it was rewritten) never
        // numbers a new recording below one the book holds.
        if (!whole) {
            last = 0;
            for (const qint64 order : read_book(folder)) {
                last = std::max(last, order);
            }
        }
        // The largest number has no next: the recording goes unnumbered.
        const bool has_next = last < std::numeric_limits<qint64>::max();
        const QByteArray written = has_next ? QByteArray::number(last + 1) + '\n' : QByteArray();
        if (has_next && ::pwrite(fd, written.constData(), size_t(written.size()), 0) == written.size() &&
            ::ftruncate(fd, written.size()) == 0) {
            next = last + 1;
            booked = add_to_book(folder, file, next, &grown);
        }
        lock(fd, LOCK_UN);
    }
    ::close(fd);
    if (grown) {
        drop_gone(folder);
    }
    const bool attributed = next > 0 && set_order(file, next);
    if (next < 0 || (!booked && !attributed)) {
        qCWarning(lc_source) << "recording order not kept under" << folder;
        return -1;
    }
    return next;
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

Removal remove_unheld(const QString& file)
{
    const int fd = open_file(file, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) {
            return Removal::Removed;
        }
        // One this user cannot read is no recorder's; a link is no recording.
        return errno == EACCES && unlink_file(file) ? Removal::Removed : Removal::Failed;
    }
    Removal result = Removal::Held;
    if (lock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (names_file(fd, file)) {
            result = unlink_file(file) ? Removal::Removed : Removal::Failed;
        }
    } else if (errno != EWOULDBLOCK) {
        // A file system without locks holds nothing.
        result = unlink_file(file) ? Removal::Removed : Removal::Failed;
    }
    ::close(fd);
    return result;
}

}  // namespace record_claim
