/*
 * Builds the tab-separated temperature text that is copied to the clipboard. gather walks the
 * items: an empty item gives the block for the whole picture, and any other item gives the block
 * for the analysis object it names. Each block writes its heading lines into CopiedTemps and
 * stores its matrix as floats, which write() turns into text later. put_on_clipboard numbers
 * copies with ask_copy, so a copy that finishes after a later one is dropped. text_of_picture_file
 * loads a saved picture file, shows it as the window would, and builds the text from its frame.
 */
#include "views/ir_copy_temp.h"

#include "sources/ir_base.h"
#include "sources/ir_image.h"
#include "sources/unit_conversion.h"

#include "picfold.h"
#include "thermframe.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

Q_LOGGING_CATEGORY(lc_copy_temp, "pyravue.view.copytemp")

namespace {

// Every line ends in CRLF.
constexpr char kEnd[] = "\r\n";
// A picture larger than this is not copied (the text alone would exceed the
// clipboard's sense).
constexpr uint64_t kMaxCells = 16u << 20;

// NaN marks a reading that could not be made; the append helpers turn it into an empty cell.
constexpr float kUnknown = std::numeric_limits<float>::quiet_NaN();

// Writes `value` with a fixed count of decimals, so 23.456 with 1 decimal gives "23.5".
void append_fixed(std::string& text, float value, int decimals)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // A value that could not be read (NaN) stays an empty cell.
    if (std::isnan(value)) {
        return;
    }
    if (result.ec == std::errc()) {
        text.append(buffer, result.ptr);
    } else {
        text.append("inf");
    }
}

void append_int(std::string& text, long long value) { text += std::to_string(value); }

// A reading as the window shows it: one decimal, marked beyond the frame's
// measuring range where clamped at a limit; a value that could not be read
// stays an empty cell.
void append_reading(std::string& text, void* frame, float value)
{
    text += IRBase::reading_text_of(frame, value).toStdString();
}

// The same of a reading that came with its unit.
void append_reading(std::string& text, void* frame, float value, TemperatureUnit unit)
{
    text += IRBase::reading_text_of(frame, value, unit).toStdString();
}

}  // namespace

// Translates in the "IRCopyTemp" context; QT_TRANSLATE_NOOP at the call sites only marks the
// source strings for extraction.
std::string IRCopyTemp::label(const char* source)
{
    return QCoreApplication::translate("IRCopyTemp", source).toStdString();
}

// Starts on a new line, and each value is followed by a tab, with a line end after every row_width
// values: 6 values with a row width of 3 give two lines of 3 cells. A row width of 0 or less puts
// every value on one line.
void IRCopyTemp::append_matrix(const float* values, size_t count, int row_width, std::string& text)
{
    text += kEnd;
    // About 7 characters are reserved per cell, for example "-12.3" plus its tab.
    text.reserve(text.size() + count * 7);
    for (size_t i = 0; i < count; ++i) {
        append_fixed(text, values[i], 1);
        text += '\t';
        if (row_width > 0 && (i + 1) % static_cast<size_t>(row_width) == 0) text += kEnd;
    }
}

void IRCopyTemp::append_orientation(void* frame, std::string& text)
{
    RotationAngle angle = ROTATION_NONE;
    // Adds a line only for a turned view; an unrotated view or an unreadable angle adds nothing.
    if (!thermframe_get_rotation_angle(frame, angle)) return;
    int degrees = 0;
    switch (angle) {
    case ROTATION_90: degrees = 90; break;
    case ROTATION_270: degrees = 270; break;
    case ROTATION_180:
    case ROTATION_180_ALT: degrees = 180; break;
    default: return;
    }
    text += label(QT_TRANSLATE_NOOP("IRCopyTemp", "Table orientation")) + "\t" +
            QCoreApplication::translate("IRCopyTemp", "as taken; the view is turned by %1 degrees")
                .arg(degrees)
                .toStdString() +
            kEnd;
}

