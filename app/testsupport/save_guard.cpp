#include "save_guard.h"

#include "basekit.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>

namespace roadtest {

namespace {

QMutex g_mutex;
SaveGuard::Reporter g_reporter;

// Whether the calling thread is inside an event's dispatch: the program's
// own handlers run there, a test's own calls do not.
bool in_event_dispatch()
{
    constexpr int kMaxFrames = 1024;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    for (int i = 0; i < count; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) != 0 && info.dli_sname != nullptr &&
            std::strstr(info.dli_sname, "QCoreApplication15notifyInternal2") != nullptr) {
            return true;
        }
    }
    return false;
}

void on_save(const char* target)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread() || !in_event_dispatch()) {
        return;
    }
    const QString file = QFile::decodeName(target);
    SaveGuard::Reporter reporter;
    {
        QMutexLocker lock(&g_mutex);
        reporter = g_reporter;
    }
    if (reporter) {
        reporter(file);
        return;
    }
    const QString line = QStringLiteral("a file was saved on the GUI thread: %1").arg(file);
    qCritical("%s", qPrintable(line));
    if (QTest::currentTestFunction() != nullptr) {
        QTest::qFail(qPrintable(line), __FILE__, __LINE__);
    }
}

}  // namespace

void SaveGuard::install()
{
    // Machine code the QML engine compiles has no unwind tables: a save
    // reached through it would show no event dispatch below it. Engines
    // made from now on interpret every function.
    if (!qEnvironmentVariableIsSet("QV4_FORCE_INTERPRETER")) {
        qputenv("QV4_FORCE_INTERPRETER", "1");
    }
    vy_set_save_hook(&on_save);
}

void SaveGuard::set_reporter(Reporter reporter)
{
    QMutexLocker lock(&g_mutex);
    g_reporter = std::move(reporter);
}

}  // namespace roadtest
