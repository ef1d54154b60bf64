// A whole-number field accepts only what its reader applies: no group
// separator of any language, no decimal mark, no exponent.
#include "shell/qml_registration.h"
#include "shell/whole_number_validator.h"

#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QtTest>

// Checks the whole-number validator in five locales against one table of inputs, then scans the
// program's QML resources for the stock integer and double validators. The data function builds a
// row for each locale and input. The test function makes that row's locale the default before it
// builds a validator with range 1..1000000, so each row sees the locale a running program would.
// cleanupTestCase puts the C locale back afterwards.
class WholeNumberValidatorTest : public QObject {
    Q_OBJECT

private slots:
    // Puts back the C locale, because each row of the data-driven test changes the process-wide
    // default.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void takes_plain_digits_in_every_language_data();
    void takes_plain_digits_in_every_language();
    void program_fields_read_no_language_grouping();
};

void WholeNumberValidatorTest::takes_plain_digits_in_every_language_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    const int ok = QValidator::Acceptable;
    const int partial = QValidator::Intermediate;
    const int refused = QValidator::Invalid;
    // Expected states for the range 1..1000000: "0" and "1000001" are out of range yet expected as
    // Intermediate, while separators, decimal marks, exponents and "-0" are expected as Invalid.
    const std::pair<const char*, int> rows[] = {
        {"1000", ok},     {"+5", ok},      {"1,000", refused}, {"1 000", refused}, {"1\u00a0000", refused},
        {"12,5", refused}, {"12.5", refused}, {"1e3", refused},  {"-0", refused},    {"", partial},
        {"0", partial},   {"1000001", partial},
    };
    const char* locales[] = {"en_US", "ru_RU", "hu_HU", "zh_CN", "zh_HK"};
    for (const char* locale : locales) {
        for (const auto& row : rows) {
            // The tag starts with the locale name and a space; the test function reads the locale
            // back from there.
            QTest::addRow("%s %s", locale, row.first) << QString::fromUtf8(row.first) << row.second;
        }
    }
}

void WholeNumberValidatorTest::takes_plain_digits_in_every_language()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    // The language's locale is the default while the program runs in it.
    QLocale::setDefault(QLocale(QString::fromLatin1(QTest::currentDataTag()).section(' ', 0, 0)));
    WholeNumberValidator validator;
    validator.setRange(1, 1000000);
    int position = 0;
    QCOMPARE(int(validator.validate(text, position)), state);
}

// Every whole-number field of the program uses the validator above.
void WholeNumberValidatorTest::program_fields_read_no_language_grouping()
{
    init_app_resources();
    int files = 0;
    for (QDirIterator it(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray qml = file.readAll();
        // A plain substring match on the raw bytes: any file that declares either stock validator
        // fails, and the message names its path.
        QVERIFY2(!qml.contains("IntValidator {") && !qml.contains("DoubleValidator {"), qPrintable(file.fileName()));
        ++files;
    }
    // Fails on a resource tree that is empty or not registered, where the loop above would
    // otherwise pass without checking anything.
    QVERIFY(files > 50);
}

QTEST_GUILESS_MAIN(WholeNumberValidatorTest)
#include "whole_number_validator_test.moc"
