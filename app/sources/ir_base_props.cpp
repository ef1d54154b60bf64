// Parameters and properties of a source as the property panel exchanges
// them: JSON objects with "strSetting..." keys.
#include "sources/ir_base.h"

#include "browse/model_ir_info.h"
#include "charts/wnd_chart_area.h"
#include "charts/wnd_chart_line.h"
#include "markpen.h"
#include "shell/temperature_text.h"
#include "sources/line_colour.h"
#include "temperature_label.h"
#include "thermframe.h"
#include "views/isotherm_frame.h"
#include "views/wnd_ir_companions.h"
#include "views/wnd_ir_show.h"

#include <QColor>

#include <QFileInfo>
#include <QLoggingCategory>
#include <QTextCodec>
#include <QUrl>

#include <cmath>
#include <cstring>

// Exchanges a thermal picture's parameters, its selected analysis object's settings and its
// readings with the property panel as JSON objects. The setters check each known key, write it
// into the frame document or analysis object through thermframe calls, and then refresh the
// palette bar, the charts and the show window's signals. The getters read the same values back and
// format most numbers as text. Temperatures go through reading_text, which formats a value against
// the measuring range of the frame's first lens range, in the frame's unit or a given one. Every
// method works on the frame from get_ir_data() or on selected_ana(), and shares the window
// pointers and flags of IRBase.
Q_DECLARE_LOGGING_CATEGORY(lc_source)

namespace {

// A typed number: the whole text must be one finite number.
bool parse_number(const QJsonValue& value, double& out)
{
    // Values that are neither a JSON number nor a string become empty text, so the parse fails.
    // For example, " 0.95 " gives 0.95 and "abc" is refused.
    bool ok = false;
    const double number = value.isDouble() ? value.toDouble() : value.toString().trimmed().toDouble(&ok);
    if (value.isDouble()) {
        ok = true;
    }
    // Text that parses to infinity or NaN is refused as well, so no non-finite value reaches a
    // thermframe setter.
    if (!ok || !std::isfinite(number)) {
        return false;
    }
    out = number;
    return true;
}

// Accepts a whole JSON number or base-10 text. For example, 2.0 and "2" give 2, while 2.5 and
// "2.0" are refused.
bool parse_integer(const QJsonValue& value, int& out)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The 1e9 bound keeps the later cast to int inside the int range.
        if (d != std::trunc(d) || std::fabs(d) > 1e9) return false;
        out = static_cast<int>(d);
        return true;
    }
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok, 10);
    if (!ok) return false;
    out = number;
    return true;
}

// Emissivity must lie in (0, 1], so 0 and 1.2 are refused. Distance must lie in (0, 1e6).
bool valid_emissivity(double e) { return e > 0.0 && e <= 1.0; }
bool valid_distance(double d) { return d > 0.0 && d < 1e6; }

// Uses printf-style formatting, so fmt("%.1f", 3.0) gives "3.0".
QString fmt(const char* format, double value) { return QString::asprintf(format, value); }

QString gb18030_text(const char* bytes, std::size_t field)
{
    // strnlen stops at the first NUL and never reads past `field` bytes, so a full field with no
    // terminator is still bounded.
    const std::size_t length = strnlen(bytes, field);
    QTextCodec* codec = QTextCodec::codecForName("GB18030");
    const QByteArray raw(bytes, static_cast<int>(length));
    // Falls back to UTF-8 when Qt has no GB18030 codec.
    return codec != nullptr ? codec->toUnicode(raw) : QString::fromUtf8(raw);
}

}  // namespace

// --- Picture parameters ---------------------------------------------------------------------

bool IRBase::set_frame_palette(void* frame, PALETTE palette)
{
    // The frame document leaves continuous automatic imaging for a manual
    // range when its palette is set; only the colours are to change, so the
    // imaging in force is taken up again.
    PaletteType type = PALETTE_TYPE_MANUAL;
    // If the palette type cannot be read, the frame counts as not automatic, and the imaging is
    // not restored.
    const bool automatic = thermframe_get_palette_type(frame, type) && type == PALETTE_TYPE_AUTO_EVERY_FRAME;
    if (!thermframe_set_palette(frame, palette)) return false;
    if (automatic) thermframe_set_palette_type(frame, PALETTE_TYPE_AUTO_EVERY_FRAME);
    return true;
}

