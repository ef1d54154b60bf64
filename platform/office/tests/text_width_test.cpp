// The widths the text fitting counts with are never narrower than a common
// font sets a character, in any of its four faces: against advances measured
// once in fonts a reader may have, and against the fonts installed here for
// the names documents carry, which LibreOffice renders with.
#include "text_width.h"

#include <QFont>
#include <QGuiApplication>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

struct Measured {
    char16_t c;
    double ems[4];  // regular, italic, bold, bold italic
};

// The widest advances in ems, measured with QRawFont (design metrics) in
// DejaVu Serif and DejaVu Sans 2.37, Liberation Serif and Liberation Sans
// 2.1.5, Carlito 20220224 and Caladea 20200211 in their four faces, and
// WenQuanYi Micro Hei 0.2.0-beta, whose one face readers also slant and
// embolden. The widest letters of each class, and the Hungarian ones.
const Measured kMeasured[] = {
        // spaces and narrow letters and signs
        {u' ', 0.318, 0.318, 0.348, 0.348},
        {u'!', 0.402, 0.402, 0.456, 0.456},
        {u'I', 0.395, 0.395, 0.468, 0.468},
        {u'(', 0.390, 0.390, 0.473, 0.473},
        {u'i', 0.320, 0.320, 0.380, 0.380},
        {u'l', 0.320, 0.320, 0.380, 0.380},
        {u'.', 0.318, 0.318, 0.380, 0.380},
        {u',', 0.318, 0.318, 0.380, 0.380},
        {u'í', 0.320, 0.320, 0.380, 0.380},
        // figures and signs as wide
        {u'0', 0.636, 0.636, 0.696, 0.696},
        {u'$', 0.636, 0.636, 0.696, 0.696},
        {u'{', 0.636, 0.636, 0.712, 0.712},
        {u'€', 0.636, 0.636, 0.696, 0.696},
        {u'«', 0.612, 0.617, 0.646, 0.650},
        {u'?', 0.556, 0.556, 0.611, 0.611},
        {u'–', 0.556, 0.556, 0.556, 0.556},
        {u'„', 0.518, 0.556, 0.657, 0.644},
        {u'°', 0.500, 0.500, 0.500, 0.500},
        // Latin small letters
        {u'h', 0.644, 0.644, 0.727, 0.727},
        {u'n', 0.644, 0.644, 0.727, 0.727},
        {u'u', 0.644, 0.644, 0.727, 0.727},
        {u'd', 0.640, 0.640, 0.716, 0.716},
        {u'o', 0.612, 0.612, 0.687, 0.687},
        {u'a', 0.613, 0.613, 0.675, 0.675},
        {u'e', 0.615, 0.615, 0.678, 0.678},
        {u'é', 0.615, 0.615, 0.678, 0.678},
        {u'á', 0.613, 0.613, 0.675, 0.675},
        {u'ő', 0.612, 0.612, 0.687, 0.687},
        {u'ű', 0.644, 0.644, 0.727, 0.727},
        {u'ö', 0.612, 0.612, 0.687, 0.687},
        {u'ü', 0.644, 0.644, 0.727, 0.727},
        {u'ó', 0.612, 0.612, 0.687, 0.687},
        {u'ú', 0.644, 0.644, 0.727, 0.727},
        // Latin capitals
        {u'N', 0.875, 0.875, 0.914, 0.914},
        {u'H', 0.872, 0.872, 0.945, 0.945},
        {u'U', 0.843, 0.843, 0.872, 0.872},
        {u'O', 0.820, 0.820, 0.871, 0.871},
        {u'D', 0.802, 0.802, 0.867, 0.867},
        {u'Á', 0.722, 0.722, 0.776, 0.776},
        {u'É', 0.730, 0.730, 0.762, 0.762},
        {u'Í', 0.395, 0.395, 0.468, 0.468},
        {u'Ó', 0.820, 0.820, 0.871, 0.871},
        {u'Ö', 0.820, 0.820, 0.871, 0.871},
        {u'Ő', 0.820, 0.820, 0.871, 0.871},
        {u'Ú', 0.843, 0.843, 0.872, 0.872},
        {u'Ü', 0.843, 0.843, 0.872, 0.872},
        {u'Ű', 0.843, 0.843, 0.872, 0.872},
        // wide Latin letters and signs
        {u'W', 1.028, 1.028, 1.123, 1.123},
        {u'M', 1.024, 1.024, 1.107, 1.107},
        {u'm', 0.974, 0.974, 1.058, 1.058},
        {u'w', 0.856, 0.856, 0.924, 0.924},
        {u'@', 1.015, 1.015, 1.000, 1.000},
        {u'%', 0.950, 0.950, 1.002, 1.002},
        {u'&', 0.890, 0.890, 0.903, 0.903},
        {u'—', 1.000, 1.001, 1.000, 1.000},
        {u'…', 1.000, 1.000, 1.000, 1.000},
        {u'℃', 1.123, 1.123, 1.211, 1.211},
        {u'№', 1.073, 1.083, 1.203, 1.203},
        {u'+', 0.838, 0.838, 0.838, 0.838},
        {u'×', 0.838, 0.838, 0.838, 0.838},
        // Cyrillic capitals
        {u'Ю', 1.193, 1.193, 1.287, 1.287},
        {u'Ш', 1.141, 1.141, 1.268, 1.268},
        {u'Щ', 1.141, 1.141, 1.326, 1.326},
        {u'Ж', 1.123, 1.123, 1.312, 1.312},
        {u'М', 1.024, 1.024, 1.107, 1.107},
        {u'Ы', 0.984, 0.984, 1.202, 1.202},
        {u'Ф', 0.861, 0.861, 0.992, 0.992},
        {u'Ц', 0.872, 0.872, 0.966, 0.966},
        {u'П', 0.872, 0.872, 0.944, 0.945},
        {u'Д', 0.813, 0.813, 0.891, 0.891},
        {u'Л', 0.835, 0.835, 0.884, 0.884},
        {u'Я', 0.808, 0.808, 0.882, 0.882},
        {u'Ё', 0.730, 0.730, 0.762, 0.762},
        {u'Й', 0.872, 0.872, 0.945, 0.945},
        // Cyrillic small letters
        {u'ж', 0.920, 1.137, 1.010, 1.306},
        {u'щ', 0.942, 1.001, 1.105, 1.134},
        {u'ш', 0.930, 0.947, 1.075, 1.062},
        {u'т', 0.583, 0.948, 0.620, 1.058},
        {u'ю', 0.871, 0.880, 1.025, 1.002},
        {u'ф', 0.855, 0.855, 0.992, 0.992},
        {u'м', 0.778, 0.829, 0.869, 0.951},
        {u'ы', 0.796, 0.815, 1.002, 1.018},
        {u'ъ', 0.707, 0.707, 0.767, 0.751},
        {u'д', 0.691, 0.691, 0.808, 0.808},
        {u'ц', 0.681, 0.698, 0.741, 0.803},
        {u'и', 0.666, 0.650, 0.742, 0.727},
        {u'я', 0.631, 0.662, 0.739, 0.796},
        {u'ё', 0.615, 0.615, 0.678, 0.678},
        {u'й', 0.666, 0.650, 0.742, 0.727},
        // CJK and other symbols
        {u'测', 1.000, 1.000, 1.000, 1.000},
        {u'温', 1.000, 1.000, 1.000, 1.000},
        {u'。', 1.000, 1.000, 1.000, 1.000},
        {u'（', 1.000, 1.000, 1.000, 1.000},
        {u'‰', 1.342, 1.350, 1.440, 1.454},
        {u'Œ', 1.137, 1.137, 1.180, 1.180},
};

