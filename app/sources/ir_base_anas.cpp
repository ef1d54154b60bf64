// Analysis objects of a source: add modes, the mouse protocol, selection,
// deletion, nudging, aliases, the analysis-info file and detection-rule
// objects.
#include "sources/ir_base.h"

#include "alarms/warning_condition.h"
#include "basekit.h"
#include "charts/manager_chart_trend.h"
#include "charts/wnd_chart_area.h"
#include "charts/wnd_chart_line.h"
#include "markpen.h"
#include "rules/data_sql.h"
#include "sources/ana_info_file.h"
#include "sources/ana_string.h"
#include "sources/handle_ids.h"
#include "sources/source_settings.h"
#include "thermframe.h"
#include "views/wnd_ir_companions.h"
#include "views/wnd_ir_show.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// The kinds all_anas and get_ana_info walk, in this order: ellipses come before rectangles, so the
// list of objects and the records of an analysis-info file follow it too.
const AnaType kKindOrder[] = {ANA_POINT, ANA_LINE, ANA_ELLIPSE, ANA_RECT, ANA_POLYGON, ANA_POLYLINE};

// The analysis string the frame holds for an object: empty when the object is null or the frame
// cannot give it. delete_ana treats empty as nothing to delete, and mouse_up compares two of these
// strings to see whether a release changed the object.
std::string ana_string_of(void* frame, void* ana)
{
    std::string text;
    if (ana == nullptr || !thermframe_get_ana_str_from_handle(frame, ana, text)) {
        // A failed lookup always yields an empty string, whatever the call left in text.
        text.clear();
    }
    return text;
}

}  // namespace

// --- Adding shapes ------------------------------------------------------------------------

bool IRBase::take_added_ana()
{
    // Takes the shape the painter finished adding. It returns false when there is none, when its
    // string is empty, or when it equals the string taken last, so one shape is taken at most
    // once.
    void* painter = get_ir_paint();
    std::string text;
    if (!markpen_get_added_ana(painter, text) || text.empty() || text == m_str_added_ana) {
        return false;
    }
    // Set before the handle lookup, so a shape whose handle cannot be found still counts as a
    // change.
    m_b_ana_changed = true;
    void* handle = nullptr;
    // Turns the painter's string back into the frame's handle for that object.
    if (!thermframe_get_ana_handle_from_str(get_ir_data(), text, handle) || handle == nullptr) {
        return false;
    }
    // With both charts bound the object goes into them; otherwise it waits in m_chart_waiting.
    add_ana_to_charts(handle);
    // Remembered only after the lookup succeeded, so a failed lookup lets a later call take the
    // same shape again.
    m_str_added_ana = text;
    repaint_owner();
    return true;
}

// Switches the painter's add mode and returns what that switch returned. When the painter held an
// added shape before the switch, that shape is taken afterwards, so it reaches the charts although
// no mouse release took it.
template <class AddMode>
bool IRBase::add_shape(AddMode add_mode)
{
    void* painter = get_ir_paint();
    bool had_shape = false;
    markpen_has_added_ana(painter, had_shape);
    const bool result = add_mode(painter);
    if (had_shape) {
        take_added_ana();
    }
    return result;
}

// Each add mode passes its markpen function to add_shape; add_null goes the same path with
// markpen_add_null_ana.
bool IRBase::add_point() { return add_shape(markpen_add_point_ana); }
bool IRBase::add_line() { return add_shape(markpen_add_line_ana); }
bool IRBase::add_rect() { return add_shape(markpen_add_rect_ana); }
bool IRBase::add_ellipse() { return add_shape(markpen_add_ellipse_ana); }
bool IRBase::add_poly() { return add_shape(markpen_add_poly_ana); }
bool IRBase::add_polyline() { return add_shape(markpen_add_polyline_ana); }
bool IRBase::add_null() { return add_shape(markpen_add_null_ana); }

// --- Mouse -------------------------------------------------------------------------------

void IRBase::mouse_move(int x, int y) { markpen_mouse_move(get_ir_paint(), x, y); }