bool IRBase::set_ir_property(const QJsonObject& json)
{
    // With no frame nothing is applied and the panel gets false.
    void* frame = get_ir_data();
    if (frame == nullptr) {
        return false;
    }
    // `changed` is set only by keys that alter the temperature calculation: emissivity, distance,
    // ambient temperature, humidity and modify temperature. temperatures_changed then runs once at
    // the end.
    bool changed = false;
    int integer = 0;
    double number = 0.0;
    // Keys are handled in this fixed order. A bad value returns false at once, so keys handled
    // earlier stay applied, while later keys and set_source_property are skipped.
    if (json.contains("strSettingPalette")) {
        // The palette must be an integer in [0, PAL_COUNT).
        if (!parse_integer(json.value("strSettingPalette"), integer) || integer < 0 || integer >= PAL_COUNT) {
            return false;
        }
        // The palette window follows only when the frame accepted the palette.
        if (set_frame_palette(frame, static_cast<PALETTE>(integer)) && m_p_wnd_palette != nullptr) {
            m_p_wnd_palette->set_color_index(integer);
        }
    }
    // Only the key's presence matters, not its value. The panel is told to reread the parameters
    // even if set_use_temperature_para reports no success.
    if (json.contains("strSettingDefaultParam")) {
        if (set_use_temperature_para(true)) {
            refresh_palette_bar();
            refresh_charts();
        }
        if (m_p_wnd_ir_show != nullptr) {
            emit m_p_wnd_ir_show->sig_update_ir_param_info();
        }
    }
    if (json.contains("strSettingKeyTempUnit")) {
        // Only the units 0 and 1 are accepted.
        if (!parse_integer(json.value("strSettingKeyTempUnit"), integer) || integer < 0 || integer > 1) {
            return false;
        }
        // The old unit is taken before the change, so that follow_unit can convert values from it
        // to the new one.
        const TemperatureUnit before = temperature_unit();
        const TemperatureUnit unit = static_cast<TemperatureUnit>(integer);
        if (thermframe_set_temperature_unit(frame, unit)) {
            // What the user set in temperatures keeps them: the numbers of
            // the isotherm bands and the charts' limits follow the unit.
            if (m_p_wnd_isotherm != nullptr) {
                // When the isotherm window exists it converts its bands itself. Otherwise the
                // bands in the frame are converted directly, and a failure is only logged.
                m_p_wnd_isotherm->follow_unit(before, unit);
            } else if (!isotherm_frame::convert_unit(frame, before, unit)) {
                qCWarning(lc_source) << "isotherm bands not converted to unit" << integer;
            }
            if (m_p_chart_line != nullptr) m_p_chart_line->follow_unit(before, unit);
            if (m_p_chart_area != nullptr) m_p_chart_area->follow_unit(before, unit);
            refresh_palette_bar();
            refresh_charts();
            // The panel's hottest and coldest readings are shown in the unit.
            if (m_p_wnd_ir_show != nullptr && before != unit) emit m_p_wnd_ir_show->sig_update_ir_temp_info();
        }
    }
    if (json.contains("strSettingEmiss")) {
        if (!parse_number(json.value("strSettingEmiss"), number) || !valid_emissivity(number) ||
            !thermframe_set_emiss(frame, static_cast<float>(number))) {
            return false;
        }
        changed = true;
    }
    if (json.contains("strSettingDist")) {
        if (!parse_number(json.value("strSettingDist"), number) || !valid_distance(number) ||
            !thermframe_set_dist(frame, static_cast<float>(number))) {
            return false;
        }
        changed = true;
    }
    if (json.contains("strSettingTemp")) {
        if (!parse_number(json.value("strSettingTemp"), number) ||
            !thermframe_set_env_temp(frame, static_cast<float>(number))) {
            return false;
        }
        changed = true;
    }
    // The environment reference temperature does not set `changed`, so it alone triggers no
    // temperatures_changed.
    if (json.contains("strSettingKeyEnviromentReference")) {
        if (!parse_number(json.value("strSettingKeyEnviromentReference"), number) ||
            !thermframe_set_enviroment_reference_temperature(frame, static_cast<float>(number))) {
            return false;
        }
    }
    if (json.contains("strSettingRelHum")) {
        // The panel sends an integer percent and the frame stores a fraction, so 45 becomes 0.45.
        if (!parse_integer(json.value("strSettingRelHum"), integer) || integer < 0 || integer > 100 ||
            !thermframe_set_rel_hum(frame, static_cast<float>(integer / 100.0))) {
            return false;
        }
        changed = true;
    }
    if (json.contains("strSettingMdf")) {
        if (!parse_number(json.value("strSettingMdf"), number) ||
            !thermframe_set_modify_temp(frame, static_cast<float>(number))) {
            return false;
        }
        changed = true;
    }
    // toBool yields false for a value that is not a JSON bool, so such a value hides the point.
    if (json.contains("strSettingMaxPoint")) {
        thermframe_show_max(frame, json.value("strSettingMaxPoint").toBool());
    }
    if (json.contains("strSettingMinPoint")) {
        thermframe_show_min(frame, json.value("strSettingMinPoint").toBool());
    }
    if (json.contains("strSettingMouseTemp")) {
        m_b_show_mouse_temp = json.value("strSettingMouseTemp").toBool();
    }
    // Lens and measuring range belong to a live camera; the camera source
    // switches them (a picture or recording has no range to switch).
    if (m_n_ir_type == 3 && json.contains("strSettingLenTypeIndex") &&
        json.contains("strSettingTempRangeIndex")) {
        int range = 0;
        if (!parse_integer(json.value("strSettingLenTypeIndex"), integer) ||
            !parse_integer(json.value("strSettingTempRangeIndex"), range)) {
            return false;
        }
        qCDebug(lc_source) << "wirereel_set_len_and_meas_range";
        if (!set_len_and_meas_range(integer, range)) {
            qCWarning(lc_source) << "failed vy_nd_plus_set_len_and_meas_range: " << integer << "," << range;
            return false;
        }
        qCDebug(lc_source) << "lens and range asked of the camera";
    }
    if (json.contains("strSettingAutoTempRange")) {
        m_b_auto_temp_range = json.value("strSettingAutoTempRange").toBool();
    }
    // The whole object goes to set_source_property, but only after every earlier key was accepted.
    set_source_property(json);
    // The temperature refresh runs after set_source_property has applied its keys.
    if (changed) {
        temperatures_changed();
    }
    return true;
}