// The last line is left open after "%\t"; a matrix that follows starts with its own line end.
void IRCopyTemp::append_conditions(void* frame, float emissivity, float distance, std::string& text)
{
    float env = 0.0f, humidity = 0.0f;
    thermframe_get_env_temp(frame, env);
    thermframe_get_rel_hum(frame, humidity);
    text += label(QT_TRANSLATE_NOOP("IRCopyTemp", "Emissivity")) + "\t";
    append_fixed(text, emissivity, 2);
    text += kEnd;
    text += label(QT_TRANSLATE_NOOP("IRCopyTemp", "Distance")) + "\t";
    append_fixed(text, distance, 1);
    text += std::string("m") + kEnd;
    text += label(QT_TRANSLATE_NOOP("IRCopyTemp", "Environment temperature")) + "\t";
    append_fixed(text, env, 1);
    text += kEnd;
    // Humidity is kept as a fraction: 0.55 is 55 %, not 54.
    text += label(QT_TRANSLATE_NOOP("IRCopyTemp", "Relative humidity")) + "\t";
    // A humidity that is not finite is written as 0.
    append_int(text, std::isfinite(humidity) ? std::lround(humidity * 100.0f) : 0);
    text += "%\t";
}

void IRCopyTemp::gather_picture_block(void* frame, CopiedTemps& copied)
{
    std::string& text = copied.text();
    uint16_t show_w = 0, show_h = 0, w = 0, h = 0;
    // What cannot be read (a camera's frame before its first) stays empty.
    ThermframeReadings r{};
    // Starts as NaN, so limits that cannot be read come out as empty cells.
    r.max = r.min = kUnknown;
    float emissivity = 0.0f, distance = 0.0f;
    thermframe_get_show_resolution(frame, show_w, show_h);
    const bool read = thermframe_get_readings(frame, r);
    thermframe_get_emiss(frame, emissivity);
    thermframe_get_dist(frame, distance);
    text += label(QT_TRANSLATE_NOOP("IRCopyTemp", "Infrared overall temperature")) + "\t" + kEnd;
    text += label(QT_TRANSLATE_NOOP("IRCopyTemp", "Resolution( width, height )")) + "\t";
    append_int(text, show_w);
    text += ',';
    append_int(text, show_h);
    text += kEnd;
    append_orientation(frame, text);
    text += label(QT_TRANSLATE_NOOP("IRCopyTemp", "Maximum temperature")) + "\t";
    append_reading(text, frame, r.max, r.unit);
    text += kEnd;
    text += label(QT_TRANSLATE_NOOP("IRCopyTemp", "Minimum temperature")) + "\t";
    append_reading(text, frame, r.min, r.unit);
    text += kEnd;
    append_conditions(frame, emissivity, distance, text);
    // The matrix is stored unrotated: its rows are as wide as the stored
    // picture, whatever the rotation of the view.
    if (!thermframe_get_resolution(frame, w, h)) return;
    // Taken in 64 bits, since two 16-bit sizes can multiply past 32 bits.
    const uint64_t cells = static_cast<uint64_t>(w) * h;
    // An empty picture, or one over kMaxCells, keeps its heading lines but gets no matrix.
    if (cells == 0 || cells > kMaxCells) return;
    std::vector<float> temps(cells, 0.0f);
    // Asks for the unit of the readings; the call may return the matrix in another unit.
    TemperatureUnit unit = r.unit;
    if (!thermframe_get_all_readings(frame, temps.data(), unit)) return;
    // In the unit of the block's readings, whatever a switch between the two
    // reads made of the matrix.
    if (read) unit_conversion::temperatures(temps.data(), temps.size(), unit, r.unit);
    copied.add_matrix(std::move(temps), w);
}

