// What the designer's QML calls: tools, component properties, layout files
// and Word reports.
#include "reports/wnd_report_client.h"

#include "reports/report_com_image.h"
#include "reports/report_com_table.h"
#include "reports/report_com_text.h"
#include "reports/report_cut_note.h"
#include "reports/report_log.h"
#include "shell/qml_path.h"

#include "shell/desktop_open.h"
#include "shell/recovery_copies.h"

#include <QCryptographicHash>
#include <QFileInfo>

// Clears the analysis tool (0) before switching the edit mode, so picking a component tool never
// leaves a shape tool active; always true.
bool WndReportClient::set_mode(int mode)
{
    m_data.set_ana_tool(0);
    m_tool.set_mode(mode);
    return true;
}

// Changes only the document's analysis tool; the edit mode stays as it was. Always true.
bool WndReportClient::set_ana_tool(int tool)
{
    m_data.set_ana_tool(tool);
    return true;
}

bool WndReportClient::add_com_select() { return set_mode(ReportEditTool::kSelect); }
bool WndReportClient::add_com_pic() { return set_mode(ReportEditTool::kPicture); }
bool WndReportClient::add_com_table() { return set_mode(ReportEditTool::kTable); }
bool WndReportClient::add_com_mark() { return set_mode(ReportEditTool::kMark); }
bool WndReportClient::add_com_text() { return set_mode(ReportEditTool::kText); }
// Analysis tools are numbered 1 to 4 here: point, line, rectangle, ellipse; 0, as set_mode sets
// it, means none.
bool WndReportClient::add_point() { return set_ana_tool(1); }
bool WndReportClient::add_line() { return set_ana_tool(2); }
bool WndReportClient::add_rect() { return set_ana_tool(3); }
bool WndReportClient::add_ellipse() { return set_ana_tool(4); }

// Repaints and answers true whatever the document removed.
bool WndReportClient::delete_ana()
{
    m_data.delete_ana();
    update();
    return true;
}

bool WndReportClient::delete_all_ana()
{
    m_data.delete_all_ana();
    update();
    return true;
}

// False only when the document deleted nothing. Marks are refreshed before the refitted redraw so
// the drawing shows the remaining components' marks.
bool WndReportClient::delete_cur_com()
{
    if (!m_data.delete_cur_com()) return false;
    m_data.refresh_all_marks();
    redraw_refitted();
    return true;
}

// --- Layout files and reports -------------------------------------------------------------

bool WndReportClient::save_dot()
{
    // No layout path yet: the layout has to be saved under a name first, through save_word_dot
    // with an .xml path.
    if (m_layout_path.isEmpty()) return false;
    save_layout_later(m_layout_path, false);
    return true;
}

// The bytes are taken now, on the GUI thread, and captured by value, so edits made while the
// writer runs do not change what is written. The two lists get one entry per save, in the order
// the saver ends them.
void WndReportClient::save_layout_later(const QString& path, bool save_as)
{
    const QByteArray bytes = m_data.layout_bytes();
    m_layout_saves_as.append(save_as);
    m_layout_saves_state.append(layout_state(bytes));
    m_layout_saver.save(path, [path, bytes] { return ReportData::write_layout(path, bytes); });
}

// The digest is only compared for equality with other digests.
QByteArray WndReportClient::layout_state(const QByteArray& layout)
{
    return QCryptographicHash::hash(layout, QCryptographicHash::Sha1);
}

bool WndReportClient::has_unsaved_changes() const
{
    return layout_state(m_data.layout_bytes()) != m_saved_layout_state;
}

// With no open layout, a fixed default name is used. The outer lambda holds bytes by reference
// only while keep runs; the write it returns copies bytes, because that write may run later.
bool WndReportClient::keep_unsaved_changes()
{
    const QByteArray bytes = m_data.layout_bytes();
    const QString name = m_layout_path.isEmpty() ? QStringLiteral("report-layout.xml") : m_layout_path;
    return recovery_copies::keep(name, [&bytes](const QString& target) -> FileSaver::Write {
        return [bytes, target] { return ReportData::write_layout(target, bytes); };
    });
}

