#include "shell/program_module.h"

#include "shell/shell_log.h"

#include <QCoreApplication>

QFunctionPointer program_module_entry(const QString& name, const char* entry)
{
    QLibrary module(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
    const QFunctionPointer found = module.resolve(entry);
    if (found == nullptr) {
        qCWarning(lcShell) << "the module" << name << "does not load:" << module.errorString();
    }
    return found;
}