bool bold_of(int face)
{
    return face >= 2;
}

bool italic_of(int face)
{
    return face % 2 == 1;
}

std::string text_of(char16_t c)
{
    return QString(QChar(c)).toStdString();
}

}  // namespace

TEST(OfficeTextWidth, no_narrower_than_the_measured_fonts)
{
    for (const Measured& m : kMeasured) {
        for (int face = 0; face < 4; ++face) {
            EXPECT_GE(office::detail::em_width(QChar(m.c), bold_of(face), italic_of(face)), m.ems[face])
                << text_of(m.c) << " in face " << face;
        }
    }
}

TEST(OfficeTextWidth, no_narrower_than_the_installed_fonts)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "office_width_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    int measured = 0;
    // The names report layouts and templates carry, and the CJK font readers
    // fall back to here.
    for (const char* family : {"Times New Roman", "Arial", "Calibri", "Cambria", "SimSun", "\xE5\xAE\x8B\xE4\xBD\x93",
                               "Microsoft YaHei", "WenQuanYi Micro Hei"}) {
        for (int face = 0; face < 4; ++face) {
            QFont font(QString::fromUtf8(family));
            font.setPixelSize(1000);
            font.setBold(bold_of(face));
            font.setItalic(italic_of(face));
            const QRawFont raw = QRawFont::fromFont(font);
            if (!raw.isValid()) {
                continue;
            }
            for (const Measured& m : kMeasured) {
                const QString text(QChar(m.c));
                if (!raw.supportsCharacter(text.at(0))) {
                    continue;  // set in another font
                }
                const QVector<QPointF> advances =
                    raw.advancesForGlyphIndexes(raw.glyphIndexesForString(text), QRawFont::UseDesignMetrics);
                ASSERT_EQ(advances.size(), 1);
                EXPECT_GE(office::detail::em_width(text.at(0), bold_of(face), italic_of(face)) + 1e-9,
                          advances[0].x() / 1000.0)
                    << text_of(m.c) << " in " << raw.familyName().toStdString() << " " << raw.styleName().toStdString()
                    << " for " << family;
                ++measured;
            }
        }
    }
    if (measured == 0) {
        GTEST_SKIP() << "no font is installed";
    }
}
