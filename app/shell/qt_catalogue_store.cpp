/*
 * Finds Qt's .qm files by trimming a catalogue name's underscore parts from the end, and reads
 * them whole. The store prefetches a list of catalogues on one worker thread into a map keyed by
 * catalogue name. find answers from that map under the same mutex, but only for the folder the
 * prefetch was given.
 */
#include "shell/qt_catalogue_store.h"

#include <QFile>
#include <QFileInfo>

QString qt_catalogue_file(const QString& catalogue, const QString& folder)
{
    QString name = catalogue;
    // Example: "qtbase_zh_TW" tries qtbase_zh_TW.qm, then qtbase_zh.qm, then qtbase.qm. Once no
    // underscore is left past the first character, it returns an empty path.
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

bool read_whole_file(const QString& path, QByteArray* data)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    *data = file.readAll();
    // An empty file fails like a missing or unreadable one. An empty path is refused before any
    // open.
    return !data->isEmpty();
}

QtCatalogueStore::~QtCatalogueStore()
{
    // The worker's lambda captures this, so joining here keeps it from writing to m_read after the
    // store is gone.
    wait();
}

void QtCatalogueStore::prefetch(const QString& folder, const QStringList& catalogues)
{
    // Only the first prefetch starts a worker; any later call does nothing, even with another
    // folder.
    if (m_worker.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_folder = folder;
    }
    m_worker = std::thread([this, folder, catalogues] {
        for (const QString& catalogue : catalogues) {
            QByteArray data;
            if (!read_whole_file(qt_catalogue_file(catalogue, folder), &data)) {
                // A failed read is still stored, as an empty array. find then reports the
                // catalogue as read, with no data.
                data.clear();
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_read[catalogue] = data;
        }
    });
}

bool QtCatalogueStore::find(const QString& folder, const QString& catalogue, QByteArray* data) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A look-up in another folder misses, and so does a catalogue the worker hasn't reached yet.
    if (folder != m_folder) {
        return false;
    }
    const auto it = m_read.find(catalogue);
    if (it == m_read.end()) {
        return false;
    }
    *data = it->second;
    return true;
}

void QtCatalogueStore::wait()
{
    if (m_worker.joinable()) {
        m_worker.join();
    }
}
