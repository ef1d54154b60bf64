// Exported document functions.
#include "office.h"

#include "office_log.h"
#include "word_document.h"

#include "basekit.h"
#include "handle_registry.h"
#include "vy_base_object.h"

#include <functional>

using namespace office::detail;

namespace {

constexpr char kDocTag[] = "office.Document";

// Each handle owns one WordDocument and one reference to the shared log, taken in the constructor
// and released in the destructor, so logging stays open while any document handle lives. The log
// goes to the executable's folder when vy_get_exe_path succeeds, keeping 7 rotated files of up to
// 200 MiB each.
struct DocHandle : _VYBaseObject {
    DocHandle() : _VYBaseObject(kDocTag)
    {
        char directory[256];
        // length passes the buffer size in; when the call fails, null lets logline_init fall back
        // to its own directory.
        int length = sizeof(directory);
        // The reference is taken even without a folder, to balance the destructor.
        logline_init(vy_get_exe_path(directory, &length) == VY_OK ? directory : nullptr, 7, 200);
    }
    ~DocHandle() override { logline_uninit(); }

    WordDocument document;
};

// The tag check runs before any cast, so a handle that fails it yields null and one error line
// naming the calling function.
WordDocument* document_of(void* handle, const char* function)
{
    if (!_VYBaseObject::is_valid_handle(handle, kDocTag)) {
        OF_ERROR("%s: not a document handle", function);
        return nullptr;
    }
    return &static_cast<DocHandle*>(static_cast<_VYBaseObject*>(handle))->document;
}

// Logs a refusal and passes the result on.
bool checked(bool ok, const char* function, const QString& error)
{
    if (!ok) {
        OF_ERROR("%s: %s", function, error.toUtf8().constData());
    }
    return ok;
}

void log_cuts(WordDocument& document)
{
    // Called after cutting, appending and saving, so that any notes those steps left are logged
    // one error line each.
    for (const QString& note : document.take_cut_notes()) {
        OF_ERROR("%s", note.toUtf8().constData());
    }
}

QString text_of(const std::string& utf8)
{
    // The explicit length keeps embedded null bytes and avoids a scan for a terminator.
    return QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
}

QString path_of(const std::wstring& path)
{
    return QString::fromStdWString(path);
}

// Only the family needs converting, from UTF-8; size and style flags are copied as they are.
RunFont font_of(const OfficeFont& font)
{
    RunFont out;
    out.family = text_of(font.family);
    out.point_size = font.point_size;
    out.bold = font.bold;
    out.italic = font.italic;
    out.underline = font.underline;
    return out;
}

bool valid_alignment(int alignment, const char* function)
{
    // Accepted values run from OFFICE_ALIGN_LEFT to OFFICE_ALIGN_JUSTIFY, which the message gives
    // as 0 to 3; anything else is refused before the document is touched.
    if (alignment < OFFICE_ALIGN_LEFT || alignment > OFFICE_ALIGN_JUSTIFY) {
        OF_ERROR("%s: alignment %d is not one of 0 to 3", function, alignment);
        return false;
    }
    return true;
}

TextPlace* box_of(void* doc, int box, const char* function, WordDocument*& document)
{
    // document is an out-parameter, set before the box lookup, so callers may use it whenever the
    // returned place is non-null.
    document = document_of(doc, function);
    if (document == nullptr) {
        return nullptr;
    }
    TextPlace* place = document->box(box);
    if (place == nullptr) {
        OF_ERROR("%s: no text box %d", function, box);
    }
    return place;
}

TextPlace* cell_of(void* doc, int table, int row, int column, const char* function, WordDocument*& document)
{
    document = document_of(doc, function);
    if (document == nullptr) {
        return nullptr;
    }
    TextPlace* place = document->cell(table, row, column);
    // A missing cell is logged with all three coordinates; the caller sees only the false result.
    if (place == nullptr) {
        OF_ERROR("%s: no cell %d,%d in table %d", function, row, column, table);
    }
    return place;
}

bool open_new(void*& doc, const char* function, const std::function<bool(WordDocument&, QString&)>& fill)
{
    // doc is cleared first so it is null on every failure path; it is set only after fill
    // succeeds.
    doc = nullptr;
    void* handle = nullptr;
    if (!vy::create_handle<DocHandle>(&handle)) {
        return false;
    }
    QString error;
    // The new handle's document is filled in place. If fill fails, its reason is logged under the
    // exported function's name and the whole handle, with its log reference, is destroyed.
    auto* object = static_cast<DocHandle*>(static_cast<_VYBaseObject*>(handle));
    if (!checked(fill(object->document, error), function, error)) {
        vy::destroy_handle(&handle, kDocTag);
        return false;
    }
    doc = handle;
    return true;
}

}  // namespace

bool office_doc_init(void*& doc)
{
    return open_new(doc, __func__, [](WordDocument& d, QString& error) { return d.create_blank(error); });
}

