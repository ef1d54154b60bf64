// The program ended by a signal (logout, shutdown, kill, Ctrl+C) quits as its
// window does: a setting changed just before is there at the next start. A
// quit while the start page makes thumbnails ends cleanly.
#include "calibration_script.h"
#include "hostile_scripts.h"
#include "test_folders.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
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

// The sample recording with a model script that spends a while in each
// call, made other by `rounds` so that no two files share a refusal.
bool write_slow_recording(const QString& path, int rounds)
{
    void* engine = nullptr;
    const QByteArray calibration = QFile::encodeName(QCoreApplication::applicationDirPath() + "/ad_temp");
    int length = 0;
    bool ok = vy_at_init(&engine) && vy_at_load_calibrate_data_from_file(engine, calibration.constData()) &&
              vy_at_get_script_data(engine, nullptr, &length);
    std::string script(static_cast<std::size_t>(qMax(length, 0)), '\0');
    std::vector<uint8_t> data;
    ok = ok && vy_at_get_script_data(engine, &script[0], &length) &&
         vytest::calibration_with_script(engine, vytest::with_slow_calls(script, rounds) + "\n" + std::string(200, '-'),
                                         &data);
    vy_at_uninit(&engine);
    QFile sample(QCoreApplication::applicationDirPath() + "/samples/sample.irv");
    if (!ok || !sample.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray read = sample.readAll();
    std::vector<uint8_t> bytes(read.begin(), read.end());
    QFile out(path);
    return vytest::recording_with_calibration(&bytes, data) && out.open(QIODevice::WriteOnly) &&
           out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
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
    void quit_while_the_start_page_reads_a_folder();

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

// The thumbnail workers are inside slow recordings when the window goes,
// at a later one in each run: each run ends with a clean exit, the
// sanitizers' reports included.
void QuitSignalTest::quit_while_the_start_page_reads_a_folder()
{
    const QString folder = m_folders.home() + QStringLiteral("/many");
    QVERIFY(QDir().mkpath(folder));
    const QString samples = QCoreApplication::applicationDirPath() + QStringLiteral("/samples/");
    // Recordings whose scripts keep the workers busy while the program ends,
    // named first so that their tiles are the ones shown, and pictures that
    // are made quickly.
    for (int i = 0; i < 12; ++i) {
        QVERIFY(QFile::copy(samples + "sample.jpg", folder + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QChar('0'))));
        QVERIFY(write_slow_recording(folder + QStringLiteral("/a%1.irv").arg(i, 2, 10, QChar('0')), 20000 + i));
    }
    const QString config = m_folders.config_home() + QStringLiteral("/KorvaneIrReportEU/config");
    QVERIFY(QDir().mkpath(config));
    QFile file(config + QStringLiteral("/config.json"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(QJsonObject{{"path_preview", folder}, {"language_type", 1}}).toJson());
    file.close();
    for (int run = 0; run < 6; ++run) {
        QProcess browse;
        browse.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        browse.start(probe_path(), {QStringLiteral("browse"), QString::number(1 + run % 3)});
        QVERIFY2(browse.waitForStarted(kDeadlineMs), qPrintable(browse.errorString()));
        QByteArray line;
        QVERIFY(wait_for_line(browse, &line));
        QCOMPARE(line, QByteArray("quitting"));
        QVERIFY(browse.waitForFinished(kDeadlineMs));
        QCOMPARE(browse.exitStatus(), QProcess::NormalExit);
        QCOMPARE(browse.exitCode(), 0);
    }
}

QTEST_GUILESS_MAIN(QuitSignalTest)
#include "quit_signal_test.moc"
