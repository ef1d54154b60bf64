// The isotherm file and editor: round trip, refused files that keep the
// bands shown, the axis's round steps, clamping of bands, refused ranges and
// the actions of the editor's buttons.
#include "item_events.h"
#include "message_guard.h"
#include "sources/ir_base.h"
#include "sources/ir_player.h"
#include "thermframe.h"
#include "views/isotherm_axis.h"
#include "views/isotherm_file.h"
#include "views/isotherm_frame.h"
#include "views/wnd_ir_isotherm.h"
#include "views/wnd_ir_show.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Packs the value little-endian, least significant byte first: 0x02F1FF becomes the four bytes FF
// F1 02 00. Every multi-byte field these helpers build goes through here, so they all share that
// byte order.
QByteArray u32(uint32_t v)
{
    QByteArray out;
    // Each pass shifts the next 8 bits down and masks them to one byte. For i = 0..3 that covers
    // bits 0–7, 8–15, 16–23 and 24–31.
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// Writes a float as its raw 32-bit pattern, so NaN and infinity can be put into a file exactly as
// they are.
QByteArray f32(float f)
{
    uint32_t bits = 0;
    // memcpy reads the float's bits into an integer without a pointer cast; u32 then lays them out
    // little-endian.
    std::memcpy(&bits, &f, 4);
    return u32(bits);
}

// Builds a 16-byte file head from four 32-bit words: the two magic words, the version and the band
// count. The count can be set to disagree with the bands that follow, which the refusal rows rely
// on.
QByteArray header(uint32_t version, uint32_t count)
{
    return u32(IsothermFile::kMagic1) + u32(IsothermFile::kMagic2) + u32(version) + u32(count);
}

// Builds one 13-byte band record: low (4 bytes), span (4), a single flag byte, then the colour
// (4).
QByteArray band(float low, float span, char flag, uint32_t colour)
{
    return f32(low) + f32(span) + QByteArray(1, flag) + u32(colour);
}

bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Fails if the file cannot be opened or if fewer bytes were written than given. A test that
    // writes a bad file therefore stops here, not at the parse.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Counts the bands the document itself holds, apart from the editor's list, so the tests can check
// that both agree.
int32_t frame_band_count(void* doc)
{
    // The getter's return value is ignored. A count it does not write reads as -1, which no
    // expected count matches.
    int32_t count = -1;
    thermframe_isotherm_get_count(doc, count);
    return count;
}

// Pixels of the picture the view shows in the 0x00RRGGBB colour, as the
// palette's table holds it (each channel within 16); -1 when none is drawn.
int painted_in(IRBase* source, uint32_t rgb)
{
    // Yields -1 when the source cannot render. Callers that compare counts then see -1 on both
    // sides, while checks for "> 0" still fail.
    QImage shown;
    if (!source->render_shown(shown)) return -1;
    // Converting to RGB32 lets every scan line be read as a run of QRgb values, whatever format
    // the render produced.
    const QImage frame = shown.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb pixel = line[x];
            // A pixel counts only when each channel is within 16 of the target. For kGreen
            // (0x00FF00), a pixel of (10, 240, 5) counts, but (20, 255, 0) does not, because its
            // red is off by 20.
            count += std::abs(qRed(pixel) - int((rgb >> 16) & 0xFF)) <= 16 &&
                             std::abs(qGreen(pixel) - int((rgb >> 8) & 0xFF)) <= 16 &&
                             std::abs(qBlue(pixel) - int(rgb & 0xFF)) <= 16
                         ? 1
                         : 0;
        }
    }
    return count;
}

// The coldest and hottest reading of the frame.
bool readings(void* doc, float& coldest, float& hottest)
{
    // x, y and ad are discarded outputs that the getters require. The && means the hottest reading
    // is not fetched when the coldest fails.
    uint16_t x = 0, y = 0, ad = 0;
    return thermframe_get_min_temp(doc, x, y, ad, coldest) && thermframe_get_max_temp(doc, x, y, ad, hottest);
}

float in_unit(float celsius, TemperatureUnit unit)
{
    // Converts only to Fahrenheit; any other unit passes through unchanged. For example, 25 °C
    // gives 25 × 1.8 + 32 = 77 °F.
    return unit == TEMP_UNIT_FAHRENHEIT ? celsius * 1.8f + 32.0f : celsius;
}

// A relative tolerance of 0.1% of b, with a floor of 1. For b = 500 the allowed gap is 0.5; for b
// = 0.2 it is 0.001. Unit conversions in float can round, and this absorbs that.
bool near(float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(b)); }