bool office_doc_open_w(void*& doc, const std::wstring& path)
{
    // path is captured by reference; the lambda runs inside open_new before this function returns,
    // so the reference stays valid.
    return open_new(doc, __func__, [&](WordDocument& d, QString& error) { return d.open(path_of(path), error); });
}

bool office_doc_copy(void* doc, void*& copy)
{
    // The source is looked up first, so a bad source handle fails without creating a handle. The
    // lambda holds it by pointer and copy_from takes it as const.
    const WordDocument* source = document_of(doc, __func__);
    if (source == nullptr) {
        copy = nullptr;
        return false;
    }
    return open_new(copy, __func__, [source](WordDocument& d, QString& error) { return d.copy_from(*source, error); });
}

bool office_doc_uninit(void*& doc)
{
    return vy::destroy_handle(&doc, kDocTag);
}

bool office_doc_add_text_box(void* doc, int left, int top, int width, int height, int& box)
{
    WordDocument* document = document_of(doc, __func__);
    if (document == nullptr) {
        return false;
    }
    QString error;
    const int id = document->add_text_box(left, top, width, height, error);
    // A negative id from add_text_box means refusal; box is written only on success.
    if (!checked(id >= 0, __func__, error)) {
        return false;
    }
    box = id;
    return true;
}

bool office_box_append_text(void* doc, int box, const std::string& text)
{
    WordDocument* document = nullptr;
    TextPlace* place = box_of(doc, box, __func__, document);
    // append_text's result is returned without going through checked, so a failure here adds no
    // log line from this function.
    return place != nullptr && document->append_text(*place, text_of(text));
}

bool office_box_add_bookmark(void* doc, int box, const std::string& name)
{
    WordDocument* document = nullptr;
    TextPlace* place = box_of(doc, box, __func__, document);
    QString error;
    // The && stops on a missing box, so the document is used only when the place was found; error
    // is logged only when the document call fails.
    return place != nullptr && checked(document->add_bookmark_here(*place, text_of(name), error), __func__, error);
}

bool office_box_bookmark_text(void* doc, int box, const std::string& name)
{
    WordDocument* document = nullptr;
    TextPlace* place = box_of(doc, box, __func__, document);
    QString error;
    return place != nullptr && checked(document->bookmark_all(*place, text_of(name), error), __func__, error);
}

bool office_box_add_picture_w(void* doc, int box, const std::wstring& path)
{
    WordDocument* document = nullptr;
    TextPlace* place = box_of(doc, box, __func__, document);
    QString error;
    return place != nullptr && checked(document->add_picture(*place, path_of(path), error), __func__, error);
}

bool office_box_set_font(void* doc, int box, const OfficeFont& font)
{
    WordDocument* document = nullptr;
    TextPlace* place = box_of(doc, box, __func__, document);
    if (place == nullptr) {
        return false;
    }
    // set_font reports no result, so success means only that the handle and box were found.
    document->set_font(*place, font_of(font));
    return true;
}

bool office_box_set_alignment(void* doc, int box, int alignment)
{
    WordDocument* document = nullptr;
    TextPlace* place = box_of(doc, box, __func__, document);
    // The box is looked up before the alignment is checked, so a bad box is reported even when the
    // alignment is also out of range.
    if (place == nullptr || !valid_alignment(alignment, __func__)) {
        return false;
    }
    document->set_alignment(*place, alignment);
    return true;
}

bool office_doc_add_table(void* doc, int rows, int columns, int& table)
{
    WordDocument* document = document_of(doc, __func__);
    if (document == nullptr) {
        return false;
    }
    QString error;
    const int id = document->add_table(rows, columns, error);
    if (!checked(id >= 0, __func__, error)) {
        return false;
    }
    table = id;
    return true;
}

bool office_table_set_position(void* doc, int table, int left, int top)
{
    WordDocument* document = document_of(doc, __func__);
    QString error;
    return document != nullptr && checked(document->set_table_position(table, left, top, error), __func__, error);
}

bool office_table_set_borders(void* doc, int table, bool shown)
{
    WordDocument* document = document_of(doc, __func__);
    QString error;
    return document != nullptr && checked(document->set_table_borders(table, shown, error), __func__, error);
}

bool office_table_set_column_width(void* doc, int table, int column, int width)
{
    WordDocument* document = document_of(doc, __func__);
    QString error;
    return document != nullptr && checked(document->set_column_width(table, column, width, error), __func__, error);
}

bool office_table_set_row_height(void* doc, int table, int row, int height)
{
    WordDocument* document = document_of(doc, __func__);
    QString error;
    // The true flag here, against false in office_table_set_min_row_height, is the only difference
    // between the two exports.
    return document != nullptr && checked(document->set_row_height(table, row, height, true, error), __func__, error);
}

bool office_table_set_min_row_height(void* doc, int table, int row, int height)
{
    WordDocument* document = document_of(doc, __func__);
    QString error;
    return document != nullptr && checked(document->set_row_height(table, row, height, false, error), __func__, error);
}

bool office_table_merge_cells(void* doc, int table, int row, int column, int count)
{
    WordDocument* document = document_of(doc, __func__);
    QString error;
    return document != nullptr && checked(document->merge_cells(table, row, column, count, error), __func__, error);
}

