/*
 * Maps errno values and the C library's reason texts to translatable wording. of_error looks the
 * number up in a fixed table of common reasons and translates the table's English text in the
 * SystemReason context; any other number falls back to strerror's own text. worded compares a
 * text, whole or as the tail after ": ", with strerror's text for each table entry and swaps in
 * of_error's wording. A text that matches no entry comes back unchanged.
 */
#include "shell/system_reason.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace system_reason {

namespace {

// Pairs an errno value with its untranslated text, which is marked for the translation tools and
// is also the key translate looks up at run time.
struct Reason {
    int error;
    const char* text;
};

// Untranslated, each reads as the C library says it.
const Reason kReasons[] = {
    {ENOSPC, QT_TRANSLATE_NOOP("SystemReason", "No space left on device")},
    {EACCES, QT_TRANSLATE_NOOP("SystemReason", "Permission denied")},
    {EROFS, QT_TRANSLATE_NOOP("SystemReason", "Read-only file system")},
    {ENOENT, QT_TRANSLATE_NOOP("SystemReason", "No such file or directory")},
    {EFBIG, QT_TRANSLATE_NOOP("SystemReason", "File too large")},
    {EIO, QT_TRANSLATE_NOOP("SystemReason", "Input/output error")},
    {EDQUOT, QT_TRANSLATE_NOOP("SystemReason", "Disk quota exceeded")},
    {ENOTDIR, QT_TRANSLATE_NOOP("SystemReason", "Not a directory")},
    {EISDIR, QT_TRANSLATE_NOOP("SystemReason", "Is a directory")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("SystemReason", "File name too long")},
    {EPERM, QT_TRANSLATE_NOOP("SystemReason", "Operation not permitted")},
    {EEXIST, QT_TRANSLATE_NOOP("SystemReason", "File exists")},
};

// strerror's text in the locale's 8-bit encoding; worded only recognises a reason when a message
// carries exactly this text.
QString system_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QString of_error(int error)
{
    for (const Reason& reason : kReasons) {
        if (reason.error == error) {
            return QCoreApplication::translate("SystemReason", reason.text);
        }
    }
    return system_text(error);
}

// Checks entries in table order, and the first whole match or ": reason" ending wins. Example:
// "/data/x: " followed by strerror(EACCES) keeps "/data/x: " through left() and appends
// of_error(EACCES).
QString worded(const QString& text)
{
    for (const Reason& reason : kReasons) {
        const QString system = system_text(reason.error);
        if (text == system) {
            return of_error(reason.error);
        }
        if (text.endsWith(QStringLiteral(": ") + system)) {
            return text.left(text.size() - system.size()) + of_error(reason.error);
        }
    }
    return text;
}

}  // namespace system_reason