// A picture window with its isotherm editor.
struct EditedView {
    // Declared before the editor, so the view is built first and destroyed last.
    WndIRShow view;
    WndIRIsotherm editor;
    bool ready = false;
    // A picture window (1) or a player (2).
    explicit EditedView(int type = 1)
    {
        // Type 1 makes a picture window and type 2 a player, as the constructor's comment says. A
        // failed init is kept in ready rather than stopping the constructor, so each test checks
        // it.
        ready = view.init_wnd(type);
        editor.setSize(QSizeF(700, 75));
        // Attaches the editor to the view. Clearing it with nullptr later is how tests run the
        // document without an editor.
        view.set_wnd_isotherm(&editor);
    }
    void* doc() const { return view.source()->get_ir_data(); }
    // Opens the sample picture, with no bands of its own.
    bool open_sample()
    {
        if (!ready || !view.open_file(QDir::current().absoluteFilePath("samples/sample.jpg"))) return false;
        // Clears any bands stored in the sample, so every test starts with none in the document.
        thermframe_isotherm_delete_all(doc());
        return true;
    }
    // One green band over the middle fifth of what the frame reads.
    bool place_middle_band(float& low, float& span)
    {
        float coldest = 0.0f, hottest = 0.0f;
        if (!readings(doc(), coldest, hottest)) return false;
        // Example: readings from 20 to 70 give low = 20 + 50 × 0.4 = 40 and span = 50 × 0.2 = 10,
        // a band covering 40 to 50.
        low = coldest + (hottest - coldest) * 0.4f;
        span = (hottest - coldest) * 0.2f;
        // Opaque (transparent = false), so its pixels paint green and painted_in can count them.
        return editor.set_bands({{low, span, false, kGreen}});
    }
    // Written as 0x00RRGGBB, the same layout painted_in compares channels against.
    static constexpr uint32_t kGreen = 0x00FF00;
};

}  // namespace