bool office_cell_append_text(void* doc, int table, int row, int column, const std::string& text)
{
    WordDocument* document = nullptr;
    TextPlace* place = cell_of(doc, table, row, column, __func__, document);
    return place != nullptr && document->append_text(*place, text_of(text));
}

bool office_cell_add_bookmark(void* doc, int table, int row, int column, const std::string& name)
{
    WordDocument* document = nullptr;
    TextPlace* place = cell_of(doc, table, row, column, __func__, document);
    QString error;
    return place != nullptr && checked(document->add_bookmark_here(*place, text_of(name), error), __func__, error);
}

bool office_cell_add_picture_w(void* doc, int table, int row, int column, const std::wstring& path)
{
    WordDocument* document = nullptr;
    TextPlace* place = cell_of(doc, table, row, column, __func__, document);
    QString error;
    return place != nullptr && checked(document->add_picture(*place, path_of(path), error), __func__, error);
}

bool office_cell_set_font(void* doc, int table, int row, int column, const OfficeFont& font)
{
    WordDocument* document = nullptr;
    TextPlace* place = cell_of(doc, table, row, column, __func__, document);
    if (place == nullptr) {
        return false;
    }
    document->set_font(*place, font_of(font));
    return true;
}

bool office_cell_set_alignment(void* doc, int table, int row, int column, int alignment)
{
    WordDocument* document = nullptr;
    TextPlace* place = cell_of(doc, table, row, column, __func__, document);
    if (place == nullptr || !valid_alignment(alignment, __func__)) {
        return false;
    }
    document->set_alignment(*place, alignment);
    return true;
}

bool office_doc_cut_values(void* doc, int& count)
{
    WordDocument* document = document_of(doc, __func__);
    if (document == nullptr) {
        return false;
    }
    // The fixed places are fitted first; the notes are then logged and the count read last.
    document->fit_fixed_places();
    log_cuts(*document);
    count = document->cut_values();
    return true;
}

bool office_doc_bookmark_names(void* doc, std::vector<std::string>& names)
{
    WordDocument* document = document_of(doc, __func__);
    if (document == nullptr) {
        return false;
    }
    // names is cleared first, so on success it holds only this document's names, converted from
    // QString to UTF-8 strings.
    names.clear();
    for (const QString& name : document->bookmark_names()) {
        names.push_back(name.toStdString());
    }
    return true;
}

bool office_doc_has_bookmark(void* doc, const std::string& name, bool& exists)
{
    WordDocument* document = document_of(doc, __func__);
    if (document == nullptr) {
        return false;
    }
    // The return value reports only whether the handle was valid; the answer is in exists, which a
    // bad handle leaves unchanged.
    exists = document->has_bookmark(text_of(name));
    return true;
}

bool office_doc_set_bookmark_text(void* doc, const std::string& name, const std::string& text)
{
    WordDocument* document = document_of(doc, __func__);
    QString error;
    return document != nullptr
           && checked(document->set_bookmark_text(text_of(name), text_of(text), error), __func__, error);
}

bool office_doc_set_bookmark_picture_w(void* doc, const std::string& name, const std::wstring& path)
{
    WordDocument* document = document_of(doc, __func__);
    QString error;
    return document != nullptr
           && checked(document->set_bookmark_picture(text_of(name), path_of(path), error), __func__, error);
}

// page is consumed. Whenever it is a valid document other than doc, its handle is destroyed: when
// doc is invalid, when the append fails and when it succeeds. A page equal to doc is kept, since
// destroying it would destroy the target too. An invalid page is left as it is.
bool office_doc_append(void* doc, void*& page)
{
    WordDocument* document = document_of(doc, __func__);
    WordDocument* page_document = document_of(page, __func__);
    if (document == nullptr || page_document == nullptr || document == page_document) {
        if (page_document != nullptr && document != page_document) {
            vy::destroy_handle(&page, kDocTag);
        }
        return false;
    }
    QString error;
    const bool ok = checked(document->append_document(*page_document, error), __func__, error);
    // Notes are logged even when the append failed, so anything recorded before the failure still
    // reaches the log.
    log_cuts(*document);
    vy::destroy_handle(&page, kDocTag);
    return ok;
}

bool office_doc_save_w(void* doc, const std::wstring& path)
{
    WordDocument* document = document_of(doc, __func__);
    if (document == nullptr) {
        return false;
    }
    QString error;
    const bool ok = checked(document->save(path_of(path), error), __func__, error);
    // As with append, notes are logged whether or not the save succeeded.
    log_cuts(*document);
    return ok;
}

bool office_doc_set_stop(void* doc, OfficeStopFn fn, void* user)
{
    WordDocument* document = document_of(doc, __func__);
    if (document == nullptr) {
        return false;
    }
    // A null fn installs an empty function; otherwise fn and user are captured by value and
    // fn(user) runs whenever the stored function is invoked.
    document->set_stop(fn == nullptr ? std::function<bool()>() : [fn, user] { return fn(user); });
    return true;
}
