/*
 * Keeps named SQLite connections to one database file, each tied to the thread that made it. open
 * makes the first connection on the calling thread and fixes the path. acquire hands out a free
 * connection of the calling thread or makes a new one, and release puts it back on the free list;
 * PooledConnection pairs the two for one scope. heartbeat writes a time stamp through such a
 * connection, and heartbeat_later runs it on its own thread. close_all stops that thread and
 * removes every connection.
 */
#include "rules/sql_connection_pool.h"

#include "rules/rules_log.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

Q_LOGGING_CATEGORY(lc_db, "pyravue.db")

struct SqlConnectionPool::Slot {
    // This is the Qt connection name, which must be unique among QSqlDatabase connections.
    QString name;
    // acquire hands a slot only to this thread, since a QSqlDatabase is used on the thread that
    // made it.
    QThread* thread = nullptr;
    QSqlDatabase db;
};

namespace {

QMutex g_instance_mutex;

bool open_logged(QSqlDatabase& db)
{
    if (db.isOpen()) {
        return true;
    }
    if (!db.open()) {
        qCWarning(lc_db) << "cannot open" << db.databaseName() << db.lastError().text();
        return false;
    }
    return true;
}

}  // namespace

SqlConnectionPool* SqlConnectionPool::instance()
{
    // The pool is made under the lock on first use and kept until static destruction, when its
    // destructor closes all connections.
    static std::unique_ptr<SqlConnectionPool> s_pool;
    QMutexLocker lock(&g_instance_mutex);
    if (!s_pool) {
        s_pool.reset(new SqlConnectionPool());
    }
    return s_pool.get();
}

SqlConnectionPool::~SqlConnectionPool()
{
    close_all();
}

bool SqlConnectionPool::open(const QString& path)
{
    // The first connection is always named Connect01, so a second open finds it and fails without
    // changing the path in use.
    auto slot = std::make_unique<Slot>();
    slot->name = QStringLiteral("Connect01");
    slot->thread = QThread::currentThread();
    {
        QMutexLocker lock(&m_mutex);
        if (find_slot_by_name(slot->name) != nullptr) {
            qCWarning(lc_db) << "the pool is already open on" << m_database_name;
            return false;
        }
        m_database_name = path;
    }
    slot->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), slot->name);
    slot->db.setDatabaseName(path);
    // The slot is kept and made free even when the open failed; PooledConnection tries to open it
    // again on each use.
    const bool opened = open_logged(slot->db);
    QMutexLocker lock(&m_mutex);
    m_free.append(slot.get());
    m_slots.push_back(std::move(slot));
    return opened;
}

bool SqlConnectionPool::acquire(QSqlDatabase*& connection)
{
    connection = nullptr;
    QThread* const thread = QThread::currentThread();
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_free.size(); ++i) {
        // Only a free connection of the calling thread is taken. A free connection of another
        // thread is left for that thread.
        if (m_free[i]->thread == thread) {
            connection = &m_free.takeAt(i)->db;
            return true;
        }
    }
    auto slot = std::make_unique<Slot>();
    // On-demand names start at Connect04 and go up (Connect04, Connect05, ...). m_on_demand grows
    // only once a connection is valid, so a failed attempt leaves its number for the next one.
    slot->name = QString::asprintf("Connect%02d", m_on_demand + 4);
    slot->thread = thread;
    slot->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), slot->name);
    if (!slot->db.isValid()) {
        qCWarning(lc_db) << "cannot make connection" << slot->name;
        QSqlDatabase::removeDatabase(slot->name);
        return false;
    }
    // The connection is not opened here; PooledConnection opens it. The new slot stays off the
    // free list, as it is in use until release.
    slot->db.setDatabaseName(m_database_name);
    ++m_on_demand;
    connection = &slot->db;
    m_slots.push_back(std::move(slot));
    return true;
}

void SqlConnectionPool::release(QSqlDatabase* connection)
{
    QMutexLocker lock(&m_mutex);
    Slot* slot = find_slot(connection);
    // A connection that is unknown or already free is not added again, so one connection cannot be
    // on the free list twice.
    if (slot == nullptr || m_free.contains(slot)) {
        qCWarning(lc_db) << "release of a connection the pool did not hand out";
        return;
    }
    m_free.append(slot);
}

void SqlConnectionPool::close_all()
{
    // A beat in progress finishes first: its connection is closed below.
    stop_beat_thread();
    // The slots are taken out under the lock and closed outside it.
    std::vector<std::unique_ptr<Slot>> taken;
    {
        QMutexLocker lock(&m_mutex);
        taken.swap(m_slots);
        m_free.clear();
        m_on_demand = 0;
    }
    for (auto& slot : taken) {
        slot->db.close();
        // The handle is cleared before removeDatabase, as Qt expects no live handle to a
        // connection it removes.
        slot->db = QSqlDatabase();
        QSqlDatabase::removeDatabase(slot->name);
    }
}

