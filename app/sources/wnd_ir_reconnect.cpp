/*
 * The panel shown while a camera's connection is retried. It keeps the camera's stream, address,
 * serial and MAC under one mutex, and target() turns them into the stream and the addresses to
 * try. Discovery replies reach the panel only through its gate: take_discovery_reply() marks the
 * old address as taken by another camera, or records an address the camera may have moved to, and
 * new_round() clears both. A queued success signal reopens the device in the view and pauses the
 * worker until start_reconnect() resumes it.
 */
#include "sources/wnd_ir_reconnect.h"

#include "shell/h_translator.h"
#include "sockmesh.h"
#include "sources/device_teardowns.h"
#include "sources/discovery_client.h"
#include "sources/net_dev_discover.h"
#include "sources/open_cameras.h"
#include "sources/thread_ir_reconnect.h"
#include "views/wnd_ir_show.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPainter>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

namespace {

void on_discovery(const DiscoveryReply* reply, void* user)
{
    if (reply == nullptr || user == nullptr) {
        return;
    }
    // strnlen bounds the address text at SOCKMESH_ADDR_TEXT, so a buffer with no terminator is not
    // read past it.
    const QString ip = QString::fromLatin1(reply->text[0], int(strnlen(reply->text[0], SOCKMESH_ADDR_TEXT)));
    const QByteArray text(reply->message, reply->message == nullptr ? 0 : reply->text_len);
    // Once the destructor has closed the gate, this call no longer reaches the panel.
    static_cast<TargetGate<WndIRReconnect>*>(user)->call(
        [&](WndIRReconnect* panel) { panel->take_discovery_reply(ip, text); });
}

}  // namespace

WndIRReconnect::WndIRReconnect(QQuickItem* parent)
    : QQuickPaintedItem(parent), m_gate(std::make_shared<Gate>(this))
{
    // Queued connections: signals emitted on the worker thread run these slots on the panel's own
    // thread.
    connect(this, &WndIRReconnect::sig_connect_device, this, &WndIRReconnect::slot_connect_sucsess,
            Qt::QueuedConnection);
    connect(this, &WndIRReconnect::sig_connect_log, this, &WndIRReconnect::slot_connect_log, Qt::QueuedConnection);
    // The message is translated where it is painted.
    connect(HTranslator::instance(), &HTranslator::sig_language_changed, this, [this] { update(); });
    // When discovery cannot start, a null client is handed to the worker, and the destructor skips
    // finishing it.
    if (!start_discovery_client(&m_discovery, on_discovery, m_gate.get())) {
        qCWarning(lc_source) << "reconnection: discovery did not start";
        m_discovery = nullptr;
    }
    m_thread = new ThreadIRReconnect(m_gate, m_discovery);
    m_thread->start();
}

WndIRReconnect::~WndIRReconnect()
{
    qCInfo(lc_source) << "~WndIRReconnect";
    // Nothing reaches this panel from now on. An attempt under way may wait
    // on a camera that never answers: the worker is joined, and the
    // discovery client finished, off this thread. The gate lives until no
    // discovery callback can run any more.
    m_gate->close();
    m_thread->request_stop();
    ThreadIRReconnect* thread = m_thread;
    m_thread = nullptr;
    void* discovery = m_discovery;
    m_discovery = nullptr;
    // The lambda holds its own copy of the gate, so the gate outlives the discovery client that
    // calls into it.
    device_teardowns::hand_over([thread, discovery, gate = m_gate]() mutable {
        delete thread;
        if (discovery != nullptr) {
            sockmesh_discovery_client_finish(&discovery);
        }
        gate.reset();
    });
}

void WndIRReconnect::set_ir_show(QObject* view)
{
    m_ir_show = qobject_cast<WndIRShow*>(view);
    if (m_ir_show != nullptr) {
        m_ir_show->set_reconnect(this);
    }
}

void WndIRReconnect::start_reconnect(void* stream, const QString& ip, const QString& sn, const QString& mac)
{
    qCInfo(lc_source) << "start_reconnect" << ip << sn;
    {
        // The previous camera's found address, taken flag and logged serial are cleared before
        // resume(), so the worker's next attempt starts from the new camera only.
        QMutexLocker lock(&m_mutex);
        m_found_ip.clear();
        m_ip_taken = false;
        m_logged_sn.clear();
        m_stream = stream;
        m_ip = ip;
        m_sn = sn;
        m_mac = mac;
    }
    m_thread->resume();
    emit sig_wnd_show(true);
}

