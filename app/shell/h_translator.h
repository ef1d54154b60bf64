// The program's only installed translator: loaded by the QML with one of the
// five translation files of the resources, it also answers for Qt's own
// texts (file dialogs, message-box buttons, ...) from Qt's translations of
// the same language.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <memory>
#include <vector>

class QtCatalogueStore;

class HTranslator : public QTranslator {
    Q_OBJECT
    // True while a change of language is announced: every binding is
    // evaluated again then, list boxes' models among them.
    Q_PROPERTY(bool switching READ is_switching)

public:
    // The singleton, created on the first call. GUI thread only.
    static HTranslator* instance();
    // Deletes the singleton (which removes it from the application).
    static void destroy();

    ~HTranslator() override;

    // Loads ":/" + name, e.g. "language/PyravueEN.qm", and Qt's translations
    // of its language, each read whole into memory. The messages of the files loaded before are discarded
    // either way; false (no signal) when the file is not in the resources.
    Q_INVOKABLE bool load(const QString& name);

    // Qt's own translation files ("qtbase_ru" and the like) for a
    // translation file of the resources; none for English, Qt's source
    // language, and for an unknown file.
    static QStringList qt_catalogues(const QString& name);
    // The folder Qt's translation files are read from; an empty one
    // restores Qt's own. Tests put in a folder of their own.
    static void set_qt_folder(const QString& folder);
    // Reads Qt's translation files of every language on a worker thread, so
    // that a later change of language reads none on the caller's.
    void prefetch_qt_catalogues();

    QString translate(const char* context, const char* source_text, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;

    bool is_switching() const { return m_switching; }

    // The locale of a translation file's language ("ru_RU"); English's
    // for an unknown file.
    static QLocale locale_of(const QString& name);

signals:
    void sig_language_changed();

private:
    HTranslator();

    static QString qt_folder();

    void load_qt_catalogues(const QString& name);

    // A catalogue with the bytes it was loaded from: a translator reads its
    // messages in place, and a mapped file's page might have to be read
    // back from disk in the middle of a paint.
    struct QtCatalogue {
        QByteArray data;
        std::unique_ptr<QTranslator> translator;
    };

    QByteArray m_data;  // this translator's own catalogue
    std::vector<QtCatalogue> m_qt;
    std::unique_ptr<QtCatalogueStore> m_store;
    bool m_switching = false;
};
