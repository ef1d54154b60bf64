// One running copy per settings folder: a later start hands over to the copy
// that holds the folder, a lock whose process is gone is taken over, and a
// holder that never answers fails the later start instead of letting two
// copies write one folder.
#include "message_guard.h"
#include "shell/single_copy.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <future>

class SingleCopyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }
    void later_starts_by_what_holds_the_folder();
    void folders_have_names_of_their_own();
    void hands_over_with_a_deep_temporary_folder();

private:
    roadtest::MessageGuard m_guard;
};

namespace {

// What holds the folder while a later start claims it.
enum class Holder { Nothing, RunningCopy, DeadCopy, SilentHolder, EmptyLock, GarbageLock, LockDirectory };

// Leaves the lock file of a process that has ended: Qt's own lines with the
// process id of none.
bool leave_dead_lock(const QString& path)
{
    QByteArray bytes;
    {
        QLockFile held(path);
        if (!held.tryLock(0)) return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return false;
        bytes = file.readAll();
    }
    const int end = bytes.indexOf('\n');
    // Process ids stop far below this.
    bytes = QByteArray::number(0x3ffffff0) + bytes.mid(end);
    QFile file(path);
    return end > 0 && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

void SingleCopyTest::later_starts_by_what_holds_the_folder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path() + "/settings";
    const QString lock = folder + "/pyravue.lock";
    const struct {
        const char* name;
        Holder holder;
        SingleCopy::Start start;
    } rows[] = {
        {"a free folder", Holder::Nothing, SingleCopy::Start::First},
        {"a running copy", Holder::RunningCopy, SingleCopy::Start::HandedOver},
        {"a copy that died", Holder::DeadCopy, SingleCopy::Start::First},
        {"a holder that never answers", Holder::SilentHolder, SingleCopy::Start::Failed},
        // Left by a copy killed while it wrote the lock, or by hand: no owner
        // is named in it and none answers.
        {"an empty lock file", Holder::EmptyLock, SingleCopy::Start::First},
        {"a lock file of other text", Holder::GarbageLock, SingleCopy::Start::First},
        // Cannot be taken over: the copy runs unlocked, as in a folder it
        // cannot write.
        {"a folder in place of the lock", Holder::LockDirectory, SingleCopy::Start::First},
    };
    for (const auto& row : rows) {
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QDir().mkpath(folder));
        SingleCopy running(folder);
        QLockFile silent(lock);
        if (row.holder == Holder::RunningCopy) QCOMPARE(running.claim(0), SingleCopy::Start::First);
        if (row.holder == Holder::DeadCopy) QVERIFY(leave_dead_lock(lock));
        if (row.holder == Holder::SilentHolder) {
            QVERIFY(silent.tryLock(0));
            m_guard.expect(QRegularExpression("does not answer"));
        }
        if (row.holder == Holder::EmptyLock || row.holder == Holder::GarbageLock) {
            QFile file(lock);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (row.holder == Holder::GarbageLock) file.write("not a lock\n");
        }
        if (row.holder == Holder::EmptyLock || row.holder == Holder::GarbageLock) {
            m_guard.expect(QRegularExpression("names no owner"));
        }
        if (row.holder == Holder::LockDirectory) {
            QVERIFY(QDir().mkpath(lock));
            m_guard.expect(QRegularExpression("names no owner"));
            m_guard.expect(QRegularExpression("cannot lock the settings folder"));
        }
        QSignalSpy forwarded(&running, &SingleCopy::sig_come_forward);
        SingleCopy later(folder);
        if (row.holder != Holder::RunningCopy) {
            QElapsedTimer took;
            took.start();
            QVERIFY2(later.claim(row.holder == Holder::SilentHolder ? 500 : 5000) == row.start, row.name);
            QCOMPARE(forwarded.size(), 0);
            // Only a holder that is alive is waited for.
            if (row.holder != Holder::SilentHolder) QVERIFY2(took.elapsed() < 4000, row.name);
            if (row.holder == Holder::EmptyLock || row.holder == Holder::GarbageLock) {
                // Taken over: the lock now names this process.
                qint64 pid = 0;
                QString host, app;
                QLockFile reread(lock);
                QVERIFY2(reread.getLockInfo(&pid, &host, &app) && pid == QCoreApplication::applicationPid(), row.name);
            }
            continue;
        }
        // The later start blocks as a start does; the running copy answers
        // on this thread's event loop meanwhile.
        std::future<SingleCopy::Start> started = std::async(std::launch::async, [&later] { return later.claim(60000); });
        QVERIFY(QTest::qWaitFor([&] { return started.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                60000));
        QVERIFY2(started.get() == row.start, row.name);
        QTRY_COMPARE(forwarded.size(), 1);
    }
}

void SingleCopyTest::folders_have_names_of_their_own()
{
    QCOMPARE(SingleCopy::server_name("/home/a/.config/x"), SingleCopy::server_name("/home/a/.config/x/"));
    QVERIFY(SingleCopy::server_name("/home/a/.config/x") != SingleCopy::server_name("/home/b/.config/x"));
    // Short enough for a socket path in any temporary folder.
    QVERIFY(SingleCopy::server_name(QString(400, 'x')).size() < 40);
}

// A socket path holds about a hundred bytes: a temporary folder deeper than
// that must not cost the hand-over.
void SingleCopyTest::hands_over_with_a_deep_temporary_folder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString deep = dir.path() + "/" + QString(60, 't') + "/" + QString(60, 'u');
    QVERIFY(QDir().mkpath(deep));
    const QByteArray kept = qgetenv("TMPDIR");
    qputenv("TMPDIR", deep.toUtf8());
    const QString folder = dir.path() + "/settings";
    SingleCopy running(folder);
    const SingleCopy::Start first = running.claim(0);
    QSignalSpy forwarded(&running, &SingleCopy::sig_come_forward);
    SingleCopy later(folder);
    std::future<SingleCopy::Start> started = std::async(std::launch::async, [&later] { return later.claim(3000); });
    QVERIFY(QTest::qWaitFor([&] { return started.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                            60000));
    qputenv("TMPDIR", kept);
    QCOMPARE(first, SingleCopy::Start::First);
    QCOMPARE(started.get(), SingleCopy::Start::HandedOver);
    QTRY_COMPARE(forwarded.size(), 1);
}

QTEST_MAIN(SingleCopyTest)
#include "single_copy_test.moc"
