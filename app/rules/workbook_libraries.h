// What the rule sheets need of libgsf (compound files) and FreeXL (the
// records of a workbook stream). Both, and the system libraries under them,
// live in the module pyravue_workbook, which the program loads when a sheet
// is first read or written.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

class WorkbookLibraries {
public:
    virtual ~WorkbookLibraries() = default;
    // The workbook stream ("Workbook", or "Book" of older versions) of a
    // compound file of at most `limit` bytes; false when there is none.
    virtual bool workbook_stream(const QByteArray& file, qint64 limit, QByteArray& stream, const char*& name) = 0;
    // A compound file of the one stream `name`.
    virtual bool compound_file(const QByteArray& stream, const char* name, QByteArray& out) = 0;
    // A workbook file opened by FreeXL: its handle, or null with FreeXL's
    // code in *code.
    virtual const void* open_workbook(const QByteArray& path, int* code) = 0;
    virtual void close_workbook(const void* handle) = 0;
    virtual int sheet_count(const void* handle) = 0;
    // The rows of the sheet as read_sheet of XlsReader gives them.
    virtual bool read_sheet(const void* handle, int index, QList<QStringList>& rows) = 0;
};

// The module's libraries, loaded on the first call; null (logged) when the
// module can not be loaded.
WorkbookLibraries* workbook_libraries();

// The module's one entry point, as the loader looks it up.
#define PYRAVUE_WORKBOOK_ENTRY "pyravue_workbook_libraries"
extern "C" {
typedef WorkbookLibraries* (*WorkbookLibrariesEntry)();
}