void IRCopyTemp::gather_ana_block(void* frame, const std::string& item, CopiedTemps& copied)
{
    std::string& text = copied.text();
    void* ana = nullptr;
    // An item that names no object adds nothing to its block, apart from the separator that gather
    // adds.
    if (!thermframe_get_ana_handle_from_str(frame, item, ana) || ana == nullptr) {
        qCDebug(lc_copy_temp) << "failed thermframe_get_ana_handle_from_str";
        return;
    }
    uint32_t count = 0;
    if (!thermframe_ana_get_all_temp(ana, nullptr, count)) {
        qCDebug(lc_copy_temp) << "failed thermframe_ana_get_all_temp";
        return;
    }
    if (count == 0 || count > kMaxCells) return;
    // The temperatures are read once, with the count of this call: an object
    // edited meanwhile cannot make the matrix read past its buffer.
    std::vector<float> temps(count, 0.0f);
    TemperatureUnit temps_unit = TEMP_UNIT_CELSIUS;
    if (!thermframe_ana_get_all_readings(ana, temps.data(), count, temps_unit)) return;
    // Trims the matrix to `count`, in case the read reports fewer values than were first counted.
    temps.resize(std::min<size_t>(temps.size(), count));

    std::vector<tagVYPoint> nodes;
    AnaType type = ANA_POINT;
    std::string alias;
    thermframe_ana_get_node(ana, nodes);
    thermframe_ana_get_type(ana, type);
    thermframe_ana_get_alias(ana, alias);
    text += alias + kEnd;
    append_orientation(frame, text);
    // The size is inclusive of both corners: nodes at (10,20) and (14,25) give 5,6.
    if (type == ANA_RECT && nodes.size() >= 2) {
        text += label(QT_TRANSLATE_NOOP("IRCopyTemp", "(width, height)")) + "\t";
        append_int(text, std::abs(nodes[0].x - nodes[1].x) + 1);
        text += ',';
        append_int(text, std::abs(nodes[0].y - nodes[1].y) + 1);
        text += kEnd;
    } else if (type == ANA_LINE) {
        uint16_t cx = 0, cy = 0;
        float cursor = 0.0f;
        thermframe_ana_get_temperature_of_cursor(ana, cx, cy, cursor);
        text += label(QT_TRANSLATE_NOOP("IRCopyTemp", "Pixels number")) + "\t";
        append_int(text, static_cast<long long>(temps.size()));
        text += kEnd;
        text += label(QT_TRANSLATE_NOOP("IRCopyTemp", "Cursor(X,Y),Temperature")) + "\t(";
        append_int(text, cx);
        text += ',';
        append_int(text, cy);
        text += "),";
        append_reading(text, frame, cursor);
        text += kEnd;
    } else if (type == ANA_POINT && !nodes.empty()) {
        text += label(QT_TRANSLATE_NOOP("IRCopyTemp", "Position(X,Y)")) + "\t";
        append_int(text, nodes[0].x);
        text += ',';
        append_int(text, nodes[0].y);
        text += kEnd;
    }
    ThermframeReadings r{};
    if (thermframe_ana_get_readings(ana, r)) {
        // The matrix is converted into the unit of the readings when they are known; otherwise it
        // stays in its own unit, and the three limits become empty cells.
        unit_conversion::temperatures(temps.data(), temps.size(), temps_unit, r.unit);
    } else {
        r.max = r.min = r.avg = kUnknown;
    }
    // A point block shows its single temperature, taken from the object's maximum.
    if (type == ANA_POINT) {
        text += label(QT_TRANSLATE_NOOP("IRCopyTemp", "Temperature")) + "\t";
        append_reading(text, frame, r.max, r.unit);
        text += kEnd;
    } else {
        for (const auto& line : {std::make_pair(QT_TRANSLATE_NOOP("IRCopyTemp", "Maximum temperature"), r.max),
                                 std::make_pair(QT_TRANSLATE_NOOP("IRCopyTemp", "Minimum temperature"), r.min),
                                 std::make_pair(QT_TRANSLATE_NOOP("IRCopyTemp", "Average temperature"), r.avg)}) {
            text += label(line.first) + "\t";
            append_reading(text, frame, line.second, r.unit);
            text += kEnd;
        }
    }
    bool own = false;
    float emissivity = 0.0f, distance = 0.0f;
    // The object's own emissivity and distance are used when it has them; otherwise the frame's
    // values are used.
    if (!thermframe_ana_get_self_para(ana, own, emissivity, distance) || !own) {
        thermframe_get_emiss(frame, emissivity);
        thermframe_get_dist(frame, distance);
    }
    append_conditions(frame, emissivity, distance, text);
    // Rows are 100 cells wide unless the nodes give a width: one node at x=9 gives 10, and nodes
    // at x=10 and x=14 give 5.
    int row_width = 100;
    if (nodes.size() == 1) row_width = nodes[0].x + 1;
    else if (nodes.size() == 2) row_width = std::abs(nodes[0].x - nodes[1].x) + 1;
    copied.add_matrix(std::move(temps), row_width);
}

