// One running copy per settings folder: a later start hands over to the copy
// that holds the folder, a lock whose process is gone is taken over, and a
// holder that never answers fails the later start instead of letting two
// copies write one folder. The hand-over socket lies in a folder only this
// user reaches, and a folder that cannot be locked is locked beside it.
#include "message_guard.h"
#include "shell/single_copy.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <future>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

class SingleCopyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }
    void later_starts_by_what_holds_the_folder();
    void folders_have_names_of_their_own();
    void hands_over_with_a_deep_temporary_folder();
    void hands_over_only_through_a_folder_of_this_users_own();
    void a_folder_that_cannot_be_locked_is_locked_beside_the_socket();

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

// Sets an environment variable (unsets it for a null value) for its life.
class EnvSet {
public:
    EnvSet(const char* name, const QByteArray& value) : m_name(name), m_kept(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    ~EnvSet()
    {
        if (m_had) {
            qputenv(m_name, m_kept);
        } else {
            qunsetenv(m_name);
        }
    }
    EnvSet(const EnvSet&) = delete;
    EnvSet& operator=(const EnvSet&) = delete;

private:
    const char* m_name;
    QByteArray m_kept;
    bool m_had;
};

// A later start claims the folder a running copy holds; answers how it started.
SingleCopy::Start later_start(const QString& folder, int wait_ms)
{
    SingleCopy later(folder);
    std::future<SingleCopy::Start> started = std::async(std::launch::async, [&later, wait_ms] { return later.claim(wait_ms); });
    if (!QTest::qWaitFor([&] { return started.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                         120000)) {
        return SingleCopy::Start::Failed;
    }
    return started.get();
}

mode_t mode_of(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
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
    // A socket path whatever the folder's length.
    const QString name = SingleCopy::server_name(QString(400, 'x'));
    QVERIFY(!name.isEmpty());
    QVERIFY(size_t(QFile::encodeName(name).size()) < sizeof(sockaddr_un::sun_path));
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

// Another local user could make the socket's name, or its folder, before this
// user's first start, and take the hand-overs or stop them: the socket goes
// into the runtime folder when it is this user's alone, else into a folder
// of this user's own made 0700 in the temporary folder. A folder there that
// others may enter, that is a link, or that another user owns is refused:
// no socket, and a later start fails rather than hand over through it.
void SingleCopyTest::hands_over_only_through_a_folder_of_this_users_own()
{
    enum class Made { Nothing, Open, Link, Foreign };
    const struct {
        const char* name;
        int runtime_mode;  // the runtime folder's mode, 0 for none set
        Made own;          // what lies where this user's own folder goes
        bool handed_over;
    } rows[] = {
        {"a runtime folder of this user's", 0700, Made::Nothing, true},
        {"no runtime folder", 0, Made::Nothing, true},
        {"a runtime folder others may enter", 0755, Made::Nothing, true},
        {"an own folder others may enter", 0, Made::Open, false},
        {"an own folder that is a link", 0, Made::Link, false},
        {"an own folder of another user", 0, Made::Foreign, false},
    };
    for (const auto& row : rows) {
        if (row.own == Made::Foreign && ::geteuid() != 0) {
            qInfo("%s: only root can give a folder to another user", row.name);
            continue;
        }
        // Short enough for a socket address, as the usual folders are.
        QTemporaryDir dir(QStringLiteral("/tmp/pyravue-test-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString temp = dir.path() + "/tmp";
        const QString runtime = dir.path() + "/run";
        const QString own = temp + "/pyravue-" + QString::number(::geteuid());
        QVERIFY(QDir().mkpath(temp) && QDir().mkpath(runtime) && QDir().mkpath(dir.path() + "/mine"));
        QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), mode_t(row.runtime_mode)), 0);
        if (row.own == Made::Open || row.own == Made::Foreign) {
            QVERIFY(QDir().mkpath(own));
            QCOMPARE(::chmod(QFile::encodeName(own).constData(), row.own == Made::Open ? 0777 : 0700), 0);
        }
        if (row.own == Made::Foreign) QCOMPARE(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
        if (row.own == Made::Link) {
            QCOMPARE(::chmod(QFile::encodeName(dir.path() + "/mine").constData(), 0700), 0);
            QVERIFY(QFile::link(dir.path() + "/mine", own));
        }
        const EnvSet tmpdir("TMPDIR", QFile::encodeName(temp));
        const EnvSet xdg("XDG_RUNTIME_DIR", row.runtime_mode != 0 ? QFile::encodeName(runtime) : QByteArray());
        const QString folder = dir.path() + "/settings";
        if (!row.handed_over) {
            // Said by the running copy and the later start each.
            m_guard.expect(QRegularExpression("is not a folder of this user's alone"));
            m_guard.expect(QRegularExpression("is not a folder of this user's alone"));
            m_guard.expect(QRegularExpression("does not answer"));
        }
        SingleCopy running(folder);
        QCOMPARE(running.claim(0), SingleCopy::Start::First);
        QSignalSpy forwarded(&running, &SingleCopy::sig_come_forward);
        const SingleCopy::Start later = later_start(folder, row.handed_over ? 60000 : 300);
        QVERIFY2(later == (row.handed_over ? SingleCopy::Start::HandedOver : SingleCopy::Start::Failed), row.name);
        if (!row.handed_over) {
            QCOMPARE(forwarded.size(), 0);
            QVERIFY2(QDir(own).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty(), row.name);
            continue;
        }
        QTRY_COMPARE(forwarded.size(), 1);
        const QString name = SingleCopy::server_name(folder);
        QCOMPARE(QFileInfo(name).path(), row.runtime_mode == 0700 ? runtime : own);
        QCOMPARE(mode_of(QFileInfo(name).path()) & 0777, mode_t(0700));
        QVERIFY2(S_ISSOCK(mode_of(name)), row.name);
    }
}

// A settings folder that cannot be locked (read-only; here a folder lies in
// place of the lock file, which no user can lock) is locked beside the
// socket: a later start of this user still hands over to the running copy,
// and starts itself once that copy ended.
void SingleCopyTest::a_folder_that_cannot_be_locked_is_locked_beside_the_socket()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path() + "/settings";
    QVERIFY(QDir().mkpath(folder + "/pyravue.lock"));
    // Said by each start that looks at the lock in the folder long enough.
    m_guard.allow(QRegularExpression("names no owner"));
    m_guard.allow(QRegularExpression("cannot lock the settings folder .*: locked in"));
    {
        // The lock in the folder is looked at twice a retry apart first.
        SingleCopy running(folder);
        QCOMPARE(running.claim(5000), SingleCopy::Start::First);
        QSignalSpy forwarded(&running, &SingleCopy::sig_come_forward);
        QCOMPARE(later_start(folder, 60000), SingleCopy::Start::HandedOver);
        QTRY_COMPARE(forwarded.size(), 1);
    }
    SingleCopy next(folder);
    QCOMPARE(next.claim(5000), SingleCopy::Start::First);
}

QTEST_MAIN(SingleCopyTest)
#include "single_copy_test.moc"
