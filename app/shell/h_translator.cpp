/*
 * Keeps one translator for the program, made on first use, that loads the program's catalogue from
 * resources together with Qt's own catalogues for the same language. Qt catalogues come from a
 * QtCatalogueStore filled ahead by prefetch_qt_catalogues, or else are read on the calling thread.
 * Each keeps its bytes next to its QTranslator, since a translator loaded from memory reads from
 * them. translate looks in the program's catalogue first, then in Qt's, and load also sets the
 * default QLocale and signals the change.
 */
#include "shell/h_translator.h"

#include "shell/qt_catalogue_store.h"
#include "shell/shell_log.h"

#include <QFileInfo>
#include <QLibraryInfo>

namespace {
// Made by the first instance() call and deleted by destroy(); a later instance() makes a new one.
HTranslator* g_instance = nullptr;
// Empty means Qt's own translations folder.
QString g_qt_folder;

// The modules whose texts a user meets: widgets and dialogs (qtbase), the
// Qt Quick runtime and controls, and the media player's errors.
const char* const kQtModules[] = {"qtbase", "qtdeclarative", "qtquickcontrols", "qtmultimedia"};

// Qt's locale for each translation file. Qt ships traditional Chinese as
// zh_TW only.
QString qt_locale(const QString& name)
{
    // The base name is compared, so "PyravueCN.qm" and ":/PyravueCN.qm" both match; any other name
    // gets no Qt catalogues.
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

HTranslator::HTranslator() : m_store(std::make_unique<QtCatalogueStore>()) {}

HTranslator::~HTranslator() = default;

QStringList HTranslator::qt_catalogues(const QString& name)
{
    const QString locale = qt_locale(name);
    QStringList catalogues;
    if (!locale.isEmpty()) {
        for (const char* module : kQtModules) {
            // PyravueRU gives qtbase_ru, qtdeclarative_ru, qtquickcontrols_ru and qtmultimedia_ru.
            catalogues << QLatin1String(module) + QLatin1Char('_') + locale;
        }
    }
    return catalogues;
}

void HTranslator::set_qt_folder(const QString& folder)
{
    g_qt_folder = folder;
}

QString HTranslator::qt_folder()
{
    return g_qt_folder.isEmpty() ? QLibraryInfo::location(QLibraryInfo::TranslationsPath) : g_qt_folder;
}

void HTranslator::prefetch_qt_catalogues()
{
    QStringList catalogues;
    // All four languages are read ahead, so a later switch to any of them finds its catalogues
    // ready.
    for (const char* name : {"PyravueCN", "PyravueHK", "PyravueRU", "PyravueHU"}) {
        catalogues << qt_catalogues(QString::fromLatin1(name));
    }
    m_store->prefetch(qt_folder(), catalogues);
}

void HTranslator::load_qt_catalogues(const QString& name)
{
    // The previous language's Qt catalogues go first; each entry owns the bytes its translator
    // reads.
    m_qt.clear();
    const QString folder = qt_folder();
    for (const QString& catalogue : qt_catalogues(name)) {
        QtCatalogue loaded{QByteArray(), std::make_unique<QTranslator>()};
        if (!m_store->find(folder, catalogue, &loaded.data)) {
            // Not read ahead (yet): read here.
            qCDebug(lcShell, "HTranslator reads %s on the caller's thread", qPrintable(catalogue));
            read_whole_file(qt_catalogue_file(catalogue, folder), &loaded.data);
        }
        // Empty data means the file was missing or unreadable; such a catalogue is skipped.
        if (!loaded.data.isEmpty() && load_from(loaded.translator.get(), loaded.data, folder)) {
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
    // The program's catalogue is read from the resource root, as ":/PyravueRU.qm".
    const bool loaded = read_whole_file(QStringLiteral(":/%1").arg(name), &data) && load_from(this, data, QString());
    if (!loaded) {
        // Empties this translator, so nothing of the previous language is looked up in bytes about
        // to be freed.
        QTranslator::load(nullptr, 0);
    }
    // The bytes loaded before are let go only now, with no message read
    // from them left.
    m_data = loaded ? data : QByteArray();
    if (!loaded) {
        qCDebug(lcShell, "HTranslator cannot load %s", qPrintable(name));
        // A failed load also drops the Qt catalogues, leaving no translation at all.
        m_qt.clear();
        return false;
    }
    // Qt's catalogues follow only once the program's own has loaded.
    load_qt_catalogues(name);
    // Qt's dialogs and number formats (dates, file sizes) follow the language.
    QLocale::setDefault(locale_of(name));
    qCDebug(lcShell, "HTranslator load");
    // m_switching is true only while sig_language_changed is being emitted.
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
    // Any other name gives US English.
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QString HTranslator::translate(const char* context, const char* source_text, const char* disambiguation, int n) const
{
    QString text = QTranslator::translate(context, source_text, disambiguation, n);
    // A null text means not translated; the search stops at the first catalogue that has it.
    for (auto it = m_qt.begin(); text.isNull() && it != m_qt.end(); ++it) {
        text = it->translator->translate(context, source_text, disambiguation, n);
    }
    return text;
}

bool HTranslator::isEmpty() const
{
    // Empty only when the program's catalogue and every Qt catalogue are empty.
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
