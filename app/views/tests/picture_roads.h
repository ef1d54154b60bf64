// The picture window of the main window as the road tests drive it: open a
// picture as the start page does, save it and export its report as the
// window does, and read a report document's pictures.
#pragma once

#include "office_test_support.h"
#include "road_shell.h"
#include "road_window.h"
#include "views/wnd_ir_show.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace picture_roads {

using roadtest::RoadWindow;

inline QString sample_path(const char* name) { return QDir::current().absoluteFilePath(QStringLiteral("samples/") + name); }

// The picture window shown by the client area.
inline QObject* current_wnd(QObject* client)
{
    QVariant shown;
    QMetaObject::invokeMethod(client, "current_wnd", Q_RETURN_ARG(QVariant, shown));
    return shown.value<QObject*>();
}

inline bool open_picture(QObject* client, const QString& path)
{
    QVariant ok;
    return QMetaObject::invokeMethod(client, "open_picture", Q_RETURN_ARG(QVariant, ok), Q_ARG(QVariant, path)) &&
           ok.toBool();
}

// Asks for the picture's report to path as the window does: what it
// answered at once; -1 when the call failed.
inline int begin_report(QObject* wnd, const QString& path)
{
    QVariant result;
    return QMetaObject::invokeMethod(wnd, "export_report", Q_RETURN_ARG(QVariant, result),
                                     Q_ARG(QVariant, QUrl::fromLocalFile(path).toString()))
               ? result.toInt()
               : -1;
}

// Exports the picture's report to path as the window does: what it answered,
// or once the report began, how it ended; -1 when the call failed or the
// report never ended.
inline int export_report(QObject* wnd, WndIRShow* view, const QString& path)
{
    QSignalSpy saved(view, &WndIRShow::sig_report_saved);
    const int result = begin_report(wnd, path);
    if (result != WndIRShow::kReportSaving) return result;
    return QTest::qWaitFor([&] { return !saved.isEmpty(); }, 60000) ? saved.at(0).at(0).toInt() : -1;
}

// The pictures a report document holds, decoded.
inline QList<QImage> pictures_in(const QString& document)
{
    QList<QImage> pictures;
    const QMap<QString, QByteArray> parts = office_test::read_parts(document);
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        if (it.key().startsWith("word/media/")) pictures << QImage::fromData(it.value()).convertToFormat(QImage::Format_ARGB32);
    }
    return pictures;
}

// Saves the picture to path as the window does, on its saver: true once
// the file is written whole.
inline bool save_picture(WndIRShow* view, const QString& path, bool sgcc)
{
    QSignalSpy saved(view, &WndIRShow::sig_picture_saved);
    const bool begun = sgcc ? view->save_as_sgcc_image_to_file(path) : view->save_as_image_to_file(path);
    return begun && QTest::qWaitFor([&] { return !saved.isEmpty(); }, 60000) && saved.at(0).at(0).toBool();
}

template <class T>
inline T* child_of(QObject* wnd, const char* name)
{
    return wnd->findChild<T*>(QLatin1String(name));
}

// Opens the main window wide enough for the whole analysis toolbar.
struct MainWindow {
    roadtest::RoadShell shell;
    std::unique_ptr<RoadWindow> road;
    QObject* client = nullptr;

    bool open()
    {
        if (!RoadWindow::load_main_window(shell)) return false;
        road = std::make_unique<RoadWindow>(shell.main_window());
        if (!road->show(QSize(1600, 900))) return false;
        client = road->find_object("wnd_client");
        return client != nullptr;
    }
    // Opens a picture as the start page does: the window that shows it.
    QObject* show(const QString& path) { return open_picture(client, path) ? current_wnd(client) : nullptr; }
};

inline WndIRShow* view_of(QObject* wnd)
{
    return wnd != nullptr ? qvariant_cast<WndIRShow*>(wnd->property("wndIRShow")) : nullptr;
}

}  // namespace picture_roads
