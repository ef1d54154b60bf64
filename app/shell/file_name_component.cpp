/*
 * Makes outside text into one file name component: it walks the code points, turns leading dots
 * and refused characters into "_", and stops before the UTF-8 byte budget would be passed.
 */
#include "shell/file_name_component.h"

#include "shell/shown_text.h"

#include <QVector>

namespace file_name_component {

namespace {

constexpr QChar kReplacement = QLatin1Char('_');

bool is_refused(uint code)
{
    return shown_text::is_hidden(code) ||
           (code < 0x80 && QByteArrayLiteral("/\\<>:\"|?*").contains(static_cast<char>(code)));
}

// UTF-8 length by code point range: below 0x80 one byte, below 0x800 two, below 0x10000 three,
// else four.
int utf8_bytes(uint code) { return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4; }

}  // namespace

QString from_outside(const QString& text)
{
    const QVector<uint> codes = text.trimmed().toUcs4();
    QString component;
    int bytes = 0;
    bool leading = true;
    for (uint code : codes) {
        // leading stays true only while every code point so far is a dot: ".." becomes "__", ".a"
        // becomes "_a".
        leading = leading && code == '.';
        if (leading || is_refused(code)) {
            code = kReplacement.unicode();
        }
        bytes += utf8_bytes(code);
        // The code point that would pass the budget is dropped with all after it: a 3-byte CJK
        // character after 63 bytes ends the name at 63.
        if (bytes > kMaxBytes) {
            break;
        }
        component.append(QString::fromUcs4(&code, 1));
    }
    return component.isEmpty() ? QString(kReplacement) : component;
}

}  // namespace file_name_component
