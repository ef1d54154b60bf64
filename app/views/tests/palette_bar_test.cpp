// The palette bar: strip ranges and level arithmetic within 0..65535, the
// temperature texts, dragging the markers over a real picture, and a
// recording's frames moving the range only while it is automatic.
#include "item_events.h"
#include "message_guard.h"
#include "road_window.h"
#include "sources/ir_base.h"
#include "sources/ir_player.h"
#include "thermframe.h"
#include "views/wnd_ir_palette.h"
#include "views/wnd_ir_show.h"

#include "markpen.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

// A bar beside the view of a sample file, as a document window holds them;
// the view goes before the bar.
struct BarOnView {
    WndIRPalette bar;
    WndIRShow view;
    BarOnView() { bar.setSize(QSizeF(36, 575)); }
    // Opens samples/<name> in a view of that kind (1 picture, 2 recording);
    // false when the samples were not generated or it does not open.
    bool open(const char* name, int kind)
    {
        const QString sample = QDir::current().absoluteFilePath(QStringLiteral("samples/") + QLatin1String(name));
        if (!QFile::exists(sample) || !view.init_wnd(kind)) return false;
        view.set_palette_wnd(&bar);
        return view.open_file(sample);
    }
};

}  // namespace

class PaletteBarTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }

    void palette_bar_strip_range_data()
    {
        QTest::addColumn<int>("coldest");
        QTest::addColumn<int>("hottest");
        QTest::addColumn<int>("min_range");
        QTest::addColumn<int>("max_range");
        QTest::newRow("widened") << 15000 << 16000 << 14500 << 16500;
        QTest::newRow("clamped at 0") << 1000 << 5000 << 0 << 7000;
        QTest::newRow("clamped at 65535") << 60000 << 65000 << 57500 << 65535;
        QTest::newRow("flat") << 300 << 300 << 300 << 300;
    }

    void palette_bar_strip_range()
    {
        QFETCH(int, coldest);
        QFETCH(int, hottest);
        int lo = -1, hi = -1;
        palette_bar::strip_range(coldest, hottest, lo, hi);
        QTEST(lo, "min_range");
        QTEST(hi, "max_range");
    }

    void palette_bar_levels_stay_in_16_bits()
    {
        int low = 10, high = 400;
        QVERIFY(!palette_bar::shift_levels(low, high, 11));
        QCOMPARE(low, 10);
        QCOMPARE(high, 400);
        QVERIFY(palette_bar::shift_levels(low, high, 10));
        QCOMPARE(low, 0);
        low = 65000;
        high = 65535;
        QVERIFY(!palette_bar::shift_levels(low, high, -1));
        QCOMPARE(palette_bar::level_at(0, 7000, 0, 100), 7000);
        QCOMPARE(palette_bar::level_at(0, 7000, 100, 100), 0);
        QCOMPARE(palette_bar::level_at(0, 65535, 1, 3), 43690);
    }

    void palette_bar_temperature_texts_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("above 100 truncated") << 123.4f << "123";
        QTest::newRow("just below") << 99.9f << "99.9";
        QTest::newRow("negative") << -12.24f << "-12.2";
        QTest::newRow("not known") << std::numeric_limits<float>::quiet_NaN() << "";
    }

    void palette_bar_temperature_texts()
    {
        QFETCH(float, value);
        QTEST(palette_bar::temp_text(value), "text");
    }

    // A text beyond the range fits the bar's 36 pixels in a smaller font; a
    // shorter one keeps the bar's.
    void palette_bar_texts_fit_the_bar()
    {
        QFont font;
        font.setPixelSize(12);
        for (const QString& text : {QString("> 150.0"), QString("< -20.0"), QString("> 650.0"), QString("-12.2")}) {
            const QFont fitted = palette_bar::fitted_font(font, text, 34);
            QVERIFY2(QFontMetrics(fitted).horizontalAdvance(text) <= 34, qPrintable(text));
            QVERIFY2(fitted.pixelSize() >= 8, qPrintable(text));
        }
        QCOMPARE(palette_bar::fitted_font(font, "-12.2", 34).pixelSize(), 12);
    }

    // A box kept from frame to frame answers as made anew after each change
    // of what its text and font are made of, NaN included.
    void palette_bar_box_texts_follow_their_values()
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QFont font;
        font.setPixelSize(12);
        QFont other = font;
        other.setPixelSize(14);
        const struct {
            float value;
            double low, high;
            const QFont* font;
            int width;
        } steps[] = {
            {nan, 1, 0, &font, 34},     {nan, 1, 0, &font, 34},    {36.6f, 1, 0, &font, 34},
            {36.6f, -20, 150, &font, 34}, {150.0f, -20, 150, &font, 34}, {150.0f, -20, 150, &font, 60},
            {150.0f, -20, 150, &other, 60}, {nan, -20, 150, &other, 60}, {-12.2f, -20, 150, &font, 34},
        };
        palette_bar::BoxText box;
        for (const auto& step : steps) {
            const QString text = box.temperature(step.value, step.low, step.high);
            QCOMPARE(text, palette_bar::temp_text(step.value, step.low, step.high));
            QCOMPARE(box.fitted(*step.font, text, step.width), palette_bar::fitted_font(*step.font, text, step.width));
        }
    }

    void palette_bar_drags_over_a_picture()
    {
        BarOnView shown;
        WndIRPalette& bar = shown.bar;
        QCOMPARE(bar.low_pos(), 0.75f);
        QCOMPARE(bar.high_pos(), 0.25f);
        if (!QFile::exists(QDir::current().absoluteFilePath("samples/sample.jpg"))) QSKIP("samples were not generated");
        QVERIFY(shown.open("sample.jpg", 1));
        void* doc = shown.view.source()->get_ir_data();
        QSignalSpy routed(&bar, &WndIRPalette::sig_palette_change_btn);
        bar.update_palette_info();
        QCOMPARE(routed.count(), 1);
        QCOMPARE(routed.at(0).at(0).toBool(), false);
        uint16_t low = 0, high = 0;
        QVERIFY(thermframe_get_imaging_range(doc, low, high));
        QCOMPARE(bar.level(), int(low));
        QCOMPARE(bar.level_span(), int(high));
        QVERIFY(bar.min_range() <= low && high <= bar.max_range());

        // The high marker moves up by 20 pixels and the frame follows.
        const int length = bar.strip_length();
        const int high_y = 25 + static_cast<int>(bar.high_pos() * length);
        item_events::press(&bar, QPoint(18, high_y));
        item_events::move(&bar, QPoint(18, high_y - 20));
        item_events::release(&bar, QPoint(18, high_y - 20));
        QVERIFY(thermframe_get_imaging_range(doc, low, high));
        QCOMPARE(int(high), bar.level_span());
        QCOMPARE(bar.level_span(), palette_bar::level_at(bar.min_range(), bar.max_range(), high_y - 20 - 25, length));
        // The bar no longer calls the range automatic.
        QVERIFY(!bar.is_auto());

        // Onto the low marker, or to the strip's top row, is refused.
        const int before = bar.level_span();
        const int top_y = 25 + static_cast<int>(bar.high_pos() * length);
        const int low_y = 25 + static_cast<int>(bar.low_pos() * length);
        item_events::press(&bar, QPoint(18, top_y));
        item_events::move(&bar, QPoint(18, low_y - 3));
        item_events::move(&bar, QPoint(18, 25));
        item_events::release(&bar, QPoint(18, 25));
        QCOMPARE(bar.level_span(), before);

        // Dragging the strip between the markers moves both levels.
        const int mid_y = (25 + static_cast<int>(bar.high_pos() * length) + 25 + static_cast<int>(bar.low_pos() * length)) / 2;
        const int level_before = bar.level();
        item_events::press(&bar, QPoint(18, mid_y));
        item_events::move(&bar, QPoint(18, mid_y + 30));
        item_events::release(&bar, QPoint(18, mid_y + 30));
        QVERIFY(bar.level() < level_before);
        QVERIFY(thermframe_get_imaging_range(doc, low, high));
        QCOMPARE(int(low), bar.level());
        QCOMPARE(int(high), bar.level_span());

        // The bottom box switches back to the automatic range.
        item_events::click(&bar, QPoint(18, 575 - 10));
        PaletteType type = PALETTE_TYPE_MANUAL;
        QVERIFY(thermframe_get_palette_type(doc, type));
        QVERIFY(bar.is_auto());
        QVERIFY(type != PALETTE_TYPE_MANUAL);

        // A palette change loads its strip.
        bar.set_color_index(3);
        QCOMPARE(bar.palette(), 3);
        bar.set_color_index(42);
        QCOMPARE(bar.palette(), 3);
    }

    void palette_bar_follows_recording_frames_only_while_automatic()
    {
        if (!QFile::exists(QDir::current().absoluteFilePath("samples/sample.irv"))) QSKIP("samples were not generated");
        BarOnView shown;
        WndIRPalette& bar = shown.bar;
        QVERIFY(shown.open("sample.irv", 2));
        auto* player = qobject_cast<IRPlayer*>(shown.view.source());
        QVERIFY(player != nullptr);
        void* doc = player->get_ir_data();

        // A range set by hand: a frame shown leaves the bar alone even when
        // the frame's range differs; stopping reads the bar anew.
        QVERIFY(thermframe_set_palette_type(doc, PALETTE_TYPE_MANUAL));
        bar.update_palette_info();
        QVERIFY(!bar.is_auto());
        const int low = bar.level();
        const int high = bar.level_span();
        QVERIFY(thermframe_set_imaging_range(doc, uint16_t(low), uint16_t(high - 500)));
        player->slot_update_ctrl_with_frame(10);
        QCOMPARE(bar.level_span(), high);
        QVERIFY(player->stop());
        uint16_t doc_low = 0, doc_high = 0;
        QVERIFY(thermframe_get_imaging_range(doc, doc_low, doc_high));
        QCOMPARE(bar.level_span(), int(doc_high));

        // Automatic, imaged on every frame as a live camera's frames are:
        // every frame shown moves the bar to the frame's range.
        QVERIFY(thermframe_set_palette_type(doc, PALETTE_TYPE_AUTO_EVERY_FRAME));
        bar.update_palette_info();
        QVERIFY(bar.is_auto());
        QVERIFY(thermframe_set_imaging_range(doc, uint16_t(low), uint16_t(high - 700)));
        player->slot_update_ctrl_with_frame(20);
        QCOMPARE(bar.level_span(), high - 700);
    }

    // The bar of a saved picture draws the band the window's bar draws: at
    // the same places in its strip, in the same colours at its ends, for a
    // picture whose readings go beyond its measuring range, with the range
    // automatic, narrowed by hand and moved to the strip's top.
    void palette_bar_band_is_the_same_on_screen_and_in_files()
    {
        if (!QFile::exists(QDir::current().absoluteFilePath("samples/sample.jpg"))) QSKIP("samples were not generated");
        BarOnView shown;
        WndIRPalette& bar = shown.bar;
        WndIRShow& view = shown.view;
        QVERIFY(shown.open("sample.jpg", 1));
        void* doc = view.source()->get_ir_data();
        QVERIFY(thermframe_set_emiss(doc, 0.2f));
        bar.update_palette_info();
        QVERIFY2(bar.high_text().startsWith(QLatin1String("> ")), qPrintable(bar.high_text()));
        const int low = bar.level();
        const int high = bar.level_span();
        const int span = high - low;
        const struct {
            const char* name;
            int low, high;  // 0: the automatic range
        } cases[] = {{"automatic", 0, 0}, {"narrowed", low + span / 3, high - span / 3}, {"top", high - span / 4, high}};
        QTemporaryDir dir;
        for (const auto& c : cases) {
            if (c.low != 0) {
                QVERIFY(thermframe_set_palette_type(doc, PALETTE_TYPE_MANUAL));
                QVERIFY(thermframe_set_imaging_range(doc, uint16_t(c.low), uint16_t(c.high)));
            }
            bar.update_palette_info();
            QImage screen(36, 575, QImage::Format_RGB32);
            {
                QPainter painter(&screen);
                bar.paint(&painter);
            }
            // The band's outline rows on screen: what is not the strip's dark.
            const int length = bar.strip_length();
            int first = -1, last = -1;
            for (int y = 25; y < 25 + length; ++y) {
                if ((screen.pixel(18, y) & 0xffffff) != 0x071017u) {
                    if (first < 0) first = y;
                    last = y;
                }
            }
            QVERIFY2(first > 25 && last > first + 2, c.name);

            const QString file = dir.filePath(QLatin1String(c.name) + QStringLiteral(".png"));
            QVERIFY(view.source()->save_as_image_to_file(file));
            std::vector<std::string> kinds;
            std::vector<int32_t> boxes;
            QVERIFY(markpen_get_drawn_boxes(view.source()->get_ir_paint(), kinds, boxes));
            QRect strip, band;
            for (size_t i = 0; i < kinds.size(); ++i) {
                const QRect box(boxes[4 * i], boxes[4 * i + 1], boxes[4 * i + 2], boxes[4 * i + 3]);
                if (kinds[i] == "strip") strip = box;
                if (kinds[i] == "band") band = box;
            }
            QVERIFY2(!strip.isEmpty() && !band.isEmpty(), c.name);
            // The outline stands a row above the band and one below it.
            const double tolerance = 2.0 / length + 2.0 / strip.height();
            const auto near = [&](double file_at, double screen_at) {
                return std::abs(file_at - screen_at) <= tolerance;
            };
            const double file_top = double(band.top() - 1 - strip.top()) / strip.height();
            const double file_bottom = double(band.top() + band.height() - strip.top()) / strip.height();
            QVERIFY2(near(file_top, double(first - 25) / length), qPrintable(QString("%1: top %2 against %3").arg(c.name).arg(file_top).arg(double(first - 25) / length)));
            QVERIFY2(near(file_bottom, double(last - 25) / length), qPrintable(QString("%1: bottom %2 against %3").arg(c.name).arg(file_bottom).arg(double(last - 25) / length)));

            const QImage saved(file);
            QVERIFY(!saved.isNull());
            // Both bars side by side in build/screens/, for people to look at.
            QImage pair(saved.width() + 40, saved.height(), QImage::Format_RGB32);
            pair.fill(Qt::black);
            {
                QPainter painter(&pair);
                painter.drawImage(0, 0, saved);
                painter.drawImage(saved.width() + 4, 0, screen);
            }
            QDir().mkpath(roadtest::RoadWindow::screens_dir());
            pair.save(roadtest::RoadWindow::screens_dir() + QStringLiteral("/palette-bar-") + c.name + QStringLiteral(".png"));
            const auto apart = [](QRgb a, QRgb b) {
                return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            };
            const int x = band.center().x();
            // The band's bottom row is its low end in both; its second row
            // lies a few levels below the high end, one band being a few rows
            // taller than the other.
            QVERIFY2(apart(saved.pixel(x, band.bottom()), screen.pixel(18, last - 1)) <= 6, c.name);
            QVERIFY2(apart(saved.pixel(x, band.top() + 1), screen.pixel(18, first + 1)) <= 64, c.name);
        }
    }

private:
    roadtest::MessageGuard m_guard;
};

QTEST_MAIN(PaletteBarTest)
#include "palette_bar_test.moc"