WndIRReconnect::Target WndIRReconnect::target() const
{
    QMutexLocker lock(&m_mutex);
    // The camera's own address first; one discovery found it at (a
    // link-local camera may come back under another) next.
    Target target{m_stream, {}};
    // Another camera answers at the old address: not this window's.
    if (!m_ip.isEmpty() && !m_ip_taken) {
        target.addresses << m_ip;
    }
    // The found address is added only when it differs from the old one, so the same address is
    // never tried twice in one target.
    if (!m_found_ip.isEmpty() && m_found_ip != m_ip) {
        target.addresses << m_found_ip;
    }
    return target;
}

void WndIRReconnect::take_discovery_reply(const QString& ip, const QByteArray& text)
{
    const NetDevDiscover::DeviceRecord reply = NetDevDiscover::parse_reply(ip, 0, text);
    QMutexLocker lock(&m_mutex);
    // A reply from the old address only marks it taken, and only when this camera's serial is
    // known and the reply names another; each new foreign serial is logged once.
    if (ip == m_ip) {
        m_ip_taken = !m_sn.isEmpty() && reply.sn != m_sn;
        if (m_ip_taken && reply.sn != m_logged_sn) {
            m_logged_sn = reply.sn;
            qCInfo(lc_source) << "reconnection:" << ip << "answers as" << reply.sn << "not" << m_sn;
        }
        return;
    }
    // Only a reply that cannot be another open camera moves the window.
    const OpenCameras::Camera own{m_ip, m_sn, m_mac};
    const OpenCameras::Camera found{ip, reply.sn, reply.discover_mac};
    if (OpenCameras::instance().may_move_to(m_stream, own, found)) {
        m_found_ip = ip;
    }
}

void WndIRReconnect::new_round()
{
    QMutexLocker lock(&m_mutex);
    m_found_ip.clear();
    m_ip_taken = false;
}

void WndIRReconnect::slot_connect_sucsess(const QString& address)
{
    qCInfo(lc_source) << "slot_connect_sucsess!" << address;
    void* stream = nullptr;
    QString sn;
    QString mac;
    QString ip;
    {
        QMutexLocker lock(&m_mutex);
        stream = m_stream;
        sn = m_sn;
        mac = m_mac;
        ip = m_ip;
    }
    if (m_ir_show != nullptr) {
        const bool ok = m_ir_show->reopen_net_device(sn, address, mac, stream);
        // The text is stored untranslated (QT_TR_NOOP only marks it) and is translated in
        // log_text() at paint time.
        slot_connect_log(QString::fromUtf8(ok ? QT_TR_NOOP("Success to connect") : QT_TR_NOOP("Fail to connect")));
        if (ok && address != ip) {
            emit sig_camera_moved(address);
        }
    }
    qCInfo(lc_source) << "stop_reconnect";
    emit sig_wnd_show(false);
    // The worker is paused whether the reopen succeeded or not.
    m_thread->pause();
}

void WndIRReconnect::slot_connect_log(const QString& text)
{
    // The count cycles 1, 2, 3: after 3, (3 % 3) + 1 gives 1, and one dot is shown again.
    m_log_count = (m_log_count % 3) + 1;
    const QString dots = m_log_count == 1 ? QStringLiteral(".") : m_log_count == 2 ? QStringLiteral("..") : QStringLiteral("...");
    {
        QMutexLocker lock(&m_mutex);
        m_log_text = text;
        m_log_dots = dots;
    }
    update();
}

QString WndIRReconnect::log_text() const
{
    QMutexLocker lock(&m_mutex);
    // The translation is looked up at each paint, so a language change followed by update() shows
    // the text in the new language.
    return QCoreApplication::translate("WndIRReconnect", m_log_text.toUtf8().constData()) + m_log_dots;
}

void WndIRReconnect::paint(QPainter* painter)
{
    const QRectF area(0, 0, width(), height());
    painter->fillRect(area, QColor(51, 51, 55));
    painter->setPen(QColor(67, 67, 70));
    painter->drawRect(area.adjusted(0, 0, -1, -1));
    painter->setPen(Qt::white);
    painter->drawText(area, Qt::AlignCenter, log_text());
}