void IRBase::temperatures_changed()
{
    // Runs after set_ir_property changed a calculation parameter. It also calls
    // set_use_temperature_para(false), whose effect is decided in that method.
    set_use_temperature_para(false);
    // The same levels stand for other temperatures now.
    refresh_palette_bar();
    refresh_charts();
    // The isotherm axis takes the new readings in; it only widens, so that
    // no band is cut.
    if (m_p_wnd_isotherm != nullptr) {
        // The false argument is the widen-only mode described above.
        m_p_wnd_isotherm->update_axis_range(false);
    }
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_update_ir_temp_info();
    }
}

QJsonObject IRBase::get_ir_param_info() const
{
    // Each key appears only when its getter succeeds. The unit is an integer and the other values
    // are text, so they match what set_ir_property parses.
    QJsonObject json;
    void* frame = get_ir_data();
    TemperatureUnit unit = TEMP_UNIT_CELSIUS;
    float value = 0.0f;
    if (thermframe_get_temperature_unit(frame, unit)) json.insert("strSettingKeyTempUnit", int(unit));
    if (thermframe_get_emiss(frame, value)) json.insert("strSettingEmiss", fmt("%.2f", value));
    if (thermframe_get_dist(frame, value)) json.insert("strSettingDist", fmt("%.1f", value));
    if (thermframe_get_env_temp(frame, value)) json.insert("strSettingTemp", fmt("%.1f", value));
    // The fraction goes back to a percent. The 1e-4 keeps a stored 0.4499999 from truncating to
    // 44, so it gives 45.
    if (thermframe_get_rel_hum(frame, value))
        json.insert("strSettingRelHum", QString::number(static_cast<int>(value * 100.0f + 1e-4f)));
    if (thermframe_get_modify_temp(frame, value)) json.insert("strSettingMdf", fmt("%.1f", value));
    return json;
}

TemperatureUnit IRBase::temperature_unit() const
{
    TemperatureUnit unit = TEMP_UNIT_CELSIUS;
    // Any failed read, or any unit other than Fahrenheit, counts as Celsius.
    if (!thermframe_get_temperature_unit(get_ir_data(), unit) || unit != TEMP_UNIT_FAHRENHEIT) {
        return TEMP_UNIT_CELSIUS;
    }
    return TEMP_UNIT_FAHRENHEIT;
}

void IRBase::measuring_range(double& low, double& high) const { measuring_range_of(get_ir_data(), low, high); }

void IRBase::measuring_range_of(void* frame, double& low, double& high)
{
    TemperatureUnit unit = TEMP_UNIT_CELSIUS;
    // The unit comes from the frame, with Celsius when there is no frame or the read fails.
    if (frame == nullptr || !thermframe_get_temperature_unit(frame, unit)) unit = TEMP_UNIT_CELSIUS;
    measuring_range_of(frame, unit, low, high);
}

