/*
 * Looks up the workbook module's entry once, on the first call, and keeps its libraries object, or
 * null, for every later call.
 */
#include "rules/workbook_libraries.h"

#include "shell/program_module.h"

WorkbookLibraries* workbook_libraries()
{
    static WorkbookLibraries* const libraries = [] () -> WorkbookLibraries* {
        const auto entry = reinterpret_cast<WorkbookLibrariesEntry>(
            program_module_entry(QStringLiteral("pyravue_workbook"), PYRAVUE_WORKBOOK_ENTRY));
        return entry != nullptr ? entry() : nullptr;
    }();
    return libraries;
}
