// Paths from QML: a dialog's file: URL, in whichever encoding, becomes the
// path it names with every character; a path stays exactly as it was.
#include "shell/qml_path.h"

#include <QtTest>

class QmlPathTest : public QObject {
    Q_OBJECT

private slots:
    void every_character_kept_data();
    void every_character_kept();
};

void QmlPathTest::every_character_kept_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");
    const QString odd = QStringLiteral("/tmp/录像 #2/a%25b?c.png");
    QTest::newRow("url as QML shows it") << QUrl::fromLocalFile(odd).toString() << odd;
    QTest::newRow("url fully encoded") << QUrl::fromLocalFile(odd).toString(QUrl::FullyEncoded) << odd;
    QTest::newRow("folder url") << QStringLiteral("file:///tmp/a%20b/") << QStringLiteral("/tmp/a b/");
    QTest::newRow("path with url escapes") << odd << odd;
    QTest::newRow("relative path") << QStringLiteral("pictures/a b.jpg") << QStringLiteral("pictures/a b.jpg");
    QTest::newRow("empty") << QString() << QString();
}

void QmlPathTest::every_character_kept()
{
    QFETCH(QString, text);
    QFETCH(QString, path);
    QCOMPARE(local_path_from_qml(text), path);
}

QTEST_GUILESS_MAIN(QmlPathTest)
#include "qml_path_test.moc"
