/*
 * Opens outside files through vy_open_input_file and hands the descriptor to a QFile, and reads
 * what is left of a file in 64 KiB chunks until it has one byte past a cap or the file ends.
 */
#include "shell/input_file.h"

#include "basekit.h"

#include <cerrno>
#include <unistd.h>

bool open_input_file(QFile& file, const QString& path, QString* why)
{
    int fd = -1;
    if (vy_open_input_file(QFile::encodeName(path).constData(), &fd, nullptr) != VY_OK) {
        if (why != nullptr) *why = QString::fromLocal8Bit(vy_strerror(errno));
        return false;
    }
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (why != nullptr) *why = file.errorString();
        return false;
    }
    return true;
}

QByteArray read_at_most(QFile& file, qint64 cap)
{
    QByteArray bytes;
    const qint64 left = qMax<qint64>(file.size() - file.pos(), 0);
    bytes.reserve(int(qMin(left, cap) + 1));
    char chunk[65536];
    // Example: with cap 10 and 25 bytes left, the first read asks min(65536, 11) = 11 bytes and
    // the loop ends holding 11, one past the cap, so the caller knows to refuse the file.
    while (bytes.size() <= cap) {
        const qint64 got = file.read(chunk, qMin<qint64>(sizeof(chunk), cap + 1 - bytes.size()));
        if (got <= 0) {
            break;
        }
        bytes.append(chunk, int(got));
    }
    return bytes;
}
