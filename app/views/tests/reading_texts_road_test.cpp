// One reading, one text: a picture whose readings lie below, inside and
// beyond its measuring range, read from every road out of the picture window
// (the window itself, Save as, the clipboard, the built-in report, a layout
// report, the batch report) in every language. Texts come from the files
// written; the palette bar drawn into a picture is read back by drawing the
// window's text the way the bar draws it.
#include "message_guard.h"
#include "opened_urls.h"
#include "picfold.h"
#include "picture_roads.h"
#include "print_job.h"
#include "settings_language.h"
#include "shell/data_config.h"
#include "sources/ir_base.h"
#include "thermframe.h"
#include "views/wnd_ir_palette.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <vector>

using roadtest::RoadWindow;
using namespace picture_roads;

namespace {

const char kTest[] = "reading_texts";
const QString kDegree = QString(QChar(0x2103));

// The sample at emissivity 0.2 and 120 degrees around: its hottest pixels
// read beyond the measuring range, its coldest below it. Points on a pixel
// of each, on one inside under 100 and one inside above 100, and a
// rectangle over the picture.
bool make_readings_picture(const QString& path)
{
    void* handle = nullptr;
    if (!picfold_init(handle)) return false;
    void* doc = nullptr;
    bool ok = picfold_load_file_w(handle, sample_path("sample.jpg").toStdWString(), true) &&
              picfold_get_ir_data(handle, doc) && doc != nullptr && thermframe_set_emiss(doc, 0.2f) &&
              thermframe_set_env_temp(doc, 120.0f) && thermframe_delete_all_ana(doc);
    uint16_t w = 0, h = 0;
    ok = ok && thermframe_get_resolution(doc, w, h) && w > 4 && h > 4;
    std::vector<float> temps(ok ? size_t(w) * h : 0);
    ok = ok && thermframe_get_all_temp(doc, temps.data());
    auto pixel_where = [&](auto holds) {
        for (size_t i = 0; i < temps.size(); ++i) {
            if (holds(temps[i])) return "P:" + std::to_string(i % w) + "," + std::to_string(i / w) + ";-";
        }
        return std::string();
    };
    const std::pair<const char*, std::string> anas[] = {
        {"hot", pixel_where([](float t) { return t >= 150.0f; })},
        {"cold", pixel_where([](float t) { return t <= -20.0f; })},
        {"warm", pixel_where([](float t) { return t > 20.0f && t < 90.0f; })},
        {"high", pixel_where([](float t) { return t > 110.0f && t < 140.0f; })},
        {"whole", "R:1,1;" + std::to_string(w - 2) + "," + std::to_string(h - 2) + ";-"},
    };
    for (const auto& [alias, text] : anas) {
        void* ana = nullptr;
        ok = ok && !text.empty() && thermframe_add_ana(doc, text, ana) && thermframe_ana_set_alias(ana, alias);
    }
    ok = ok && picfold_save_jpg_file_w(handle, path.toStdWString(), std::string(), true, true);
    picfold_uninit(handle);
    return ok;
}

// Whether the bar box at the top (high) or the bottom of a picture the
// program drew shows text. The text is drawn as the bar draws it, white on
// black in a box of the bar's size; each pixel it covers fully must be
// white in the picture and each it leaves clear must be dark (the box's
// fill keeps the picture under it below grey 134). A lossy picture may miss
// a few pixels.
bool bar_reads(const QImage& picture, bool high, const QString& text, double tolerance)
{
    const bool large = picture.width() > 320;
    const int bw = large ? 50 : 35;
    const int bh = large ? 25 : 20;
    QFont font(QString::fromUtf8("\xe5\xbe\xae\xe8\xbd\xaf\xe9\x9b\x85\xe9\xbb\x91"));
    font.setWeight(75);
    font.setPointSize(large ? 11 : 9);
    while (font.pointSize() > 6 && QFontMetrics(font).horizontalAdvance(text) > bw - 6) {
        font.setPointSize(font.pointSize() - 1);
    }
    QImage drawn(bw, bh, QImage::Format_RGB32);
    drawn.fill(Qt::black);
    {
        QPainter painter(&drawn);
        painter.setPen(Qt::white);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, bw, bh), Qt::AlignCenter, text);
    }
    const QPoint corner(picture.width() - bw - 5, high ? 5 : picture.height() - bh - 5);
    auto clear_around = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (qRed(drawn.pixel(x + dx, y + dy)) != 0) return false;
            }
        }
        return true;
    };
    int counted = 0, wrong = 0, covered = 0;
    for (int y = 2; y < bh - 2; ++y) {
        for (int x = 2; x < bw - 2; ++x) {
            const int coverage = qRed(drawn.pixel(x, y));
            const int grey = qGray(picture.pixel(corner + QPoint(x, y)));
            if (coverage == 255) {
                ++covered;
                ++counted;
                wrong += grey < 180 ? 1 : 0;
            } else if (clear_around(x, y)) {
                ++counted;
                wrong += grey > 170 ? 1 : 0;
            }
        }
    }
    return covered > 0 && wrong <= tolerance * counted;
}

