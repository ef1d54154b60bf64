// Writes the built-in report templates into a folder: a title, the picture
// places and a table of labelled fields, every value place a bookmark named
// by its field key. The files are packages whatever their ".dot" name says.
#include "office.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Field {
    const char* key;
    const char* label[3];  // Chinese, English, Hong Kong
    // A long text (a description, a list): its value runs across the
    // table in a row of its own.
    bool wide = false;
};

const Field kFields[] = {
    {"DocumentTitle", {"报告标题", "Title", "報告標題"}},
    {"SubstationName", {"变电站名称", "Substation", "變電站名稱"}},
    {"DeviceArea", {"设备区域", "Device area", "設備區域"}},
    {"DeviceName", {"设备名称", "Device name", "設備名稱"}},
    {"DeviceType", {"设备类型", "Device type", "設備類型"}},
    {"Phase", {"相别", "Phase", "相別"}},
    {"RunningVoltage", {"运行电压", "Running voltage", "運行電壓"}},
    {"LoadCurrent", {"负荷电流", "Load current", "負荷電流"}},
    {"RecordingDate", {"拍摄日期", "Date", "拍攝日期"}},
    {"RecordingTime", {"拍摄时间", "Time", "拍攝時間"}},
    {"Emissivity", {"辐射率", "Emissivity", "輻射率"}},
    {"RecordingDistances", {"距离", "Distance", "距離"}},
    {"AambientTemperature", {"环境温度", "Ambient temperature", "環境溫度"}},
    {"RelativeHumidity", {"相对湿度", "Relative humidity", "相對濕度"}},
    {"FullscreenMaxTemperature", {"全屏最高温", "Maximum", "全屏最高溫"}},
    {"FullscreenMinTemperature", {"全屏最低温", "Minimum", "全屏最低溫"}},
    {"FullscreenAvgTemperature", {"全屏平均温", "Average", "全屏平均溫"}},
    {"IR1Weather", {"天气", "Weather", "天氣"}},
    {"IR1WindSpeed", {"风速", "Wind speed", "風速"}},
    {"IR1Longitude", {"经度", "Longitude", "經度"}},
    {"IR1Latitude", {"纬度", "Latitude", "緯度"}},
    {"IR1Altitude", {"海拔", "Altitude", "海拔"}},
    {"IR1DesMark", {"描述", "Description", "描述"}, true},
    {"IR1PresetText", {"预置位", "Preset", "預置位"}, true},
};

const char* const kTitle[3] = {"红外检测报告", "Infrared Inspection Report", "紅外檢測報告"};
const char* const kAnalysis[3][2] = {{"分析对象", "最高温"}, {"Analysis", "Maximum"}, {"分析對象", "最高溫"}};
const char* const kNames[3] = {"DefaultDot", "DefaultDotEn", "DefaultDotHk"};
// Two analyses a row, as many as a picture's report values hold.
constexpr int kAnalyses = 10;
constexpr int kAnalysisRows = kAnalyses / 2;
constexpr double kBodyPoints = 10.5;
constexpr int kLinePoints = 15;
constexpr int kTextWidth = 415;  // the page's width between its margins

// Lines a text of the body font takes in a cell `width` points wide: CJK
// characters a full em, others about half an em, 10 points of cell margins.
int lines_needed(const char* text, int width)
{
    double line = 0.0;
    int lines = 1;
    const double room = width - 10.0;
    for (const QChar c : QString::fromUtf8(text)) {
        const double advance = c.unicode() >= 0x2E80 ? kBodyPoints : kBodyPoints * 0.6;
        if (line + advance > room) {
            lines += 1;
            line = 0.0;
        }
        line += advance;
    }
    return lines;
}

bool labelled_cell(void* doc, int table, int row, int column, const char* text, const OfficeFont& font)
{
    return office_cell_append_text(doc, table, row, column, text) && office_cell_set_font(doc, table, row, column, font);
}