void IRBase::measuring_range_of(void* frame, TemperatureUnit unit, double& low, double& high)
{
    tagLenInfo lens;
    std::memset(&lens, 0, sizeof(lens));
    // Only the first range of the current lens is used.
    if (frame == nullptr || !thermframe_get_cur_len_range_info(frame, &lens) ||
        lens.ranges[0].min_temp >= lens.ranges[0].max_temp) {
        // low above high (1 > 0) marks that no range is known. It is returned when there is no
        // frame, the lens record cannot be read, or the first range is empty.
        low = 1.0;
        high = 0.0;
        return;
    }
    // For example, a lens range of -20 to 150 gives low -20 and high 150, which are then converted
    // when the unit is Fahrenheit.
    low = lens.ranges[0].min_temp;
    high = lens.ranges[0].max_temp;
    vy::measuring_range_in_unit(unit == TEMP_UNIT_FAHRENHEIT, low, high);
}

QString IRBase::reading_text(float value) const { return reading_text_of(get_ir_data(), value); }

QString IRBase::reading_text(float value, TemperatureUnit unit) const
{
    return reading_text_of(get_ir_data(), value, unit);
}

// This overload takes the unit from the frame. The overload with a unit is used where a reading
// carries its own unit.
QString IRBase::reading_text_of(void* frame, float value)
{
    double low = 0.0, high = 0.0;
    measuring_range_of(frame, low, high);
    return temperature_text::reading(value, low, high);
}

QString IRBase::reading_text_of(void* frame, float value, TemperatureUnit unit)
{
    double low = 0.0, high = 0.0;
    measuring_range_of(frame, unit, low, high);
    return temperature_text::reading(value, low, high);
}

QJsonObject IRBase::get_ir_temp_info() const
{
    QJsonObject json;
    ThermframeReadings r{};
    if (thermframe_get_readings(get_ir_data(), r)) {
        // Each text is the pixel position followed by the reading. For example, a maximum at (12,
        // 30) gives "(12, 30) " and then the reading text.
        json.insert("strSettingMaxTemp",
                    QString::asprintf("(%d, %d) ", r.max_x, r.max_y) + reading_text(r.max, r.unit));
        json.insert("setSettingMinTemp",
                    QString::asprintf("(%d, %d) ", r.min_x, r.min_y) + reading_text(r.min, r.unit));
    }
    return json;
}

QJsonObject IRBase::get_ir_property()
{
    void* frame = get_ir_data();
    // With no frame the panel gets an empty object.
    if (frame == nullptr) {
        return QJsonObject();
    }
    QJsonObject json;
    uint16_t w = 0, h = 0;
    // For example, a shown size of 384 by 288 gives "384 x 288".
    if (thermframe_get_show_resolution(frame, w, h))
        json.insert("strSettingResolution", QString::asprintf("%d x %d", w, h));
    QString device;
    if (ModelIRInfo::device_text(frame, device))
        json.insert("strSettingMac", device);
    tagLenInfo lens;
    std::memset(&lens, 0, sizeof(lens));
    if (thermframe_get_cur_len_range_info(frame, &lens)) {
        // National-grid pictures too, which keep their lens record; their
        // measuring range is not shown (no key: the panel says not known).
        json.insert("strSettingLenType", ModelIRInfo::lens_text(lens));
        // The lens and range indexes are sent even for SGCC pictures, while the range text is left
        // out for them or when the range is empty.
        json.insert("strSettingLenTypeIndex", lens.len_type);
        json.insert("strSettingTempRangeIndex", lens.ranges[0].meas_range);
        if (!m_b_sgcc_image && lens.ranges[0].min_temp < lens.ranges[0].max_temp)
            json.insert("strSettingTempRange", QString::asprintf("%d - %d", lens.ranges[0].min_temp,
                                                                 lens.ranges[0].max_temp));
        // The lens serial is read from at most 16 bytes and decoded as GB18030.
        json.insert("strSettingLenSN", gb18030_text(lens.serial, 16));
    }
    PALETTE palette = PAL_IRON;
    if (thermframe_get_palette(frame, palette)) json.insert("strSettingPalette", int(palette));
    const QJsonObject params = get_ir_param_info();
    // The parameter keys are merged in, so this object also carries everything get_ir_param_info
    // reports.
    for (auto it = params.begin(); it != params.end(); ++it) json.insert(it.key(), it.value());
    float value = 0.0f;
    if (thermframe_get_enviroment_reference_temperature(frame, value))
        json.insert("strSettingKeyEnviromentReference", fmt("%.1f", value));
    bool on = false;
    if (thermframe_is_show_max(frame, on)) json.insert("strSettingMaxPoint", on);
    if (thermframe_is_show_min(frame, on)) json.insert("strSettingMinPoint", on);
    json.insert("strSettingMouseTemp", m_b_show_mouse_temp);
    const QJsonObject temps = get_ir_temp_info();
    for (auto it = temps.begin(); it != temps.end(); ++it) json.insert(it.key(), it.value());
    // The panel shows an SGCC picture's parameters read-only.
    json.insert("bSgcc", m_b_sgcc_image);
    // add_source_property runs last, so it can add keys or replace any key set above.
    add_source_property(json);
    return json;
}

