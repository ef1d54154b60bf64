#include "shell/desktop_open.h"

#include "shell/shell_log.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString open_with_desktop(const QString& path)
{
    if (path.isEmpty()) return QString();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(absolute))) return QString();
    qCWarning(lcShell) << "no program opens" << absolute;
    return QDir::toNativeSeparators(absolute);
}
