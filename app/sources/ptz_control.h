// The pan-tilt head under a camera, driven over panmount at the camera's
// address: direction, presets, speeds and wiper for the camera window's
// panel. The head may answer late or never, so its connect and every command
// run one after another on a request thread; the results come back to this
// object's thread as signals. Once a connect succeeded, a timer reconnects a
// head that reported its link lost.
#pragma once

#include "repeat_failures.h"
#include "sources/target_gate.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;
class ThreadDeviceRequests;

class PtzControl : public QObject {
    Q_OBJECT

public:
    explicit PtzControl(QObject* parent = nullptr);
    ~PtzControl() override;

    // ip: the head's address, optionally with ":port". Starts connecting;
    // sig_connect_done brings the result.
    Q_INVOKABLE void connect_ptz(const QString& ip);
    // Each command is queued behind the others; false only when the head
    // was never made. A command the head did not take brings
    // sig_command_failed.
    Q_INVOKABLE bool ptz_wiper_on();
    Q_INVOKABLE bool ptz_wiper_off();
    // 0 left, 1 up, 2 right, 3 down, 4 left-up, 5 left-down, 6 right-up,
    // 7 right-down, 8 stop.
    Q_INVOKABLE bool ptz_direction(int n);
    Q_INVOKABLE bool ptz_set_preset(int n);
    Q_INVOKABLE bool ptz_goto_preset(int n);
    // Speeds of the panel, 1 to 64.
    Q_INVOKABLE bool ptz_set_horizontal_speed(int speed);
    Q_INVOKABLE bool ptz_set_vertical_speed(int speed);

    bool is_connected() const { return m_connected.load(); }
    // A connect is queued or running.
    bool is_connecting() const { return m_connecting; }
    bool is_reconnect_timer_running() const;

signals:
    void sig_connect_done(bool b_connected);
    // The link went up or down (a head that dropped it, a reconnection).
    void sig_link_changed(bool b_connected);
    void sig_command_failed();

public slots:
    void slot_time_out();

private:
    static bool on_status(int event, int error, int reserved1, int reserved2, int reserved3, void* user);
    void set_connected(bool connected);
    void take_connect_result(bool ok, const QString& ip);
    // Queues a command on the request thread.
    bool send(const char* name, std::function<bool(void*)> command);

    using Gate = TargetGate<PtzControl>;

    void* m_handle = nullptr;
    // The head's status callbacks and request results reach this object
    // through it; closed when it goes.
    std::shared_ptr<Gate> m_gate;
    std::atomic<bool> m_connected{false};
    // GUI thread only.
    bool m_connecting = false;
    QString m_ip;
    // A head left off fails every reconnect: logged once while it stays off.
    vybase::RepeatFailures m_failures;
    QTimer* m_timer = nullptr;
    ThreadDeviceRequests* m_requests = nullptr;
};
