// Start-up and shutdown of the program around the Qt event loop: the service
// objects, the QML engine and the main window, created and released in a
// fixed order.
#pragma once

#include <QUrl>

#include <functional>
#include <thread>

class GlobalFunction;
class QQmlApplicationEngine;
class QQuickWindow;

class AppShell {
public:
    // Runs the start-up steps that follow the application object:
    // GlobalFunction, the translator, the QML engine, the QML types (which
    // read config.json) and the context properties.
    AppShell();
    // Shutdown: the QML engine goes first, so that every item destructor (and
    // every worker an item joins) still finds the services; then
    // GlobalFunction, the translator, the configuration (which writes
    // config.json) and the edition data.
    ~AppShell();

    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // Sets the 12-pixel application font and loads the main window; false
    // when the QML made no window.
    bool load_main_window(const QUrl& url);
    bool load_main_window();

    QQmlApplicationEngine* engine() const { return m_engine; }
    GlobalFunction* global_function() const { return m_global; }
    // The loaded main window, or null.
    QQuickWindow* main_window() const;
    // Quits without asking (no one may be there to answer): the window lets
    // its tools go, then the event loop ends and the shutdown runs in order
    // (settings written, recordings closed). Unsaved work (pictures, marks,
    // the report layout) goes to recovery copies, which the next start
    // tells of; the log names each copy, and each file whose unsaved changes
    // cannot be kept.
    void quit();
    // Another start with the same settings folder asked for this copy: its
    // main window shows, raised and active.
    void come_forward();

private:
    GlobalFunction* m_global = nullptr;
    QQmlApplicationEngine* m_engine = nullptr;
    std::thread m_sweep;  // the start-up sweep of rule exchange leftovers
};

// The program's run on the application object made by the caller: start-up,
// the main window, the event loop and the shutdown, with SIGTERM, SIGINT and
// SIGHUP quitting unasked (AppShell::quit). on_loaded, when given, runs once the
// main window is loaded (test programs make their changes there). A start
// whose settings folder a running copy holds brings that copy's window
// forward and ends at once (0), or with 1 when that copy does not answer.
int run_program(const std::function<void(AppShell&)>& on_loaded = {});
