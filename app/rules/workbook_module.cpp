// The module pyravue_workbook: libgsf and FreeXL for the rule sheets,
// loaded by workbook_libraries() when a sheet is first read or written.
#include "rules/workbook_libraries.h"

#include <QLocale>
#include <QString>

#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

namespace {

// Implements the interface with direct libgsf and FreeXL calls; it keeps no state between calls.
class Libraries : public WorkbookLibraries {
public:
    bool workbook_stream(const QByteArray& file, qint64 limit, QByteArray& stream, const char*& name) override;
    bool compound_file(const QByteArray& stream, const char* name, QByteArray& out) override;
    const void* open_workbook(const QByteArray& path, int* code) override;
    void close_workbook(const void* handle) override { freexl_close(handle); }
    int sheet_count(const void* handle) override;
    bool read_sheet(const void* handle, int index, QList<QStringList>& rows) override;
};

bool Libraries::workbook_stream(const QByteArray& file, qint64 limit, QByteArray& stream, const char*& name)
{
    // Wraps the file's bytes without copying them, and gsf does not free them, so file must
    // outlive the compound reader, as it does here.
    GsfInput* input = gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()), file.size(), FALSE);
    if (input == nullptr) {
        return false;
    }
    GError* error = nullptr;
    GsfInfile* compound = gsf_infile_msole_new(input, &error);
    // The compound reader keeps what it needs, so the input is released right away.
    g_object_unref(input);
    if (compound == nullptr) {
        g_clear_error(&error);
        return false;
    }
    GsfInput* child = nullptr;
    // "Workbook" is tried first, so a file that holds both streams uses that one.
    for (const char* candidate : {"Workbook", "Book"}) {
        child = gsf_infile_child_by_name(compound, candidate);
        if (child != nullptr) {
            name = candidate;
            break;
        }
    }
    bool ok = false;
    if (child != nullptr) {
        const gsf_off_t size = gsf_input_size(child);
        // An empty stream, or one larger than limit, answers false with stream unchanged, though
        // name is already set.
        if (size > 0 && size <= limit) {
            stream.resize(static_cast<int>(size));
            // A short read makes gsf_input_read give null, which turns into false.
            ok = gsf_input_read(child, static_cast<size_t>(size), reinterpret_cast<guint8*>(stream.data())) != nullptr;
        }
        g_object_unref(child);
    }
    g_object_unref(compound);
    return ok;
}

bool Libraries::compound_file(const QByteArray& stream, const char* name, QByteArray& out)
{
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* compound = gsf_outfile_msole_new(memory);
    bool ok = compound != nullptr;
    if (ok) {
        GsfOutput* child = gsf_outfile_new_child(compound, name, FALSE);
        // The && chain skips the write when no child was made, and skips the close when the write
        // failed.
        ok = child != nullptr &&
             gsf_output_write(child, static_cast<size_t>(stream.size()),
                              reinterpret_cast<const guint8*>(stream.constData())) &&
             gsf_output_close(child);
        if (child != nullptr) {
            g_object_unref(child);
        }
        // Close comes first in the expression, so the compound is closed, and its bytes finished,
        // even after a failed child; ok keeps any earlier failure.
        ok = gsf_output_close(GSF_OUTPUT(compound)) && ok;
        g_object_unref(compound);
    }
    if (ok) {
        // The bytes belong to the memory output, so they are copied into out before memory is
        // released below.
        const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
        const gsf_off_t size = gsf_output_size(memory);
        ok = bytes != nullptr && size > 0;
        if (ok) {
            out = QByteArray(reinterpret_cast<const char*>(bytes), static_cast<int>(size));
        }
    }
    // Closing the compound may already have closed memory; the check keeps it from being closed
    // twice.
    if (!gsf_output_is_closed(memory)) {
        gsf_output_close(memory);
    }
    g_object_unref(memory);
    return ok;
}

const void* Libraries::open_workbook(const QByteArray& path, int* code)
{
    const void* handle = nullptr;
    *code = freexl_open(path.constData(), &handle);
    // On failure the code stays in *code, and any half-opened handle is closed, so the caller gets
    // null and nothing to close.
    if (*code != FREEXL_OK) {
        if (handle != nullptr) {
            freexl_close(handle);
        }
        return nullptr;
    }
    return handle;
}

int Libraries::sheet_count(const void* handle)
{
    unsigned int count = 0;
    // A null handle or a failed query counts as zero sheets, so read_sheet then refuses every
    // index.
    if (handle == nullptr || freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        return 0;
    }
    return static_cast<int>(count);
}

bool Libraries::read_sheet(const void* handle, int index, QList<QStringList>& rows)
{
    // The index is range-checked before being narrowed to unsigned short.
    if (handle == nullptr || index < 0 || index >= sheet_count(handle) ||
        freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) != FREEXL_OK) {
        return false;
    }
    unsigned int row_count = 0;
    unsigned short column_count = 0;
    if (freexl_worksheet_dimensions(handle, &row_count, &column_count) != FREEXL_OK) {
        return false;
    }
    // At most one cell counts as an empty sheet, with true and nothing appended; a lone 1 by 1
    // cell is therefore dropped.
    if (static_cast<quint64>(row_count) * column_count <= 1) {
        return true;
    }
    // Every row gets exactly column_count strings; unreadable cells and other types stay empty, so
    // columns keep their positions.
    for (unsigned int r = 0; r < row_count; ++r) {
        QStringList row;
        row.reserve(column_count);
        for (unsigned short c = 0; c < column_count; ++c) {
            FreeXL_CellValue value;
            QString text;
            if (freexl_get_cell_value(handle, r, c, &value) == FREEXL_OK) {
                switch (value.type) {
                case FREEXL_CELL_INT:
                    text = QString::number(value.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    // Gives the shortest text that reads back the same value, for example 0.1 as
                    // "0.1" and 3.0 as "3".
                    text = QString::number(value.value.double_value, 'g', QLocale::FloatingPointShortest);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    // FreeXL hands dates and times over as text, so they take the text path.
                    text = QString::fromUtf8(value.value.text_value);
                    break;
                default:
                    break;
                }
            }
            row.append(text);
        }
        rows.append(row);
    }
    return true;
}

}  // namespace

// The unmangled name matches PYRAVUE_WORKBOOK_ENTRY. The static object lives as long as the
// module, and every call returns the same pointer.
extern "C" Q_DECL_EXPORT WorkbookLibraries* pyravue_workbook_libraries()
{
    static Libraries libraries;
    return &libraries;
}