bool write_template(const std::string& path, int language, bool visible)
{
    void* doc = nullptr;
    if (!office_doc_init(doc)) {
        return false;
    }
    OfficeFont body;
    body.point_size = kBodyPoints;
    OfficeFont title = body;
    title.point_size = 16;
    title.bold = true;
    // Everything flows in the page, one block under the other: a long value
    // makes its row taller and pushes what follows down, onto the next page
    // when the page is full, and nothing is placed over anything else.
    bool ok = true;
    int heading = -1;
    ok = ok && office_doc_add_table(doc, 1, 1, heading) && office_table_set_borders(doc, heading, false)
         && office_table_set_column_width(doc, heading, 0, kTextWidth)
         && office_table_set_min_row_height(doc, heading, 0, 30)
         && labelled_cell(doc, heading, 0, 0, kTitle[language], title)
         && office_cell_set_alignment(doc, heading, 0, 0, OFFICE_ALIGN_CENTER);
    // Picture places: a cell each of a fixed size, which scales the picture
    // down to fit, holding the bookmark.
    const int places = visible ? 2 : 1;
    const char* const names[2] = {"IRPicture", "VIPicture"};
    int pictures = -1;
    ok = ok && office_doc_add_table(doc, 1, places, pictures) && office_table_set_borders(doc, pictures, false)
         && office_table_set_row_height(doc, pictures, 0, visible ? 160 : 225);
    for (int c = 0; ok && c < places; ++c) {
        ok = office_table_set_column_width(doc, pictures, c, kTextWidth / places)
             && office_cell_add_bookmark(doc, pictures, 0, c, names[c])
             && office_cell_set_alignment(doc, pictures, 0, c, OFFICE_ALIGN_CENTER);
    }
    // One table holds the fields, two a row and the wide ones a row each,
    // and below them the analyses.
    const int count = static_cast<int>(sizeof(kFields) / sizeof(kFields[0]));
    int row_of[sizeof(kFields) / sizeof(kFields[0])] = {};
    int column_of[sizeof(kFields) / sizeof(kFields[0])] = {};
    // In order: a wide field starts a row of its own, the others fill rows
    // two by two.
    int field_rows = 0;
    bool half = false;
    for (int i = 0; i < count; ++i) {
        if (kFields[i].wide || !half) {
            ++field_rows;
        }
        row_of[i] = field_rows - 1;
        column_of[i] = half && !kFields[i].wide ? 2 : 0;
        half = !kFields[i].wide && !half;
    }
    // The last row names the analyses the table has no place for.
    const int rows = field_rows + 1 + kAnalysisRows + 1;
    int table = -1;
    ok = ok && office_doc_add_table(doc, rows, 4, table);
    const int widths[4] = {95, 112, 95, 113};
    for (int c = 0; ok && c < 4; ++c) {
        ok = office_table_set_column_width(doc, table, c, widths[c]);
    }
    // Rows are at least as tall as their longest label and grow with the
    // values written into them.
    int lines[sizeof(kFields) / sizeof(kFields[0])] = {};
    for (int i = 0; i < count; ++i) {
        lines[row_of[i]] = std::max(lines[row_of[i]], lines_needed(kFields[i].label[language], widths[column_of[i]]));
    }
    for (int row = 0; ok && row < rows; ++row) {
        ok = office_table_set_min_row_height(doc, table, row, (row < field_rows ? std::max(1, lines[row]) : 1) * kLinePoints + 3);
    }
    for (int i = 0; ok && i < count; ++i) {
        const int row = row_of[i];
        const int column = column_of[i];
        ok = (!kFields[i].wide || office_table_merge_cells(doc, table, row, 1, 3))
             && labelled_cell(doc, table, row, column, kFields[i].label[language], body)
             && office_cell_add_bookmark(doc, table, row, column + 1, kFields[i].key)
             && office_cell_set_font(doc, table, row, column + 1, body);
    }
    for (int column = 0; ok && column < 4; column += 2) {
        ok = labelled_cell(doc, table, field_rows, column, kAnalysis[language][0], body)
             && labelled_cell(doc, table, field_rows, column + 1, kAnalysis[language][1], body);
    }
    for (int n = 1; ok && n <= kAnalyses; ++n) {
        const int row = field_rows + (n + 1) / 2;
        const int column = (n - 1) % 2 * 2;
        const std::string number = std::to_string(n);
        ok = office_cell_add_bookmark(doc, table, row, column, "AnalyzeName" + number)
             && office_cell_add_bookmark(doc, table, row, column + 1, "AnalyzeTemperature" + number)
             && office_cell_set_font(doc, table, row, column, body)
             && office_cell_set_font(doc, table, row, column + 1, body);
    }
    // The list runs across the table's width.
    ok = ok && office_table_merge_cells(doc, table, rows - 1, 0, 4)
         && office_cell_add_bookmark(doc, table, rows - 1, 0, "AnalyzeOmitted")
         && office_cell_set_font(doc, table, rows - 1, 0, body);
    ok = ok && office_doc_save_w(doc, QString::fromLocal8Bit(path.c_str()).toStdWString());
    office_doc_uninit(doc);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    for (int language = 0; language < 3; ++language) {
        for (const bool visible : {false, true}) {
            const std::string path = std::string(argv[1]) + "/" + kNames[language] + (visible ? "VI" : "") + ".dot";
            if (!write_template(path, language, visible)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