// What failed to read, one line per picture and end.
QString bar_faults(const QImage& picture, const QString& high, const QString& low, double tolerance,
                   const QString& road)
{
    QString faults;
    if (picture.isNull()) return road + ": no picture\n";
    if (!bar_reads(picture, true, high, tolerance)) faults += road + ": the bar's top does not read " + high + "\n";
    if (!bar_reads(picture, false, low, tolerance)) faults += road + ": the bar's bottom does not read " + low + "\n";
    return faults;
}

// The first line of text that starts with label, after the label.
QString line_after(const QString& text, const QString& label)
{
    const int at = text.indexOf(label);
    if (at < 0) return QString();
    const int end = text.indexOf("\r\n", at);
    return text.mid(at + label.size(), end < 0 ? -1 : end - at - label.size());
}

// Every block of temperatures the window offers, copied as its dialog
// copies them: the clipboard's text once the copy ended, empty if it failed.
QString copied_temperatures(WndIRShow* view, int& blocks)
{
    QVariantList ids;
    for (const QJsonValue& choice : view->get_copy_temp_ana_info()) ids << choice.toObject().value("h_ana").toInt();
    blocks = ids.size();
    QSignalSpy copied(view, &WndIRShow::sig_temp_copied);
    QGuiApplication::clipboard()->clear();
    return view->copy_temp(ids) && QTest::qWaitFor([&] { return !copied.isEmpty(); }, 60000) &&
                   copied.at(0).at(0).toBool()
               ? QGuiApplication::clipboard()->text()
               : QString();
}

// The readings as the window shows them.
struct Shown {
    QString bar_high, bar_low;        // the palette bar's ends
    QString panel_max, panel_min;     // the property panel's hottest and coldest
    QMap<QString, QString> maximum;   // an object's maximum as its label writes it, by alias
    // An object's readings as the panel writes them, by alias and by the
    // copied text's line.
    QMap<QString, QVector<QPair<const char*, QString>>> panel;
};

// A layout: a line per analysis with its name and maximum, the picture's
// hottest and coldest, and the picture.
QString layout_xml()
{
    QString marks;
    int y = 20;
    for (int n = 1; n <= 5; ++n, y += 30) {
        marks += QString(R"(<ComMark version="1" page="0" x="20" y="%1" width="400" height="26" font="">
<Mark type="0">[</Mark><Mark type="1" mark="IR1AnalyzeName%2" ir_id="0" ana_id="%3" ana_id_minus="-1"/>
<Mark type="0"> </Mark><Mark type="2" mark="IR1Analyze%2MaxTemperature" ir_id="0" ana_id="%3" ana_id_minus="-1"/><Mark type="0">]</Mark>
</ComMark>
)").arg(y).arg(n).arg(n - 1);
    }
    marks += QString(R"(<ComMark version="1" page="0" x="20" y="%1" width="400" height="26" font="">
<Mark type="0">[max </Mark><Mark type="14" mark="IR1FullscreenMaxTemperature" ir_id="0" ana_id="-1" ana_id_minus="-1"/>
<Mark type="0">][min </Mark><Mark type="15" mark="IR1FullscreenMinTemperature" ir_id="0" ana_id="-1" ana_id_minus="-1"/><Mark type="0">]</Mark>
</ComMark>
)").arg(y);
    return QString(R"(<Report version="1"><Printer width="794" height="1123" scale="1" dpi="96" page="1"/>
<ReportCom count="7">%1<ComPic version="1" page="0" x="20" y="260" width="640" height="512" file="1" ir="1" mark="IRPicture1"/>
</ReportCom></Report>)").arg(marks);
}