void IRBase::mouse_down(int x, int y)
{
    // A move to the press point comes before the press itself, so the painter's last position is
    // that point even when no move event arrived first.
    void* painter = get_ir_paint();
    markpen_mouse_move(painter, x, y);
    markpen_mouse_down(painter, x, y);
    void* selected = selected_ana();
    // The view is told only when the selection differs from the one it last saw.
    if (selected != m_p_cur_ana) {
        m_p_cur_ana = selected;
        if (m_p_wnd_ir_show != nullptr) {
            m_p_wnd_ir_show->notify_cur_ana(selected);
        }
    }
    if (m_p_wnd_palette != nullptr) {
        bool own = false;
        // The palette window should show the selected object only when that object has a palette
        // of its own; otherwise it shows none. For example, selecting an object without its own
        // palette while the window shows another object's palette gives null against that object,
        // and the window refreshes.
        void* shown = selected != nullptr && thermframe_ana_has_self_palette(selected, own) && own
                          ? selected
                          : nullptr;
        if (shown != m_p_wnd_palette->shown_ana()) {
            m_p_wnd_palette->refresh();
        }
    }
}

void IRBase::mouse_up(int x, int y)
{
    // Cleared at each release: it is set again only when the release changed the selected object
    // or when take_added_ana took a new shape.
    m_b_ana_changed = false;
    void* frame = get_ir_data();
    // The selected object's string before the release, to compare with the one after.
    const std::string before = m_p_cur_ana != nullptr ? ana_string_of(frame, m_p_cur_ana) : std::string();
    markpen_mouse_up(get_ir_paint(), x, y);
    if (m_p_cur_ana != nullptr) {
        const std::string after = ana_string_of(frame, m_p_cur_ana);
        // Only a release that moved or resized the object updates the temperature texts and charts
        // and checks the alarms.
        if (after != before) {
            m_b_ana_changed = true;
            if (m_p_wnd_ir_show != nullptr) {
                emit m_p_wnd_ir_show->sig_update_ana_temp_info();
            }
            update_ana_in_charts(m_p_cur_ana);
            check_warning_and_snap();
        }
    }
    // take_added_ana runs on every release because it comes first in the condition. The add button
    // is unchecked only when a shape was taken and the add-mode setting is not 0.
    if (take_added_ana() && source_settings::add_ana_mode() != 0 && m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_toolbar_ir_unchecked_ana_btn();
    }
}

void IRBase::mouse_double_clicked(int x, int y)
{
    void* painter = get_ir_paint();
    bool adding = false;
    // Whether a shape was being added is read before the double click. take_added_ana runs only in
    // that case, because it stands after `adding` in the condition.
    markpen_has_added_ana(painter, adding);
    markpen_mouse_double_clicked(painter, x, y);
    if (adding && take_added_ana() && source_settings::add_ana_mode() != 0 &&
        m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_toolbar_ir_unchecked_ana_btn();
    }
}

// --- Charts --------------------------------------------------------------------------------

void IRBase::set_line_chart(WndChartLine* chart)
{
    m_p_chart_line = chart;
    // A source that already asked for chart refreshes (m_b_line_chart_refresh) starts the timer of
    // a chart bound later.
    if (chart != nullptr && m_b_line_chart_refresh) {
        chart->start_refresh_timer();
    }
    // Once this and the area chart are both bound, the analyses that waited go in.
    add_waiting_anas_to_charts();
}

void IRBase::set_area_chart(WndChartArea* chart)
{
    m_p_chart_area = chart;
    if (chart != nullptr && m_b_area_chart_refresh) {
        chart->start_refresh_timer();
    }
    add_waiting_anas_to_charts();
}

void IRBase::add_waiting_anas_to_charts()
{
    // Nothing happens until both charts are bound.
    if (m_p_chart_line == nullptr || m_p_chart_area == nullptr || m_chart_waiting.empty()) {
        return;
    }
    std::vector<void*> waiting;
    // The waiting list is emptied before the loop, so it holds nothing that has already been
    // handled.
    waiting.swap(m_chart_waiting);
    void* frame = get_ir_data();
    bool added = false;
    for (void* ana : waiting) {
        // An analysis deleted meanwhile is no longer registered.
        if (frame != nullptr && thermframe_ana_is_valid(frame, ana) && add_ana_to_charts(ana)) {
            added = true;
        }
    }
    // One refresh after all the additions, rather than one per object.
    if (added) {
        refresh_charts();
    }
}

