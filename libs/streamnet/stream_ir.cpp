/*
 * Runs the infrared stream. init makes the command and data clients and starts the keep-alive;
 * connect opens both links, fetches a link id over the data link, hands it back over the command
 * link and, on newer firmware, asks for the byte order and the preset list. send_cmd numbers each
 * request from sequence_, registers it in pending_ when it waits, and blocks until on_packet
 * completes that number from an answer on either link, a link event fails it, pending_ is closed,
 * or the wait runs out. disconnect and deinit close pending_ first so that blocked callers return
 * at once; settings that the getters read are guarded by settings_lock_.
 */
#include "stream_ir.h"

#include "stream_timing.h"
#include "streamnet_log.h"

#include <chrono>

namespace streamnet {
namespace detail {

NetVideoStreamIR::NetVideoStreamIR() : NetVideoStream(NVS_STREAM_IR) {}

NetVideoStreamIR::~NetVideoStreamIR()
{
    // Stops the keep-alive and the links while the members they use still exist.
    deinit();
}

bool NetVideoStreamIR::init()
{
    if (!NetVideoStream::init()) {
        return false;
    }
    // A failure after this point releases the client already made, so init never leaves one client
    // without the other.
    if (!sockmesh_tcp_client_init(&command_link_.client)) {
        SN_ERROR("init cmd net handle faild");
        return false;
    }
    if (!sockmesh_tcp_client_init(&data_link_.client)) {
        SN_ERROR("init data net handle faild");
        sockmesh_tcp_client_uninit(&command_link_.client);
        return false;
    }
    // The result is ignored: without the thread the stream simply has no keep-alive. Each tick
    // sends only while both links are up, and waits for the answer, so it can hold the keep-alive
    // thread for up to the capped command wait.
    keep_alive_.start(
        [this] {
            if (command_link_.up.load() && data_link_.up.load()) {
                send_cmd(173, 128, {}, kCommandWaitMs);
            }
        },
        [] { return stream_timing().ir_keep_alive_ms.load(); });
    return true;
}

void NetVideoStreamIR::deinit()
{
    // With no client at all only the log is left to release.
    if (command_link_.client == nullptr && data_link_.client == nullptr) {
        stop_log();
        return;
    }
    // A command blocked in its wait (the keep-alive's among them) ends now
    // instead of at its time limit.
    pending_.close();
    keep_alive_.stop();
    SN_INFO("NetVideoStreamIR deinit.");
    disconnect(1);
    sockmesh_tcp_client_uninit(&data_link_.client);
    sockmesh_tcp_client_uninit(&command_link_.client);
    stop_log();
}

bool NetVideoStreamIR::send_cmd(uint8_t main_cmd, uint8_t vice_cmd, const std::vector<uint8_t>& payload,
                                int wait_ms, Link link)
{
    LinkState& target = link == Link::kData ? data_link_ : command_link_;
    if (target.client == nullptr) {
        return false;
    }
    // The atomic increment gives concurrent senders distinct numbers, starting at 1.
    uint32_t sequence = ++sequence_;
    if (wait_ms != 0) {
        // Registered before the packet goes out, so an answer that comes before the wait starts
        // still finds its entry.
        pending_.add(sequence, static_cast<int>(link));
    }
    std::vector<uint8_t> packet = build_request(main_cmd, vice_cmd, sequence, payload.data(), payload.size());
    bool sent = sockmesh_send_data_to_server(target.client, packet.data(), static_cast<int>(packet.size()));
    // The keep-alive repeats for as long as a camera keeps its link: a
    // command that keeps failing is logged once while it fails alike.
    const std::string command = "[" + std::to_string(main_cmd) + ", " + std::to_string(vice_cmd) + "]";
    // failed() reports true only for the first of a run of failures with the same reason, so a
    // keep-alive failing every period is logged once.
    if (!sent && command_failures_.failed(command, "not sent")) {
        SN_ERROR("send cmd %s failed", command.c_str());
    }
    // Without a wait nothing was registered, and the result is only whether the packet was sent.
    if (wait_ms == 0) {
        return sent;
    }
    if (!sent) {
        // An unsent request is taken out of pending_, so its entry never waits for an answer.
        pending_.remove(sequence);
        return false;
    }
    // With the default 10000 ms and a timing cap of 2000, the wait lasts 2000 ms.
    bool ok = pending_.wait(sequence, capped_wait(wait_ms));
    if (!ok && command_failures_.failed(command, "not answered")) {
        SN_ERROR("cmd %s sequence %u failed or was not answered", command.c_str(), sequence);
    } else if (ok && command_failures_.succeeded(command)) {
        SN_INFO("cmd %s answered again", command.c_str());
    }
    return ok;
}

bool NetVideoStreamIR::connect_links(const char* ip, const char** reason)
{
    {
        VyLockGuard guard(settings_lock_);
        // Until the answers below arrive, temperature frames on the new connection count as having
        // an unknown byte order.
        byte_order_known_ = false;
    }
    if (!sockmesh_connect_server(command_link_.client, ip, kCommandPort, on_command_event, this)) {
        *reason = "the command link does not connect";
        return false;
    }
    if (!sockmesh_connect_server(data_link_.client, ip, kDataPort, on_data_event, this)) {
        *reason = "the data link does not connect";
        return false;
    }
    // The link id is read from link_id_ only once this answer on the data link has completed.
    if (!send_cmd(172, 128, {}, kCommandWaitMs, Link::kData)) {
        *reason = "no link id on the data link";
        return false;
    }
    uint32_t link_id;
    {
        VyLockGuard guard(settings_lock_);
        link_id = link_id_;
    }
    std::vector<uint8_t> payload;
    put_u32(payload, link_id);
    if (!send_cmd(160, 129, payload, kCommandWaitMs)) {
        *reason = "the data request is not answered";
        return false;
    }
    FirmwareVersion firmware;
    {
        VyLockGuard guard(settings_lock_);
        firmware = description_.firmware;
    }
    // Older firmware needs no byte-order or preset step.
    if (!is_newer_firmware(firmware)) {
        return true;
    }
    // The answer to the byte-order query arrives before the preset list's on
    // the same link, so the flag is set once the list has come.
    send_cmd(169, 183, {}, 0);
    const bool listed = send_cmd(170, 138, {}, kCommandWaitMs);
    {
        // The flag's answer came before the list's, or never comes.
        VyLockGuard guard(settings_lock_);
        // Set before listed is checked, so it is true even when the connect then fails on the
        // preset list.
        byte_order_known_ = true;
    }
    if (!listed) {
        *reason = "the preset list is not answered";
        return false;
    }
    return true;
}

bool NetVideoStreamIR::connect(const char* ip)
{
    set_device_ip(ip);
    // With both links already up only the address is updated; no reconnect is made.
    if (command_link_.up.load() && data_link_.up.load()) {
        SN_INFO("device is connected");
        return true;
    }
    if (command_link_.client == nullptr || data_link_.client == nullptr) {
        SN_ERROR("initial tcp failed");
        return false;
    }
    // Reopens the waits that an earlier disconnect or failed connect closed.
    pending_.reopen();
    const char* reason = "";
    if (!connect_links(ip, &reason)) {
        // Closes whichever link had connected before the failing step.
        disconnect(1);
        connect_failed(ip, reason);
        return false;
    }
    connect_succeeded(ip);
    return true;
}

bool NetVideoStreamIR::disconnect(int argument)
{
    // No answer comes over links being closed: every waiting command fails
    // now, not at its time limit. The next connect opens the waits again.
    pending_.close();
    disconnect_argument_ = argument;
    // Reconnects to a camera left off disconnect on every attempt: only the
    // end of a link that was up is logged.
    const bool was_up = command_link_.up.load() || data_link_.up.load();
    if (data_link_.client != nullptr) {
        sockmesh_disconnect_server(data_link_.client);
    }
    if (command_link_.client != nullptr) {
        sockmesh_disconnect_server(command_link_.client);
    }
    if (was_up) {
        SN_INFO("disconnect successed");
    }
    return true;
}

bool NetVideoStreamIR::get_vi_ir_cut_file(int32_t* status, uint32_t* length, void*)
{
    *status = NVS_CUT_FILE_WRONG_KIND;
    if (length != nullptr) {
        *length = 0;
    }
    return false;
}

void NetVideoStreamIR::on_command_event(const NetEvent* event, void* user)
{
    // user is the stream passed to sockmesh_connect_server in connect_links.
    auto* self = static_cast<NetVideoStreamIR*>(user);
    self->on_link_event(self->command_link_, event, "received cmd type = %d is error");
}

void NetVideoStreamIR::on_data_event(const NetEvent* event, void* user)
{
    auto* self = static_cast<NetVideoStreamIR*>(user);
    self->on_link_event(self->data_link_, event, "received data type = %d is error");
}

void NetVideoStreamIR::on_link_event(LinkState& link, const NetEvent* event, const char* type_message)
{
    switch (event->type) {
    case EVT_TCP_CONNECTED:
        link.up = true;
        report_link_state(NVS_LINK_CONNECTED);
        break;
    case EVT_TCP_DISCONNECTED:
        link.up = false;
        // Only commands registered on this link are failed; waits on the other link go on.
        fail_waiting_commands(link);
        report_link_state(NVS_LINK_DISCONNECTED);
        break;
    // An exception leaves up as it is but fails the link's waiting commands.
    case EVT_TCP_EXCEPTION:
        fail_waiting_commands(link);
        report_link_state(NVS_LINK_BROKEN);
        break;
    case EVT_TCP_DATA:
        on_packet(link, reinterpret_cast<const uint8_t*>(event->data), static_cast<std::size_t>(event->len));
        break;
    default:
        SN_ERROR(type_message, event->type);
        break;
    }
}

void NetVideoStreamIR::fail_waiting_commands(LinkState& link)
{
    // No answer can come over a dropped link.
    const bool data = &link == &data_link_;
    std::size_t failed = pending_.fail_link(static_cast<int>(data ? Link::kData : Link::kCommand));
    if (failed > 0) {
        SN_ERROR("%s link dropped, %zu waiting commands failed", data ? "data" : "cmd", failed);
    }
}

void NetVideoStreamIR::on_packet(LinkState& link, const uint8_t* data, std::size_t size)
{
    PacketView packet;
    PacketError error;
    if (!parse_packet(data, size, &packet, &error)) {
        log_packet_error(error, packet);
        // A refused answer whose header arrived whole fails its command at
        // once rather than at the end of its wait.
        if (error != PacketError::kStartMarker && size >= kHeaderSize && packet.type == kResponse) {
            pending_.complete(packet.sequence, PendingCommands::kFailed);
        }
        return;
    }
    switch (packet.type) {
    case kResponse: {
        // An answer that on_response rejects completes its command as kFailed; an accepted one
        // passes its response code to the waiter.
        bool ok = on_response(packet);
        // Counted whether or not the answer was accepted.
        ++responses_received_;
        pending_.complete(packet.sequence, ok ? packet.response_code : PendingCommands::kFailed);
        break;
    }
    case kDataPackage:
        on_data_package(link, packet);
        break;
    case kBroadcast:
        on_broadcast_package(packet);
        break;
    default:
        SN_ERROR("package type = %d is error", packet.type);
        break;
    }
}

uint32_t NetVideoStreamIR::link_id()
{
    VyLockGuard guard(settings_lock_);
    return link_id_;
}

bool NetVideoStreamIR::temperatures_big_endian()
{
    VyLockGuard guard(settings_lock_);
    // big_endian_flag_ starts true, so newer firmware reads as big-endian until an answer says
    // otherwise; older firmware is never big-endian.
    return is_newer_firmware(description_.firmware) && big_endian_flag_;
}

bool NetVideoStreamIR::temperature_byte_order(bool* big_endian)
{
    VyLockGuard guard(settings_lock_);
    *big_endian = is_newer_firmware(description_.firmware) && big_endian_flag_;
    // *big_endian is always written; the result says whether it can be relied on yet.
    return byte_order_known_;
}

}  // namespace detail
}  // namespace streamnet
