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
    void volumes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("same_as");  // empty: unknown
        QTest::newRow("a folder not made yet") << QDir::tempPath() + "/not/made/yet" << QDir::tempPath();
        QTest::newRow("a relative path") << QString("not-made-here") << QDir::currentPath();
        QTest::newRow("empty") << QString() << QString();
    }
    // The volume of a path is its file system's: the same for every folder
    // on it, made or not.
    void volumes()
    {
        QFETCH(QString, path);
        QFETCH(QString, same_as);
        QCOMPARE(volume_of(path), volume_of(same_as));
        QCOMPARE(volume_of(path).isEmpty(), same_as.isEmpty());
        // Another file system is another volume.
        if (!same_as.isEmpty() && QFileInfo::exists("/proc/self")) QVERIFY(volume_of(path) != volume_of("/proc/self"));
    }
};

QTEST_MAIN(DiskSpaceTest)
#include "disk_space_test.moc"
