// A file list's size: whole bytes below 1 KB, else two decimals in the
// largest unit, where a size that rounds up to 1024 reads as the next unit.
#include "shell/data_size_text.h"

#include <QLocale>
#include <QtTest>

// Checks data_size_text::of_file against a table of byte counts and the text each must read as,
// with one data row per case and one comparison slot. Rows cover negative and zero input, the 1 KB
// boundary, rounding across a unit's edge, the byte just below each unit and sizes past the
// largest unit.
class DataSizeTextTest : public QObject {
    Q_OBJECT

private slots:
    // Fixes the default locale before any row runs, so the expected decimal points don't depend on
    // the machine's language.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void of_file_data();
    void of_file();
};

void DataSizeTextTest::of_file_data()
{
    constexpr qint64 kKb = 1024;
    constexpr qint64 kMb = kKb * kKb;
    constexpr qint64 kGb = kMb * kKb;
    constexpr qint64 kTb = kGb * kKb;
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("negative") << qint64(-5) << "0 B";
    QTest::newRow("nothing") << qint64(0) << "0 B";
    QTest::newRow("below a KB") << kKb - 1 << "1023 B";
    QTest::newRow("one KB") << kKb << "1.00 KB";
    QTest::newRow("rounds down below 1024 KB") << qint64(1048570) << "1023.99 KB";
    // 1048571 / 1024 = 1023.9951, which rounds to 1024.00 at two decimals and so reads as 1.00 MB;
    // 1048570 gives 1023.9941, which stays 1023.99 KB.
    QTest::newRow("rounds up to 1024 KB") << qint64(1048571) << "1.00 MB";
    QTest::newRow("a byte below a MB") << kMb - 1 << "1.00 MB";
    QTest::newRow("a byte below a GB") << kGb - 1 << "1.00 GB";
    QTest::newRow("a byte below a TB") << kTb - 1 << "1.00 TB";
    // TB is the largest unit, so 1024 TB stays in TB.
    QTest::newRow("beyond TB stays TB") << kTb * kKb << "1024.00 TB";
    QTest::newRow("half") << kMb + kMb / 2 << "1.50 MB";
}

void DataSizeTextTest::of_file()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, shown);
    QCOMPARE(data_size_text::of_file(bytes), shown);
}

QTEST_GUILESS_MAIN(DataSizeTextTest)
#include "data_size_text_test.moc"
