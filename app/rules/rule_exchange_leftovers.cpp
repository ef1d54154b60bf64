/*
 * Removes what stopped rule jobs left behind: stale staging folders of the three kinds, through
 * StagingDir, and partial export packages in the export folder. A partial package is taken only
 * when its temporary name maps to a package name, it opens without following a link, it is a plain
 * file of this user, and its exclusive lock can be had at once. An export that still runs holds
 * that lock through hold_partial_package, so its file stays.
 */
#include "rules/rule_exchange_leftovers.h"

#include "rules/rules_log.h"
#include "save_file.h"
#include "staging_dir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rule_exchange_leftovers {

const char* const kImportPictures = "import";
const char* const kImportSheet = "rule-import";
const char* const kExportSheet = "rule-export";

bool is_package_name(const QString& name)
{
    // The pattern is anchored, so the whole name must match: 14 digits, at least one more
    // character, then .zip.
    static const QRegularExpression package(QRegularExpression::anchoredPattern(QStringLiteral("\\d{14}.+\\.zip")));
    return package.match(name).hasMatch();
}

bool hold_partial_package(int fd)
{
    // LOCK_NB makes the call fail at once, without waiting, when another open file holds the lock.
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

int remove_partial_packages(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) {
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        // An entry whose name maps to no target is skipped, as is one whose target is not a
        // package name.
        const QString target = vy::temp_file_target(name);
        if (target.isEmpty() || !is_package_name(target)) {
            continue;
        }
        // With O_NOFOLLOW the open fails on a link. O_NONBLOCK keeps the open from waiting on a
        // special file.
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        // Removed under its lock, so that no export can be writing it.
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && hold_partial_package(fd) &&
            ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) {
            qCInfo(lc_db) << "removed the partial package" << folder + QLatin1Char('/') + name
                          << "that a stopped export left";
            ++removed;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

int sweep(const QString& picture_dir, const QString& export_dir)
{
    int removed = vy::StagingDir::remove_stale(picture_dir, QString::fromLatin1(kImportPictures)) +
                  vy::StagingDir::remove_stale(QDir::tempPath(), QString::fromLatin1(kImportSheet)) +
                  vy::StagingDir::remove_stale(QDir::tempPath(), QString::fromLatin1(kExportSheet));
    if (!export_dir.isEmpty()) {
        removed += remove_partial_packages(export_dir);
    }
    if (removed > 0) {
        qCInfo(lc_db) << "removed" << removed << "leftovers of stopped rule imports and exports";
    }
    return removed;
}

}  // namespace rule_exchange_leftovers
