/*
 * Reads one Qt Linguist .ts file per language and collects, for each language, its trimmed text
 * pieces, its whole translations without placeholders, the pieces of its plural forms, its
 * lowercased Latin words and its ideographs. foreign() checks a shown text against these sets in a
 * fixed order: script characters, then unknown words, then a count joined to a lone text, then a
 * whole text of another language. Until load() has run the sets are empty, so every Latin word
 * counts as foreign. Texts passed to allow() apply to every language.
 */
#include "language_texts.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace roadtest {

namespace {

// Indexed in Language enum order, so kFiles[l] and name(l) describe the same language; load()
// builds e.g. "PyravueRU.ts" for kRussian.
const char* const kFiles[LanguageTexts::kCount] = {"CN", "EN", "HK", "RU", "HU"};

bool is_ideograph(QChar c)
{
    const ushort u = c.unicode();
    // Both ranges are inclusive and checked on single UTF-16 units.
    return (u >= 0x3400 && u <= 0x9fff) || (u >= 0xf900 && u <= 0xfaff);
}

bool is_cyrillic(QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04ff; }

// Words in Latin letters (accented ones included), units such as the "s" of
// "10s" among them; names such as "L1" or "v1.0" and shapes such as
// "R:20,20;80,60", whose letters a digit follows, are not words.
QStringList latin_words(const QString& text)
{
    // The lookbehind stops a match from starting inside a word, and the lookahead drops a run
    // followed by a letter, a digit or ":digit". For "10s" the "s" matches because only letters
    // are excluded before it; in "L1" and "R:20" the letters are dropped.
    static const QRegularExpression word(QStringLiteral(
        "(?<![A-Za-z\\x{00C0}-\\x{00D6}\\x{00D8}-\\x{00F6}\\x{00F8}-\\x{024F}])"
        "[A-Za-z\\x{00C0}-\\x{00D6}\\x{00D8}-\\x{00F6}\\x{00F8}-\\x{024F}]+"
        "(?![A-Za-z0-9\\x{00C0}-\\x{00D6}\\x{00D8}-\\x{00F6}\\x{00F8}-\\x{024F}]|:\\d)"));
    QStringList words;
    QRegularExpressionMatchIterator it = word.globalMatch(text);
    while (it.hasNext()) {
        // Lowercased, so "Video" and "video" count as one word in the word sets.
        words << it.next().captured(0).toLower();
    }
    return words;
}

void note(const QString& text, QSet<QString>& words, QSet<QChar>& ideographs)
{
    const QStringList found = latin_words(text);
    for (const QString& w : found) {
        words.insert(w);
    }
    for (QChar c : text) {
        if (is_ideograph(c)) {
            ideographs.insert(c);
        }
    }
}

// What stands alike in every language, by its kind: paths, file names (the
// user's) and file types (".irv"), network addresses, and units after a
// number ("110kV", "25 mm", "2 Hz").
QString without_symbols(QString text)
{
    static const QRegularExpression path(QStringLiteral("\\S*/\\S*"));
    static const QRegularExpression file(QStringLiteral("(?:[\\w-]+|(?<![\\w.]))\\.[A-Za-z0-9]{2,5}\\b"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression address(QStringLiteral("\\b\\d{1,3}(\\.\\d{1,3}){3}(:\\d+)?\\b"));
    static const QRegularExpression unit(
        QStringLiteral("(?<=\\d)\\s?(kV|V|A|mm|cm|m|km|Hz|fps|ms|s|min|h|KB|MB|GB|TB|B|px|K)\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    return text.remove(path).remove(address).remove(file).remove(unit);
}

}  // namespace

QString LanguageTexts::name(int language)
{
    static const char* const names[kCount] = {"chinese", "english", "traditional", "russian", "hungarian"};
    // Out of range gives an empty string.
    return language >= 0 && language < kCount ? QString::fromLatin1(names[language]) : QString();
}

// Stops at the first unreadable file or XML error; languages read before that keep their sets. A
// second call adds to the sets without clearing them.
bool LanguageTexts::load(const QString& folder)
{
    for (int l = 0; l < kCount; ++l) {
        const QString path = folder + QStringLiteral("/Pyravue%1.ts").arg(QLatin1String(kFiles[l]));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("LanguageTexts: cannot read %s", qPrintable(path));
            return false;
        }
        QXmlStreamReader xml(&file);
        // Holds the latest <source>, which precedes its <translation> in each message.
        QString source;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) {
                continue;
            }
            if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const bool vanished = xml.attributes().value(QLatin1String("type")) == QLatin1String("vanished") ||
                                      xml.attributes().value(QLatin1String("type")) == QLatin1String("obsolete");
                // A text with a count has one form per plural of the language.
                QString shown;
                QStringList forms;
                // Reads up to the translation's end element. readElementText leaves the reader on
                // the numerusform's end, so the loop goes on to the next form; vanished entries
                // are read through too, so the outer loop resumes after them.
                while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == QLatin1String("translation"))) {
                    xml.readNext();
                    if (xml.isCharacters()) {
                        shown += xml.text();
                    } else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                        forms << xml.readElementText();
                    }
                }
                if (vanished) {
                    continue;
                }
                Language_& lang = m_languages[l];
                // Decided before the fallback below makes forms non-empty.
                const bool counted = !forms.isEmpty();
                if (forms.isEmpty()) {
                    // An empty translation shows the source.
                    forms << (shown.isEmpty() ? source : shown);
                    // Only non-plural, placeholder-free translations count as alone: "Videos", but
                    // not "%n Videos".
                    if (!forms[0].contains(QLatin1Char('%'))) {
                        lang.alone.insert(forms[0].trimmed());
                    }
                }
                for (const QString& form : qAsConst(forms)) {
                    // Texts made of pieces (%1, %n, line breaks) are known by their pieces.
                    const QStringList pieces = form.split(QRegularExpression(QStringLiteral("%\\d|%n|\\n")));
                    for (const QString& piece : pieces) {
                        if (!piece.trimmed().isEmpty()) {
                            lang.texts.insert(piece.trimmed());
                            if (counted) {
                                lang.counted.insert(piece.trimmed());
                            }
                        }
                    }
                    note(form, lang.words, lang.ideographs);
                }
            }
        }
        if (xml.hasError()) {
            qWarning("LanguageTexts: %s: %s", qPrintable(path), qPrintable(xml.errorString()));
            return false;
        }
    }
    return true;
}

