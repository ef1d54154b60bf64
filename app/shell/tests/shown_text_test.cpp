// What a camera sends shown as sent: the characters that reorder, break or
// hide text are written visibly, everything else stays.
#include "shell/file_name_component.h"
#include "shell/shown_text.h"

#include <QtTest>

// Table-driven test: each row pairs text as a camera might send it with the text expected on
// screen, and the same rows also check the file-name conversion.
class ShownTextTest : public QObject {
    Q_OBJECT

private slots:
    void shown_text_table_data();
    void shown_text_table();
};

void ShownTextTest::shown_text_table_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("shown");
    // Rows cover text that must stay as it is (plain ASCII, CJK with an ideographic space, emoji)
    // and characters that must be written as escapes: a bidi override, control characters, NUL, a
    // line separator, a tag above U+FFFF and a lone surrogate.
    QTest::newRow("plain") << QStringLiteral("SN-0042 v1.1") << QStringLiteral("SN-0042 v1.1");
    QTest::newRow("cjk and ideographic space") << QString::fromUtf8("相机\u3000一号") << QString::fromUtf8("相机\u3000一号");
    QTest::newRow("right-to-left override") << QString::fromUtf8("rec\u202Evri.exe")
                                            << QStringLiteral("rec\\u202Evri.exe");
    QTest::newRow("newline and tab") << QStringLiteral("A\nB\tC") << QStringLiteral("A\\u000AB\\u0009C");
    // The explicit length 5 keeps the NUL; with no length, fromUtf8 would stop reading at it.
    QTest::newRow("nul") << QString::fromUtf8("AB\0CD", 5) << QStringLiteral("AB\\u0000CD");
    QTest::newRow("line separator") << QString::fromUtf8("A\u2028B") << QStringLiteral("A\\u2028B");
    QTest::newRow("tag beyond the first plane") << QString::fromUcs4(U"x\U000E0041y")
                                                << QStringLiteral("x\\U000E0041y");
    QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"))
                                    << QStringLiteral("a\\uD800b");
    QTest::newRow("emoji kept") << QString::fromUcs4(U"\U0001F525") << QString::fromUcs4(U"\U0001F525");
}

void ShownTextTest::shown_text_table()
{
    QFETCH(QString, sent);
    QFETCH(QString, shown);
    QCOMPARE(shown_text::from_outside(sent), shown);
    // A file name made of the same text hides nothing either.
    const QString name = file_name_component::from_outside(sent);
    // toUcs4 yields whole code points, so characters beyond the first plane are checked as one
    // value; a failure reports the code in hex.
    for (uint code : name.toUcs4()) {
        QVERIFY2(!shown_text::is_hidden(code), qPrintable(QString::number(code, 16)));
    }
}

QTEST_GUILESS_MAIN(ShownTextTest)
#include "shown_text_test.moc"
