#include "views/copy_temp_job.h"

#include "basekit.h"
#include "markpen.h"
#include "shell/shown_text.h"
#include "staging_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

#include <cerrno>

Q_DECLARE_LOGGING_CATEGORY(lc_copy_temp)

CopyTempJob::~CopyTempJob()
{
    if (picture != nullptr) markpen_free_prepared(picture);
}

bool CopyTempJob::build()
{
    QString text;
    if (picture == nullptr) {
        text = gathered.write();
    } else if (!read_back(text)) {
        return false;
    }
    // Posted before the saver tells the window, so the clipboard holds the
    // text by the time the window hears the copy ended.
    const int number = asked;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [number, text] { IRCopyTemp::put_on_clipboard(number, text); },
        Qt::QueuedConnection);
    return true;
}

bool CopyTempJob::read_back(QString& text)
{
    // A folder of its own: copies asked at once (two windows, or one asked
    // again) never share a file, and the folder of a run that was killed
    // goes with the next copy.
    errno = 0;
    if (!QDir().mkpath(folder)) {
        failure = shown_text::write_failure(folder, errno);
        return false;
    }
    const vy::StagingDir scratch(folder, QStringLiteral("copytemp"));
    if (!scratch.isValid()) {
        failure = shown_text::write_failure(folder, errno);
        return false;
    }
    const QString path = scratch.filePath(QStringLiteral("snap_ir.jpg"));
    errno = 0;
    if (!markpen_write_prepared_w(picture, path.toStdWString())) {
        failure = shown_text::write_failure(path, errno);
        return false;
    }
    if (!IRCopyTemp::text_of_picture_file(items, path, text)) {
        failure = QStringLiteral("%1: cannot be read back").arg(path);
        return false;
    }
    return true;
}
