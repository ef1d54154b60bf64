// Report content written through the in-process document layer.
#include "reports/report_word.h"

#include "reports/report_log.h"

#include "basekit.h"
#include "office.h"
#include "staging_dir.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <cerrno>

// The writer's own record behind each handle it hands out. It holds the office document the item
// was made in, whether that was the page document, the generation current at creation, whether it
// is a table, and the office layer's id. The handed-out pointer is this object itself, used as its
// key in m_items.
struct ReportWord::Item : ReportWordItem {
    void* document = nullptr;
    bool on_page = false;
    quint64 generation = 0;
    bool table = false;
    int id = -1;
};

namespace {

// Converts with the writer's dpi. For example, 120 pixels at 120 dpi give 72 points, and 100
// pixels at 96 dpi give 75.
int points(int pixels, int dpi)
{
    return report_word::points_from_pixels(pixels, dpi);
}

// The office calls take std::string, and toStdString gives the text as UTF-8.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

}  // namespace

// The screen is asked only when the application is a QGuiApplication with a primary screen. Under
// a plain core application, or with no screen, m_dpi keeps its default of 120.
ReportWord::ReportWord(QObject* parent) : QObject(parent)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            m_dpi = qRound(screen->logicalDotsPerInchX());
        }
    }
}

// No screen is queried here, so this form can be built off the GUI thread.
ReportWord::ReportWord(int dpi, QObject* parent) : QObject(parent), m_dpi(dpi) {}

// A document already taken by take_document is no longer m_main, so it is not freed here.
ReportWord::~ReportWord()
{
    close_word();
}

// close_word first drops every earlier document, item and bookmark count. The main generation then
// moves on before office_doc_init makes the new document.
bool ReportWord::open_word()
{
    close_word();
    ++m_main_generation;
    return office_doc_init(m_main);
}

// Needs an open main document. The previous page document is freed, and the page generation moves
// on so that its items fail item_of. The blank document is made only on the first call; later
// calls just copy it.
bool ReportWord::add_page_document()
{
    if (m_main == nullptr) {
        return false;
    }
    if (m_page != nullptr) {
        office_doc_uninit(m_page);
    }
    ++m_page_generation;
    return (m_blank != nullptr || office_doc_init(m_blank)) && office_doc_copy(m_blank, m_page);
}

ReportWord::Item* ReportWord::item_of(ReportWordItem* item, bool table) const
{
    const auto found = m_items.find(item);
    if (found == m_items.end()) {
        return nullptr;
    }
    // An item of a page already appended is gone with its document, and so
    // is every item of the main document once a page follows it.
    Item* own = found->second.get();
    const bool live = own->on_page ? m_page != nullptr && own->generation == m_page_generation
                                   : m_main != nullptr && own->generation == m_main_generation;
    // A box passed where a table is expected, or the reverse, also yields null. Every setter then
    // fails instead of calling the other kind's office function.
    return live && own->table == table ? own : nullptr;
}

// The item belongs to the page document when target() chose it, else to the main one. The
// generation recorded here is what item_of compares later. Ownership stays in m_items until
// close_word.
ReportWordItem* ReportWord::keep(std::unique_ptr<Item> item)
{
    item->on_page = item->document == m_page;
    item->generation = item->on_page ? m_page_generation : m_main_generation;
    ReportWordItem* key = item.get();
    m_items.emplace(key, std::move(item));
    return key;
}

// The box goes into the open page document if there is one, else into the main document. Its pixel
// rectangle is converted to points, and the office layer returns its id.
ReportWordItem* ReportWord::add_text_box(int left, int top, int width, int height)
{
    void* doc = target();
    int id = -1;
    if (doc == nullptr || !office_doc_add_text_box(doc, points(left, m_dpi), points(top, m_dpi),
                                                   points(width, m_dpi), points(height, m_dpi), id)) {
        return nullptr;
    }
    auto item = std::make_unique<Item>();
    item->document = doc;
    item->id = id;
    return keep(std::move(item));
}

// Rows and columns go to the office layer as given. Only the table flag distinguishes this item
// from a box.
ReportWordItem* ReportWord::add_table(int rows, int columns)
{
    void* doc = target();
    int id = -1;
    if (doc == nullptr || !office_doc_add_table(doc, rows, columns, id)) {
        return nullptr;
    }
    auto item = std::make_unique<Item>();
    item->document = doc;
    item->table = true;
    item->id = id;
    return keep(std::move(item));
}

