// The language judge on the program's own catalogues: a count takes the
// plural form of its language, never a text translated alone beside it.
#include "language_texts.h"

#include <QtTest>

using roadtest::LanguageTexts;

class LanguageTextsTest : public QObject {
    Q_OBJECT

private slots:
    void a_count_joined_to_a_text_translated_alone_is_foreign();
};

void LanguageTextsTest::a_count_joined_to_a_text_translated_alone_is_foreign()
{
    LanguageTexts texts;
    QVERIFY(texts.load(QStringLiteral(PYRAVUE_TRANSLATIONS_DIR)));
    const struct {
        int language;
        const char* text;
        bool joined;
    } cases[] = {
        // The start page's count as it was, a word translated alone.
        {LanguageTexts::kRussian, "4 Снимки", true},
        {LanguageTexts::kHungarian, "4 Képek 1 Videók", true},
        {LanguageTexts::kEnglish, "1 Pictures", true},
        // Its plural forms.
        {LanguageTexts::kRussian, "1 снимок 1 видео", false},
        {LanguageTexts::kRussian, "4 снимка", false},
        {LanguageTexts::kHungarian, "4 kép 1 videó", false},
        {LanguageTexts::kEnglish, "1 picture 2 videos", false},
        // A number after a word, in a size or a time, or one word with it.
        {LanguageTexts::kEnglish, "Video 1", false},
        {LanguageTexts::kRussian, "Разрешение: 160 x 120", false},
        {LanguageTexts::kEnglish, "Start: 2026-03-15 09:30:00 - End", false},
        {LanguageTexts::kEnglish, "2 Picturesque", false},
        {LanguageTexts::kEnglish, "X: line 1 relative time (s), line 2 absolute time", false},
    };
    for (const auto& c : cases) {
        const QString why = texts.foreign(QString::fromUtf8(c.text), c.language);
        QVERIFY2(why.contains(QLatin1String("count")) == c.joined, qPrintable(QString::fromUtf8(c.text) + ": " + why));
    }
}

QTEST_MAIN(LanguageTextsTest)
#include "language_texts_test.moc"
