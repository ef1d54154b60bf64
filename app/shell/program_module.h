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

// Told a module's name on the calling thread just before its entry is looked
// up (the first look-up loads it); tests use it to catch a load that would
// hold the GUI thread on the disk. Null: none.
using ProgramModuleProbe = void (*)(const QString& name);
void set_program_module_probe(ProgramModuleProbe probe);
