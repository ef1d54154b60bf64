/*
 * Drives reconnection rounds: once resumed, each round logs through the panel's gate, broadcasts
 * discovery when there is a client, sleeps the search wait, then tries the panel's target
 * addresses in order. A success pauses the thread and reports the address. Pause, stop and a
 * refused gate call each cut a round short. m_pause and m_stop are shared under one mutex with the
 * panel's thread.
 */
#include "sources/thread_ir_reconnect.h"

#include "sockmesh.h"
#include "sources/wnd_ir_reconnect.h"
#include "wirereel.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

ThreadIRReconnect::ThreadIRReconnect(std::shared_ptr<TargetGate<WndIRReconnect>> owner, void* discovery)
    : m_owner(std::move(owner)), m_discovery(discovery)
{
}

ThreadIRReconnect::~ThreadIRReconnect()
{
    stop();
}

void ThreadIRReconnect::resume()
{
    QMutexLocker lock(&m_mutex);
    m_pause = false;
    m_cond.wakeAll();
}

void ThreadIRReconnect::pause()
{
    QMutexLocker lock(&m_mutex);
    m_pause = true;
    m_cond.wakeAll();
}

void ThreadIRReconnect::request_stop()
{
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    // Pausing as well lets the address loop, which only checks the pause, break between attempts.
    m_pause = true;
    m_cond.wakeAll();
}

void ThreadIRReconnect::stop()
{
    request_stop();
    wait();
}


bool ThreadIRReconnect::wait_resumed()
{
    QMutexLocker lock(&m_mutex);
    while (m_pause && !m_stop) {
        m_cond.wait(&m_mutex);
    }
    return !m_stop;
}

bool ThreadIRReconnect::sleep_ms(int ms)
{
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(ms);
    // A pause ends the sleep early but returns true, so run skips the attempt only if it sees the
    // pause, then waits in wait_resumed.
    while (!m_stop && !m_pause && !deadline.hasExpired()) {
        m_cond.wait(&m_mutex, deadline);
    }
    return !m_stop;
}

void ThreadIRReconnect::run()
{
    qCInfo(lc_source) << "ThreadIRReconnect::run start";
    // Each address is logged at its first attempt of an absence, not at
    // every one for the hours a camera may stay away.
    QStringList logged;
    while (wait_resumed()) {
        const bool open = m_owner->call([this](WndIRReconnect* owner) {
            emit owner->sig_connect_log(
                QString::fromUtf8(QT_TRANSLATE_NOOP("WndIRReconnect", "正在重新连接相机")));
            if (m_discovery != nullptr) {
                owner->new_round();
            }
        });
        // A false result from the gate ends the loop without an attempt.
        if (!open) {
            break;
        }
        if (m_discovery != nullptr) {
            sockmesh_discovery_broadcast(m_discovery);
        }
        if (!sleep_ms(m_search_wait_ms)) {
            break;
        }
        WndIRReconnect::Target target;
        if (!m_owner->call([&target](WndIRReconnect* owner) { target = owner->target(); })) {
            break;
        }
        bool paused = false;
        {
            // Read once here and again after each failed address, so a pause stops the round
            // between addresses, not mid-connect.
            QMutexLocker lock(&m_mutex);
            paused = m_pause;
        }
        for (const QString& address : target.addresses) {
            if (paused || target.stream == nullptr) {
                break;
            }
            if (!logged.contains(address)) {
                logged << address;
                qCInfo(lc_source) << "reconnecting" << address;
            }
            // A camera that accepts and never answers holds this call for
            // the connect timeout; a closing panel does not wait for it.
            if (wirereel_connect(target.stream, address.toLatin1().constData())) {
                qCInfo(lc_source) << "Reconnect sucsess!" << address;
                logged.clear();
                // Paused before the report, so the next round waits for a resume; logged was
                // cleared so a later absence logs its addresses again.
                pause();
                m_owner->call([&address](WndIRReconnect* owner) { emit owner->sig_connect_device(address); });
                break;
            }
            QMutexLocker lock(&m_mutex);
            paused = m_pause;
        }
    }
    qCInfo(lc_source) << "ThreadIRReconnect::run end";
}
