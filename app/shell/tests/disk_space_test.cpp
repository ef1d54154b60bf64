// Free space as the user's writers read it: a real volume answers its
// figure; a volume that holds no data (/proc, /sys) and a path with no
// existing parent answer unknown, never "no room".
#include "shell/disk_space.h"

#include <QtTest>

class DiskSpaceTest : public QObject {
    Q_OBJECT

private slots:
    void free_space_known_or_unknown_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("known");
        QTest::newRow("a temporary folder") << QDir::tempPath() << true;
        QTest::newRow("a folder not made yet") << QDir::tempPath() + "/not/made/yet" << true;
        QTest::newRow("process table") << "/proc/sys" << false;
        QTest::newRow("kernel objects") << "/sys/kernel" << false;
        QTest::newRow("empty") << QString() << false;
    }
    void free_space_known_or_unknown()
    {
        QFETCH(QString, path);
        QFETCH(bool, known);
        if (!path.isEmpty() && !QFileInfo::exists(path) && !known) QSKIP("no such volume here");
        const qint64 free = free_bytes_for(path);
        if (known) {
            QVERIFY2(free >= 0, qPrintable(path));
        } else {
            QCOMPARE(free, qint64(-1));
            // Unknown is refused as unknown, not as short of room.
            QVERIFY(!fits_on_disk(path, 1));
        }
    }
};

QTEST_MAIN(DiskSpaceTest)
#include "disk_space_test.moc"
