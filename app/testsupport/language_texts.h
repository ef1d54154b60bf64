// The program's texts in its five languages, read from the translation
// sources, to tell whether a text shown belongs to the language shown: no
// Chinese characters outside Chinese, no Cyrillic outside Russian, no word
// in Latin letters that the language's own texts never use, no character of
// the other Chinese script, no count joined to a text translated alone, and
// no text of another language that the shown language translates otherwise.
// Data the user brought (file and rule names) is allowed by hand.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace roadtest {

class LanguageTexts {
public:
    // The languages in the program's order (DataConfig::n_language_type).
    enum Language { kChinese = 0, kEnglish = 1, kTraditional = 2, kRussian = 3, kHungarian = 4, kCount = 5 };
    static QString name(int language);

    // Reads Pyravue<CN|EN|HK|RU|HU>.ts of the folder; false (with a warning)
    // when one cannot be read.
    bool load(const QString& folder);

    // A text shown in every language as it stands (a name, a unit, data).
    void allow(const QString& text);

    // Why the text is not in the language, or an empty text.
    QString foreign(const QString& text, int language) const;
    // Whether the text is one of the program's own in the language, alone or
    // with a number after it.
    bool ours(const QString& text, int language) const;

private:
    struct Language_ {
        QSet<QString> texts;
        // Whole translations without a placeholder, and the pieces of the
        // plural forms of counts.
        QSet<QString> alone;
        QSet<QString> counted;
        QSet<QString> words;
        QSet<QChar> ideographs;
    };
    Language_ m_languages[kCount];
    QSet<QString> m_allowed;
    QSet<QString> m_allowed_words;
    QSet<QChar> m_allowed_ideographs;
};

}  // namespace roadtest
