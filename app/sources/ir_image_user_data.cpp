// The picture user data: a JSON object stored with the picture, read at
// opening, edited by the property panel and written back before a save.
#include "sources/ir_image.h"

#include "picfold.h"
#include "sources/ana_string.h"
#include "thermframe.h"
#include "views/isotherm_frame.h"
#include "views/wnd_ir_isotherm.h"
#include "views/wnd_ir_show.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

namespace {

// Weather values run from 1 to 7 in this order. set_source_property stores the name at the value
// minus one, and weather_index maps a name back; 0 means no weather.
const char* const kWeatherNames[] = {"Sunny", "Cloudy", "Drizzle", "Rain", "Heavy Rain", "Fog", "Snow"};

// The match is exact and case-sensitive: Rain gives 4, while rain or an unknown name gives 0.
int weather_index(const QString& name)
{
    for (int i = 0; i < 7; ++i) {
        if (name == QLatin1String(kWeatherNames[i])) return i + 1;
    }
    return 0;
}

// A key's value as an integer; JSON of another type gives the default.
int int_value(const QJsonObject& json, const char* key, int fallback)
{
    const QJsonValue value = json.value(QLatin1String(key));
    // A number that is not whole, such as 2.5, also gives the fallback, as does a string such as
    // "5".
    return value.isDouble() ? value.toInt(fallback) : fallback;
}

QString direction_text(const QJsonObject& user, const char* degree_key, const char* dir_key,
                       const char* a, const char* b)
{
    // The direction must be one of the two letters, in either case, or there is no text at all.
    // The degree is read as a string, so a numeric degree gives an empty number part. Example:
    // 31.2 with n gives 31.2n.
    const QString dir = user.value(QLatin1String(dir_key)).toString();
    if (dir.compare(QLatin1String(a), Qt::CaseInsensitive) != 0 &&
        dir.compare(QLatin1String(b), Qt::CaseInsensitive) != 0) {
        return QString();
    }
    return user.value(QLatin1String(degree_key)).toString() + dir;
}

// One decimal, rounded: 21.47 gives 21.5.
QString fmt1(float value) { return QString::asprintf("%.1f", value); }

}  // namespace

QJsonObject IRImage::parse_user_data(const QByteArray& bytes)
{
    // Stored bytes may end in NUL padding, so only what comes before the first NUL is parsed.
    // Invalid JSON, or JSON that is not an object, gives an empty object.
    const int nul = bytes.indexOf('\0');
    return QJsonDocument::fromJson(nul < 0 ? bytes : bytes.left(nul)).object();
}

QJsonObject IRImage::read_user_data(void* frame)
{
    uint32_t length = 0;
    // The first call, made with no buffer, only asks for the length. No frame, a failed call or a
    // zero length all mean there is no user data.
    if (frame == nullptr || !thermframe_get_user_data(frame, nullptr, length) || length == 0) {
        return QJsonObject();
    }
    // kMaxUserDataBytes is 16 MiB (16 << 20); longer data is neither allocated nor read.
    if (length > kMaxUserDataBytes) {
        qCWarning(lc_source) << "user data of" << length << "bytes not read";
        return QJsonObject();
    }
    QByteArray bytes(static_cast<int>(length), '\0');
    if (!thermframe_get_user_data(frame, reinterpret_cast<unsigned char*>(bytes.data()), length)) {
        return QJsonObject();
    }
    // The second call may report a shorter length through the reference, and only that many bytes
    // are parsed.
    bytes.truncate(static_cast<int>(length));
    qCDebug(lc_source) << "user data :" << QString::fromUtf8(bytes);
    return parse_user_data(bytes);
}

bool IRImage::load_user_data()
{
    // Replaces the previous picture's user data outright. The result is true only when the new
    // data holds at least one key.
    m_user_data = read_user_data(get_ir_data());
    apply_view_settings();
    return !m_user_data.isEmpty();
}

