// What a killed rule export or import leaves behind, all of it tagged: the
// partial package of an export (a hidden temporary file beside the package,
// in the folder the user chose), the staging folders of the jobs (pictures
// of an import beside the rule pictures, the sheet in the temporary
// folder). A running job holds a lock on each of its own, so a sweep takes
// only what no running job, of this or another copy of the program, holds.
#pragma once

#include <QString>

namespace rule_exchange_leftovers {

// The staging kinds of the jobs: pictures beside the rule pictures, and
// the sheet of each job in the temporary folder.
extern const char* const kImportPictures;
extern const char* const kImportSheet;
extern const char* const kExportSheet;

// True for the name of an export's package (what its partial file is named
// after): the export's 14-digit time stamp and ".zip".
bool is_package_name(const QString& name);

// Locks the open partial package `fd` for as long as it stays open; false
// when the lock cannot be taken.
bool hold_partial_package(int fd);

// Removes from `folder` the partial packages no running export holds;
// answers how many went. Links, other users' files and anything untagged
// stay.
int remove_partial_packages(const QString& folder);

// The start-up sweep: the partial packages of the export folder (empty:
// none) and the staging folders of both jobs; answers how many went. Any
// thread.
int sweep(const QString& picture_dir, const QString& export_dir);

}  // namespace rule_exchange_leftovers