// --- Selected analysis object --------------------------------------------------------------------

bool IRBase::set_ana_property(const QJsonObject& json)
{
    // Both a frame and a selected analysis object are needed. Otherwise nothing changes and the
    // result is false.
    void* ana = selected_ana();
    if (get_ir_data() == nullptr || ana == nullptr) {
        return false;
    }
    bool changed = false;
    bool own = false;
    float emissivity = 0.0f;
    float distance = 0.0f;
    // Only an explicit false turns the object's own parameters off, using the fixed values given
    // here. Because this runs before the emissivity and distance keys, either of those keys in the
    // same request turns own parameters back on.
    if (json.contains("strSettingAnaDefaultParam") && !json.value("strSettingAnaDefaultParam").toBool()) {
        thermframe_ana_set_self_para(ana, false, 0.8f, 3.0f);
    }
    double number = 0.0;
    if (json.contains("strSettingAnaEmiss")) {
        if (!parse_number(json.value("strSettingAnaEmiss"), number) || !valid_emissivity(number)) {
            return false;
        }
        // The current pair is read first, so only emissivity changes and the current distance is
        // kept. The distance step below does the same the other way round.
        thermframe_ana_get_self_para(ana, own, emissivity, distance);
        changed = thermframe_ana_set_self_para(ana, true, static_cast<float>(number), distance);
    }
    if (json.contains("strSettingAnaDist")) {
        if (!parse_number(json.value("strSettingAnaDist"), number) || !valid_distance(number)) {
            return false;
        }
        thermframe_ana_get_self_para(ana, own, emissivity, distance);
        // `changed` holds the result of the last of these two writes.
        changed = thermframe_ana_set_self_para(ana, true, emissivity, static_cast<float>(number));
    }
    if (json.contains("strSettingAnaSelfPalette")) {
        thermframe_ana_set_self_palette(ana, json.value("strSettingAnaSelfPalette").toBool());
        refresh_palette_bar();
    }
    if (json.contains("strSettingAnaPalette")) {
        // toInt gives 0 for a value that is not a JSON number. An index outside [0, PAL_COUNT) is
        // ignored, but the palette bar is still refreshed.
        const int palette = json.value("strSettingAnaPalette").toInt();
        if (palette >= 0 && palette < PAL_COUNT) {
            thermframe_ana_set_palette(ana, static_cast<PALETTE>(palette));
        }
        refresh_palette_bar();
    }
    ShowTextType text_type = SHOW_TEXT_MAX;
    thermframe_ana_get_text_type(ana, text_type);
    // The mask starts from the current text type, and each key present sets or clears its bit. For
    // example, MAX|MIN with "strSettingAnaMinTemp": false leaves MAX only. If the type cannot be
    // read, the mask starts from SHOW_TEXT_MAX.
    int mask = text_type;
    const struct { const char* key; int bit; } kBits[] = {
        {"strSettingAnaMaxTemp", SHOW_TEXT_MAX}, {"strSettingAnaMinTemp", SHOW_TEXT_MIN},
        {"strSettingAnaAvgTemp", SHOW_TEXT_AVG}};
    for (const auto& bit : kBits) {
        if (json.contains(bit.key)) {
            mask = json.value(bit.key).toBool() ? (mask | bit.bit) : (mask & ~bit.bit);
        }
    }
    // The text type is written only when the mask actually changed.
    if (mask != text_type) {
        thermframe_ana_set_text_type(ana, static_cast<ShowTextType>(mask));
    }
    if (json.contains("strSettingAnaMaxPoint")) thermframe_ana_show_max(ana, json.value("strSettingAnaMaxPoint").toBool());
    if (json.contains("strSettingAnaMinPoint")) thermframe_ana_show_min(ana, json.value("strSettingAnaMinPoint").toBool());
    if (json.contains("strSettingAnaCursorShow")) {
        // One key drives both the cursor and its temperature, which is why get_cur_ana_property
        // reports the two together.
        const bool show = json.value("strSettingAnaCursorShow").toBool();
        thermframe_ana_show_cursor(ana, show);
        thermframe_ana_show_cursor_temp(ana, show);
    }
    if (json.contains("strSettingAnaLineColor")) {
        // QColor parses a colour name such as "#ff0000". An invalid name leaves the line colour
        // unchanged.
        const QColor colour(json.value("strSettingAnaLineColor").toString());
        if (colour.isValid()) {
            thermframe_ana_set_line_clr(ana, to_stored_colour(colour));
        }
    }
    // Only emissivity or distance changes refresh the charts and the analysis temperatures.
    // Palette and display keys do not.
    if (changed) {
        refresh_charts();
    }
    if (changed && m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_update_ana_temp_info();
    }
    return true;
}

