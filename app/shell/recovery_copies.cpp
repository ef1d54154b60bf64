#include "shell/recovery_copies.h"

#include "shell/data_config.h"
#include "shell/shell_log.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace {

// Bytes of a copy's name, room left for the saver's temporary name.
constexpr int kMaxNameBytes = 200;

// The names handed out in this run, their files maybe not yet written.
QSet<QString>& handed_out()
{
    static QSet<QString> names;
    return names;
}

// `text` cut to at most `bytes` UTF-8 bytes at a character boundary.
QString cut_to_bytes(const QString& text, int bytes)
{
    QString cut = text;
    while (!cut.isEmpty() && cut.toUtf8().size() > bytes) {
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
    }
    return cut;
}

// The next start tells which file's changes were lost.
void told_at_next_start(const QString& original)
{
    if (DataConfig::has_instance()) {
        DataConfig::instance()->add_recovery_lost(original);
    }
}

}  // namespace

namespace recovery_copies {

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovered");
}

QString target_for(const QString& in, const QString& original, const QDateTime& time)
{
    const QFileInfo info(original);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = time.toString(QStringLiteral("yyyyMMdd-HHmmss-")) + info.completeBaseName();
    for (int n = 1;; ++n) {
        const QString number = n == 1 ? QString() : QLatin1Char('-') + QString::number(n);
        const int room = kMaxNameBytes - (number + suffix).toUtf8().size();
        const QString path = in + QLatin1Char('/') + cut_to_bytes(stem, room) + number + suffix;
        if (!handed_out().contains(path) && !QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) {
            handed_out().insert(path);
            return path;
        }
    }
}

bool keep(const QString& original, const std::function<FileSaver::Write(const QString& target)>& make)
{
    const QString in = folder();
    if (!QDir().mkpath(in)) {
        qCWarning(lcShell, "quitting unasked: the unsaved changes of %s are lost: no folder %s for a recovery copy",
                  qPrintable(original), qPrintable(in));
        told_at_next_start(original);
        return false;
    }
    const QString target = target_for(in, original, QDateTime::currentDateTime());
    FileSaver::Write write = make(target);
    if (!write) {
        qCWarning(lcShell, "quitting unasked: the unsaved changes of %s are lost: no recovery copy can be made",
                  qPrintable(original));
        told_at_next_start(original);
        return false;
    }
    // Released at once: the save ends whole on the saver's thread, and the
    // program waits for it before the settings are written.
    FileSaver saver;
    saver.save(target, [original, target, in, write = std::move(write)] {
        if (!write()) {
            qCWarning(lcShell, "quitting unasked: the unsaved changes of %s are lost: the recovery copy %s cannot "
                               "be written",
                      qPrintable(original), qPrintable(target));
            told_at_next_start(original);
            return false;
        }
        qCWarning(lcShell, "quitting unasked: the unsaved changes of %s are kept in %s", qPrintable(original),
                  qPrintable(target));
        if (DataConfig::has_instance()) {
            DataConfig::instance()->set_recovered_folder(in);
        }
        return true;
    });
    return true;
}

}  // namespace recovery_copies