void IRCopyTemp::gather_block(void* frame, const std::string& item, CopiedTemps& copied)
{
    // An empty item stands for the whole picture.
    if (item.empty()) {
        gather_picture_block(frame, copied);
    } else {
        gather_ana_block(frame, item, copied);
    }
}

CopiedTemps IRCopyTemp::gather(const QStringList& items, void* frame)
{
    CopiedTemps copied;
    for (const QString& item : items) {
        gather_block(frame, item.toStdString(), copied);
        // Three empty lines separate one block from the next.
        copied.text() += "\r\n\r\n\r\n";
    }
    return copied;
}

std::string& CopiedTemps::text()
{
    // After a matrix, a new part is opened, so text written later comes after that matrix in
    // write().
    if (m_parts.empty() || m_parts.back().has_matrix) m_parts.emplace_back();
    return m_parts.back().text;
}

void CopiedTemps::add_matrix(std::vector<float> values, int row_width)
{
    // Makes sure the last part exists and has no matrix yet, so this matrix follows the text just
    // written.
    text();
    m_parts.back().matrix = std::move(values);
    m_parts.back().row_width = row_width;
    m_parts.back().has_matrix = true;
}

// Joins the parts in order, each part's text followed by its matrix, if it has one.
QString CopiedTemps::write() const
{
    std::string text;
    for (const Part& part : m_parts) {
        text += part.text;
        if (part.has_matrix) IRCopyTemp::append_matrix(part.matrix.data(), part.matrix.size(), part.row_width, text);
    }
    return QString::fromStdString(text);
}

namespace {

// Numbers only ever grow, so a higher number always means a later request.
int g_copies_asked = 0;  // copies numbered so far
int g_copy_shown = 0;    // the number of the copy the clipboard holds

}  // namespace

int IRCopyTemp::ask_copy() { return ++g_copies_asked; }

void IRCopyTemp::put_on_clipboard(int asked, const QString& text)
{
    // An older copy that finishes after a newer one is dropped: if copy 2 lands first, copy 1 is
    // ignored. The same number is let through again.
    if (asked < g_copy_shown) {
        qCDebug(lc_copy_temp) << "copy" << asked << "ended after copy" << g_copy_shown << "and is dropped";
        return;
    }
    g_copy_shown = asked;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

bool IRCopyTemp::text_of_picture_file(const QStringList& items, const QString& picture_path, QString& text)
{
    void* picture = nullptr;
    if (!picfold_init(picture)) return false;
    const bool loaded = picfold_load_file_w(picture, picture_path.toStdWString(), true);
    void* frame = nullptr;
    if (loaded && picfold_get_ir_data(picture, frame) && frame != nullptr) {
        bool sgcc = false;
        picfold_is_sgcc_file(picture, sgcc);
        // Read as the window shows it: turned where the window turned it.
        IRImage::show_as_opened(picture, frame, sgcc);
        picfold_add_anas_saved_in_file(picture);
        text = build_text(items, frame);
    } else {
        qCWarning(lc_copy_temp) << "cannot load" << picture_path;
    }
    // Released on every path once init has succeeded; the result is true only when the file loaded
    // and gave a frame.
    picfold_uninit(picture);
    return loaded && frame != nullptr;
}