QJsonObject IRBase::get_cur_ana_temp_info() const
{
    QJsonObject json;
    void* ana = selected_ana();
    if (get_ir_data() == nullptr || ana == nullptr) {
        return json;
    }
    ThermframeReadings r{};
    if (thermframe_ana_get_readings(ana, r)) {
        // Readings are wrapped in brackets and use the unit given with the readings.
        json.insert("strSettingAnaTextMax", "[" + reading_text(r.max, r.unit) + "]");
        json.insert("strSettingAnaTextMaxPos", QString::asprintf("(%d,%d)", r.max_x, r.max_y));
        json.insert("strSettingAnaTextMin", "[" + reading_text(r.min, r.unit) + "]");
        json.insert("strSettingAnaTextMinPos", QString::asprintf("(%d,%d)", r.min_x, r.min_y));
        json.insert("strSettingAnaTextAvg", "[" + reading_text(r.avg, r.unit) + "]");
    }
    uint16_t x = 0, y = 0;
    float t = 0.0f;
    // The cursor temperature is formatted in the frame's own unit, because it has no unit of its
    // own.
    if (thermframe_ana_get_temperature_of_cursor(ana, x, y, t))
        json.insert("strSettingAnaCursorTemp", "[" + reading_text(t) + "]");
    return json;
}

QJsonObject IRBase::get_cur_ana_param_info() const
{
    QJsonObject json;
    void* ana = selected_ana();
    bool own = false;
    float emissivity = 0.0f, distance = 0.0f;
    if (get_ir_data() != nullptr && ana != nullptr &&
        thermframe_ana_get_self_para(ana, own, emissivity, distance)) {
        // Emissivity uses two decimals and distance one, as in get_ir_param_info.
        json.insert("strSettingAnaEmiss", fmt("%.2f", emissivity));
        json.insert("strSettingAnaDist", fmt("%.1f", distance));
    }
    return json;
}

QJsonObject IRBase::get_cur_ana_property() const
{
    void* ana = selected_ana();
    if (get_ir_data() == nullptr || ana == nullptr) {
        return QJsonObject();
    }
    QJsonObject json;
    AnaType type = ANA_ALL;
    if (thermframe_ana_get_type(ana, type)) json.insert("strSettingAnaType", int(type));
    bool own = false, on = false;
    float emissivity = 0.0f, distance = 0.0f;
    if (thermframe_ana_get_self_para(ana, own, emissivity, distance)) {
        // The key carries the object's own-parameter flag. set_ana_property switches own
        // parameters off when it receives false for this key.
        json.insert("strSettingAnaDefaultParam", own);
    }
    const QJsonObject params = get_cur_ana_param_info();
    for (auto it = params.begin(); it != params.end(); ++it) json.insert(it.key(), it.value());
    if (thermframe_ana_has_self_palette(ana, on)) json.insert("strSettingAnaSelfPalette", on);
    PALETTE palette = PAL_IRON;
    if (thermframe_ana_get_palette(ana, palette)) json.insert("strSettingAnaPalette", int(palette));
    uint32_t colour = 0;
    if (thermframe_ana_get_line_clr(ana, colour))
        json.insert("strSettingAnaLineColor", from_stored_colour(colour).name());
    ShowTextType text_type = SHOW_TEXT_MAX;
    if (thermframe_ana_get_text_type(ana, text_type)) {
        // Each text flag is reported as one bool, which set_ana_property maps back onto the same
        // bits.
        json.insert("strSettingAnaMaxTemp", (text_type & SHOW_TEXT_MAX) != 0);
        json.insert("strSettingAnaMinTemp", (text_type & SHOW_TEXT_MIN) != 0);
        json.insert("strSettingAnaAvgTemp", (text_type & SHOW_TEXT_AVG) != 0);
    }
    if (thermframe_ana_is_show_max(ana, on)) json.insert("strSettingAnaMaxPoint", on);
    if (thermframe_ana_is_show_min(ana, on)) json.insert("strSettingAnaMinPoint", on);
    if (thermframe_ana_is_show_cursor(ana, on)) {
        // Both keys mirror the single cursor flag, since set_ana_property sets cursor and cursor
        // temperature together.
        json.insert("strSettingAnaCursorShow", on);
        json.insert("strSettingAnaCursorTempShow", on);
    }
    const QJsonObject temps = get_cur_ana_temp_info();
    for (auto it = temps.begin(); it != temps.end(); ++it) json.insert(it.key(), it.value());
    std::string alias;
    if (thermframe_ana_get_alias(ana, alias)) json.insert("strSettingAnaAlias", QString::fromStdString(alias));
    return json;
}

