// Widths of characters as the text fitting counts them. Each width is the
// widest advance, rounded up, that the characters of its set have in DejaVu
// Serif and DejaVu Sans (what LibreOffice sets here for the font names our
// documents carry), Liberation Serif, Liberation Sans, Carlito and Caladea
// (the metrics of Times New Roman, Arial, Calibri and Cambria) and WenQuanYi
// Micro Hei, upright and italic; bold has widths of its own.
#include "text_width.h"

#include <QString>

#include <utility>

namespace office::detail {

namespace {

struct Widths {
    double regular;
    double bold;
};

constexpr Widths kLatinSmall{0.65, 0.73};
constexpr Widths kCyrillicSmall{0.71, 0.81};
constexpr Widths kCyrillicWideSmall{1.14, 1.31};
constexpr Widths kCapital{0.88, 1.00};  // Latin and Cyrillic
constexpr Widths kFullWidth{1.0, 1.0};  // CJK and full-width forms
constexpr Widths kOther{1.36, 1.46};    // the widest symbol a value may hold, ‰

// Characters of like width, tried in order before the ranges of letters.
const std::pair<QString, Widths> kWidthSets[] = {
    {QStringLiteral(" \u00A0"), {0.32, 0.35}},
    {QStringLiteral("ijlI!'.,:;()[]-\u00B7\u0131\u0456\u0458\u0406"), {0.41, 0.48}},
    {QStringLiteral("mwMW@%&\u2014\u2026\u2018\u2019\u201C\u201D"), {1.03, 1.13}},
    {QStringLiteral("0123456789\"$*/?\\_`{|}\u00AB\u00BB\u00B0\u20AC\u2022\u2013\u201E"), {0.64, 0.72}},
    {QStringLiteral("\u2103\u2109\u2116"), {1.13, 1.22}},  // ℃ ℉ №
    {QStringLiteral("#+<=>^~\u00B1\u00D7"), kCapital},
    {QStringLiteral("ЖШЩЮМЫЉЊ"), {1.20, 1.33}},
    {QStringLiteral("жшщюфмыљњ"), kCyrillicWideSmall},
};

Widths widths_of(QChar c, bool italic)
{
    // An accented letter is as wide as its letter, but for the carons set
    // beside ď, ľ, ť and Ľ.
    while (c.decompositionTag() == QChar::Canonical && !QStringLiteral("\u010F\u013E\u0165\u013D").contains(c)) {
        c = c.decomposition().at(0);
    }
    const ushort u = c.unicode();
    if (u >= 0x2E80) {
        return kFullWidth;
    }
    if (italic && u == 0x0442) {
        return kCyrillicWideSmall;  // italic т is drawn like an m
    }
    for (const auto& [chars, widths] : kWidthSets) {
        if (chars.contains(c)) {
            return widths;
        }
    }
    if (u >= 'a' && u <= 'z') {
        return kLatinSmall;
    }
    if (u >= 0x0430 && u <= 0x045F) {
        return kCyrillicSmall;
    }
    if ((u >= 'A' && u <= 'Z') || (u >= 0x0400 && u <= 0x042F)) {
        return kCapital;
    }
    return kOther;
}

}  // namespace

double em_width(QChar c, bool bold, bool italic)
{
    const Widths widths = widths_of(c, italic);
    return bold ? widths.bold : widths.regular;
}

}  // namespace office::detail