// Width and height are ignored; only the top-left corner is set, in points.
bool ReportWord::set_table_position(ReportWordItem* table, int x, int y, int, int)
{
    Item* item = item_of(table, true);
    return item != nullptr
           && office_table_set_position(item->document, item->id, points(x, m_dpi), points(y, m_dpi));
}

// Vector element i becomes key i. Both forms therefore end in the 0-based map form below, where
// the first width sizes column 0.
bool ReportWord::set_table_sizes(ReportWordItem* table, const QVector<int>& column_widths,
                                 const QVector<int>& row_heights)
{
    QMap<int, int> widths;
    QMap<int, int> heights;
    for (int i = 0; i < column_widths.size(); ++i) {
        widths.insert(i, column_widths[i]);
    }
    for (int i = 0; i < row_heights.size(); ++i) {
        heights.insert(i, row_heights[i]);
    }
    return set_table_sizes(table, widths, heights);
}

// The result of each office size call is not checked: true means only that the table is still
// live.
bool ReportWord::set_table_sizes(ReportWordItem* table, const QMap<int, int>& column_widths,
                                 const QMap<int, int>& row_heights)
{
    Item* item = item_of(table, true);
    if (item == nullptr) {
        return false;
    }
    // A column or row the table lacks is skipped.
    for (auto it = column_widths.cbegin(); it != column_widths.cend(); ++it) {
        office_table_set_column_width(item->document, item->id, it.key(), points(it.value(), m_dpi));
    }
    for (auto it = row_heights.cbegin(); it != row_heights.cend(); ++it) {
        office_table_set_row_height(item->document, item->id, it.key(), points(it.value(), m_dpi));
    }
    return true;
}

// Callers number cells from 1 and the office layer from 0, so row 1, column 1 becomes 0, 0. The
// text is appended to what the cell already holds.
bool ReportWord::set_cell_text(ReportWordItem* table, int row, int column, const QString& text)
{
    Item* item = item_of(table, true);
    return item != nullptr && office_cell_append_text(item->document, item->id, row - 1, column - 1, utf8(text));
}

// Same 1-to-0 cell shift as set_cell_text, then the shared mark writer.
bool ReportWord::set_cell_marks(ReportWordItem* table, int row, int column, const ReportMarkEntries& entries)
{
    Item* item = item_of(table, true);
    return item != nullptr && write_marks(item, row - 1, column - 1, entries);
}

bool ReportWord::set_cell_font(ReportWordItem* table, int row, int column, const QFont& font, int flags)
{
    Item* item = item_of(table, true);
    return item != nullptr && write_font(item, row - 1, column - 1, font, flags);
}

// Boxes take the row and column -1 in write_marks and write_font, since those only matter for
// tables.
bool ReportWord::set_text_box_text(ReportWordItem* box, const QString& text)
{
    Item* item = item_of(box, false);
    return item != nullptr && office_box_append_text(item->document, item->id, utf8(text));
}

bool ReportWord::set_text_box_marks(ReportWordItem* box, const ReportMarkEntries& entries)
{
    Item* item = item_of(box, false);
    return item != nullptr && write_marks(item, -1, -1, entries);
}

bool ReportWord::set_text_box_font(ReportWordItem* box, const QFont& font, int flags)
{
    Item* item = item_of(box, false);
    return item != nullptr && write_font(item, -1, -1, font, flags);
}

// Literal entries are typed; each data mark becomes an empty bookmark named
// by its field key. Two adjacent marks are kept apart by a space so that
// they never share one position.
bool ReportWord::write_marks(Item* item, int row, int column, const ReportMarkEntries& entries)
{
    // Literal text is appended to the cell or box the item names.
    auto type = [&](const QString& text) {
        return item->table ? office_cell_append_text(item->document, item->id, row, column, utf8(text))
                           : office_box_append_text(item->document, item->id, utf8(text));
    };
    // It starts true, but the i > 0 test keeps a mark that opens the entries from getting a
    // leading space. [field a, field b] gives bookmark a, " ", bookmark b; ["Max:", field a] gives
    // "Max:", bookmark a.
    bool previous_was_mark = true;
    for (int i = 0; i < entries.size(); ++i) {
        const ReportMarkEntry& entry = entries[i];
        if (!entry.is_field()) {
            if (!type(entry.mark)) {
                return false;
            }
            previous_was_mark = false;
            continue;
        }
        if (previous_was_mark && i > 0 && !type(QStringLiteral(" "))) {
            return false;
        }
        // A key used twice gets a numbered bookmark name the second time (see
        // unique_bookmark_name).
        const std::string name = utf8(unique_bookmark_name(entry.mark));
        const bool added = item->table ? office_cell_add_bookmark(item->document, item->id, row, column, name)
                                       : office_box_add_bookmark(item->document, item->id, name);
        if (!added) {
            return false;
        }
        previous_was_mark = true;
    }
    return true;
}