// --- Other readings -----------------------------------------------------------------------------

QJsonObject IRBase::get_sensor_temp() const
{
    QJsonObject json;
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
    // The first two sensor values are shown with one decimal and a Celsius sign, whatever unit the
    // frame uses.
    if (thermframe_get_sensor_temp(get_ir_data(), &s1, &s2, &s3, nullptr, nullptr, nullptr, nullptr, nullptr)) {
        json.insert("strSettingMovement", fmt("%.1f", s1) + QString::fromUtf8("℃"));
        json.insert("strSettingMotherboard", fmt("%.1f", s2) + QString::fromUtf8("℃"));
    }
    return json;
}

QString IRBase::get_mouse_temp_text(int x, int y) const
{
    // There is no text when mouse temperature is off or the picture is a normal image.
    if (!is_show_mouse_temp() || m_b_normal_image) {
        return QString();
    }
    void* frame = get_ir_data();
    uint16_t w = 0, h = 0, ww = 0, wh = 0;
    if (!thermframe_get_show_resolution(frame, w, h) || !markpen_get_wnd_size(get_ir_paint(), ww, wh) ||
        w == 0 || h == 0 || ww == 0 || wh == 0 || x < 0 || y < 0) {
        return QString();
    }
    // The window position is scaled to picture pixels using 64-bit products, then clamped to the
    // last pixel. For example, with a picture 384 wide and a window 768 wide, x = 500 gives 250
    // and x = 768 gives 384, which is clamped to 383.
    const int px = std::min<int>(static_cast<int>(static_cast<int64_t>(w) * x / ww), w - 1);
    const int py = std::min<int>(static_cast<int>(static_cast<int64_t>(h) * y / wh), h - 1);
    float t = 0.0f;
    TemperatureUnit unit = TEMP_UNIT_CELSIUS;
    if (!thermframe_get_reading_from_position(frame, static_cast<uint16_t>(px), static_cast<uint16_t>(py), t, unit)) {
        return QString();
    }
    // For example, the result looks like "[250,120] " followed by the reading in the unit the
    // frame returned.
    return QString::asprintf("[%d,%d] ", px, py) + reading_text(t, unit);
}

bool IRBase::rorate_90_degrees(bool clockwise)
{
    void* frame = get_ir_data();
    if (frame == nullptr) {
        return false;
    }
    RotationAngle angle = ROTATION_NONE;
    // An unreadable angle counts as no rotation.
    if (!thermframe_get_rotation_angle(frame, angle)) angle = ROTATION_NONE;
    RotationAngle next = ROTATION_NONE;
    // Clockwise steps run none, 90, 180, 270 and back to none, and counter-clockwise steps run the
    // reverse. ROTATION_180_ALT counts as 180, and a counter-clockwise step from 270 lands on it.
    switch (angle) {
    case ROTATION_90: next = clockwise ? ROTATION_180 : ROTATION_NONE; break;
    case ROTATION_180:
    case ROTATION_180_ALT: next = clockwise ? ROTATION_270 : ROTATION_90; break;
    case ROTATION_270: next = clockwise ? ROTATION_NONE : ROTATION_180_ALT; break;
    default: next = clockwise ? ROTATION_90 : ROTATION_270; break;
    }
    if (!thermframe_set_rotation_angle(frame, next)) {
        return false;
    }
    // The size is reread and the image resized because a quarter turn swaps width and height. Only
    // then is the view told.
    read_ir_size();
    update_image_size();
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_update_rotate();
    }
    return true;
}