bool IRImage::apply_view_settings()
{
    void* frame = get_ir_data();
    if (frame == nullptr) {
        return false;
    }
    // A turn may swap width and height, so the size is read again and the window is told; without
    // a turn nothing is refreshed. The result is true whenever a frame exists, whether or not it
    // was turned.
    if (apply_view_settings_to(frame, m_user_data, m_b_sgcc_image)) {
        read_ir_size();
        update_image_size();
        if (m_p_wnd_ir_show != nullptr) {
            emit m_p_wnd_ir_show->sig_update_rotate();
        }
    }
    return true;
}

QVector<void*> IRImage::add_stored_anas_to(void* frame, const QJsonObject& user_data)
{
    QVector<void*> added;
    // A record that thermframe cannot add is skipped. Missing show_ keys count as false, so such
    // an ana gets a mask of 0.
    for (const QJsonValue& value : user_data.value("VYAnas").toArray()) {
        const QJsonObject record = value.toObject();
        void* handle = nullptr;
        if (!thermframe_add_ana(frame, record.value("ana_str").toString().toStdString(), handle) ||
            handle == nullptr) {
            continue;
        }
        thermframe_ana_set_alias(handle, record.value("ana_alias").toString().toStdString());
        const int mask = (record.value("show_max").toBool() ? SHOW_TEXT_MAX : 0) |
                         (record.value("show_min").toBool() ? SHOW_TEXT_MIN : 0) |
                         (record.value("show_avg").toBool() ? SHOW_TEXT_AVG : 0);
        thermframe_ana_set_text_type(handle, static_cast<ShowTextType>(mask));
        added.append(handle);
    }
    return added;
}

bool IRImage::apply_view_settings_to(void* frame, const QJsonObject& user_data, bool national_grid)
{
    // Other pictures keep their palette in the frame document itself.
    if (national_grid && user_data.contains("VYPalette")) {
        // A palette that is not a number, or lies outside 0..17, falls back to 0.
        const int palette = int_value(user_data, "VYPalette", 0);
        set_frame_palette(frame, static_cast<PALETTE>(palette >= 0 && palette <= 17 ? palette : 0));
    }
    // Imaging is applied first and the rotation last; the result reports only the rotation.
    apply_imaging_to(frame, user_data);
    return apply_rotation_to(frame, user_data);
}

QJsonObject IRImage::show_as_opened(void* handle, void* frame, bool national_grid)
{
    // These are the same steps open_file takes: continuous automatic imaging and the stored
    // temperature parameters come first, so the stored view then overrides them.
    thermframe_set_palette_type(frame, PALETTE_TYPE_AUTO_EVERY_FRAME);
    picfold_set_use_temperature_para(handle, true);
    const QJsonObject user_data = read_user_data(frame);
    apply_view_settings_to(frame, user_data, national_grid);
    return user_data;
}

void IRImage::apply_imaging_to(void* frame, const QJsonObject& user_data)
{
    // Without the key, imaging is left as it is. Value 3 means continuous imaging, any other
    // non-zero value means once, and 0 means the stored range.
    if (user_data.contains("VYAutoImaging")) {
        const int automatic = int_value(user_data, "VYAutoImaging", 0);
        if (automatic == kAutoImagingContinuous) {
            thermframe_set_palette_type(frame, PALETTE_TYPE_AUTO_EVERY_FRAME);
        } else if (automatic != 0) {
            thermframe_set_palette_type(frame, PALETTE_TYPE_AUTO_ONCE);
        } else {
            // Levels are 16-bit AD values; anything else is ignored. Both
            // ends are set at once, so that neither is measured against the
            // range the picture had before; a reversed pair is refused whole.
            const int low = int_value(user_data, "VYImagingLow", 0);
            const int high = int_value(user_data, "VYImagingHigh", 0);
            // Example: low 2000 with high 9000 sets both ends. Low 9000 with high 2000 is refused
            // with a warning. Low 0 with high 9000 sets only the high end, because 0 is not a
            // valid level.
            const bool low_ok = low > 0 && low <= 0xFFFF;
            const bool high_ok = high > 0 && high <= 0xFFFF;
            if (low_ok && high_ok) {
                if (low >= high || !thermframe_set_imaging_range(frame, uint16_t(low), uint16_t(high))) {
                    qCWarning(lc_source) << "stored imaging range" << low << high << "refused";
                }
            } else if (low_ok) {
                thermframe_set_low_of_imaging_range(frame, static_cast<uint16_t>(low));
            } else if (high_ok) {
                thermframe_set_high_of_imaging_range(frame, static_cast<uint16_t>(high));
            }
        }
    }
}

