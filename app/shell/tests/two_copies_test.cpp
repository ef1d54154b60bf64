// Two starts of the program with one home folder: the second hands over to
// the running copy and ends at once, so the settings the running copy
// changes are the ones the next start finds; a copy that was killed leaves
// no lock in the way of the next start.
#include "test_folders.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

namespace {

// Under the sanitizers a start with the main window takes seconds; the
// deadline is for a hang.
constexpr int kDeadlineMs = 240000;

QString probe_path()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/settings_probe");
}

// The next line the probe prints; empty when it ended first.
QByteArray next_line(QProcess& process)
{
    QDeadlineTimer deadline(kDeadlineMs);
    while (!process.canReadLine()) {
        if (process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            break;
        }
        process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
    }
    return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
}

bool start_probe(QProcess& process, const QStringList& args)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(probe_path(), args);
    return process.waitForStarted(kDeadlineMs);
}

}  // namespace

class TwoCopiesTest : public QObject {
    Q_OBJECT

private slots:
    void second_start_hands_over_to_the_running_copy();

private:
    roadtest::TestFolders m_folders;
};

void TwoCopiesTest::second_start_hands_over_to_the_running_copy()
{
    const QString first_folder = m_folders.home() + QStringLiteral("/first");
    const QString second_folder = m_folders.home() + QStringLiteral("/second");
    QProcess first;
    QVERIFY(start_probe(first, {QStringLiteral("change"), QStringLiteral("3"), first_folder}));
    QCOMPARE(next_line(first), QByteArray("ready"));

    // The second start changes nothing: it hands over and ends.
    QProcess second;
    QVERIFY(start_probe(second, {QStringLiteral("change"), QStringLiteral("4"), second_folder}));
    QVERIFY(second.waitForFinished(kDeadlineMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QCOMPARE(first.state(), QProcess::Running);

    QCOMPARE(::kill(pid_t(first.processId()), SIGTERM), 0);
    QVERIFY(first.waitForFinished(kDeadlineMs));
    QCOMPARE(first.exitCode(), 0);
    QProcess next;
    QVERIFY(start_probe(next, {QStringLiteral("show")}));
    QCOMPARE(QString::fromUtf8(next_line(next)), QStringLiteral("language=3 folder=%1").arg(first_folder));
    QVERIFY(next.waitForFinished(kDeadlineMs));

    // Killed outright, a copy leaves its lock file behind: the next start
    // takes it over.
    QProcess killed;
    QVERIFY(start_probe(killed, {QStringLiteral("change"), QStringLiteral("2"), second_folder}));
    QCOMPARE(next_line(killed), QByteArray("ready"));
    QCOMPARE(::kill(pid_t(killed.processId()), SIGKILL), 0);
    QVERIFY(killed.waitForFinished(kDeadlineMs));
    QProcess after;
    QVERIFY(start_probe(after, {QStringLiteral("show")}));
    QVERIFY(next_line(after).startsWith("language="));
    QVERIFY(after.waitForFinished(kDeadlineMs));
    QCOMPARE(after.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TwoCopiesTest)
#include "two_copies_test.moc"