// A font set in pixels reports a point size of -1, so the pixel size is converted instead: 16
// pixels at 96 dpi give 12 points. Bold means any weight above Medium, and italic also covers
// oblique.
bool ReportWord::write_font(Item* item, int row, int column, const QFont& font, int flags)
{
    OfficeFont out;
    out.family = utf8(font.family());
    out.point_size = font.pointSizeF();
    if (out.point_size <= 0 && font.pixelSize() > 0) {
        out.point_size = points(font.pixelSize(), m_dpi);
    }
    out.bold = font.weight() > QFont::Medium;
    out.italic = font.style() != QFont::StyleNormal;
    out.underline = font.underline();
    // The writers number alignments as the office layer does.
    const int alignment = report_word::paragraph_alignment(flags);
    // The alignment call runs only after the font call succeeds and only when the flags carry
    // left, centre or right. A -1 leaves the paragraph's alignment as it is.
    if (item->table) {
        return office_cell_set_font(item->document, item->id, row, column, out)
               && (alignment < 0 || office_cell_set_alignment(item->document, item->id, row, column, alignment));
    }
    return office_box_set_font(item->document, item->id, out)
           && (alignment < 0 || office_box_set_alignment(item->document, item->id, alignment));
}

// The box's text is bookmarked under a unique form of name.
bool ReportWord::bookmark_text_box(ReportWordItem* box, const QString& name)
{
    Item* item = item_of(box, false);
    return item != nullptr && office_box_bookmark_text(item->document, item->id, utf8(unique_bookmark_name(name)));
}

// Unlike add_text_box_picture_later, the picture file is read now, on the calling thread.
bool ReportWord::add_text_box_picture(ReportWordItem* box, const QString& path)
{
    Item* item = item_of(box, false);
    if (item == nullptr) {
        return false;
    }
    qCDebug(lc_report) << " word add pic :" << path;
    return office_box_add_picture_w(item->document, item->id, path.toStdWString());
}

bool ReportWord::add_text_box_picture_later(ReportWordItem* box, ReportBoxPicture picture)
{
    Item* item = item_of(box, false);
    // A page's boxes are final once the page is appended: only the main
    // document's wait for the save.
    if (item == nullptr || item->on_page) {
        return false;
    }
    // Only the office id is stored: the picture is placed by id into whatever main document is
    // saved.
    m_late_pictures.push_back({item->id, std::move(picture)});
    return true;
}

// With no document the pictures are dropped and the call counts as a success.
bool ReportWord::place_pictures(void* document, LatePictures& pictures, int& error)
{
    if (document == nullptr) {
        pictures.clear();
        return true;
    }
    bool written = true;
    // A folder of the save's own, as a picture's report has: saves made at
    // once never share a file, and the folder of a killed one goes with the
    // next report.
    std::unique_ptr<vy::StagingDir> scratch;
    int scratch_error = 0;  // why the scratch folder could not be made
    for (size_t i = 0; i < pictures.size(); ++i) {
        ReportBoxPicture& picture = pictures[i].picture;
        QString file = picture.file;
        if (picture.write) {
            // The scratch folder is made once per call, on the first picture that has a writer.
            // errno is cleared first so that its value afterwards tells why the folder failed.
            if (!scratch) {
                QDir().mkpath(picture.folder);
                errno = 0;
                scratch = std::make_unique<vy::StagingDir>(picture.folder, QStringLiteral("report"));
                scratch_error = errno;
            }
            // With a valid folder errno is cleared, so a write that fails without setting errno is
            // reported as EIO.
            errno = scratch->isValid() ? 0 : scratch_error;
            // Each picture has a file of its own, though the office layer
            // has read the one before.
            file = scratch->isValid() ? scratch->filePath(QString::number(i) + QLatin1Char('-') + picture.file)
                                      : QString();
            if (file.isEmpty() || !picture.write(file)) {
                // The first failure tells why the save failed.
                const int failed = errno != 0 ? errno : EIO;
                if (error == 0) error = failed;
                qCWarning(lc_report) << "report: cannot write the picture" << picture.file << "in" << picture.folder
                                     << vy_strerror(failed);
                written = false;
                continue;
            }
        }
        qCDebug(lc_report) << " word add pic :" << file;
        // A picture the document refuses is logged but does not clear written, so the save still
        // goes ahead.
        if (!office_box_add_picture_w(document, pictures[i].box, file.toStdWString())) {
            qCWarning(lc_report) << "report: cannot put the picture" << file << "in the document";
        }
    }
    // The list is emptied in every case, so each picture is placed at most once.
    pictures.clear();
    return written;
}