bool IRImage::apply_rotation_to(void* frame, const QJsonObject& user_data)
{
    int rotation = 0;
    // With the key, values outside 0..4 become 0 and are applied. Without the key, a turned frame
    // is set to 0, the value store_rotation writes for an unturned picture. An unturned frame is
    // left alone and false is answered.
    if (user_data.contains("VYRotationAngle")) {
        rotation = int_value(user_data, "VYRotationAngle", 0);
        if (rotation < 0 || rotation > 4) rotation = 0;
    } else {
        RotationAngle current = ROTATION_NONE;
        if (!thermframe_get_rotation_angle(frame, current) || current == ROTATION_NONE) {
            return false;
        }
    }
    return thermframe_set_rotation_angle(frame, static_cast<RotationAngle>(rotation));
}

bool IRImage::store_view_settings(bool national_grid)
{
    // Every saved picture takes its view along.
    void* frame = get_ir_data();
    if (frame == nullptr) {
        return false;
    }
    PALETTE palette = PAL_IRON;
    // The palette is stored in every case, although apply_view_settings_to reads it back only for
    // sgcc pictures.
    if (thermframe_get_palette(frame, palette)) m_user_data.insert("VYPalette", int(palette));
    PaletteType type = PALETTE_TYPE_MANUAL;
    if (thermframe_get_palette_type(frame, type)) {
        // Outside the grid form, continuous automatic imaging leaves no keys: open_file starts
        // every picture that way, so the missing keys reopen the picture the same.
        if (type == PALETTE_TYPE_AUTO_EVERY_FRAME && !national_grid) {
            // Continuous automatic imaging is what a picture opens with.
            for (const char* key : {"VYAutoImaging", "VYImagingLow", "VYImagingHigh"}) {
                m_user_data.remove(QLatin1String(key));
            }
            store_rotation();
            return true;
        }
        // A national-grid picture keeps continuous automatic imaging as
        // such: its colours are not those of the range it shows, so stored
        // as that range it would reopen in other (darker) colours. The range
        // below goes along for readers that take any non-zero value for
        // "automatic once".
        m_user_data.insert("VYAutoImaging", type == PALETTE_TYPE_AUTO_ONCE           ? 1
                                            : type == PALETTE_TYPE_AUTO_EVERY_FRAME ? kAutoImagingContinuous
                                                                                    : 0);
    }
    // This is reached for any other palette type, or when the type cannot be read. The range is
    // stored only when it is a proper one, with low below high.
    uint16_t low = 0, high = 0;
    if (thermframe_get_imaging_range(frame, low, high) && low < high) {
        m_user_data.insert("VYImagingLow", int(low));
        m_user_data.insert("VYImagingHigh", int(high));
    }
    store_rotation();
    return true;
}

void IRImage::store_rotation()
{
    RotationAngle rotation = ROTATION_NONE;
    if (!thermframe_get_rotation_angle(get_ir_data(), rotation)) {
        return;
    }
    // A picture never turned gets no key.
    if (rotation > ROTATION_NONE || m_user_data.contains("VYRotationAngle")) {
        // A key that is already present is rewritten as 0 once the picture is back to unturned, so
        // reopening does not turn it again.
        m_user_data.insert("VYRotationAngle", rotation > ROTATION_NONE ? int(rotation) : 0);
    }
}

