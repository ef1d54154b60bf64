/*
 * Resolves an entry point in a library beside the executable and writes every failure to the shell
 * log. It finds the folder through vy_get_exe_path, so it also works without an application
 * object.
 */
#include "shell/program_module.h"

#include "basekit.h"
#include "shell/shell_log.h"

#include <atomic>

namespace {

// Atomic, so a probe set or cleared on one thread does not race with a look-up on another.
std::atomic<ProgramModuleProbe> g_probe{nullptr};

}  // namespace

void set_program_module_probe(ProgramModuleProbe probe) { g_probe.store(probe); }

QFunctionPointer program_module_entry(const QString& name, const char* entry)
{
    // The executable's directory, with or without an application object
    // (the seed makers and fuzzers have none).
    char directory[4096];
    int length = sizeof(directory);
    if (vy_get_exe_path(directory, &length) != VY_OK) {
        qCWarning(lcShell) << "the module" << name << "does not load: the program directory is unknown";
        return nullptr;
    }
    if (const ProgramModuleProbe probe = g_probe.load()) probe(name);
    // The QLibrary object is local, but QLibrary does not unload on destruction. The library
    // resolve loads therefore stays loaded for later calls.
    QLibrary module(QString::fromLocal8Bit(directory, length) + QLatin1Char('/') + name);
    const QFunctionPointer found = module.resolve(entry);
    if (found == nullptr) {
        qCWarning(lcShell) << "the module" << name << "does not load:" << module.errorString();
    }
    return found;
}
