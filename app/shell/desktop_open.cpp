/*
 * Opens a file with the desktop's opener without waiting for it. Two connections share one fail
 * lambda, which logs, calls failed only while the receiver still exists, and schedules the process
 * for deletion; a clean exit deletes it without a call. The process belongs to the application
 * object, so it outlives the window that asked.
 */
#include "shell/desktop_open.h"

#include "shell/shell_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

QProcess* open_with_desktop(const QString& path, QObject* receiver,
                            const std::function<void(const QString&)>& failed)
{
    // An empty path starts nothing and never calls failed; the caller gets null.
    if (path.isEmpty()) return nullptr;
    // The opener gets the absolute path, so the current directory does not matter; the native form
    // is only for the message.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString where = QDir::toNativeSeparators(absolute);
    // Owned by the program, not the window: closing the window does not
    // stop a viewer being started.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The QPointer turns null when the receiver is destroyed, so failed is never called on a
    // receiver that is gone, and never at all for a null receiver.
    const QPointer<QObject> alive(receiver);
    const auto fail = [process, alive, failed, where](const QString& why) {
        qCWarning(lcShell) << "no program opens" << where << why;
        if (alive != nullptr) failed(where);
        process->deleteLater();
    };
    // Only FailedToStart goes to fail here: a crash also ends in finished, which reports it, so
    // fail runs once.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fail](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) fail(process->errorString());
    });
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                     [process, fail](int code, QProcess::ExitStatus status) {
                         // Only exit code 0 counts as opened; a code such as 3 is reported as "the
                         // opener ended with 3".
                         if (status == QProcess::NormalExit && code == 0) {
                             process->deleteLater();
                             return;
                         }
                         fail(status == QProcess::NormalExit ? QStringLiteral("the opener ended with %1").arg(code)
                                                             : QStringLiteral("the opener crashed"));
                     });
    // start returns at once, so the pointer is returned before the opener is known to have
    // started.
    process->start(QStringLiteral("xdg-open"), {absolute});
    return process;
}