void IRImage::load_stored_isotherms()
{
    void* frame = get_ir_data();
    std::vector<IsothermFileBand> bands;
    QString why;
    // A VYIsotherms text that fails to parse is ignored with a warning. A missing key leaves bands
    // empty, which clears the bands of the picture shown before.
    if (m_user_data.contains("VYIsotherms") &&
        !isotherm_frame::from_user_data(m_user_data.value("VYIsotherms").toString(), bands, &why)) {
        qCWarning(lc_source) << "stored isotherms ignored:" << why;
        bands.clear();
    }
    // While the isotherm editor exists, the bands go through it; if it refuses them, it is emptied
    // instead.
    if (m_p_wnd_isotherm != nullptr) {
        if (m_p_wnd_isotherm->set_bands(bands, &why)) return;
        qCWarning(lc_source) << "stored isotherms ignored:" << why;
        m_p_wnd_isotherm->set_bands({});
        return;
    }
    // Without the editor the document alone holds them.
    thermframe_isotherm_delete_all(frame);
    for (const IsothermFileBand& band : bands) {
        void* handle = nullptr;
        isotherm_frame::add(frame, band, handle);
    }
}

bool IRImage::save_anas_to_user_data(QJsonObject& user_data)
{
    // saved_state runs this on a copy of m_user_data, and it writes only into the object it is
    // given. Without a frame, that object is left as it is.
    void* frame = get_ir_data();
    if (frame == nullptr) {
        return true;
    }
    const QString isotherms = isotherm_frame::to_user_data(isotherm_frame::bands(frame));
    // An empty band list removes the key rather than storing an empty text.
    if (isotherms.isEmpty()) {
        user_data.remove("VYIsotherms");
    } else {
        user_data.insert("VYIsotherms", isotherms);
    }
    PALETTE palette = PAL_IRON;
    if (thermframe_get_palette(frame, palette)) user_data.insert("VYPalette", int(palette));
    uint16_t x = 0, y = 0, ad = 0;
    float t = 0.0f;
    if (thermframe_get_max_temp(frame, x, y, ad, t)) user_data.insert("VYFullscreenMaxTemperature", fmt1(t));
    if (thermframe_get_min_temp(frame, x, y, ad, t)) user_data.insert("VYFullscreenMinTemperature", fmt1(t));
    // The stored zoom (1 when absent or not a number) goes through zoom_crop, which gives the
    // scale and offsets used for ana_zoom_str below.
    const int zoom = int_value(user_data, "VYZoomFactor", 1);
    uint16_t width = 0, height = 0;
    thermframe_get_resolution(frame, width, height);
    float scale = 1.0f;
    int x_offset = 0, y_offset = 0;
    ana_string::zoom_crop(width, height, zoom, scale, x_offset, y_offset);
    QJsonArray records;
    // Records are listed by type in this fixed order, and within a type in frame order. The VYAnas
    // array is replaced whole at the end.
    for (AnaType type : {ANA_POINT, ANA_LINE, ANA_ELLIPSE, ANA_RECT, ANA_POLYGON, ANA_POLYLINE}) {
        int32_t count = 0;
        thermframe_get_anas_count(frame, type, count);
        for (int32_t i = 0; i < count; ++i) {
            void* ana = nullptr;
            if (!thermframe_get_ana(frame, type, i, ana) || ana == nullptr) continue;
            std::string text, alias;
            thermframe_get_ana_str_from_handle(frame, ana, text);
            thermframe_ana_get_alias(ana, alias);
            // SHOW_TEXT_MAX is the mask kept when the text type cannot be read.
            ShowTextType mask = SHOW_TEXT_MAX;
            thermframe_ana_get_text_type(ana, mask);
            QJsonObject record;
            record.insert("ana_alias", QString::fromStdString(alias));
            record.insert("ana_str", QString::fromStdString(text));
            record.insert("show_max", (mask & SHOW_TEXT_MAX) != 0);
            // Points carry only the max flag and value; min and avg are written for the other
            // types.
            if (type != ANA_POINT) {
                record.insert("show_min", (mask & SHOW_TEXT_MIN) != 0);
                record.insert("show_avg", (mask & SHOW_TEXT_AVG) != 0);
            }
            if (thermframe_ana_get_max_temp(ana, x, y, ad, t)) record.insert("max", fmt1(t));
            if (type != ANA_POINT) {
                if (thermframe_ana_get_min_temp(ana, x, y, ad, t)) record.insert("min", fmt1(t));
                if (thermframe_ana_get_avg_temp(ana, ad, t)) record.insert("avg", fmt1(t));
            }
            if (zoom == 1) {
                record.insert("ana_zoom_str", QString::fromStdString(text));
            } else {
                std::vector<tagVYPoint> nodes;
                std::string zoomed;
                if (thermframe_ana_get_node(ana, nodes)) {
                    // The zoomed view is the picture's size: a node outside
                    // it is clamped to its edge instead of wrapping around.
                    const float max_x = width > 0 ? width - 1.0f : 0.0f;
                    const float max_y = height > 0 ? height - 1.0f : 0.0f;
                    for (tagVYPoint& node : nodes) {
                        // Example: with width 640, offset 160 and scale 2, node x 500 maps to 680
                        // and is clamped to 639. Node x 100 maps to -120 and becomes 0.
                        const float zx = (static_cast<int>(node.x) - x_offset) * scale;
                        const float zy = (static_cast<int>(node.y) - y_offset) * scale;
                        node.x = static_cast<uint16_t>(std::min(std::max(zx, 0.0f), max_x));
                        node.y = static_cast<uint16_t>(std::min(std::max(zy, 0.0f), max_y));
                    }
                    // If formatting fails, the record has no ana_zoom_str at all.
                    if (ana_string::format(type, nodes, zoomed)) {
                        record.insert("ana_zoom_str", QString::fromStdString(zoomed));
                    }
                }
            }
            records.append(record);
        }
    }
    user_data.insert("VYAnas", records);
    return true;
}