bool IRBase::add_ana_to_charts(void* handle)
{
    AnaType type = ANA_ALL;
    // While either chart is unbound, the object is queued once, in order; null handles and
    // duplicates are not queued.
    if (m_p_chart_line == nullptr || m_p_chart_area == nullptr) {
        if (handle != nullptr && std::find(m_chart_waiting.begin(), m_chart_waiting.end(), handle) ==
                                     m_chart_waiting.end()) {
            m_chart_waiting.push_back(handle);
        }
        return false;
    }
    // Point objects never go into a chart.
    if (!thermframe_ana_get_type(handle, type) || type == ANA_POINT) {
        return false;
    }
    // Lines and polylines feed the line chart as well as the area chart; other kinds feed the area
    // chart alone.
    if (type == ANA_LINE || type == ANA_POLYLINE) {
        m_p_chart_line->add_ana(handle, m_h_ir, m_str_file_path, true);
    }
    m_p_chart_area->add_ana(handle, m_h_ir, m_str_file_path, true);
    return true;
}

bool IRBase::remove_ana_from_charts(void* handle)
{
    // The object also leaves the waiting list, whether or not the charts are bound.
    m_chart_waiting.erase(std::remove(m_chart_waiting.begin(), m_chart_waiting.end(), handle), m_chart_waiting.end());
    AnaType type = ANA_ALL;
    if (m_p_chart_line == nullptr || m_p_chart_area == nullptr ||
        !thermframe_ana_get_type(handle, type) || type == ANA_POINT) {
        return false;
    }
    if (type == ANA_LINE || type == ANA_POLYLINE) {
        // Each chart is told whether the object was enabled in it.
        m_p_chart_line->remove_ana(handle, m_p_chart_line->is_enable_ana(handle));
    }
    m_p_chart_area->remove_ana(handle, m_p_chart_area->is_enable_ana(handle));
    return true;
}

bool IRBase::update_ana_in_charts(void* handle)
{
    // Unlike adding, no kind check is made here: both charts get the update.
    if (m_p_chart_line == nullptr || m_p_chart_area == nullptr) {
        return false;
    }
    m_p_chart_line->update_ana_temp(handle, m_p_chart_line->is_enable_ana(handle));
    m_p_chart_area->update_ana_temp(handle, m_p_chart_area->is_enable_ana(handle));
    return true;
}

bool IRBase::clear_charts()
{
    // The waiting list empties even when no chart is bound yet.
    m_chart_waiting.clear();
    if (m_p_chart_line == nullptr || m_p_chart_area == nullptr) {
        return false;
    }
    m_p_chart_line->remove_all_ana(true);
    m_p_chart_area->remove_all_ana(true);
    return true;
}

// --- Deleting, nudging, aliases -------------------------------------------------------------

void IRBase::forget_trend_curves(void* handle)
{
    // A trend curve keeps the id its object was given; none was, none has.
    if (const int id = analysis_ids().find_id(handle)) {
        ManagerChartTrend::instance()->remove_ana_from_charts(id);
    }
}

void IRBase::forget_all_trend_curves()
{
    // Empty without a frame document: nothing is forgotten then.
    for (void* ana : all_anas()) {
        forget_trend_curves(ana);
    }
}

std::vector<void*> IRBase::all_anas() const
{
    std::vector<void*> anas;
    void* frame = get_ir_data();
    if (frame == nullptr) {
        return anas;
    }
    // Kinds follow kKindOrder. A failed count leaves count at 0, and null handles are skipped.
    for (AnaType type : kKindOrder) {
        int32_t count = 0;
        thermframe_get_anas_count(frame, type, count);
        for (int32_t i = 0; i < count; ++i) {
            void* ana = nullptr;
            if (thermframe_get_ana(frame, type, i, ana) && ana != nullptr) {
                anas.push_back(ana);
            }
        }
    }
    return anas;
}

void IRBase::forget_ana_ids(const std::vector<void*>& anas)
{
    for (void* ana : anas) {
        analysis_ids().forget(ana);
    }
}

void IRBase::forget_handle_ids()
{
    // The analyses go first, then the frame, painter and library handle.
    forget_ana_ids(all_anas());
    library_ids().forget(get_ir_data());
    library_ids().forget(get_ir_paint());
    library_ids().forget(get_ir_handle());
}

