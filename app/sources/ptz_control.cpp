/*
 * Drives a panmount handle made at construction. Connects and commands are posted to one
 * ThreadDeviceRequests and run in order off this object's thread. Their results and the head's
 * status callbacks come back through the gate, then through queued invokeMethod calls, so the link
 * state, m_connecting and m_ip change on this object's thread. A successful connect records the
 * address and starts the reconnect timer. The destructor closes the gate and hands the disconnect,
 * the request thread and the handle to device_teardowns.
 */
#include "sources/ptz_control.h"

#include "panmount.h"
#include "sources/device_teardowns.h"
#include "sources/thread_device_requests.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

namespace {

constexpr int kReconnectMs = 3000;

// The panel's 1 to 64 as the head's 0 to 63.
int head_speed(int panel_speed)
{
    // Panel speed n becomes n − 1, so 1 gives 0; anything below 1 gives 0, and anything past
    // PANMOUNT_MAX_SPEED + 1 is capped at PANMOUNT_MAX_SPEED.
    return std::clamp(panel_speed - 1, 0, int(PANMOUNT_MAX_SPEED));
}

}  // namespace

PtzControl::PtzControl(QObject* parent) : QObject(parent)
{
    // A failed init leaves m_handle null. connect_ptz then reports failure at once and every
    // command returns false, while the timer and the request thread are still made.
    if (!vy_ptz_init(&m_handle)) {
        qCWarning(lc_source) << "pan-tilt handle not made";
        m_handle = nullptr;
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(kReconnectMs);
    connect(m_timer, &QTimer::timeout, this, &PtzControl::slot_time_out);
    m_requests = new ThreadDeviceRequests;
    m_gate = std::make_shared<Gate>(this);
}

PtzControl::~PtzControl()
{
    m_timer->stop();
    // No status callback or command result reaches this object from now
    // on; ending the link, the request thread and the handle may wait on
    // the head, so they go off this thread.
    m_gate->close();
    std::shared_ptr<Gate> gate = m_gate;
    void* handle = m_handle;
    ThreadDeviceRequests* requests = m_requests;
    m_handle = nullptr;
    m_requests = nullptr;
    device_teardowns::hand_over([gate, handle, requests]() mutable {
        // A connect in progress gives up, so the request running now ends at once.
        if (handle != nullptr) {
            vy_ptz_disconnect(handle);
        }
        delete requests;
        // No status callback runs once uninit returned: the gate may go.
        if (handle != nullptr) {
            vy_ptz_uninit(&handle);
        }
        gate.reset();
    });
}

void PtzControl::set_connected(bool connected)
{
    // exchange returns the previous state, so repeated link-lost events, or a connect to a head
    // already linked, emit sig_link_changed only once.
    if (m_connected.exchange(connected) != connected) {
        emit sig_link_changed(connected);
    }
}

bool PtzControl::on_status(int event, int, int, int, int, void* user)
{
    auto* gate = static_cast<Gate*>(user);
    // A null gate and any event other than connected or link lost are ignored; true is returned in
    // every case.
    if (gate == nullptr || (event != PTZ_EVENT_CONNECTED && event != PTZ_EVENT_LINK_LOST)) {
        return true;
    }
    const bool connected = event == PTZ_EVENT_CONNECTED;
    gate->call([connected](PtzControl* self) {
        // Dropped by Qt when the object is gone before it is taken.
        QMetaObject::invokeMethod(self, [self, connected] { self->set_connected(connected); }, Qt::QueuedConnection);
    });
    return true;
}

void PtzControl::connect_ptz(const QString& ip)
{
    if (m_handle == nullptr) {
        emit sig_connect_done(false);
        return;
    }
    // Set before posting so the timer does not queue a second connect while this one waits; the
    // queued result clears it.
    m_connecting = true;
    void* handle = m_handle;
    const QByteArray address = ip.toUtf8();
    std::shared_ptr<Gate> gate = m_gate;
    m_requests->post([gate, handle, address, ip] {
        // Any earlier link on the handle is dropped before connecting again. The status callback
        // receives the raw gate as `user`, and m_gate and then the teardown job keep that gate
        // alive until uninit has returned.
        vy_ptz_disconnect(handle);
        const bool ok = vy_ptz_connect(handle, address.constData(), &PtzControl::on_status, gate.get());
        gate->call([ok, ip](PtzControl* self) { self->take_connect_result(ok, ip); });
    });
}

void PtzControl::take_connect_result(bool ok, const QString& ip)
{
    // Dropped by Qt when this object is gone before it is taken.
    QMetaObject::invokeMethod(this, [this, ok, ip] {
        m_connecting = false;
        if (!ok) {
            if (m_failures.failed(ip.toStdString(), "not reached")) {
                qCInfo(lc_source) << "pan-tilt head not reached at" << ip;
            }
            set_connected(false);
            emit sig_connect_done(false);
            return;
        }
        int unlogged = 0;
        if (m_failures.succeeded(ip.toStdString(), &unlogged)) {
            qCInfo(lc_source) << "connect_ptz:" << ip << "again after" << unlogged << "more failed attempts";
        } else {
            qCInfo(lc_source) << "connect_ptz:" << ip;
        }
        // Only a successful connect replaces m_ip, so the timer keeps retrying the last address
        // that was reached, not a later one that failed.
        m_ip = ip;
        set_connected(true);
        if (!m_timer->isActive()) {
            m_timer->start();
        }
        emit sig_connect_done(true);
    }, Qt::QueuedConnection);
}

bool PtzControl::is_reconnect_timer_running() const
{
    return m_timer->isActive();
}

void PtzControl::slot_time_out()
{
    // Retries only while the link is down, and never stacks a connect on one already queued or
    // running.
    if (!m_connected.load() && !m_connecting) {
        // Each attempt that fails is logged by connect_ptz, once while it repeats.
        connect_ptz(m_ip);
    }
}

bool PtzControl::send(const char* name, std::function<bool(void*)> command)
{
    if (m_handle == nullptr) {
        return false;
    }
    void* handle = m_handle;
    std::shared_ptr<Gate> gate = m_gate;
    return m_requests->post([gate, name, handle, command] {
        if (!command(handle)) {
            qCInfo(lc_source) << "pan-tilt head did not take" << name;
            // A refused command is logged here and then signalled as a queued sig_command_failed
            // on this object's thread.
            gate->call([](PtzControl* self) {
                QMetaObject::invokeMethod(self, &PtzControl::sig_command_failed, Qt::QueuedConnection);
            });
        }
    });
}

bool PtzControl::ptz_wiper_on()
{
    return send("wiper on", vy_ptz_wiper_on);
}

bool PtzControl::ptz_wiper_off()
{
    return send("wiper off", vy_ptz_wiper_off);
}

bool PtzControl::ptz_direction(int n)
{
    return send("direction", [n](void* handle) { return vy_ptz_direction(handle, n); });
}

bool PtzControl::ptz_set_preset(int n)
{
    return send("set preset", [n](void* handle) { return vy_ptz_set_preset(handle, n); });
}

bool PtzControl::ptz_goto_preset(int n)
{
    return send("go to preset", [n](void* handle) { return vy_ptz_goto_preset(handle, n); });
}

bool PtzControl::ptz_set_horizontal_speed(int speed)
{
    const int head = head_speed(speed);
    return send("pan speed", [head](void* handle) { return vy_ptz_horizontal_speed(handle, head); });
}

bool PtzControl::ptz_set_vertical_speed(int speed)
{
    const int head = head_speed(speed);
    return send("tilt speed", [head](void* handle) { return vy_ptz_vertical_speed(handle, head); });
}