bool ReportWord::append_page_document()
{
    if (m_main == nullptr || m_page == nullptr) {
        return false;
    }
    // The main document's content is final once a page follows it.
    int error = 0;
    // Only the first picture error is kept. The save then fails even if later pictures write well.
    if (!place_pictures(m_main, m_late_pictures, error) && m_picture_error == 0) m_picture_error = error;
    // Both generations move on, so every item handed out so far fails item_of from now on.
    ++m_page_generation;
    ++m_main_generation;
    return office_doc_append(m_main, m_page);
}

bool ReportWord::save_document(const QString& path) { return save_document(path, {}); }

bool ReportWord::save_document(const QString& path, const std::function<bool()>& stopped)
{
    if (m_main == nullptr) {
        return false;
    }
    // Starting from m_picture_error makes a failure at an earlier page append fail this save too.
    // errno carries the reason to the caller.
    int error = m_picture_error;
    if (!place_pictures(m_main, m_late_pictures, error) || error != 0) {
        errno = error;
        return false;
    }
    return save_unless_stopped(m_main, path, stopped);
}

bool ReportWord::save_unless_stopped(void* document, const QString& path, const std::function<bool()>& stopped)
{
    // A plain function for the office layer, which gets the caller's std::function back through
    // the user pointer.
    const OfficeStopFn ask = [](void* user) { return (*static_cast<const std::function<bool()>*>(user))(); };
    if (stopped) office_doc_set_stop(document, ask, const_cast<std::function<bool()>*>(&stopped));
    const bool saved = office_doc_save_w(document, path.toStdWString());
    // The function is the caller's: the document must not ask it later.
    if (stopped) office_doc_set_stop(document, nullptr, nullptr);
    return saved;
}

// From here close_word and the destructor no longer free the document; the caller must, for
// example through save_and_free.
void* ReportWord::take_document()
{
    void* document = m_main;
    m_main = nullptr;
    return document;
}

std::function<bool()> ReportWord::take_save(const QString& path)
{
    void* document = take_document();
    // The pictures move into shared storage so the returned call stays copyable. Clearing
    // afterwards leaves the writer's moved-from list empty.
    auto pictures = std::make_shared<LatePictures>(std::move(m_late_pictures));
    m_late_pictures.clear();
    // The captured error makes a failure from a page append fail this save. The document is freed
    // on every path, so the call must run only once.
    return [document, path, pictures, earlier = m_picture_error] {
        // A picture that cannot be written fails the save: the document
        // is not written without it, and the file there stays as it was.
        int error = earlier;
        if (!place_pictures(document, *pictures, error) || error != 0) {
            void* unsaved = document;
            office_doc_uninit(unsaved);
            errno = error;
            return false;
        }
        return save_and_free(document, path);
    };
}

// A null document returns false. office_doc_uninit is called in both cases.
bool ReportWord::save_and_free(void* document, const QString& path)
{
    const bool saved = document != nullptr && office_doc_save_w(document, path.toStdWString());
    office_doc_uninit(document);
    return saved;
}

// Returns 0 when no main document is open or the office call fails.
int ReportWord::cut_values() const
{
    int count = 0;
    return m_main != nullptr && office_doc_cut_values(m_main, count) ? count : 0;
}

// Handles of dropped items are no longer in m_items, so item_of rejects them. Bookmark numbering
// starts again, and the call always answers true.
bool ReportWord::close_word()
{
    if (m_page != nullptr) {
        office_doc_uninit(m_page);
    }
    if (m_main != nullptr) {
        office_doc_uninit(m_main);
    }
    if (m_blank != nullptr) {
        office_doc_uninit(m_blank);
    }
    m_items.clear();
    m_bookmarks.clear();
    m_late_pictures.clear();
    m_picture_error = 0;
    return true;
}

// Counts uses per base name: the first "max" stays "max", the second becomes "max1", the third
// "max2".
QString ReportWord::unique_bookmark_name(const QString& base)
{
    const auto found = m_bookmarks.constFind(base);
    const int value = found != m_bookmarks.cend() ? found.value() + 1 : 0;
    m_bookmarks.insert(base, value);
    return value == 0 ? base : base + QString::number(value);
}