bool IRBase::delete_ana()
{
    void* frame = get_ir_data();
    void* handle = selected_ana();
    // Read before the deletion: the frame deletes an object by its string.
    const std::string text = ana_string_of(frame, handle);
    if (handle == nullptr || text.empty()) {
        return false;
    }
    // Refreshed only while the palette window shows some object's own palette.
    if (m_p_wnd_palette != nullptr && m_p_wnd_palette->shown_ana() != nullptr) {
        m_p_wnd_palette->refresh();
    }
    // Its trend curves go with it: they would stay without a name.
    forget_trend_curves(handle);
    // The object leaves the trend curves and charts before the frame deletes it.
    remove_ana_from_charts(handle);
    if (!thermframe_delete_ana(frame, text)) {
        return false;
    }
    // Its id is forgotten only once the frame has deleted it.
    analysis_ids().forget(handle);
    if (m_p_warning_condition != nullptr) {
        // The deleted object's alarm conditions go, and the rest are checked again.
        m_p_warning_condition->delete_condition_of_ana(handle);
        m_p_warning_condition->check_warning_condition();
        if (m_p_wnd_ir_show != nullptr) {
            emit m_p_wnd_ir_show->sig_update_ana_alias(true);
        }
    }
    // The selection the view last saw is dropped as well.
    m_p_cur_ana = nullptr;
    return true;
}

bool IRBase::delete_all_ana()
{
    void* frame = get_ir_data();
    if (frame == nullptr) {
        return false;
    }
    // Collected before the frame deletes them; afterwards all_anas would no longer list them to
    // forget their ids. The trend curves are forgotten before the deletion for the same reason.
    const std::vector<void*> gone = all_anas();
    forget_all_trend_curves();
    clear_charts();
    thermframe_delete_all_ana(frame);
    forget_ana_ids(gone);
    if (m_p_wnd_palette != nullptr && m_p_wnd_palette->shown_ana() != nullptr) {
        m_p_wnd_palette->refresh();
    }
    m_p_cur_ana = nullptr;
    if (m_p_warning_condition != nullptr) {
        m_p_warning_condition->clear_condition();
        if (m_p_wnd_ir_show != nullptr) {
            emit m_p_wnd_ir_show->sig_update_ana_alias(true);
        }
    }
    return true;
}

bool IRBase::move_ana_position(int key)
{
    // Qt numbers Left, Up, Right and Down consecutively, so any other key is refused.
    if (key < Qt::Key_Left || key > Qt::Key_Down) {
        return false;
    }
    void* handle = selected_ana();
    if (handle == nullptr) {
        return false;
    }
    RotationAngle angle = ROTATION_NONE;
    // When the angle cannot be read it stays ROTATION_NONE and the keys move the object unturned.
    thermframe_get_rotation_angle(get_ir_data(), angle);
    int offset = 0;
    switch (angle) {
    case ROTATION_90: offset = 3; break;
    case ROTATION_270: offset = 1; break;
    case ROTATION_180:
    case ROTATION_180_ALT: offset = 2; break;
    default: break;
    }
    // Steps in frame coordinates, indexed Left, Up, Right, Down; the rotation offset turns the
    // key. With ROTATION_90, Up gives (1 + 3) % 4 = 0, which is (-1, 0); with ROTATION_180, Left
    // gives 2, which is (1, 0).
    static const int kSteps[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    const int index = (key - Qt::Key_Left + offset) % 4;
    return thermframe_ana_move_position(handle, kSteps[index][0], kSteps[index][1]);
}

QString IRBase::get_ana_alias() const
{
    std::string alias;
    void* handle = selected_ana();
    if (handle == nullptr || !thermframe_ana_get_alias(handle, alias)) {
        // Empty when nothing is selected or the frame has no alias for the object.
        return QString();
    }
    return QString::fromStdString(alias);
}

bool IRBase::set_ana_alias(const QString& alias)
{
    void* handle = selected_ana();
    if (handle == nullptr) {
        return false;
    }
    std::string old_alias;
    // The old alias is read first so the alarm conditions can rename their references from it to
    // the new one.
    thermframe_ana_get_alias(handle, old_alias);
    if (!thermframe_ana_set_alias(handle, alias.toStdString())) {
        return false;
    }
    if (m_p_warning_condition != nullptr) {
        m_p_warning_condition->replace_ana_alias(alias, QString::fromStdString(old_alias));
    }
    refresh_palette_bar();
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_update_ana_alias(false);
    }
    return true;
}

// --- Analysis-info file ----------------------------------------------------------------------

bool IRBase::save_ana_info_to_file(const QString& path)
{
    AnaInfoFile file;
    // False when the frame has no analyses or the file cannot be written.
    return get_ana_info(file) && ana_info_file::write(path, file);
}