void IRImage::set_source_property(const QJsonObject& json)
{
    // Panel keys map to user-data keys, and each value is stored as the text the panel sent.
    const struct { const char* from; const char* to; } kTexts[] = {
        {"strSettingEmiss", "VYEmissivity"},
        {"strSettingDist", "VYDistance"},
        {"strSettingTemp", "VYAtmosphericTemperature"},
        {"strSettingKeyEnviromentReference", "VYReferenceTemperature"},
        {"strSettingRelHum", "VYRelativeHumidity"}};
    for (const auto& key : kTexts) {
        if (json.contains(key.from)) m_user_data.insert(key.to, json.value(key.from).toString());
    }
    if (json.contains("strSettingWeather")) {
        const int index = json.value("strSettingWeather").toInt();
        // Values 1 to 7 store the weather name; any other value stores the empty string.
        m_user_data.insert("VYWeather", index >= 1 && index <= 7 ? QString(kWeatherNames[index - 1]) : QString());
    }
    if (json.contains("strSettingWindSpeed")) m_user_data.insert("VYWindSpeed", json.value("strSettingWindSpeed").toString());
    if (json.contains("strSettingVoltage")) m_user_data.insert("VYVoltage", json.value("strSettingVoltage").toString());
    if (json.contains("strSettingCurrent")) m_user_data.insert("VYLoadCurrent", json.value("strSettingCurrent").toString());
    // The audio keys are commands, acted on at once in this order: play, delete, start, stop. Only
    // the stop tells the window the new length.
    if (json.contains("strSettingAudioPlay")) m_audio_tool.start_play();
    if (json.contains("strSettingAudioDelete")) m_audio_tool.clear_sound();
    if (json.contains("strSettingAudioRecordStart")) m_audio_tool.start_record();
    if (json.contains("strSettingAudioRecordStop")) {
        m_audio_tool.stop_record();
        if (m_p_wnd_ir_show != nullptr) emit m_p_wnd_ir_show->sig_update_sound_sec(m_audio_tool.sound_seconds());
    }
    if (json.contains("strSettingPicText")) m_user_data.insert("VYDescriptionText", json.value("strSettingPicText").toString());
}

