// Ids for the QML of the library handles a source hands out (source
// objects, frame documents, painters, analysis objects): one id per handle
// while it lives, so the QML can compare ids, and a lookup that finds
// nothing for a stale or forged id. The owner forgets a handle when its
// object goes, so an object later made at the same address gets an id of
// its own rather than inheriting the old one (and what was keyed by it).
#pragma once

#include "shell/handle_table.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

class HandleIds {
public:
    // The id of the handle, registering it on first use; 0 for null.
    int id_of(void* handle)
    {
        if (handle == nullptr) {
            return 0;
        }
        QMutexLocker lock(&m_mutex);
        const auto it = m_ids.constFind(handle);
        if (it != m_ids.constEnd()) {
            return it.value();
        }
        const int id = m_table.add(handle);
        if (id != 0) {
            m_ids.insert(handle, id);
        }
        return id;
    }
    // The id the handle has, without registering it: 0 for a handle no
    // one asked an id of (nothing can have been keyed by it).
    int find_id(void* handle)
    {
        QMutexLocker lock(&m_mutex);
        return m_ids.value(handle, 0);
    }
    // Drops the handle's id: from now on that id finds nothing.
    void forget(void* handle)
    {
        if (handle == nullptr) {
            return;
        }
        QMutexLocker lock(&m_mutex);
        const int id = m_ids.take(handle);
        if (id != 0) {
            m_table.take(id);
        }
    }
    // The handle registered under id, or null. Callers still check that the
    // handle is live in its library before using it.
    void* handle_of(int id) const { return m_table.get(id); }

private:
    QMutex m_mutex;
    HandleTable<void> m_table;
    QHash<void*, int> m_ids;
};

HandleIds& analysis_ids();
HandleIds& library_ids();