bool IRBase::get_ana_info(AnaInfoFile& file)
{
    void* frame = get_ir_data();
    int32_t total = 0;
    // Fails on no frame or no analyses, so an empty file is never produced.
    if (!thermframe_get_anas_count(frame, ANA_ALL, total) || total <= 0) {
        return false;
    }
    // The resolution is kept so a frame of another size can rescale the objects when loading.
    if (!thermframe_get_resolution(frame, file.width, file.height)) {
        return false;
    }
    AnaInfoRecord record;
    for (AnaType type : kKindOrder) {
        int32_t count = 0;
        thermframe_get_anas_count(frame, type, count);
        for (int32_t i = 0; i < count; ++i) {
            void* ana = nullptr;
            if (!thermframe_get_ana(frame, type, i, ana) || ana == nullptr) {
                continue;
            }
            record.str = ana_string_of(frame, ana);
            record.alias.clear();
            thermframe_ana_get_alias(ana, record.alias);
            thermframe_ana_get_line_clr(ana, record.line_clr);
            ShowTextType text_type = SHOW_TEXT_MAX;
            if (thermframe_ana_get_text_type(ana, text_type)) {
                record.text_type = static_cast<uint8_t>(text_type);
            }
            thermframe_ana_is_show_max(ana, record.show_max);
            thermframe_ana_is_show_min(ana, record.show_min);
            thermframe_ana_has_self_palette(ana, record.self_palette);
            if (record.self_palette) {
                PaletteType palette_type = PALETTE_TYPE_MANUAL;
                thermframe_ana_get_palette_type(ana, palette_type);
                // Any palette type other than manual counts as automatic.
                record.palette_auto = palette_type != PALETTE_TYPE_MANUAL;
                PALETTE palette = PAL_IRON;
                thermframe_ana_get_palette(ana, palette);
                record.palette = static_cast<uint8_t>(palette);
                thermframe_ana_get_palette_param(ana, record.palette_low, record.palette_high);
            }
            thermframe_ana_is_show_cursor(ana, record.show_cursor);
            thermframe_ana_get_self_para(ana, record.self_para, record.emissivity, record.distance);
            file.records.push_back(record);
        }
    }
    return true;
}

bool IRBase::apply_ana_info_record(void* frame, const AnaInfoRecord& record, bool& changed_existing)
{
    void* ana = nullptr;
    // Objects are matched by alias: a record without an alias always adds a new object.
    if (!record.alias.empty() && thermframe_get_ana_handle_from_alias(frame, record.alias, ana) &&
        ana != nullptr) {
        AnaType existing = ANA_ALL;
        AnaType incoming = ANA_ALL;
        thermframe_ana_get_type(ana, existing);
        // The record's kind comes from the first character of its string.
        vy_parse_ana_type_of_char(record.str[0], &incoming);
        // Set whenever the alias matched an object, whether that object is resized or replaced.
        changed_existing = true;
        if (existing == incoming) {
            // Same kind: the object is reshaped in place, and the handle is looked up again by
            // alias afterwards.
            if (!thermframe_update_ana_size(frame, ana_string_of(frame, ana), record.str)) {
                return false;
            }
            thermframe_get_ana_handle_from_alias(frame, record.alias, ana);
        } else {
            // Another kind: the old object leaves trend curves, charts and ids, and a new one is
            // added below.
            forget_trend_curves(ana);
            remove_ana_from_charts(ana);
            if (thermframe_delete_ana(frame, ana_string_of(frame, ana))) {
                analysis_ids().forget(ana);
            }
            ana = nullptr;
        }
    }
    if (ana == nullptr) {
        if (!thermframe_add_ana(frame, record.str, ana) || ana == nullptr) {
            return false;
        }
        if (!record.alias.empty()) {
            thermframe_ana_set_alias(ana, record.alias);
        }
        add_ana_to_charts(ana);
    }
    thermframe_ana_set_line_clr(ana, record.line_clr);
    // Only the low three bits are used, so the stored value lies between 0 and 7.
    thermframe_ana_set_text_type(ana, static_cast<ShowTextType>(record.text_type & 7));
    thermframe_ana_show_max(ana, record.show_max);
    thermframe_ana_show_min(ana, record.show_min);
    thermframe_ana_set_self_palette(ana, record.self_palette);
    if (record.self_palette) {
        if (record.palette_auto) {
            thermframe_ana_auto_palette(ana);
        } else {
            thermframe_ana_set_palette_param(ana, record.palette_low, record.palette_high);
        }
        // A stored palette outside the enum leaves the object's palette as it is.
        if (record.palette < PAL_COUNT) {
            thermframe_ana_set_palette(ana, static_cast<PALETTE>(record.palette));
        }
    }
    thermframe_ana_show_cursor(ana, record.show_cursor);
    // Stored parameters are checked like typed ones: a broken file cannot
    // put an emissivity of 0 or NaN on an object.
    if (record.self_para && record.emissivity > 0.0f && record.emissivity <= 1.0f &&
        record.distance > 0.0f && record.distance < 1e6f) {
        thermframe_ana_set_self_para(ana, true, record.emissivity, record.distance);
    }
    // True once the object exists, whatever the setters above returned.
    return true;
}