// An empty converted path or a failed open leaves the layout path and the saved digest unchanged.
bool WndReportClient::open_word_dot(QString str_dot_path)
{
    const QString path = local_path_from_qml(str_dot_path);
    if (path.isEmpty() || !m_data.open_layout(path)) {
        qCWarning(lc_report) << "open_word_dot: cannot open" << path;
        return false;
    }
    m_layout_path = path;
    // The baseline is the digest of the document's own bytes after opening, not of the file, so
    // has_unsaved_changes is false right after an open.
    m_saved_layout_state = layout_state(m_data.layout_bytes());
    // Tells the QML that no component is selected (count 0).
    emit sig_update_com_property(0, 0);
    // The file may bring another page count or page size.
    update_scroll_geometry();
    layout_pages();
    update();
    return true;
}

// The suffix is lower-cased, so "b.Dot" gives "dot": a Word save with the template flag set,
// answering 4. An empty writer from make_word answers 0 and starts nothing.
int WndReportClient::save_word_dot(QString str_dot_path)
{
    const QString path = local_path_from_qml(str_dot_path);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("doc") || suffix == QLatin1String("dot")) {
        std::function<bool()> save = m_data.make_word(path, suffix == QLatin1String("dot"));
        if (!save) return 0;
        m_report_saver.save(path, std::move(save));
        return 4;
    }
    if (suffix == QLatin1String("xml")) {
        // An .xml path is a "save as", so the path becomes the open layout's only once that save
        // ends.
        save_layout_later(path, true);
        return 3;
    }
    qCWarning(lc_report) << "save_word_dot: unknown kind of file" << path;
    return 0;
}

QString WndReportClient::get_cut_note() const { return report_cut_note(m_data.cut_values()); }

QString WndReportClient::get_dot_name() const { return get_file_name(m_layout_path); }

// Looks for the last '/' first and only when there is none for the last '\\'; "C:/x\\y.xml" gives
// "x\\y.xml". With neither, cut is -1 and the whole string is returned.
QString WndReportClient::get_file_name(QString str_path) const
{
    if (str_path.isEmpty()) return QString();
    int cut = str_path.lastIndexOf(QLatin1Char('/'));
    if (cut < 0) cut = str_path.lastIndexOf(QLatin1Char('\\'));
    return str_path.mid(cut + 1);
}

void WndReportClient::open_report()
{
    // The callback emits sig_report_not_opened with the place it was given.
    open_with_desktop(m_report_path, this, [this](const QString& where) { emit sig_report_not_opened(where); });
}

// --- The pressed component ------------------------------------------------------------------

ReportComBase* WndReportClient::pressed_com() const
{
    // Null unless the current component is a picture, so the static_casts in com_set_logo and
    // com_open_file only ever meet picture components.
    ReportComBase* com = m_data.current_com();
    return com != nullptr && com->type() == ReportComBase::kTypePicture ? com : nullptr;
}

// True for any current picture even when the flag did not change; the repaint happens only on a
// change.
bool WndReportClient::com_set_logo(bool b_logo)
{
    qCDebug(lc_report) << "WndReportClient::com_set_logo" << b_logo;
    auto* picture = static_cast<ReportComImage*>(pressed_com());
    if (picture == nullptr) return false;
    const bool before = picture->is_logo();
    picture->set_logo(b_logo);
    if (picture->is_logo() != before) update();
    return true;
}

// True whenever a picture is current, even when its file could not be opened; marks are refreshed
// only for a picture with an ir number of 0 or more.
bool WndReportClient::com_open_file(QString str_file_path)
{
    qCDebug(lc_report) << "WndReportClient::com_open_file" << str_file_path;
    auto* picture = static_cast<ReportComImage*>(pressed_com());
    if (picture == nullptr) return false;
    if (picture->open_file(local_path_from_qml(str_file_path))) {
        if (picture->ir_number() >= 0) m_data.refresh_all_marks();
        redraw_refitted();
    }
    return true;
}