bool IRImage::add_source_property(QJsonObject& json)
{
    std::string time;
    if (picfold_get_storage_time(m_h_ir, time)) {
        // The storage time is parsed as yyyyMMddhhmmss and shown only when it is valid.
        const QDateTime when = QDateTime::fromString(QString::fromStdString(time), "yyyyMMddhhmmss");
        if (when.isValid()) json.insert("strSettingSnapTime", when.toString("yyyy-MM-dd hh:mm:ss"));
    }
    const QFileInfo file(m_str_file_path);
    // The change time is the file's modification time on disk, not a stored value.
    if (!m_str_file_path.isEmpty() && file.exists())
        json.insert("strSettingChangeTime", file.lastModified().toString("yyyy-MM-dd hh:mm:ss"));
    if (m_user_data.contains("VYWeather"))
        json.insert("strSettingWeather", weather_index(m_user_data.value("VYWeather").toString()));
    if (m_user_data.contains("VYWindSpeed")) json.insert("strSettingWindSpeed", m_user_data.value("VYWindSpeed").toString());
    if (m_user_data.contains("VYVoltage")) json.insert("strSettingVoltage", m_user_data.value("VYVoltage").toString());
    if (m_user_data.contains("VYLoadCurrent")) json.insert("strSettingCurrent", m_user_data.value("VYLoadCurrent").toString());
    if (m_user_data.contains("VYDescriptionText")) json.insert("strSettingPicText", m_user_data.value("VYDescriptionText").toString());
    if (m_user_data.contains("VYPresetText")) json.insert("strSettingPresetText", get_preset_text());
    if (m_user_data.contains("VYWarningText")) json.insert("strSettingPicWarningInfo", m_user_data.value("VYWarningText").toString());
    const QString longitude = get_longitude_text();
    if (!longitude.isEmpty()) json.insert("strSettingLongitude", longitude);
    const QString latitude = get_latitude_text();
    if (!latitude.isEmpty()) json.insert("strSettingLatitude", latitude);
    if (m_user_data.contains("VYAltitude")) json.insert("strSettingAltitude", get_altitude_text());
    // The note's length in bytes, as text; the key is left out when there is no note.
    if (m_audio_tool.sound_length() != 0) json.insert("strSettingAudioPlay", QString::number(m_audio_tool.sound_length()));
    return true;
}

bool IRImage::load_sound_data()
{
    // The length is reset first, so any failure leaves no note. Notes are held to the same 16 MiB
    // limit as user data, and the buffer only grows, so it is reused from one picture to the next.
    m_sound_length = 0;
    void* frame = get_ir_data();
    uint32_t length = 0;
    if (frame == nullptr || !thermframe_get_sound_data(frame, nullptr, length) || length == 0 ||
        length > kMaxUserDataBytes) {
        return false;
    }
    if (static_cast<uint32_t>(m_sound_bytes.size()) < length) {
        m_sound_bytes.resize(static_cast<int>(length));
    }
    if (!thermframe_get_sound_data(frame, reinterpret_cast<unsigned char*>(m_sound_bytes.data()), length)) {
        return false;
    }
    m_sound_length = length;
    return true;
}

QString IRImage::altitude_text_of(const QJsonObject& user_data)
{
    // A non-numeric altitude gives 0; a missing key gives no text.
    if (!user_data.contains("VYAltitude")) return QString();
    return QString::number(int_value(user_data, "VYAltitude", 0));
}

QString IRImage::longitude_text_of(const QJsonObject& user_data)
{
    return direction_text(user_data, "VYLongitudeDegree", "VYLongitudeDirection", "W", "E");
}

QString IRImage::latitude_text_of(const QJsonObject& user_data)
{
    return direction_text(user_data, "VYLatitudeDegree", "VYLatitudeDirection", "N", "S");
}

QString IRImage::preset_text_of(const QJsonObject& user_data)
{
    QStringList texts;
    // Entries are joined by newlines, and a non-string entry becomes an empty line.
    for (const QJsonValue& value : user_data.value("VYPresetText").toArray()) texts << value.toString();
    return texts.join("\n");
}

QString IRImage::get_altitude_text() const { return altitude_text_of(m_user_data); }
QString IRImage::get_longitude_text() const { return longitude_text_of(m_user_data); }
QString IRImage::get_latitude_text() const { return latitude_text_of(m_user_data); }
QString IRImage::get_preset_text() const { return preset_text_of(m_user_data); }

// A missing key or a non-string value gives an empty string.
QString IRImage::get_user_data_string(const QString& key) const { return m_user_data.value(key).toString(); }
