// The program ended by a signal (logout, shutdown, kill, Ctrl+C) quits as its
// window does: a setting changed just before is there at the next start.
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

bool wait_for_line(QProcess& process, QByteArray* line)
{
    QDeadlineTimer deadline(kDeadlineMs);
    while (!process.canReadLine()) {
        if (process.state() == QProcess::NotRunning || deadline.hasExpired() ||
            !process.waitForReadyRead(int(deadline.remainingTime()))) {
            if (!process.canReadLine()) {
                return false;
            }
        }
    }
    *line = process.readLine().trimmed();
    return true;
}

}  // namespace

class QuitSignalTest : public QObject {
    Q_OBJECT

private slots:
    void signal_quits_with_settings_written_data();
    void signal_quits_with_settings_written();

private:
    roadtest::TestFolders m_folders;
};

void QuitSignalTest::signal_quits_with_settings_written_data()
{
    QTest::addColumn<int>("signal_number");
    QTest::addColumn<int>("language");
    QTest::newRow("SIGTERM") << int(SIGTERM) << 3;
    QTest::newRow("SIGINT") << int(SIGINT) << 4;
    QTest::newRow("SIGHUP") << int(SIGHUP) << 2;
}

void QuitSignalTest::signal_quits_with_settings_written()
{
    QFETCH(int, signal_number);
    QFETCH(int, language);
    const QString folder = m_folders.home() + QStringLiteral("/pictures-") + QString::number(signal_number);

    QProcess changed;
    changed.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    changed.start(probe_path(), {QStringLiteral("change"), QString::number(language), folder});
    QVERIFY2(changed.waitForStarted(kDeadlineMs), qPrintable(changed.errorString()));
    QByteArray line;
    QVERIFY(wait_for_line(changed, &line));
    QCOMPARE(line, QByteArray("ready"));
    QCOMPARE(::kill(pid_t(changed.processId()), signal_number), 0);
    QVERIFY(changed.waitForFinished(kDeadlineMs));
    QCOMPARE(changed.exitStatus(), QProcess::NormalExit);
    QCOMPARE(changed.exitCode(), 0);

    QProcess next;
    next.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    next.start(probe_path(), {QStringLiteral("show")});
    QVERIFY(wait_for_line(next, &line));
    QCOMPARE(QString::fromUtf8(line), QStringLiteral("language=%1 folder=%2").arg(language).arg(folder));
    QVERIFY(next.waitForFinished(kDeadlineMs));
    QCOMPARE(next.exitCode(), 0);
}

QTEST_GUILESS_MAIN(QuitSignalTest)
#include "quit_signal_test.moc"