// What a layout report from layout_xml() must hold against what the window
// shows; the faults found.
QString layout_faults(const QString& text, const Shown& shown, const QString& road)
{
    QString faults;
    for (auto it = shown.maximum.begin(); it != shown.maximum.end(); ++it) {
        const QString want = "[" + it.key() + " " + it.value() + kDegree + "]";
        if (!text.contains(want)) faults += road + ": no " + want + "\n";
    }
    const QString extremes = "[max " + shown.panel_max + kDegree + "][min " + shown.panel_min + kDegree + "]";
    if (!text.contains(extremes)) faults += road + ": no " + extremes + "\n";
    return faults;
}

// The infrared picture a report document holds (the one of the saved
// picture's size) and its bar against the window's.
QString report_picture_faults(const QString& document, const QSize& size, const Shown& shown, const QString& road)
{
    for (const QImage& inside : pictures_in(document)) {
        if (inside.size() == size) return bar_faults(inside, shown.bar_high, shown.bar_low, 0.03, road);
    }
    return road + ": no picture of the saved size\n";
}

// What a report from a built-in template must hold against what the window
// shows: the picture's hottest and coldest, and the analysis table's rows
// of name and maximum.
QString template_faults(const QString& text, const Shown& shown, const QString& road)
{
    QString faults;
    for (auto it = shown.maximum.begin(); it != shown.maximum.end(); ++it) {
        if (!text.contains(it.key() + it.value() + kDegree)) faults += road + ": no " + it.key() + it.value() + "\n";
    }
    for (const QString& extreme : {shown.panel_max, shown.panel_min}) {
        if (!text.contains(extreme + kDegree)) faults += road + ": no " + extreme + "\n";
    }
    return faults;
}

}  // namespace

class ReadingTextsRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }

    void one_reading_on_every_road();

private:
    roadtest::MessageGuard m_guard;
    OpenedUrls m_opened;
};