// Qt Test runs each private slot as a test function; the ones ending in _data supply rows to the
// slot of the same name.
class IsothermTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Installed once for the whole run. Tests that expect a logged refusal register it with
        // m_guard.expect first.
        m_guard.install();
        // Every file these tests write goes into this temporary folder, so an invalid one would
        // make all later writes fail.
        QVERIFY(m_dir.isValid());
    }
    // Qt Test calls cleanup after each test function, so the guard's verify runs once per
    // function.
    void cleanup() { m_guard.verify(); }

    void isotherm_file_round_trip_and_sizes()
    {
        const QString path = m_dir.filePath("one.is");
        const std::vector<IsothermFileBand> one{{12.0f, 2.0f, false, 0x02F1FF}};
        QVERIFY(IsothermFile::write(path, one));
        // 29 bytes is the 16-byte head plus one 13-byte band, the same layout header() and band()
        // build.
        QCOMPARE(QFileInfo(path).size(), 29);
        std::vector<IsothermFileBand> read;
        QVERIFY(IsothermFile::read(path, read));
        QCOMPARE(read.size(), size_t(1));
        QCOMPARE(read[0].low, 12.0f);
        QCOMPARE(read[0].span, 2.0f);
        QCOMPARE(read[0].transparent, false);
        QCOMPARE(read[0].colour, 0x02F1FFu);
        // The first 8 bytes are the two magic words as serialise writes them. A change to either
        // constant or to their byte order shows up here.
        QCOMPARE(IsothermFile::serialise(one).left(8), QByteArray::fromHex("35CC8ED67E405F7B"));

        QVERIFY(IsothermFile::write(m_dir.filePath("none.is"), {}));
        // An empty list still writes the full 16-byte head, with a count of 0.
        QCOMPARE(QFileInfo(m_dir.filePath("none.is")).size(), 16);
    }

    void isotherm_file_refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = band(10.0f, 2.0f, 0, 0xFF0000);
        // Only 12 of the 16 head bytes are given.
        QTest::newRow("short header") << header(1, 0).left(12);
        // u32(1) replaces just the first magic word; the rest of the head and one good band follow
        // unchanged.
        QTest::newRow("wrong magic") << (u32(1) + header(1, 1).mid(4) + good);
        QTest::newRow("version 2") << (header(2, 1) + good);
        // The count says 2, but only one full band and 7 bytes of a second are present.
        QTest::newRow("truncated band") << (header(1, 2) + good + good.left(7));
        // A count of 0xFFFFFFFF backed by one band must be refused from the byte count, not by
        // reserving room for that many bands.
        QTest::newRow("huge count") << (header(1, 0xFFFFFFFFu) + good);
        // The count claims 3, but the file ends after 2 whole bands.
        QTest::newRow("count past the bands") << (header(1, 3) + good + good);
        QTest::newRow("NaN low") << (header(1, 1) + band(std::numeric_limits<float>::quiet_NaN(), 2.0f, 0, 0));
        QTest::newRow("infinite span") << (header(1, 1) + band(1.0f, std::numeric_limits<float>::infinity(), 0, 0));
        // The flag byte is 7, while the other files here use only 0 and 1.
        QTest::newRow("flag 7") << (header(1, 1) + band(1.0f, 2.0f, 7, 0));
    }

    void isotherm_file_refusals()
    {
        QFETCH(QByteArray, bytes);
        // Pre-filled with one band so the test can show that a refused parse leaves the output
        // list as it was.
        std::vector<IsothermFileBand> kept{{1.0f, 1.0f, true, 1}};
        QString error;
        QVERIFY(!IsothermFile::parse(bytes, kept, &error));
        // Each refusal must also give a reason in the error string.
        QVERIFY(!error.isEmpty());
        QCOMPARE(kept.size(), size_t(1));
    }

    void isotherm_axis_steps_data()
    {
        QTest::addColumn<float>("min");
        QTest::addColumn<float>("max");
        QTest::addColumn<int>("length");
        QTest::addColumn<float>("step");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QString>("first_label");
        // These rows fit px_per_step = length × step ÷ (max − min), rounded down. For example, 600
        // × 5 ÷ 57 ≈ 52.6 gives 52, and 400 × 5 ÷ 25.5 ≈ 78.4 gives 78.
        QTest::newRow("initial") << -1.0f << 56.0f << 600 << 5.0f << 52 << "0";
        // A minimum above 0 starts the labels one step above it.
        QTest::newRow("tenths") << 20.0f << 21.0f << 500 << 0.2f << 100 << "20.2";
        QTest::newRow("hundreds") << 0.0f << 2000.0f << 800 << 100.0f << 40 << "0";
        // The first label is -45, the first multiple of the step at or above -45.5.
        QTest::newRow("negative") << -45.5f << -20.0f << 400 << 5.0f << 78 << "-45";
    }

    void isotherm_axis_steps()
    {
        QFETCH(float, min);
        QFETCH(float, max);
        QFETCH(int, length);
        QFETCH(float, step);
        QFETCH(int, pixels);
        QFETCH(QString, first_label);
        IsothermAxis axis;
        axis.min = min;
        axis.max = max;
        // layout returns false for a range it refuses; the next test relies on that.
        QVERIFY(axis.layout(length));
        QCOMPARE(axis.step, step);
        QCOMPARE(axis.px_per_step, pixels);
        QVERIFY(!axis.labels.empty());
        QCOMPARE(axis.labels.front().text, first_label);
    }

    void isotherm_axis_refuses_nonsense()
    {
        IsothermAxis axis;
        // A NaN maximum is refused. The minimum keeps its default throughout these first three
        // checks.
        axis.max = std::numeric_limits<float>::quiet_NaN();
        QVERIFY(!axis.layout(600));
        // An empty range (max equal to min) is refused.
        axis.max = axis.min;
        QVERIFY(!axis.layout(600));
        // An infinite maximum is refused.
        axis.max = std::numeric_limits<float>::infinity();
        QVERIFY(!axis.layout(600));
        axis.min = -1e30f;
        axis.max = 1e30f;
        // A range that is huge but finite is laid out.
        QVERIFY(axis.layout(600));
    }

    void isotherm_band_clamps()
    {
        IsothermAxis axis;
        // A default axis. The expectations below show it runs from -1 to 56.
        QVERIFY(axis.layout(590));
        IsothermBand below;
        below.low = -5.0f;
        below.span = 10.0f;
        // -5 plus 10 ends at 5. The start is moved up to the axis minimum of -1 and the span grows
        // back to 6, so the end of 5 is kept.
        axis.place(below);
        QCOMPARE(below.low, -1.0f);
        QCOMPARE(below.span, 6.0f);
        QCOMPARE(below.px_start, 0);
        IsothermBand past;
        past.low = 60.0f;
        past.span = 0.05f;
        // A band past the maximum is pulled back so it ends at 56 with the minimum span. Its drawn
        // width stays at least 4 pixels so it can still be grabbed.
        axis.place(past);
        QCOMPARE(past.low, 56.0f - kIsothermMinSpan);
        QCOMPARE(past.span, kIsothermMinSpan);
        QVERIFY(past.px_end - past.px_start >= 4);
    }

    void isotherm_editor_on_a_picture()
    {
        // The test is skipped, not failed, when the build did not produce the sample files.
        if (!QFile::exists("samples/sample.jpg")) QSKIP("samples were not generated");
        EditedView edited;
        QVERIFY(edited.open_sample());
        WndIRIsotherm& editor = edited.editor;
        void* doc = edited.doc();

        // New bands are placed above the last one, in the colours in turn.
        QVERIFY(editor.run_action(WndIRIsotherm::kAdd));
        QVERIFY(editor.run_action(WndIRIsotherm::kAdd));
        QCOMPARE(editor.band_count(), 2);
        QCOMPARE(frame_band_count(doc), 2);
        const IsothermBand& first = *editor.bands()[0];
        const IsothermBand& second = *editor.bands()[1];
        // The second band starts 1 degree above where the first ends.
        QCOMPARE(second.low, first.low + first.span + 1.0f);
        QCOMPARE(first.colour, WndIRIsotherm::kBandColours[0]);
        QCOMPARE(second.colour, WndIRIsotherm::kBandColours[1]);

        // A range backwards gives the narrowest band at its start.
        item_events::click(&editor, QPoint((second.px_start + second.px_end) / 2 + 5, editor.band_row().center().y()));
        QCOMPARE(editor.cur_band_id(), second.id);
        // Low 30 and high 25 are given backwards. The band keeps 30 as its start and takes the
        // minimum span.
        QVERIFY(editor.change_cur_item_range(30.0f, 25.0f));
        QCOMPARE(second.low, 30.0f);
        QCOMPARE(second.span, kIsothermMinSpan);
        // Limits that are no temperature in the picture's unit are refused
        // and the band keeps its range; one taken is cut by the axis.
        struct Limits {
            TemperatureUnit unit;
            float low;
            float high;
            bool taken;
        };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // In Celsius, -273.16 lies below absolute zero and -273.15 is the lowest value taken. In
        // Fahrenheit the same edge falls between -459.68 and -459.67. The row 0 to -300 is refused
        // because its high end lies below absolute zero.
        const Limits limits[] = {
            {TEMP_UNIT_CELSIUS, nan, 1.0f, false},
            {TEMP_UNIT_CELSIUS, 1.0f, std::numeric_limits<float>::infinity(), false},
            {TEMP_UNIT_CELSIUS, -273.16f, 10.0f, false},
            {TEMP_UNIT_CELSIUS, 0.0f, -300.0f, false},
            {TEMP_UNIT_CELSIUS, -273.15f, 10.0f, true},
            {TEMP_UNIT_FAHRENHEIT, -459.68f, 10.0f, false},
            {TEMP_UNIT_FAHRENHEIT, -300.0f, 10.0f, true},
            {TEMP_UNIT_FAHRENHEIT, -459.67f, 10.0f, true},
        };
        // The unit is switched on the document, so the limits are read in the picture's current
        // unit.
        for (const Limits& l : limits) {
            QVERIFY(thermframe_set_temperature_unit(doc, l.unit));
            // Puts the band back at 30 with the minimum span before each try, so a refusal can be
            // seen as "nothing changed".
            QVERIFY(editor.change_cur_item_range(30.0f, 25.0f));
            // A refusal logs a message, and the guard must be told to expect it.
            if (!l.taken) m_guard.expect(QRegularExpression("isotherm range .* refused"));
            QCOMPARE(editor.change_cur_item_range(l.low, l.high), l.taken);
            // An accepted low below the axis is raised to the axis minimum. For example, -273.15
            // becomes editor.axis().min.
            QCOMPARE(second.low, l.taken ? std::max(l.low, editor.axis().min) : 30.0f);
            if (!l.taken) QCOMPARE(second.span, kIsothermMinSpan);
        }
        // Back to Celsius, so the checks that follow read in degrees Celsius.
        QVERIFY(thermframe_set_temperature_unit(doc, TEMP_UNIT_CELSIUS));
        // A band ending past the axis widens it.
        const float old_max = editor.axis().max;
        // The axis maximum becomes exactly the band's end, old_max + 8.
        QVERIFY(editor.change_cur_item_range(old_max + 5.0f, old_max + 8.0f));
        QCOMPARE(editor.axis().max, old_max + 8.0f);
        // Its fields hold "125.6" between their arrows, side by side.
        QVERIFY(editor.change_cur_item_range(120.0f, 125.6f));
        QFont field_font;
        field_font.setPixelSize(10);
        const QRect max_field = editor.field_rect(true);
        // 14 pixels of the field are kept for its arrows, and the rest must fit "125.6" in a
        // 10-pixel font.
        QVERIFY(max_field.width() - 14 >= QFontMetrics(field_font).horizontalAdvance("125.6"));
        // The low field ends strictly to the left of where the high field starts.
        QVERIFY(editor.field_rect(false).right() < max_field.left());
        // On a strip too narrow for the whole line the labels elide and the
        // fields stay whole inside it.
        editor.setWidth(400);
        const WndIRIsotherm::InfoLine narrow = editor.info_line();
        QVERIFY(narrow.lead != narrow.whole_lead);
        QVERIFY(narrow.max_field.right() <= 400 - 5);
        QVERIFY(narrow.span_rect.right() <= 400 - 5);
        QVERIFY(narrow.lead_rect.left() >= editor.button_rect(WndIRIsotherm::kTransparent).right());
        // Restored to 700, so later pixel positions match those the bands were laid out with.
        editor.setWidth(700);

        // Save, then refused imports keep both bands, a good one replaces them.
        const QString saved = m_dir.filePath("two.is");
        // Saving reports its result through this signal. QTRY waits up to 60 s for it, and its
        // first argument says whether the save succeeded.
        QSignalSpy saves(&editor, &WndIRIsotherm::sig_isotherm_saved);
        QVERIFY(editor.save_to(QUrl::fromLocalFile(saved).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(saves.count(), 1, 60000);
        QVERIFY(saves.at(0).at(0).toBool());
        // Two bands: 16 + 2 × 13 = 58 bytes.
        QCOMPARE(QFileInfo(saved).size(), 16 + 2 * 13);
        const QString bad = m_dir.filePath("bad.is");
        // The head claims 1000 bands, but only one follows.
        QVERIFY(write_file(bad, header(1, 1000) + band(1, 1, 0, 0)));
        m_guard.expect(QRegularExpression("isotherm file refused"));
        QVERIFY(!editor.import_to(bad));
        // Bands the range fields refuse: not a number, below absolute zero,
        // ending beyond what a float holds.
        const QByteArray refused[] = {band(std::nanf(""), 1, 0, 0), band(-1e30f, 1, 0, 0), band(-274.0f, 2.0f, 0, 0),
                                      band(20.0f, 1e38f, 0, 0) + band(3e38f, 1e38f, 0, 0)};
        for (const QByteArray& bands : refused) {
            // bands.size() / 13 gives the matching count: 13 bytes is 1 band and 26 bytes is 2.
            // The head never disagrees with the data here, so only the values cause the refusal.
            QVERIFY(write_file(bad, header(1, bands.size() / 13) + bands));
            m_guard.expect(QRegularExpression("isotherm file refused"));
            QVERIFY(!editor.import_to(bad));
        }
        // After every refusal, both the editor and the document still hold the two saved bands.
        QCOMPARE(editor.band_count(), 2);
        QCOMPARE(frame_band_count(doc), 2);
        // Flag byte 1 loads as transparent. This one good band replaces both current ones.
        QVERIFY(write_file(bad, header(1, 1) + band(20.0f, 3.0f, 1, 0x123456)));
        QVERIFY(editor.import_to(bad));
        QCOMPARE(editor.band_count(), 1);
        QCOMPARE(frame_band_count(doc), 1);
        QCOMPARE(editor.bands()[0]->colour, 0x123456u);
        QVERIFY(editor.bands()[0]->transparent);
        // Reading the earlier save brings back two bands.
        QVERIFY(editor.import_to(saved));
        QCOMPARE(editor.band_count(), 2);

        // The start edge dragged below the axis: the band keeps its end.
        {
            // A reference into the editor's list, so the checks below see the band after the drag.
            const IsothermBand& band = *editor.bands()[0];
            const float end = band.low + band.span;
            const int row_y = editor.band_row().center().y();
            item_events::press(&editor, QPoint(band.px_start + 5, row_y));
            // x = 2 lies left of where the axis starts, so the drag goes below its minimum.
            item_events::move(&editor, QPoint(2, row_y));
            item_events::release(&editor, QPoint(2, row_y));
            QCOMPARE(band.low, editor.axis().min);
            QCOMPARE(band.low + band.span, end);
            QVERIFY(band.px_end - band.px_start >= 4);
        }

        // Axis arrows: one press changes the end by the repeat factor.
        const float min_before = editor.axis().min;
        QVERIFY(editor.run_action(WndIRIsotherm::kAxisMinDown));
        // A single press lowers the minimum by exactly 1.0.
        QCOMPARE(editor.axis().min, min_before - 1.0f);

        // The save button offers nothing to save without bands.
        QVERIFY(editor.delete_all_isotherm());
        QCOMPARE(frame_band_count(doc), 0);
        QSignalSpy save(&editor, &WndIRIsotherm::sig_save_isotherm);
        // The return value is ignored. The check is only that the save signal is not emitted.
        editor.run_action(WndIRIsotherm::kSave);
        QCOMPARE(save.count(), 0);
    }

    // The axis follows the readings when the picture's parameters change
    // them, widening only: a band placed on it lies where the picture reads,
    // and no band is cut.
    void isotherm_axis_follows_changed_readings()
    {
        if (!QFile::exists("samples/sample.jpg")) QSKIP("samples were not generated");
        EditedView edited;
        QVERIFY(edited.open_sample());
        WndIRIsotherm& editor = edited.editor;
        QVERIFY(editor.run_action(WndIRIsotherm::kAdd));
        // A copy taken before the parameter changes, so the checks below compare against the band
        // as it was.
        const IsothermBand band = *editor.bands()[0];
        // The axis as it was on opening. The new axis must still cover this range as well as the
        // new readings.
        const IsothermAxis opened = editor.axis();
        // A very low and a high emissivity move the readings far apart, in both directions, from
        // where they were.
        for (const char* emissivity : {"0.01", "0.95"}) {
            QVERIFY(edited.view.set_ir_property(QJsonObject{{"strSettingEmiss", emissivity}}));
            float coldest = 0.0f, hottest = 0.0f;
            QVERIFY(readings(edited.doc(), coldest, hottest));
            QVERIFY2(editor.axis().min <= std::min(coldest, opened.min) && editor.axis().max >= std::max(hottest, opened.max),
                     qPrintable(QStringLiteral("%1: axis %2..%3, readings %4..%5").arg(emissivity)
                                    .arg(editor.axis().min).arg(editor.axis().max).arg(coldest).arg(hottest)));
            QCOMPARE(editor.bands()[0]->low, band.low);
            QCOMPARE(editor.bands()[0]->span, band.span);
        }
    }

    // A band keeps its numbers when a parameter moves the readings, and the
    // painted region follows: the pixels now reading inside the band, the
    // same as the band applied again paints.
    void isotherm_region_follows_changed_readings_data()
    {
        QTest::addColumn<QJsonObject>("change");
        // Each row changes one picture parameter through the same property call the window uses.
        QTest::newRow("emissivity") << QJsonObject{{"strSettingEmiss", "0.5"}};
        QTest::newRow("ambient") << QJsonObject{{"strSettingTemp", "60"}};
        QTest::newRow("correction") << QJsonObject{{"strSettingMdf", "4"}};
        QTest::newRow("distance") << QJsonObject{{"strSettingDist", "300"}};
    }
    void isotherm_region_follows_changed_readings()
    {
        if (!QFile::exists("samples/sample.jpg")) QSKIP("samples were not generated");
        QFETCH(QJsonObject, change);
        EditedView edited;
        QVERIFY(edited.open_sample());
        float low = 0.0f, span = 0.0f;
        QVERIFY(edited.place_middle_band(low, span));
        const uint32_t green = EditedView::kGreen;
        // The green pixel count with the band first applied. It must be nonzero, or the
        // comparisons below would show nothing.
        const int before = painted_in(edited.view.source(), green);
        QVERIFY(before > 0);
        QVERIFY(edited.view.set_ir_property(change));
        const int shown = painted_in(edited.view.source(), green);
        const IsothermBand& band = *edited.editor.bands()[0];
        QCOMPARE(band.low, low);
        // Re-setting the band to opaque applies it again to the frame as it now reads. That gives
        // the reference count the pixels shown after the change must match.
        QVERIFY(edited.editor.change_item_transparent(band.id, false));
        const int applied = painted_in(edited.view.source(), green);
        QVERIFY2(applied != before, "the change must move the band's region for this case to show anything");
        QCOMPARE(shown, applied);
    }

    // A switch of the picture's unit converts its bands, the editor's and
    // the document's, and the editor's axis: the same temperatures are
    // shown, painted, saved with the picture and read back.
    void isotherms_follow_the_temperature_unit()
    {
        if (!QFile::exists("samples/sample.jpg")) QSKIP("samples were not generated");
        EditedView edited;
        QVERIFY(edited.open_sample());
        WndIRIsotherm& editor = edited.editor;
        void* doc = edited.doc();
        // Celsius, in the middle of what the picture reads.
        float low = 0.0f, span = 0.0f;
        QVERIFY(edited.place_middle_band(low, span));
        const uint32_t green = EditedView::kGreen;
        const int painted = painted_in(edited.view.source(), green);
        QVERIFY(painted > 0);
        const float axis_min = editor.axis().min;
        const float axis_max = editor.axis().max;
        // Fahrenheit twice in a row checks that a switch to the unit already in use converts
        // nothing. Then the unit goes back to Celsius and once more to Fahrenheit.
        const TemperatureUnit steps[] = {TEMP_UNIT_FAHRENHEIT, TEMP_UNIT_FAHRENHEIT, TEMP_UNIT_CELSIUS,
                                         TEMP_UNIT_FAHRENHEIT};
        for (TemperatureUnit unit : steps) {
            QVERIFY(edited.view.set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(unit)}}));
            QCOMPARE(editor.temperature_unit(), int(unit));
            const IsothermBand& band = *editor.bands()[0];
            const float high = in_unit(low + span, unit);
            QVERIFY2(near(band.low, in_unit(low, unit)) && near(band.low + band.span, high),
                     qPrintable(QStringLiteral("unit %1: band %2 + %3").arg(unit).arg(band.low).arg(band.span)));
            // The document's own bands, apart from the editor's list; they must convert too.
            const std::vector<IsothermFileBand> kept = isotherm_frame::bands(doc);
            QCOMPARE(kept.size(), size_t(1));
            QVERIFY(near(kept[0].low, band.low) && near(kept[0].low + kept[0].span, high));
            QVERIFY(near(editor.axis().min, in_unit(axis_min, unit)) && near(editor.axis().max, in_unit(axis_max, unit)));
            // Applied again as shown, the band covers the same pixels.
            QVERIFY(editor.change_item_transparent(band.id, false));
            QCOMPARE(painted_in(edited.view.source(), green), painted);
        }
        // Saved in Fahrenheit, read back in Fahrenheit.
        const QString path = m_dir.filePath("fahrenheit.jpg");
        // Removes any file left by an earlier run, so the save creates it fresh.
        QFile::remove(path);
        QVERIFY(edited.view.source()->save_as_image_to_file(path));
        EditedView reopened;
        QVERIFY(reopened.ready);
        QVERIFY(reopened.view.open_file(path));
        // The unit is stored with the picture, so reopening it shows Fahrenheit again.
        QCOMPARE(reopened.editor.temperature_unit(), int(TEMP_UNIT_FAHRENHEIT));
        QCOMPARE(reopened.editor.band_count(), 1);
        QVERIFY(near(reopened.editor.bands()[0]->low, in_unit(low, TEMP_UNIT_FAHRENHEIT)));
        QCOMPARE(painted_in(reopened.view.source(), green), painted);
        // A window without the editor: the document's bands alone follow.
        WndIRShow bare;
        QVERIFY(bare.init_wnd(1));
        QVERIFY(bare.open_file(path));
        void* bare_doc = bare.source()->get_ir_data();
        QVERIFY(bare.set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(TEMP_UNIT_CELSIUS)}}));
        const std::vector<IsothermFileBand> celsius = isotherm_frame::bands(bare_doc);
        QCOMPARE(celsius.size(), size_t(1));
        QVERIFY(near(celsius[0].low, low) && near(celsius[0].low + celsius[0].span, low + span));
        QCOMPARE(painted_in(bare.source(), green), painted);
    }

    // A band as narrow as the editor makes one, in either unit, keeps its
    // temperatures through switches there and back, with the editor under
    // the picture and without it: the narrower degree of the other unit
    // does not widen it.
    void narrowest_band_keeps_its_width_through_unit_switches()
    {
        if (!QFile::exists("samples/sample.jpg")) QSKIP("samples were not generated");
        const uint32_t green = EditedView::kGreen;
        for (const TemperatureUnit set_in : {TEMP_UNIT_CELSIUS, TEMP_UNIT_FAHRENHEIT}) {
            for (const bool editor : {true, false}) {
                EditedView edited;
                QVERIFY(edited.open_sample());
                QVERIFY(edited.view.set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(set_in)}}));
                // The band sits in the middle of the axis, so converting it cannot push it against
                // either end of the axis.
                const float low = (edited.editor.axis().min + edited.editor.axis().max) / 2.0f;
                QVERIFY(edited.editor.set_bands({{low, kIsothermMinSpan, false, green}}));
                // Detaching the editor leaves only the document to keep the band through the
                // switches.
                if (!editor) edited.view.set_wnd_isotherm(nullptr);
                const TemperatureUnit other = set_in == TEMP_UNIT_CELSIUS ? TEMP_UNIT_FAHRENHEIT : TEMP_UNIT_CELSIUS;
                // Three rounds of switching to the other unit and back. Any widening from rounding
                // would add up and exceed the 1e-3 tolerance.
                for (int round = 0; round < 3; ++round) {
                    for (const TemperatureUnit unit : {other, set_in}) {
                        QVERIFY(edited.view.set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(unit)}}));
                    }
                    const std::vector<IsothermFileBand> kept = isotherm_frame::bands(edited.doc());
                    const QString where = QStringLiteral("set in unit %1, editor %2, round %3: %4 + %5")
                                              .arg(set_in).arg(editor).arg(round).arg(kept.at(0).low).arg(kept.at(0).span);
                    QVERIFY2(kept.size() == 1 && std::fabs(kept[0].low - low) < 1e-3f &&
                                 std::fabs(kept[0].span - kIsothermMinSpan) < 1e-3f,
                             qPrintable(where));
                    if (editor) {
                        QVERIFY2(std::fabs(edited.editor.bands()[0]->span - kIsothermMinSpan) < 1e-3f, qPrintable(where));
                    }
                }
            }
        }
    }

    // In the player every frame comes with the unit it was recorded in; the
    // unit switched to stays from frame to frame, with the recording's own
    // parameters taken again too, and the band stays at its temperatures.
    void player_frames_keep_the_unit_switched_to()
    {
        const QString sample = QDir::current().absoluteFilePath("samples/sample.irv");
        if (!QFile::exists(sample)) QSKIP("samples were not generated");
        // Type 2 makes a player window.
        EditedView edited(2);
        QVERIFY(edited.ready && edited.view.open_file(sample));
        auto* player = qobject_cast<IRPlayer*>(edited.view.source());
        QVERIFY(player != nullptr && player->frame_count() > 1);
        // The recording may carry bands of its own; clearing them leaves only the band placed
        // here.
        thermframe_isotherm_delete_all(edited.doc());
        float low = 0.0f, span = 0.0f;
        QVERIFY(edited.place_middle_band(low, span));
        const uint32_t green = EditedView::kGreen;
        const TemperatureUnit unit = TEMP_UNIT_FAHRENHEIT;
        QVERIFY(edited.view.set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(unit)}}));
        // First no change, then a new emissivity, then a return to the recording's default
        // parameters. After each step both frames are visited.
        const QJsonObject steps[] = {{}, {{"strSettingEmiss", "0.5"}}, {{"strSettingDefaultParam", true}}};
        for (const QJsonObject& step : steps) {
            if (!step.isEmpty()) QVERIFY(edited.view.set_ir_property(step));
            // Frame 1 and then frame 0, so each check comes after loading a different frame.
            for (uint32_t frame : {1u, 0u}) {
                QVERIFY(player->seek_frame(frame));
                const QString where = QStringLiteral("%1, frame %2").arg(QString(QJsonDocument(step).toJson(QJsonDocument::Compact))).arg(frame);
                QVERIFY2(player->temperature_unit() == unit, qPrintable(where));
                const IsothermBand& band = *edited.editor.bands()[0];
                QVERIFY2(near(band.low, in_unit(low, unit)), qPrintable(where));
                const std::vector<IsothermFileBand> kept = isotherm_frame::bands(edited.doc());
                QVERIFY2(kept.size() == 1 && near(kept[0].low, band.low), qPrintable(where));
                const int shown = painted_in(player, green);
                // As in the picture tests, the band is applied again to give the reference count
                // for what the frame shows.
                QVERIFY(edited.editor.change_item_transparent(band.id, false));
                QCOMPARE(shown, painted_in(player, green));
            }
        }
    }

    // A band belongs to its picture: stepping to another picture shows that
    // picture's bands (none), and a picture saved in each format reopens
    // with its own, in the window, after a restart and without the editor.
    void isotherms_stay_with_their_picture()
    {
        const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
        if (!QFile::exists(sample)) QSKIP("samples were not generated");
        const QString other = m_dir.filePath("other.jpg");
        QFile::remove(other);
        QVERIFY(QFile::copy(sample, other));
        // The band that every saved format must carry: transparent, with colour 0x123456.
        const IsothermFileBand kept{24.5f, 3.0f, true, 0x123456};
        auto expect_bands = [](WndIRIsotherm& editor, void* doc, int count) {
            QCOMPARE(editor.band_count(), count);
            QCOMPARE(frame_band_count(doc), count);
            if (count == 0) return;
            const IsothermBand& band = *editor.bands()[0];
            QCOMPARE(band.low, 24.5f);
            QCOMPARE(band.span, 3.0f);
            QCOMPARE(band.colour, 0x123456u);
            QVERIFY(band.transparent);
        };
        const struct {
            const char* name;
            // Selects the other save call, save_as_sgcc_image_to_file, for this format.
            bool sgcc;
        } formats[] = {{"banded.jpg", false}, {"banded.png", false}, {"banded-sgcc.jpg", true}};
        for (const auto& format : formats) {
            const QString path = m_dir.filePath(format.name);
            QFile::remove(path);
            QVERIFY(QFile::copy(sample, path));
            EditedView edited;
            QVERIFY(edited.ready);
            WndIRShow& view = edited.view;
            WndIRIsotherm& editor = edited.editor;
            QVERIFY(view.open_file(path));
            void* doc = edited.doc();
            expect_bands(editor, doc, 0);
            // Bands are set but not yet saved; opening another picture and then this one again
            // must drop them.
            QVERIFY(editor.set_bands({kept}));
            // Stepped to another picture and back before saving: gone.
            QVERIFY(view.open_file(other));
            expect_bands(editor, doc, 0);
            QVERIFY(view.open_file(path));
            expect_bands(editor, doc, 0);
            QVERIFY(editor.set_bands({kept}));
            // Saved in the row's format, over the same path that is reopened below.
            QVERIFY(format.sgcc ? view.source()->save_as_sgcc_image_to_file(path)
                                : view.source()->save_as_image_to_file(path));
            QVERIFY(view.open_file(other));
            expect_bands(editor, doc, 0);
            QVERIFY(view.open_file(path));
            expect_bands(editor, doc, 1);

            // After a restart.
            EditedView restarted;
            QVERIFY(restarted.ready);
            QVERIFY(restarted.view.open_file(path));
            expect_bands(restarted.editor, restarted.doc(), 1);
        }
        // A picture without the editor keeps its bands through a save.
        WndIRShow bare;
        QVERIFY(bare.init_wnd(1));
        const QString copy = m_dir.filePath("copy.jpg");
        // The file saved with bands in the first pass of the loop above.
        QVERIFY(bare.open_file(m_dir.filePath("banded.jpg")));
        QCOMPARE(frame_band_count(bare.source()->get_ir_data()), 1);
        QVERIFY(bare.source()->save_as_image_to_file(copy));
        EditedView reader;
        QVERIFY(reader.ready);
        QVERIFY(reader.view.open_file(copy));
        expect_bands(reader.editor, reader.doc(), 1);
        // Stored text that holds no bands is refused.
        std::vector<IsothermFileBand> none;
        // Neither text gives bands: one is not base64 at all, and the other decodes to bytes that
        // are not a band file.
        for (const QString& text : {QString("not base64 !"), QString::fromLatin1(QByteArray("junk").toBase64())}) {
            QVERIFY(!isotherm_frame::from_user_data(text, none, nullptr));
        }
        // Refused text leaves the output list empty.
        QVERIFY(none.empty());
    }

private:
    // A QTemporaryDir removes its folder when destroyed, so the files written by the tests do not
    // outlast the run.
    QTemporaryDir m_dir;
    roadtest::MessageGuard m_guard;
};

// Builds the application object that the windows and clipboard need, then runs every test slot in
// order.
QTEST_MAIN(IsothermTest)
#include "isotherm_test.moc"