QJsonArray IRBase::get_array_len_type() const
{
    QJsonArray array;
    void* frame = get_ir_data();
    unsigned char count = 0;
    // The first call with no buffer only reports how many lenses there are.
    if (!thermframe_get_supported_lens_info(frame, nullptr, &count) || count == 0) {
        qCDebug(lc_source) << "failed thermframe_get_supported_lens_info 1";
        return array;
    }
    std::vector<tagLenInfo> lenses(count);
    if (!thermframe_get_supported_lens_info(frame, lenses.data(), &count)) {
        qCDebug(lc_source) << "failed thermframe_get_supported_lens_info 2";
        return array;
    }
    // The second call may lower `count`, so the loop is bounded by both `count` and the buffer
    // size. Each description is read from at most 16 bytes as UTF-8.
    for (unsigned i = 0; i < count && i < lenses.size(); ++i) {
        array.append(QJsonObject{{"n_index", lenses[i].len_type},
                                 {"name", QString::fromUtf8(lenses[i].description,
                                                            static_cast<int>(strnlen(lenses[i].description, 16)))}});
    }
    return array;
}

QJsonArray IRBase::get_array_meas_range(int len_type) const
{
    QJsonArray array;
    void* frame = get_ir_data();
    unsigned char count = 0;
    if (!thermframe_get_supported_lens_info(frame, nullptr, &count) || count == 0) {
        return array;
    }
    std::vector<tagLenInfo> lenses(count);
    if (!thermframe_get_supported_lens_info(frame, lenses.data(), &count)) {
        return array;
    }
    for (unsigned i = 0; i < count && i < lenses.size(); ++i) {
        // Only lenses of the requested type contribute. Each contributes up to range_count ranges
        // and never more than four, named like "-20 - 150".
        if (lenses[i].len_type != len_type) continue;
        for (int r = 0; r < lenses[i].range_count && r < 4; ++r) {
            const tagMeasRangeInfo& range = lenses[i].ranges[r];
            array.append(QJsonObject{{"n_index", range.meas_range},
                                     {"name", QString("%1 - %2").arg(range.min_temp).arg(range.max_temp)}});
        }
    }
    return array;
}

int IRBase::get_imaging_algorithm_mode() const
{
    ImagingAlgorithmMode mode = IMAGING_ALGORITHM_0;
    // A failed read gives 0.
    return thermframe_get_imaging_algorithm_mode(get_ir_data(), &mode) ? int(mode) : 0;
}

bool IRBase::set_imaging_algorithm_mode(int mode)
{
    void* frame = get_ir_data();
    if (mode < IMAGING_ALGORITHM_0 || mode > IMAGING_ALGORITHM_3) {
        return false;
    }
    // For this source type the palette type is made manual before the mode changes.
    if (m_n_ir_type == 2) {
        thermframe_set_palette_type(frame, PALETTE_TYPE_MANUAL);
    }
    if (!thermframe_set_imaging_algorithm_mode(frame, static_cast<ImagingAlgorithmMode>(mode))) {
        return false;
    }
    // Other colours for the same levels, and a recording's range is manual now.
    refresh_palette_bar();
    return true;
}

QString IRBase::get_gps_text(const QJsonObject& user_data)
{
    // The three named keys must be present. A missing longitude direction reads as empty text and
    // is refused below.
    if (!user_data.contains("VYLongitudeDegree") || !user_data.contains("VYLatitudeDegree") ||
        !user_data.contains("VYLatitudeDirection")) {
        return QString();
    }
    const QString lng = user_data.value("VYLongitudeDegree").toString();
    const QString lat = user_data.value("VYLatitudeDegree").toString();
    const QString lng_dir = user_data.value("VYLongitudeDirection").toString();
    const QString lat_dir = user_data.value("VYLatitudeDirection").toString();
    if (lng.isEmpty() || lat.isEmpty() || lng_dir.isEmpty() || lat_dir.isEmpty()) {
        return QString();
    }
    bool ok_lng = false, ok_lat = false;
    const double lng_value = lng.toDouble(&ok_lng);
    const double lat_value = lat.toDouble(&ok_lat);
    // Longitude must parse within [0, 180] and latitude within [0, 90], because the hemisphere
    // comes from the direction letters.
    if (!ok_lng || !ok_lat || !(lng_value >= 0.0 && lng_value <= 180.0) ||
        !(lat_value >= 0.0 && lat_value <= 90.0)) {
        return QString();
    }
    const QString lng_up = lng_dir.toUpper();
    const QString lat_up = lat_dir.toUpper();
    // The direction letters are checked without regard to case but kept as given. For example, "e"
    // and "N" give "lng(e):120.500 lat(N):30.250".
    if ((lng_up != "W" && lng_up != "E") || (lat_up != "N" && lat_up != "S")) {
        return QString();
    }
    return "lng(" + lng_dir + "):" + QString::asprintf("%.03f", lng_value) + " " + "lat(" + lat_dir +
           "):" + QString::asprintf("%.03f", lat_value);
}

