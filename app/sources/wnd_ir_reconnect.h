// The panel a camera window shows while its camera is away: a worker
// thread tries the camera again every few seconds (at the address found by
// discovery for a link-local camera) and, once it answers, the camera's
// view reopens the same stream.
#pragma once

#include "sources/target_gate.h"

#include <QMutex>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QStringList>

#include <memory>

class ThreadIRReconnect;
class WndIRShow;

class WndIRReconnect : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit WndIRReconnect(QQuickItem* parent = nullptr);
    ~WndIRReconnect() override;

    Q_INVOKABLE void set_ir_show(QObject* view);
    // From the stream's thread when the link dropped.
    void start_reconnect(void* stream, const QString& ip, const QString& sn, const QString& mac);
    void paint(QPainter* painter) override;

    // The last message, translated into the language in force, and one to
    // three dots that tell one attempt from the next.
    QString log_text() const;
    // What the worker needs for one attempt, copied under the lock.
    struct Target {
        void* stream = nullptr;
        // Tried in this order.
        QStringList addresses;
    };
    Target target() const;
    void* discovery() const { return m_discovery; }
    // A discovery reply: remembers its address when it can only be this
    // window's camera come back under another address, and that its own
    // address answers with another serial number now.
    void take_discovery_reply(const QString& ip, const QByteArray& text);
    // A new discovery round: replies of earlier rounds count no more.
    void new_round();

signals:
    void sig_connect_device(const QString& address);
    void sig_connect_log(const QString& text);
    void sig_wnd_show(bool b_show);
    // Reopened at another address than the camera had.
    void sig_camera_moved(const QString& address);

public slots:
    void slot_connect_sucsess(const QString& address);
    // text: the message's source text (marked with QT_TR_NOOP in this
    // class's context), translated when shown.
    void slot_connect_log(const QString& text);

private:
    using Gate = TargetGate<WndIRReconnect>;

    // The worker and the discovery callbacks reach this panel through it;
    // closed when the panel goes.
    std::shared_ptr<Gate> m_gate;
    ThreadIRReconnect* m_thread = nullptr;
    QPointer<WndIRShow> m_ir_show;
    void* m_discovery = nullptr;
    mutable QMutex m_mutex;
    void* m_stream = nullptr;
    QString m_sn;
    QString m_mac;
    QString m_ip;
    QString m_found_ip;
    // A current reply from m_ip named another serial number.
    bool m_ip_taken = false;
    // The last such serial number logged in this absence.
    QString m_logged_sn;
    QString m_log_text;
    QString m_log_dots;
    int m_log_count = 0;
};