bool IRBase::load_ana_info_from_file(const QString& path)
{
    void* frame = get_ir_data();
    if (frame == nullptr) {
        return false;
    }
    AnaInfoFile file;
    if (!ana_info_file::read(path, file)) {
        return false;
    }
    uint16_t width = 0;
    uint16_t height = 0;
    thermframe_get_resolution(frame, width, height);
    // Records are scaled when the file was saved at another resolution. A file of 320×240 loaded
    // onto a 640×480 frame gives sx = sy = 2.
    const bool scale = width != file.width || height != file.height;
    const float sx = static_cast<float>(width) / file.width;
    const float sy = static_cast<float>(height) / file.height;
    bool changed_existing = false;
    for (AnaInfoRecord& record : file.records) {
        if (record.str.empty()) {
            continue;
        }
        if (scale) {
            std::string scaled;
            // A string that cannot be rescaled would land in the wrong place:
            // the record is skipped.
            if (!ana_string::rescale(record.str, scaled, sx, sy)) {
                continue;
            }
            record.str = scaled;
        }
        // A record that fails to apply is skipped; the load still returns true once the file was
        // read.
        apply_ana_info_record(frame, record, changed_existing);
    }
    refresh_palette_bar();
    // Alarm conditions are cleared only when an existing object was resized or replaced.
    if (changed_existing) {
        if (m_p_warning_condition != nullptr) {
            m_p_warning_condition->clear_condition();
        }
        if (m_p_wnd_ir_show != nullptr) {
            emit m_p_wnd_ir_show->sig_update_ana_alias(true);
        }
    }
    return true;
}

// --- Detection rules --------------------------------------------------------------------------

bool IRBase::load_detect_rule_anas(const QString& json_text)
{
    void* frame = get_ir_data();
    if (frame == nullptr) {
        return false;
    }
    // Invalid JSON gives an empty array: the existing analyses are still removed and none are
    // added.
    const QJsonArray array = QJsonDocument::fromJson(json_text.toUtf8()).array();
    // Rule strings are in 640×480 coordinates. These values stand when the resolution cannot be
    // read, and then no scaling is done.
    uint16_t width = 640;
    uint16_t height = 480;
    thermframe_get_resolution(frame, width, height);
    const bool scale = width != 640 || height != 480;
    // The rule replaces every existing analysis, in the same order as delete_all_ana: ids are
    // collected before the frame deletes its objects.
    const std::vector<void*> gone = all_anas();
    forget_all_trend_curves();
    clear_charts();
    thermframe_delete_all_ana(frame);
    forget_ana_ids(gone);
    for (const QJsonValue& value : array) {
        const QJsonObject item = value.toObject();
        std::string text = item.value(QStringLiteral("ana_str")).toString().toStdString();
        if (text.empty()) {
            continue;
        }
        if (scale) {
            std::string scaled;
            // For example, a 320×240 frame scales a rule's points by 0.5 in each direction.
            if (!ana_string::rescale(text, scaled, width / 640.0f, height / 480.0f)) {
                continue;
            }
            text = scaled;
        }
        void* ana = nullptr;
        if (thermframe_add_ana(frame, text, ana) && ana != nullptr) {
            // The alias is set from "ana_alias" even when it is missing, which gives an empty
            // alias.
            thermframe_ana_set_alias(ana, item.value(QStringLiteral("ana_alias")).toString().toStdString());
            add_ana_to_charts(ana);
        }
    }
    refresh_palette_bar();
    // Any earlier selection is gone with the deleted objects.
    m_p_cur_ana = nullptr;
    if (m_p_wnd_ir_show != nullptr) {
        m_p_wnd_ir_show->notify_cur_ana(nullptr);
    }
    return true;
}

bool IRBase::load_detect_rule_formula(int rule_id)
{
    // False only when there are no alarm conditions to load into.
    if (m_p_warning_condition == nullptr) {
        return false;
    }
    m_p_warning_condition->load_detect_rule_formula(DataSql::instance()->get_detect_rule_formula(rule_id));
    return true;
}