void LanguageTexts::allow(const QString& text)
{
    // The exact trimmed text passes whole; its words and ideographs also become acceptable inside
    // any other text of any language.
    m_allowed.insert(text.trimmed());
    note(text, m_allowed_words, m_allowed_ideographs);
}

QString LanguageTexts::foreign(const QString& text, int language) const
{
    const QString t = text.trimmed();
    if (t.isEmpty() || m_allowed.contains(t) || language < 0 || language >= kCount) {
        return QString();
    }
    const Language_& own = m_languages[language];
    // Both Chinese scripts accept ideographs, but only those their own translations use.
    const bool chinese = language == kChinese || language == kTraditional;
    for (QChar c : t) {
        if (is_ideograph(c) && !m_allowed_ideographs.contains(c)) {
            if (!chinese) {
                return QStringLiteral("Chinese characters");
            }
            if (!own.ideographs.contains(c)) {
                return QStringLiteral("the character %1 of the other Chinese script").arg(c);
            }
        }
        // Checked in the same loop, so the first offending character in text order decides the
        // reason.
        if (is_cyrillic(c) && language != kRussian) {
            return QStringLiteral("Cyrillic letters");
        }
    }
    // Symbols are removed first, so "110kV" or "/home/x" yields no word.
    const QStringList words = latin_words(without_symbols(t));
    for (const QString& w : words) {
        if (!own.words.contains(w) && !m_allowed_words.contains(w)) {
            return QStringLiteral("the word \"%1\", which %2 texts never use").arg(w, name(language));
        }
    }
    // A count joined to a text translated alone ("4 Képek", "1 Videos"), not
    // to a plural form of the language; a number that names ("line 2
    // absolute time") goes on with further words.
    static const QRegularExpression count(QStringLiteral("(?:^|\\s)\\d+ "));
    static const QRegularExpression ends(QStringLiteral("^\\s*(\\d|[^\\w\\s]|$)"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QRegularExpressionMatchIterator counts = count.globalMatch(t);
    while (counts.hasNext()) {
        const QStringRef after = t.midRef(counts.next().capturedEnd());
        for (const QString& alone : own.alone) {
            if (alone.size() >= 2 && alone[0].isLetter() && after.startsWith(alone) &&
                ends.match(after.mid(alone.size()).toString()).hasMatch() && !own.counted.contains(alone)) {
                return QStringLiteral("a count joined to \"%1\", a text translated alone").arg(alone);
            }
        }
    }
    // A text that the shown language also contains passes even when another language has it too;
    // otherwise the first other language in enum order is named.
    if (!own.texts.contains(t)) {
        for (int l = 0; l < kCount; ++l) {
            if (l != language && m_languages[l].texts.contains(t)) {
                return QStringLiteral("a %1 text").arg(name(l));
            }
        }
    }
    return QString();
}

bool LanguageTexts::ours(const QString& text, int language) const
{
    if (language < 0 || language >= kCount) {
        return false;
    }
    const QString t = text.trimmed();
    const QSet<QString>& texts = m_languages[language].texts;
    if (texts.contains(t)) {
        return true;
    }
    // A text of ours with a number after it ("Picture 1").
    for (const QString& own : texts) {
        // A prefix with at most four more characters: "Picture" (7) matches "Picture 12" (10). Own
        // texts under two characters are skipped so that a single letter does not match
        // everything.
        if (own.size() >= 2 && t.size() <= own.size() + 4 && t.startsWith(own)) {
            return true;
        }
    }
    return false;
}

}  // namespace roadtest
