#include "shell/app_shell.h"

#include "browse/thread_image_loading.h"
#include "shell/data_common.h"
#include "shell/data_config.h"
#include "shell/global_function.h"
#include "shell/h_translator.h"
#include "shell/heap_return.h"
#include "shell/qml_path.h"
#include "shell/qml_registration.h"
#include "shell/qt_message_filter.h"
#include "shell/quit_on_signal.h"
#include "shell/shell_log.h"
#include "shell/single_copy.h"
#include "rules/data_sql.h"
#include "rules/rule_database_file.h"
#include "rules/rule_exchange_leftovers.h"
#include "rules/thread_detect_rule_manage.h"
#include "rules/sql_connection_pool.h"
#include "sources/device_teardowns.h"

#include "gpu_device_node.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>

#include <cstdio>

namespace {

// Longer than a camera request's own wait, which a link being ended cuts
// short anyway.
constexpr int kTeardownWaitMs = 10000;

// True when the OpenGL driver draws with the processor (a software
// rasteriser): the scene graph's own software renderer then costs a
// fraction of it, as it repaints only what changed.
bool renderer_is_software(const QByteArray& renderer)
{
    const QByteArray name = renderer.toLower();
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "software renderer"}) {
        if (name.contains(word)) {
            return true;
        }
    }
    return false;
}

// Machines without a GPU, or with a driver that rasterises on the
// processor, draw the windows with the scene graph's software renderer.
// Without a GPU device node no OpenGL driver is loaded to learn that: a
// probe context would keep the software rasteriser's libraries mapped for
// the whole session.
void choose_scene_graph_backend()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) {
        return;
    }
    if (!vybase::gpu_device_node_present()) {
        qCInfo(lcShell, "no GPU device node: the windows are drawn by the software renderer");
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        return;
    }
    QOpenGLContext probe;
    if (!probe.create()) {
        qCInfo(lcShell, "no OpenGL context: the windows are drawn by the software renderer");
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        return;
    }
    QOffscreenSurface surface;
    surface.setFormat(probe.format());
    surface.create();
    QByteArray renderer;
    if (surface.isValid() && probe.makeCurrent(&surface)) {
        renderer = reinterpret_cast<const char*>(probe.functions()->glGetString(GL_RENDERER));
        probe.doneCurrent();
    }
    if (renderer.isEmpty() || renderer_is_software(renderer)) {
        qCInfo(lcShell, "OpenGL renderer \"%s\" draws on the processor: the windows are drawn by the software "
                        "renderer",
               renderer.constData());
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    }
}

}  // namespace

AppShell::AppShell()
{
    heap_return::cap_arenas();
    init_app_resources();
    // Qt's own dialogs keep their settings under these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("pyravue.local"));
    QCoreApplication::setApplicationName(QStringLiteral("Pyravue"));
    m_global = new GlobalFunction();
    // No translation is loaded yet: the main window loads the user's language
    // once it is complete.
    QCoreApplication::installTranslator(HTranslator::instance());
    HTranslator::instance()->prefetch_qt_catalogues();
    choose_scene_graph_backend();
    open_rule_database();
    // What killed rule imports and exports left goes, off the GUI thread.
    {
        const QString pictures = DataSql::instance()->rule_image_dir();
        const QString exports = local_path_from_qml(DataConfig::instance()->get_detect_rule_path());
        m_sweep = std::thread([pictures, exports] { rule_exchange_leftovers::sweep(pictures, exports); });
    }
    // Thumbnail workers that an earlier shell in this process finished take
    // requests again.
    ThreadImageLoading::instance()->start();
    m_engine = new QQmlApplicationEngine();
    m_engine->rootContext()->setContextProperty(QStringLiteral("GlobalFunction"), m_global);
    QCoreApplication::instance()->installEventFilter(m_global);
    // Every qsTr binding follows a language change, not only the shared texts.
    QObject::connect(HTranslator::instance(), &HTranslator::sig_language_changed, m_engine,
                     &QQmlEngine::retranslate);
    register_qml_types();
    set_context_properties(m_engine->rootContext());
}

AppShell::~AppShell()
{
    if (m_sweep.joinable()) {
        m_sweep.join();
    }
    delete m_engine;
    m_engine = nullptr;
    // The start page's thumbnail workers read files through the libraries:
    // they end now, not in the exit handlers, where what they use may
    // already be gone.
    ThreadImageLoading::instance()->finish();
    // The closed windows' camera links end off the GUI thread; none may
    // outlive the libraries, nor hold up the exit for long. The files the
    // closed windows still write (recordings, pictures, marks) close whole
    // first, however long the disk takes.
    device_teardowns::wait_files();
    device_teardowns::wait_all(kTeardownWaitMs);
    SqlConnectionPool::instance()->close_all();
    delete m_global;
    m_global = nullptr;
    HTranslator::destroy();
    DataConfig::destroy();
    DataCommon::destroy();
}

bool AppShell::load_main_window(const QUrl& url)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    QGuiApplication::setFont(font);
    m_engine->load(url);
    return main_window() != nullptr;
}

bool AppShell::load_main_window()
{
    return load_main_window(main_qml_url());
}

QQuickWindow* AppShell::main_window() const
{
    const auto roots = m_engine->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

void AppShell::quit()
{
    if (QQuickWindow* window = main_window()) {
        QVariant dropped;
        QMetaObject::invokeMethod(window, "quit_now", Q_RETURN_ARG(QVariant, dropped));
        for (const QVariant& name : dropped.toList()) {
            qCWarning(lcShell, "quitting unasked: the unsaved changes of %s are dropped", qPrintable(name.toString()));
        }
    }
    QCoreApplication::quit();
}

void AppShell::come_forward()
{
    QQuickWindow* window = main_window();
    if (window == nullptr) {
        return;
    }
    if (window->visibility() == QWindow::Minimized || !window->isVisible()) {
        window->showNormal();
    }
    window->raise();
    window->requestActivate();
}

int run_program(const std::function<void(AppShell&)>& on_loaded)
{
    // Made first and released last: a signal during the shutdown is only
    // noted, and the shutdown goes on.
    QuitOnSignal quit_on_signal;
    QtMessageFilter message_filter;
    // Before anything reads or writes the shared stores.
    SingleCopy single_copy(DataConfig::settings_folder());
    switch (single_copy.claim()) {
    case SingleCopy::Start::HandedOver: return 0;
    case SingleCopy::Start::Failed:
        std::fprintf(stderr, "pyravue: another copy uses the settings folder %s and does not answer\n",
                     qPrintable(DataConfig::settings_folder()));
        return 1;
    case SingleCopy::Start::First: break;
    }
    AppShell shell;
    // The engine as the connection's context: no quit reaches a shell that
    // is being released.
    QObject::connect(&quit_on_signal, &QuitOnSignal::sig_quit, shell.engine(), [&shell] { shell.quit(); });
    QObject::connect(&single_copy, &SingleCopy::sig_come_forward, shell.engine(), [&shell] { shell.come_forward(); });
    shell.load_main_window();
    if (on_loaded) {
        on_loaded(shell);
    }
    return QCoreApplication::exec();
}
