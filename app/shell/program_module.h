// Modules of the program: libraries beside the executable, each holding
// what a rarely used feature needs (and the system libraries under it),
// loaded when the feature is first used rather than at start.
#pragma once

#include <QLibrary>
#include <QString>

// The entry point `entry` of the module `name` in the program directory,
// loading the module on the first call (it then stays loaded); null, with a
// log line, when the module or the entry can not be loaded.
QFunctionPointer program_module_entry(const QString& name, const char* entry);
