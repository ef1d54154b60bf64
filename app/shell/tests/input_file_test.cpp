// Files from outside read up to a cap: what the reader gets, and the memory
// it takes, follow the file, whatever the cap.
#include "shell/input_file.h"

#include <QTemporaryDir>
#include <QtTest>

class InputFileTest : public QObject {
    Q_OBJECT

private slots:
    void capped_read_data();
    void capped_read();
};

void InputFileTest::capped_read_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<int>("expected");
    const qint64 large = 16 << 20;
    QTest::newRow("empty") << 0 << qint64(16) << 0;
    QTest::newRow("under the cap") << 10 << qint64(16) << 10;
    QTest::newRow("at the cap") << 16 << qint64(16) << 16;
    QTest::newRow("one past the cap") << 17 << qint64(16) << 17;
    QTest::newRow("far past the cap") << 200000 << qint64(16) << 17;
    QTest::newRow("past a cap of several chunks") << 200000 << qint64(150000) << 150001;
    QTest::newRow("small file, large cap") << 10 << large << 10;
    QTest::newRow("file of several chunks, large cap") << 200000 << large << 200000;
}

void InputFileTest::capped_read()
{
    QFETCH(int, size);
    QFETCH(qint64, cap);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input"));
    QByteArray content(size, '\0');
    for (int i = 0; i < size; ++i) {
        content[i] = char(i * 7 + i / 251);
    }
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(content) == size);
    out.close();

    QFile file;
    QVERIFY(open_input_file(file, path));
    const QByteArray bytes = read_at_most(file, cap);
    QCOMPARE(bytes.size(), expected);
    QVERIFY(bytes == content.left(expected));
    // Nothing near a large cap is set aside for a small file.
    QVERIFY2(bytes.capacity() <= expected + 65536, qPrintable(QString::number(bytes.capacity())));
}

QTEST_GUILESS_MAIN(InputFileTest)
#include "input_file_test.moc"
