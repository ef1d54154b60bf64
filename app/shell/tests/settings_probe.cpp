// A program started by the quit-signal test: the real run of pyravue
// (start-up, main window, event loop, shutdown) with a change made as the
// settings window makes it, or with the settings read at start printed.
//   settings_probe change <language> <folder>: changes, prints "ready", runs
//   settings_probe show: prints "language=<n> folder=<path>" and quits
//   settings_probe browse <n>: quits once n recordings of the folder the
//   start page shows have their thumbnails made (or refused), and prints
//   "quitting"
#include "browse/thread_image_loading.h"
#include "shell/app_shell.h"
#include "shell/data_config.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL, true);
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("change")) {
        return run_program([&args](AppShell& shell) {
            QMetaObject::invokeMethod(shell.main_window(), "set_language", Q_ARG(QVariant, args[2].toInt()));
            DataConfig::instance()->set_image_save_path(args[3]);
            std::printf("ready\n");
            std::fflush(stdout);
        });
    }
    if (args.size() == 2 && args[1] == QLatin1String("show")) {
        return run_program([](AppShell& shell) {
            const DataConfig* config = DataConfig::instance();
            std::printf("language=%d folder=%s\n", config->get_language_type(),
                        qPrintable(config->get_image_save_path()));
            std::fflush(stdout);
            QTimer::singleShot(0, [&shell] { shell.quit(); });
        });
    }
    if (args.size() == 3 && args[1] == QLatin1String("browse")) {
        const int recordings = qMax(1, args[2].toInt());
        return run_program([recordings](AppShell& shell) {
            // The grid makes its tiles, and asks for their thumbnails, once
            // it has a size. The pictures are made quickly; once some
            // recordings are done, the workers are inside others.
            shell.main_window()->show();
            QObject::connect(ThreadImageLoading::instance(), &ThreadImageLoading::sig_thumbnail_done, shell.engine(),
                             [&shell, recordings](const QString& path) {
                                 static int done = 0;
                                 if (path.endsWith(QLatin1String(".irv")) && ++done == recordings) {
                                     std::printf("quitting\n");
                                     std::fflush(stdout);
                                     shell.quit();
                                 }
                             });
        });
    }
    std::fprintf(stderr, "usage: settings_probe change <language> <folder> | show | browse <n>\n");
    return 2;
}