void ReadingTextsRoadTest::one_reading_on_every_road()
{
    if (!QFile::exists(sample_path("sample.jpg"))) QSKIP("samples were not generated");
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const QString raw = out.filePath("raw.jpg");
    QVERIFY(make_readings_picture(raw));
    const QString layout = out.filePath("layout.xml");
    {
        QFile file(layout);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(layout_xml().toUtf8()) > 0);
    }
    MainWindow main;
    QVERIFY(main.open());
    RoadWindow& road = *main.road;
    // Saved by the window, the picture the file holds is the one it shows.
    const QString picture = out.filePath("readings.jpg");
    QObject* wnd = main.show(raw);
    auto* view = view_of(wnd);
    QVERIFY(view != nullptr && save_picture(view, picture, false));
    wnd = main.show(picture);
    view = view_of(wnd);
    auto* bar = child_of<WndIRPalette>(wnd, "wnd_ir_palette");
    QVERIFY(view != nullptr && bar != nullptr);
    void* doc = view->source()->get_ir_data();

    // The window: its bar, its panel and its labels.
    Shown shown;
    shown.bar_high = bar->high_text();
    shown.bar_low = bar->low_text();
    const QJsonObject temps = view->source()->get_ir_temp_info();
    shown.panel_max = temps.value("strSettingMaxTemp").toString().section(' ', 2);
    shown.panel_min = temps.value("setSettingMinTemp").toString().section(' ', 2);
    for (const char* alias : {"hot", "cold", "warm", "high", "whole"}) {
        void* ana = nullptr;
        std::string str, label;
        QVERIFY(thermframe_get_ana_handle_from_alias(doc, alias, ana));
        QVERIFY(thermframe_get_ana_str_from_handle(doc, ana, str));
        QVERIFY(thermframe_ana_get_temp_text(doc, str, label));
        // " 35.2" for a point, " Max:120-Min:20.5-Avg:60.0" for others.
        QString max = QString::fromStdString(label).trimmed();
        if (max.startsWith("Max:")) max = max.mid(4).section(QRegularExpression("-(Min|Avg):"), 0, 0);
        shown.maximum[alias] = max;
        uint16_t x = 0, y = 0, ad = 0;
        float hottest = 0.0f, coldest = 0.0f, average = 0.0f;
        QVERIFY(thermframe_ana_get_max_temp(ana, x, y, ad, hottest) && thermframe_ana_get_min_temp(ana, x, y, ad, coldest) &&
                thermframe_ana_get_avg_temp(ana, ad, average));
        IRBase* source = view->source();
        if (str.rfind("P:", 0) == 0) {
            shown.panel[alias] = {{"Temperature", source->reading_text(hottest)}};
        } else {
            shown.panel[alias] = {{"Maximum temperature", source->reading_text(hottest)},
                                  {"Minimum temperature", source->reading_text(coldest)},
                                  {"Average temperature", source->reading_text(average)}};
        }
    }
    // The picture reads beyond its range -20 .. 150 at both ends; its
    // colours end inside it at the top.
    QVERIFY(!shown.bar_high.isEmpty());
    QCOMPARE(shown.bar_low, QString("< -20.0"));
    QCOMPARE(shown.panel_max, QString("> 150.0"));
    QCOMPARE(shown.panel_min, QString("< -20.0"));
    QCOMPARE(shown.maximum["hot"], QString("> 150.0"));
    QCOMPARE(shown.maximum["cold"], QString("< -20.0"));
    QCOMPARE(shown.maximum["whole"], QString("> 150.0"));
    QVERIFY(shown.maximum["warm"].contains('.') && shown.maximum["high"].size() == 3);
    QVERIFY(road.find_item("text_max_temp")->property("text").toString().endsWith(shown.panel_max));
    road.save_screen(kTest, "1-window");

    QString faults;
    // Save as: the bar drawn into each picture. The PNG keeps every pixel.
    QImage png;
    for (const QString& name : {QString("saved.png"), QString("saved.jpg"), QString("saved national grid.jpg")}) {
        const QString target = out.filePath(name);
        QVERIFY(save_picture(view, target, name.contains("national")));
        const QImage saved(target);
        if (name.endsWith(".png")) png = saved;
        faults += bar_faults(saved, shown.bar_high, shown.bar_low, name.endsWith(".png") ? 0.0 : 0.03, name);
    }
    QVERIFY(QDir().mkpath(RoadWindow::screens_dir()));
    QVERIFY(png.save(RoadWindow::screens_dir() + "/" + kTest + "-1b-saved-picture.png"));
    // The reader tells one text from another.
    QVERIFY(!bar_reads(png, true, shown.bar_high + "0", 0.03));
    QVERIFY(!bar_reads(png, false, "-20", 0.03));

    // The clipboard: the picture, and the temperatures as text.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QVERIFY(view->copy_image_to_clipboard());
    faults += bar_faults(clipboard->image(), shown.bar_high, shown.bar_low, 0.0, "clipboard picture");

    for (int language = 0; language < 5; ++language) {
        QVERIFY(roadtest::switch_language(road, language));
        const QString in = QString(" (language %1)").arg(language);
        int blocks_copied = 0;
        const QString text = copied_temperatures(view, blocks_copied);
        // Each reading as the panel writes it.
        const QStringList blocks = text.split("\r\n\r\n\r\n");
        const QString max_label = QCoreApplication::translate("IRCopyTemp", "Maximum temperature") + "\t";
        if (line_after(blocks.value(0), max_label) != shown.panel_max ||
            line_after(blocks.value(0), QCoreApplication::translate("IRCopyTemp", "Minimum temperature") + "\t") !=
                shown.panel_min) {
            faults += "copied temperatures" + in + ": " + blocks.value(0).left(300) + "\n";
        }
        for (const QString& block : blocks.mid(1)) {
            const QString alias = block.section("\r\n", 0, 0);
            if (!shown.panel.contains(alias)) continue;
            for (const auto& [line, want] : shown.panel[alias]) {
                const QString got = line_after(block, QCoreApplication::translate("IRCopyTemp", line) + "\t");
                if (got != want) faults += QString("copied %1 %2%3: %4\n").arg(alias, line, in, got);
            }
        }

        // The built-in report and the layout report of the window.
        for (int selected : {0, 1}) {
            if (selected == 1) DataConfig::instance()->set_report_template(1, layout);
            QVERIFY(DataConfig::instance()->set_report_template_selected(selected));
            const QString road_name = (selected == 0 ? "built-in report" : "layout report") + in;
            const QString document = out.filePath(QString("report %1 %2.doc").arg(language).arg(selected));
            QCOMPARE(export_report(wnd, view, document), 0);
            auto* box = wnd->findChild<QQuickWindow*>("message_box_report");
            QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 60000);
            QVERIFY(RoadWindow::click(box->findChild<QQuickItem*>("message_box_cancel")));
            const QString body = office_test::text_of(
                office_test::dom_of(office_test::read_parts(document).value("word/document.xml")));
            faults += selected == 0 ? template_faults(body, shown, road_name) : layout_faults(body, shown, road_name);
            faults += report_picture_faults(document, png.size(), shown, road_name);
        }
        // The batch report, from the layout and from the language's template.
        for (bool from_layout : {true, false}) {
            const QString road_name = (from_layout ? "batch layout report" : "batch report") + in;
            QVERIFY(DataConfig::instance()->set_report_template_selected(from_layout ? 1 : 0));
            const BatchReportSettings settings = BatchReportSettings::from_config();
            const QString document = out.filePath(QString("batch %1 %2.doc").arg(language).arg(from_layout));
            ThreadPrintReport worker;
            Collector collector(worker);
            const QJsonArray records{QJsonObject{{"strPicPath", picture}, {"strPicName", "readings.jpg"}}};
            QCOMPARE(print(worker, collector, document, records, settings), int(ThreadPrintReport::kPrinted));
            const QString body = office_test::text_of(
                office_test::dom_of(office_test::read_parts(document).value("word/document.xml")));
            faults += from_layout ? layout_faults(body, shown, road_name) : template_faults(body, shown, road_name);
            faults += report_picture_faults(document, png.size(), shown, road_name);
        }
        road.save_screen(kTest, QString("2-language-%1").arg(language));
    }
    for (const QString& fault : faults.split('\n', Qt::SkipEmptyParts)) qInfo().noquote() << fault;
    QVERIFY(faults.isEmpty());

    // Turned, every copy road says the table is as taken: the picture's
    // copy through its snapshot, and a national-grid picture's from its
    // document.
    const QString orientation = QCoreApplication::translate("IRCopyTemp", "Table orientation") + "\t";
    for (const QString& path : {picture, out.filePath("saved national grid.jpg")}) {
        wnd = main.show(path);
        view = view_of(wnd);
        QVERIFY(view != nullptr);
        QCOMPARE(view->is_sgcc_image(), path != picture);
        QVERIFY(view->rorate_90_degrees(true));
        int blocks_copied = 0;
        const QString text = copied_temperatures(view, blocks_copied);
        const QString turned = orientation + QCoreApplication::translate(
                                                 "IRCopyTemp", "as taken; the view is turned by %1 degrees")
                                                 .arg(90) + "\r\n";
        QVERIFY2(blocks_copied > 1 && text.count(turned) == blocks_copied, qPrintable(path + ": " + text.left(300)));
        road.save_screen(kTest, path == picture ? "3-turned" : "4-national-grid-turned");
        QVERIFY(view->rorate_90_degrees(false));
        QVERIFY(!view->has_unsaved_changes());
    }
}

QTEST_MAIN(ReadingTextsRoadTest)
#include "reading_texts_road_test.moc"
