/*
 * Starts a sockmesh discovery client when built and turns its replies into camera reports. Each
 * reply is parsed on the client's callback thread and handed through the gate to take_reply.
 * take_reply reports an address only once until search_net_dev clears the seen addresses and
 * broadcasts again. On destruction the gate closes first, so no reply reaches the object, and the
 * client is then finished through device_teardowns with the gate kept alive in that job.
 */
#include "sources/net_dev_discover.h"

#include "sockmesh.h"
#include "sources/device_teardowns.h"
#include "sources/discovery_client.h"

#include <QLoggingCategory>
#include <QStringList>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

namespace {

// `user` is the gate given to start_discovery_client; the record is parsed before the gate is
// called, outside the object's mutex.
void on_discovery(const DiscoveryReply* reply, void* user)
{
    if (reply == nullptr || user == nullptr) {
        return;
    }
    // strnlen stops at SOCKMESH_ADDR_TEXT bytes, so an address that fills the field without a NUL
    // is read no further than the field.
    const QString ip = QString::fromLatin1(reply->text[0], int(strnlen(reply->text[0], SOCKMESH_ADDR_TEXT)));
    // A null message or a negative length gives an empty text, and parse_reply then fills in only
    // the address and the type.
    const int length = reply->message == nullptr || reply->text_len < 0 ? 0 : reply->text_len;
    const QByteArray text(reply->message, length);
    const NetDevDiscover::DeviceRecord record = NetDevDiscover::parse_reply(ip, reply->type & 0xff, text);
    static_cast<TargetGate<NetDevDiscover>*>(user)->call(
        [&record](NetDevDiscover* self) { self->take_reply(record); });
}

}  // namespace

NetDevDiscover::NetDevDiscover(QObject* parent)
    : QObject(parent), m_gate(std::make_shared<TargetGate<NetDevDiscover>>(this))
{
    if (!start_discovery_client(&m_discovery, on_discovery, m_gate.get())) {
        qCWarning(lc_source) << "camera discovery did not start";
        m_discovery = nullptr;
    }
}

NetDevDiscover::~NetDevDiscover()
{
    // No reply reaches this object from now on; the client finishes off
    // this thread, and the gate lives until no reply can arrive.
    m_gate->close();
    if (m_discovery != nullptr) {
        device_teardowns::hand_over([discovery = m_discovery, gate = m_gate]() mutable {
            sockmesh_discovery_client_finish(&discovery);
            gate.reset();
        });
        m_discovery = nullptr;
    }
}

void NetDevDiscover::search_net_dev()
{
    qCInfo(lc_source) << "search_net_dev";
    {
        QMutexLocker lock(&m_mutex);
        // Emptied so every camera answering this broadcast is reported again, even one already
        // reported in an earlier search.
        m_devices.clear();
    }
    // Sent outside the mutex that the reply callback takes.
    if (m_discovery != nullptr) {
        sockmesh_discovery_broadcast(m_discovery);
    }
}

NetDevDiscover::DeviceRecord NetDevDiscover::parse_reply(const QString& ip, int type, const QByteArray& text)
{
    DeviceRecord record;
    record.ip = ip;
    record.connect_type = type;
    // Every byte as sent: a NUL does not end the reply.
    const QString message = QString::fromUtf8(text.constData(), text.size());
    qCDebug(lc_source) << "str_msg:" << message;
    // Example: "A12;software ver:1.2;sys ver:3;discover mac:00:11:22" gives sn "A12", both
    // versions and mac "00:11:22". The part "A12" has no colon, so it matches no key. A version
    // whose value holds a colon splits into more than two pieces and is ignored.
    const QStringList parts = message.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return record;
    }
    // The serial number as sent, empty too: the first of the parts that
    // follow is no serial number.
    record.sn = message.section(QLatin1Char(';'), 0, 0);
    for (const QString& part : parts) {
        const QStringList pieces = part.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (pieces.size() == 2) {
            if (pieces[0] == QLatin1String("software ver")) {
                record.software_ver = pieces[1];
            } else if (pieces[0] == QLatin1String("sys ver")) {
                record.sys_ver = pieces[1];
            }
        } else if (pieces.size() > 2 && pieces[0] == QLatin1String("discover mac")) {
            record.discover_mac = part.mid(part.indexOf(QLatin1Char(':')) + 1);
        }
    }
    return record;
}

void NetDevDiscover::take_reply(const DeviceRecord& record)
{
    {
        QMutexLocker lock(&m_mutex);
        // The check and the insert share one lock, so of several replies from one address since
        // the last search only the first is emitted; the signal goes out after the lock is
        // released.
        if (m_devices.contains(record.ip)) {
            return;
        }
        m_devices.insert(record.ip, record);
    }
    emit sig_discover_net_dev_info(QJsonObject{{QStringLiteral("DevIP"), record.ip},
                                               {QStringLiteral("DevSN"), record.sn},
                                               {QStringLiteral("SoftwareVer"), record.software_ver},
                                               {QStringLiteral("SysVer"), record.sys_ver},
                                               {QStringLiteral("ConnectType"), record.connect_type},
                                               {QStringLiteral("DiscoverMac"), record.discover_mac}});
}