bool SqlConnectionPool::heartbeat()
{
    PooledConnection holder;
    QSqlDatabase* db = holder.open_connection();
    if (db == nullptr) {
        return false;
    }
    QSqlQuery query(*db);
    // The heartbeat runs on the GUI thread: it never waits for a write
    // another thread holds (a rule import's transaction); the database is
    // alive then, and the next beat writes.
    query.exec(QStringLiteral("PRAGMA busy_timeout"));
    // The current timeout is kept so it can be put back after the write, and other users of this
    // connection keep their waits.
    const int waits_ms = query.next() ? query.value(0).toInt() : 0;
    query.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    // A failed prepare (no such table) is the cause to log, not the bind
    // mismatch the exec would report after it.
    bool written = query.prepare(QStringLiteral("UPDATE t_heartbeat SET heartbeat_time = ? WHERE id = 1"));
    if (written) {
        query.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        written = query.exec();
    }
    const QSqlError error = query.lastError();
    // This runs through a fresh query whatever the write did; its own outcome is ignored, since
    // the write's error was read before it.
    QSqlQuery(*db).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(waits_ms));
    if (written) {
        return true;
    }
    // Native code 5 is SQLite's SQLITE_BUSY.
    if (error.nativeErrorCode() == QLatin1String("5")) {
        qCDebug(lc_db) << "heartbeat skipped: another connection is writing";
        return true;
    }
    qCWarning(lc_db) << "heartbeat failed:" << error.text();
    // Only a connection error reopens the connection for the next beat. A query error, such as a
    // missing table, leaves the connection as it is.
    if (error.type() == QSqlError::ConnectionError) {
        db->close();
        open_logged(*db);
    }
    return false;
}

bool SqlConnectionPool::heartbeat_later()
{
    QMutexLocker lock(&m_mutex);
    // The thread and its context object are made on the first call and live until
    // stop_beat_thread. The lambda runs on that thread through the context.
    if (!m_beat_thread) {
        m_beat_thread = std::make_unique<QThread>();
        m_beat_thread->setObjectName(QStringLiteral("database heartbeat"));
        m_beat_context = new QObject();
        m_beat_context->moveToThread(m_beat_thread.get());
        m_beat_thread->start();
    }
    // The exchange lets only one beat be queued or running at a time; a call while a beat is
    // pending queues nothing.
    if (!m_beating.exchange(true)) {
        QMetaObject::invokeMethod(
            m_beat_context,
            [this] {
                m_last_beat.store(heartbeat());
                m_beating.store(false);
            },
            Qt::QueuedConnection);
    }
    // The answer is the result of the last finished beat, not of the one just queued.
    return m_last_beat.load();
}

void SqlConnectionPool::stop_beat_thread()
{
    std::unique_ptr<QThread> thread;
    QObject* context = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        thread.swap(m_beat_thread);
        std::swap(context, m_beat_context);
    }
    if (thread) {
        // quit ends the event loop after any running beat, and wait joins the thread before the
        // context is deleted on this thread.
        thread->quit();
        thread->wait();
        delete context;
    }
    // A beat still queued when the thread stopped never runs.
    m_beating.store(false);
}

QString SqlConnectionPool::database_path() const
{
    QMutexLocker lock(&m_mutex);
    return m_database_name;
}

SqlConnectionPool::Slot* SqlConnectionPool::find_slot(const QSqlDatabase* connection) const
{
    for (const auto& slot : m_slots) {
        if (&slot->db == connection) {
            return slot.get();
        }
    }
    return nullptr;
}

SqlConnectionPool::Slot* SqlConnectionPool::find_slot_by_name(const QString& name) const
{
    for (const auto& slot : m_slots) {
        if (slot->name == name) {
            return slot.get();
        }
    }
    return nullptr;
}

PooledConnection::PooledConnection()
    : m_pool(SqlConnectionPool::instance())
{
    // On failure m_connection stays null, so open_connection answers null and the destructor
    // releases nothing.
    if (!m_pool->acquire(m_connection)) {
        return;
    }
    // The connection is opened only when it is not already open. A failed open keeps the
    // connection in hand: open_connection then answers null, and the destructor still gives it
    // back.
    open_logged(*m_connection);
}

PooledConnection::~PooledConnection()
{
    // Statements run in SQLite's autocommit mode, so there is nothing to
    // commit before the connection goes back.
    if (m_connection != nullptr) {
        m_pool->release(m_connection);
    }
}

QSqlDatabase* PooledConnection::open_connection() const
{
    return (m_connection != nullptr && m_connection->isOpen()) ? m_connection : nullptr;
}
