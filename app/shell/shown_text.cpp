/*
 * Makes text from outside safe to show by spelling out invisible characters, and words why a save
 * of a path is refused. from_outside is the last step for the reasons built here, whether a reason
 * comes from the test probe, the file-system check or strerror.
 */
#include "shell/shown_text.h"

#include "save_file.h"
#include "shell/system_reason.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace shown_text {

bool is_hidden(uint code)
{
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString from_outside(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        uint code = text.at(i).unicode();
        int units = 1;
        // A high surrogate followed by a low one is read as one code point. A lone surrogate stays
        // a single unit; its category is Other_Surrogate, so it is escaped.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        if (!is_hidden(code)) {
            shown.append(text.midRef(i, units));
        } else {
            const bool wide = code > 0xffff;
            shown.append(wide ? QStringLiteral("\\U") : QStringLiteral("\\u"));
            shown.append(QString::number(code, 16).toUpper().rightJustified(wide ? 8 : 4, QLatin1Char('0')));
        }
        // This step skips the low half of a pair that was already handled.
        i += units - 1;
    }
    return shown;
}

QString in_list(const QString& name, const QString& detail, const QStringList& names)
{
    const QString shown = from_outside(name);
    // The count compares the raw names, so two names that differ only in hidden characters are not
    // treated as the same name.
    return names.count(name) > 1 && !detail.isEmpty() ? QStringLiteral("%1 (%2)").arg(shown, from_outside(detail)) : shown;
}

namespace {
// The probe is read and written atomically, so setting it on one thread while another thread asks
// for a refusal is not a data race.
std::atomic<RefusalProbe> g_refusal_probe{nullptr};
}  // namespace

void set_refusal_probe(RefusalProbe probe) { g_refusal_probe.store(probe); }

QString save_refusal(const QString& path)
{
    const RefusalProbe probe = g_refusal_probe.load();
    return from_outside(probe != nullptr ? probe(path) : vy::save_refusal(path));
}

QString save_refusal_making_folders(const QString& path)
{
    QString place = vy::save_target_of(path);
    // A name too long for any folder refuses the save wherever it lies.
    const QStringList names = place.split(QLatin1Char('/'));
    for (int i = 0; i < names.size(); ++i) {
        // The limit counts the bytes of the encoded name, not its characters. In UTF-8, a
        // component of 100 three-byte characters takes 300 bytes. The reason names the path up to
        // and including that component.
        if (QFile::encodeName(names.at(i)).size() > NAME_MAX) {
            return from_outside(QStringLiteral("%1: %2").arg(names.mid(0, i + 1).join(QLatin1Char('/')),
                                                             QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))));
        }
    }
    // Up to the first folder that exists (or a file where it should be).
    for (QFileInfo folder(QFileInfo(place).absolutePath()); !folder.exists() && !folder.isRoot();
         folder = QFileInfo(folder.absolutePath())) {
        // The loop climbs while the folder is missing, so place ends as the highest missing
        // folder. Example: for /a/b/c/f.txt, where only /a exists, place becomes /a/b.
        place = folder.absoluteFilePath();
    }
    return save_refusal(place);
}

QString write_failure(const QString& path, int error)
{
    const QString reason = save_refusal(path);
    // A refusal by the place wins over errno. When there is no refusal and error is 0, the result
    // is empty because no reason is known.
    if (!reason.isEmpty() || error == 0) {
        return reason;
    }
    return from_outside(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

QString save_failure(const QString& failure, const QString& path)
{
    const QString reason = system_reason::worded(save_refusal(path));
    return reason.isEmpty() ? failure : failure + QLatin1Char('\n') + reason;
}

}  // namespace shown_text