// Works on the hit component, not the current one. n_type 0 to 5: insert a row (true, false),
// insert a column (true, false), delete a row, delete a column. Any other value changes nothing
// and still answers true.
bool WndReportClient::com_table_change(int n_type)
{
    ReportComBase* com = m_data.hit_com();
    if (com == nullptr || com->type() != ReportComBase::kTypeTable) return false;
    auto* table = static_cast<ReportComTable*>(com);
    bool changed = false;
    switch (n_type) {
    case 0: changed = table->insert_row(true); break;
    case 1: changed = table->insert_row(false); break;
    case 2: changed = table->insert_column(true); break;
    case 3: changed = table->insert_column(false); break;
    case 4: changed = table->delete_row(); break;
    case 5: changed = table->delete_column(); break;
    default: break;
    }
    if (changed) update();
    return true;
}

// Empty when no table is hit.
QString WndReportClient::get_com_table_cell_mark() const
{
    const ReportComBase* com = m_data.hit_com();
    if (com == nullptr || com->type() != ReportComBase::kTypeTable) return QString();
    return static_cast<const ReportComTable*>(com)->selected_cell_mark();
}

// --- Properties ---------------------------------------------------------------------------------

QJsonObject WndReportClient::get_hit_com_font_property() const { return m_data.get_hit_com_font_property(); }
QJsonObject WndReportClient::get_cur_com_font_property() const { return m_data.get_cur_com_font_property(); }
QJsonObject WndReportClient::get_cur_com_mark_property() const { return m_data.get_cur_com_mark_property(); }
QJsonObject WndReportClient::get_cur_com_ir_property() const { return m_data.get_cur_com_ir_property(); }
QJsonObject WndReportClient::get_cur_com_general_setting() const { return m_data.get_cur_com_general_setting(); }
QJsonArray WndReportClient::get_mark_ir_info() const { return m_data.get_mark_ir_info(); }

bool WndReportClient::set_com_text(qlonglong item_com, QString str_text)
{
    // The id comes back from the QML: it must still name a text component.
    ReportComBase* com = m_data.com_of_handle(item_com);
    if (com == nullptr || com->type() != ReportComBase::kTypeText) {
        qCWarning(lc_report) << "set_com_text: no text component" << item_com;
        return false;
    }
    static_cast<ReportComText*>(com)->set_text(str_text);
    update();
    return true;
}

// True for a table handle even when the cell text did not change; repaint only when it did.
bool WndReportClient::set_table_com_text(qlonglong item_com, QString str_text)
{
    ReportComBase* com = m_data.com_of_handle(item_com);
    if (com == nullptr || com->type() != ReportComBase::kTypeTable) {
        qCWarning(lc_report) << "set_table_com_text: no table" << item_com;
        return false;
    }
    if (static_cast<ReportComTable*>(com)->set_selected_cell_text(str_text)) update();
    return true;
}

bool WndReportClient::set_com_font_setting(QJsonObject json_info)
{
    if (!m_data.set_com_font_setting(json_info)) return false;
    redraw_refitted();
    return true;
}

// IR settings change what marks show, so marks are refreshed before the refitted redraw.
bool WndReportClient::set_com_ir_setting(QJsonObject json_info)
{
    if (!m_data.set_com_ir_setting(json_info)) return false;
    m_data.refresh_all_marks();
    redraw_refitted();
    return true;
}

// A negative result leaves the canvas unredrawn; get_update_com_err gives the document's message.
int WndReportClient::update_com_mark(QString str_mark)
{
    const int result = m_data.update_com_mark(str_mark);
    if (result >= 0) redraw_refitted();
    return result;
}

int WndReportClient::update_hit_com_mark(QString str_mark)
{
    const int result = m_data.update_hit_com_mark(str_mark);
    if (result >= 0) redraw_refitted();
    return result;
}

QString WndReportClient::get_update_com_err() const { return m_data.get_update_com_err(); }
QString WndReportClient::get_update_hit_com_err() const { return m_data.get_update_hit_com_err(); }

bool WndReportClient::move_cur_com_pos(int n_type, int n_pos)
{
    // A component of no width or height could no longer be hit or drawn.
    if ((n_type == 2 || n_type == 3) && n_pos < 1) {
        qCWarning(lc_report) << "move_cur_com_pos: refused size" << n_type << n_pos;
        return false;
    }
    // Values for other types pass unchecked to the document.
    if (!m_data.move_cur_com_pos(n_type, n_pos)) return false;
    update();
    return true;
}
