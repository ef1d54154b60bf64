// The guard against saves on the GUI thread: a save the program makes from
// the event loop is reported with its file; the test's own writes and saves
// on other threads are not.
#include "save_guard.h"

#include "save_file.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

class SaveGuardTest : public QObject {
    Q_OBJECT

private slots:
    void gui_thread_saves_from_the_event_loop_are_reported();
};

namespace {

// Opens the path for writing, writes one byte and commits; true only when all three succeed, and
// && stops at the first step that fails.
bool save(const QString& path)
{
    vy::SaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1 && vy::commit_save_file(file);
}

}  // namespace

void SaveGuardTest::gui_thread_saves_from_the_event_loop_are_reported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList reported;
    roadtest::SaveGuard::install();
    // Each reported target is appended to the local list, which every case clears before it runs,
    // so the list holds only that case's reports.
    roadtest::SaveGuard::set_reporter([&](const QString& target) { reported << target; });
    const struct {
        const char* how;
        QString path;
        std::function<void(const QString&)> run;
        bool reported;
    } cases[] = {
        {"a queued call on the GUI thread", dir.filePath("queued"),
         [](const QString& path) {
             bool done = false;
             // The queued lambda runs only when qWaitFor spins the event loop, so the save happens
             // on the GUI thread from event delivery; if save fails, done stays false and the wait
             // times out.
             QMetaObject::invokeMethod(qApp, [&] { done = save(path); }, Qt::QueuedConnection);
             QVERIFY(QTest::qWaitFor([&] { return done; }, 60000));
         },
         true},
        {"the test's own call", dir.filePath("direct"), [](const QString& path) { QVERIFY(save(path)); }, false},
        {"a worker", dir.filePath("worker"),
         [](const QString& path) {
             bool done = false;
             // Joined before done is read, so the flag is checked only after the worker's save has
             // finished.
             std::thread worker([&] { done = save(path); });
             worker.join();
             QVERIFY(done);
         },
         false},
    };
    for (const auto& c : cases) {
        reported.clear();
        c.run(c.path);
        QVERIFY2(QFile::exists(c.path), c.how);
        // Expects exactly one report naming the case's own path, or none at all.
        QCOMPARE(reported, c.reported ? QStringList{c.path} : QStringList());
    }
    // The reporter captures the local list by reference, so it is cleared before that list goes
    // out of scope.
    roadtest::SaveGuard::set_reporter(nullptr);
}

QTEST_MAIN(SaveGuardTest)
#include "save_guard_test.moc"
