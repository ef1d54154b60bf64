#include "shell/h_translator.h"

#include "shell/shell_log.h"

#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

namespace {
HTranslator* g_instance = nullptr;
QString g_qt_folder;

// The modules whose texts a user meets: widgets and dialogs (qtbase), the
// Qt Quick runtime and controls, and the media player's errors.
const char* const kQtModules[] = {"qtbase", "qtdeclarative", "qtquickcontrols", "qtmultimedia"};

// Qt's locale for each translation file. Qt ships traditional Chinese as
// zh_TW only.
QString qt_locale(const QString& name)
{
    const QString base = QFileInfo(name).completeBaseName();
    if (base == QLatin1String("PyravueCN")) {
        return QStringLiteral("zh_CN");
    }
    if (base == QLatin1String("PyravueHK")) {
        return QStringLiteral("zh_TW");
    }
    if (base == QLatin1String("PyravueRU")) {
        return QStringLiteral("ru");
    }
    if (base == QLatin1String("PyravueHU")) {
        return QStringLiteral("hu");
    }
    return QString();
}

// The file Qt's own lookup would load for a catalogue: the name with ".qm",
// else the name cut at its last '_' ("qtbase_zh_TW", "qtbase_zh").
QString catalogue_file(const QString& catalogue, const QString& folder)
{
    QString name = catalogue;
    for (;;) {
        const QString path = folder + QLatin1Char('/') + name + QLatin1String(".qm");
        if (QFileInfo(path).isFile()) {
            return path;
        }
        const int cut = name.lastIndexOf(QLatin1Char('_'));
        if (cut <= 0) {
            return QString();
        }
        name.truncate(cut);
    }
}

bool read_whole(const QString& path, QByteArray* data)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    *data = file.readAll();
    return !data->isEmpty();
}

bool load_from(QTranslator* translator, const QByteArray& data, const QString& folder)
{
    return translator->load(reinterpret_cast<const uchar*>(data.constData()), data.size(), folder);
}
}  // namespace

HTranslator* HTranslator::instance()
{
    if (g_instance == nullptr) {
        g_instance = new HTranslator();
    }
    return g_instance;
}

void HTranslator::destroy()
{
    delete g_instance;
    g_instance = nullptr;
}

HTranslator::~HTranslator() = default;

QStringList HTranslator::qt_catalogues(const QString& name)
{
    const QString locale = qt_locale(name);
    QStringList catalogues;
    if (!locale.isEmpty()) {
        for (const char* module : kQtModules) {
            catalogues << QLatin1String(module) + QLatin1Char('_') + locale;
        }
    }
    return catalogues;
}

void HTranslator::set_qt_folder(const QString& folder)
{
    g_qt_folder = folder;
}

void HTranslator::load_qt_catalogues(const QString& name)
{
    m_qt.clear();
    const QString folder =
        g_qt_folder.isEmpty() ? QLibraryInfo::location(QLibraryInfo::TranslationsPath) : g_qt_folder;
    for (const QString& catalogue : qt_catalogues(name)) {
        QtCatalogue loaded{QByteArray(), std::make_unique<QTranslator>()};
        if (read_whole(catalogue_file(catalogue, folder), &loaded.data) &&
            load_from(loaded.translator.get(), loaded.data, folder)) {
            m_qt.push_back(std::move(loaded));
        } else {
            // Not every module is translated into every language.
            qCDebug(lcShell, "HTranslator: no %s in %s", qPrintable(catalogue), qPrintable(folder));
        }
    }
}

bool HTranslator::load(const QString& name)
{
    QByteArray data;
    const bool loaded = read_whole(QStringLiteral(":/%1").arg(name), &data) && load_from(this, data, QString());
    if (!loaded) {
        QTranslator::load(nullptr, 0);
    }
    // The bytes loaded before are let go only now, with no message read
    // from them left.
    m_data = loaded ? data : QByteArray();
    if (!loaded) {
        qCDebug(lcShell, "HTranslator cannot load %s", qPrintable(name));
        m_qt.clear();
        return false;
    }
    load_qt_catalogues(name);
    // Qt's dialogs and number formats (dates, file sizes) follow the language.
    QLocale::setDefault(locale_of(name));
    qCDebug(lcShell, "HTranslator load");
    m_switching = true;
    emit sig_language_changed();
    m_switching = false;
    return true;
}

QLocale HTranslator::locale_of(const QString& name)
{
    const QString base = QFileInfo(name).completeBaseName();
    if (base == QLatin1String("PyravueCN")) {
        return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    }
    if (base == QLatin1String("PyravueHK")) {
        return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::HongKong);
    }
    if (base == QLatin1String("PyravueRU")) {
        return QLocale(QLocale::Russian, QLocale::Russia);
    }
    if (base == QLatin1String("PyravueHU")) {
        return QLocale(QLocale::Hungarian, QLocale::Hungary);
    }
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QString HTranslator::translate(const char* context, const char* source_text, const char* disambiguation, int n) const
{
    QString text = QTranslator::translate(context, source_text, disambiguation, n);
    for (auto it = m_qt.begin(); text.isNull() && it != m_qt.end(); ++it) {
        text = it->translator->translate(context, source_text, disambiguation, n);
    }
    return text;
}

bool HTranslator::isEmpty() const
{
    if (!QTranslator::isEmpty()) {
        return false;
    }
    for (const auto& catalogue : m_qt) {
        if (!catalogue.translator->isEmpty()) {
            return false;
        }
    }
    return true;
}
