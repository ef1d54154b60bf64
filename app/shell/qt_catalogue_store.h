// Qt's translation files, read whole on a worker thread so that a change of
// language reads no file on the GUI thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <thread>

class QtCatalogueStore {
public:
    QtCatalogueStore() = default;
    ~QtCatalogueStore();
    QtCatalogueStore(const QtCatalogueStore&) = delete;
    QtCatalogueStore& operator=(const QtCatalogueStore&) = delete;

    // Starts reading the catalogues ("qtbase_ru", ...) from the folder on a
    // worker; once per store, later calls are ignored.
    void prefetch(const QString& folder, const QStringList& catalogues);
    // Waits until the worker has read every catalogue asked.
    void wait();

    // True when the worker has looked for the catalogue in the folder: data
    // holds its bytes, empty when the folder has none.
    bool find(const QString& folder, const QString& catalogue, QByteArray* data) const;

private:
    mutable std::mutex m_mutex;
    QString m_folder;
    std::map<QString, QByteArray> m_read;
    std::thread m_worker;
};

// The file Qt's own lookup would load for a catalogue: the name with ".qm",
// else the name cut at its last '_' ("qtbase_zh_TW", "qtbase_zh"). Empty
// when there is none.
QString qt_catalogue_file(const QString& catalogue, const QString& folder);
// Reads a whole file; false for an empty path, an unreadable or empty file.
bool read_whole_file(const QString& path, QByteArray* data);
