/*
 * Runs network discovery from a private libuv loop on its own thread, with one bound UDP socket
 * for each network card that has a real IPv4 address. Caller-thread methods (broadcast, set_ip)
 * read the cards, build a Command, push it onto commands_ under mutex_ and wake the loop through
 * commander_. On the loop thread, on_command refreshes the sockets against that snapshot and sends
 * the payload from each listed card's socket. Answers come in through on_receive, are parsed in
 * handle_datagram and go to the caller's callback on the loop thread. finish wakes stopper_, whose
 * handler closes every handle so uv_run returns, and CardSocket wrappers are freed in on_closed
 * once libuv lets go of their handle.
 */
#include "udp_client.h"

#include "sockmesh_log.h"
#include "udp_send.h"

#include <cstring>

namespace sockmesh {
namespace detail {

// A null provider falls back to the system cards. If uv_loop_init fails, loop_ready_ stays false,
// so start refuses and the destructor skips uv_loop_close.
UdpClient::UdpClient(DiscoveryClientOptions options) : options_(std::move(options))
{
    if (!options_.cards) {
        options_.cards = system_card_provider();
    }
    int result = uv_loop_init(&loop_);
    if (result != 0) {
        log_uv_failure(result);
        return;
    }
    loop_ready_ = true;
}

UdpClient::~UdpClient()
{
    // finish runs first so the loop thread has ended and its handles are closed before the loop
    // itself is closed; uv_loop_close refuses a loop that still has open handles.
    finish();
    if (loop_ready_) {
        uv_loop_close(&loop_);
    }
}

bool UdpClient::start(DiscoveryCallback callback, void* user)
{
    if (!loop_ready_) {
        return false;
    }
    // After the loop ends on its own, stopped_ is true again but the thread still waits to be
    // joined, so start refuses until finish has run.
    if (!stopped_.load() || thread_.joinable()) {
        SM_ERROR("discovery client already start.\n");
        return false;
    }
    CardTable cards;
    if (!get_all_card_info(*options_.cards, &cards)) {
        SM_ERROR("discovery client init found no avaliable net card.\n");
        return false;
    }
    // The callback and user pointer are stored before the thread is created, so the loop thread
    // sees them without taking the lock.
    callback_ = callback;
    user_ = user;
    int result = stopper_.init(&loop_, on_stop, this);
    if (result == 0) {
        result = commander_.init(&loop_, on_command, this);
    }
    // If either waker fails to initialise, both are marked closed and close_and_drain closes what
    // was opened, with on_closed freeing any UDP wrapper.
    if (result != 0) {
        log_uv_failure(result);
        stopper_.mark_closed();
        commander_.mark_closed();
        close_and_drain(&loop_, on_closed);
        return false;
    }
    cards_.clear();
    for (const auto& entry : cards) {
        cards_[entry.first] = entry.second;
        if (entry.second.ip == "0.0.0.0") {
            SM_TRACE("udpclient start do not establish for invald ip 0.0.0.0");
            continue;
        }
        SM_TRACE("Establish udp connection for card = %s, ip = %s.\n", entry.first.c_str(), entry.second.ip.c_str());
        open_socket(entry.first, entry.second);
    }
    // stopped_ is cleared before the thread starts; run sets it back to true only after uv_run
    // returns, and begin_command checks it.
    stopped_ = false;
    try {
        thread_ = std::thread(&UdpClient::run, this);
    } catch (const std::system_error&) {
        SM_ERROR("discovery client loop thread could not start");
        stopped_ = true;
        stopper_.mark_closed();
        commander_.mark_closed();
        close_and_drain(&loop_, on_closed);
        // The map still points at wrappers that on_closed deleted as close_and_drain closed their
        // handles, so the entries are dropped.
        std::lock_guard<std::mutex> lock(mutex_);
        sockets_.clear();
        return false;
    }
    return true;
}

// The targets are checked before any option changes. Commands from set_ip still go to their device
// address, because on_command tests to_device before the unicast list.
bool UdpClient::use_unicast(const std::vector<std::string>& targets)
{
    if (!stopped_.load() || thread_.joinable()) {
        SM_ERROR("discovery client already start.\n");
        return false;
    }
    if (targets.empty()) {
        SM_ERROR("unicast discovery refused: no address");
        return false;
    }
    for (const std::string& target : targets) {
        if (!is_loopback_address(target)) {
            SM_ERROR("unicast discovery refused: \"%.64s\" is not a loopback address", target.c_str());
            return false;
        }
    }
    options_.cards = loopback_card_provider();
    options_.unicast_targets = targets;
    return true;
}

// Called on the caller's thread from start before the loop runs, and on the loop thread
// afterwards. It binds to the card's address, enables broadcast and starts reading into the
// wrapper's own buffer. The socket is entered in sockets_ only if every step succeeded.
UdpClient::CardSocket* UdpClient::open_socket(const std::string& mac, const CardInfo& card)
{
    auto* socket = new CardSocket;
    socket->owner = this;
    socket->mac = mac;
    socket->card = card;
    int result = uv_udp_init(&loop_, &socket->handle);
    if (result != 0) {
        log_uv_failure(result);
        // uv_udp_init failed, so the handle was never registered with the loop and the wrapper can
        // be deleted at once. Past this point the handle must go through uv_close, with on_closed
        // doing the delete.
        delete socket;
        return nullptr;
    }
    socket->handle.data = socket;
    sockaddr_in address;
    // Port 0 lets the system pick the source port, and answers come back to that port.
    result = uv_ip4_addr(card.ip.c_str(), 0, &address);
    if (result == 0) {
        result = uv_udp_bind(&socket->handle, reinterpret_cast<const sockaddr*>(&address), UV_UDP_REUSEADDR);
    }
    if (result == 0) {
        result = uv_udp_set_broadcast(&socket->handle, 1);
    }
    if (result == 0) {
        result = uv_udp_recv_start(&socket->handle, on_alloc, on_receive);
    }
    if (result != 0) {
        // The card stays without a socket; the next refresh tries again.
        log_uv_failure(result);
        uv_close(reinterpret_cast<uv_handle_t*>(&socket->handle), on_closed);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // An existing entry under the same mac would be overwritten, so refresh closes the old socket
    // before opening the new one.
    sockets_[mac] = socket;
    return socket;
}

// The entry leaves the map under the lock before the handle closes, so on_command no longer finds
// it. A mac without a socket is ignored, and uv_is_closing prevents a second uv_close. The wrapper
// stays alive until on_closed.
void UdpClient::close_socket(const std::string& mac)
{
    CardSocket* socket = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = sockets_.find(mac);
        if (it == sockets_.end()) {
            return;
        }
        socket = it->second;
        sockets_.erase(it);
    }
    auto* handle = reinterpret_cast<uv_handle_t*>(&socket->handle);
    if (!uv_is_closing(handle)) {
        uv_close(handle, on_closed);
    }
}

void UdpClient::on_closed(uv_handle_t* handle)
{
    // Only UDP handles carry a CardSocket in data; the wakers' async handles, which are members,
    // are closed through this callback too and are left alone.
    if (handle->type == UV_UDP) {
        SM_TRACE("Previous useless handle closed, delete the wrapper handle");
        delete static_cast<CardSocket*>(handle->data);
    }
}

std::size_t UdpClient::socket_count()
{
    // The lock is needed because the loop thread changes sockets_ while callers read the count.
    std::lock_guard<std::mutex> lock(mutex_);
    return sockets_.size();
}

void UdpClient::run()
{
    uv_run(&loop_, UV_RUN_DEFAULT);
    stopped_ = true;
}

void UdpClient::refresh(const CardTable& cards)
{
    for (const auto& entry : cards) {
        const std::string& mac = entry.first;
        const CardInfo& card = entry.second;
        bool has_socket;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // has_socket is read once. Only the loop thread, where this runs, removes or adds
            // sockets, so the answer holds for the rest of the iteration.
            has_socket = sockets_.count(mac) > 0;
        }
        auto known = cards_.find(mac);
        if (known == cards_.end()) {
            SM_TRACE("New card added name = %s, ip = %s.\n", mac.c_str(), card.ip.c_str());
            cards_[mac] = card;
            if (card.ip == "0.0.0.0") {
                SM_TRACE("New card added, but ip invalid 0.0.0.0 , insert to card info map, do not establish udp "
                         "handler for it.");
            } else {
                open_socket(mac, card);
            }
            continue;
        }
        if (known->second.ip != card.ip) {
            SM_TRACE("Ip changed old ip = %s, new ip = %s\n", known->second.ip.c_str(), card.ip.c_str());
            if (has_socket && card.ip == "0.0.0.0") {
                SM_TRACE("current ip changed to 0.0.0.0, stop and remove udp handle for this card.");
                close_socket(mac);
            } else if (card.ip != "0.0.0.0") {
                SM_TRACE(has_socket ? "previous and current ip all normal, but changed."
                                    : "card previous ip is invalid 0.0.0.0, so create new udp handle.");
                close_socket(mac);
                open_socket(mac, card);
            }
        } else if (!has_socket && card.ip != "0.0.0.0") {
            // Its socket failed before (set-up or read error): make it again.
            SM_TRACE("card %s has no socket, create new udp handle.", mac.c_str());
            open_socket(mac, card);
        }
        // The stored card is updated in every branch, so the next snapshot is compared against the
        // latest address; new cards were already stored above.
        known->second = card;
    }
}

// Always returns true. on_command takes the whole queue in one pass, so several commands queued
// before it runs are all handled.
bool UdpClient::queue_command(Command command)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(std::move(command));
    }
    commander_.wake();
    return true;
}

// Fills the usable macs and a card snapshot for the loop thread. If the card list cannot be read,
// the command is refused. If only the snapshot fails, the command still goes out through the
// existing sockets with cards_valid false, so on_command skips the refresh.
bool UdpClient::begin_command(Command* command)
{
    // A stopped loop would never drain the queue, so nothing is queued once stopped_ is true.
    if (stopped_.load()) {
        SM_ERROR("discovery client is stopped; nothing sent");
        return false;
    }
    if (!usable_card_list(*options_.cards, &command->macs)) {
        if (failures_.failed("cards", "no list")) {
            SM_ERROR("get mac addr failed");
        }
        return false;
    }
    // The cards are read here, on the caller's thread, and compared on the
    // loop thread: the caller never waits for the loop.
    command->cards_valid = get_all_card_info(*options_.cards, &command->cards);
    if (!command->cards_valid) {
        if (failures_.failed("cards", "none usable")) {
            SM_ERROR("check network change found no avaliable net card.\n");
        }
    } else if (failures_.succeeded("cards")) {
        SM_TRACE("discovery has network cards again");
    }
    return true;
}

// The payload is the fixed discovery identifier, and to_device stays false, so on_command picks
// each card's destination.
bool UdpClient::broadcast()
{
    Command command;
    if (!begin_command(&command)) {
        return false;
    }
    command.payload.assign(kDiscoveryId, kDiscoveryId + kDiscoveryIdSize);
    return queue_command(std::move(command));
}

bool UdpClient::set_ip(const std::string& device_ip, bool flag, const SetAddress& address)
{
    Command command;
    if (!begin_command(&command)) {
        return false;
    }
    sockaddr_in check;
    // The device address is checked on the caller's thread, so bad text returns false here instead
    // of being dropped later on the loop.
    int result = uv_ip4_addr(device_ip.c_str(), options_.set_address_port, &check);
    if (result != 0) {
        char name[64];
        SM_ERROR("set_ip [%s]: %s\n", uv_err_name_r(result, name, sizeof(name)), uv_strerror(result));
        return false;
    }
    command.payload = build_set_address(address, flag);
    command.to_device = true;
    command.device_ip = device_ip;
    return queue_command(std::move(command));
}

// The queue is swapped out under the lock so callers can keep queueing while this batch is sent.
// Each command first refreshes the sockets from its snapshot, then sends from every listed card
// that has a socket. Destinations are tried in this order: the device address, the unicast
// targets, the options' destination function, and finally the card's subnet broadcast. An empty
// destination is logged and skipped.
void UdpClient::on_command(uv_async_t* handle)
{
    auto* self = static_cast<UdpClient*>(handle->data);
    std::vector<Command> commands;
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        commands.swap(self->commands_);
    }
    for (const Command& command : commands) {
        if (command.cards_valid) {
            self->refresh(command.cards);
        }
        for (const std::string& mac : command.macs) {
            // The pointer is used after the lock is released; only the loop thread, which runs
            // this code, removes sockets.
            CardSocket* socket = nullptr;
            {
                std::lock_guard<std::mutex> lock(self->mutex_);
                auto it = self->sockets_.find(mac);
                if (it != self->sockets_.end()) {
                    socket = it->second;
                }
            }
            if (socket == nullptr) {
                continue;
            }
            if (command.to_device) {
                self->send_from(socket, command.payload, command.device_ip, self->options_.set_address_port);
                continue;
            }
            if (!self->options_.unicast_targets.empty()) {
                for (const std::string& target : self->options_.unicast_targets) {
                    self->send_from(socket, command.payload, target, self->options_.request_port);
                }
                continue;
            }
            std::string destination = self->options_.destination ? self->options_.destination(mac, socket->card)
                                                                 : subnet_broadcast(socket->card);
            if (destination.empty()) {
                SM_ERROR("card %s has no broadcast address; request not sent", mac.c_str());
                continue;
            }
            self->send_from(socket, command.payload, destination, self->options_.request_port);
        }
    }
}

// Text that is not IPv4 is logged and skipped. send_datagram copies the payload, so one payload
// serves every card.
void UdpClient::send_from(CardSocket* socket, const std::vector<char>& payload, const std::string& ip, int port)
{
    sockaddr_in address;
    int result = uv_ip4_addr(ip.c_str(), port, &address);
    if (result != 0) {
        log_uv_failure(result);
        return;
    }
    send_datagram(&socket->handle, payload, address);
}

// Each socket reads into its own fixed buffer and ignores the suggested size; anything longer
// arrives cut short and flagged UV_UDP_PARTIAL.
void UdpClient::on_alloc(uv_handle_t* handle, std::size_t, uv_buf_t* buf)
{
    auto* socket = static_cast<CardSocket*>(handle->data);
    *buf = uv_buf_init(socket->buffer, sizeof(socket->buffer));
}

void UdpClient::on_receive(uv_udp_t* handle, ssize_t nread, const uv_buf_t* buf, const sockaddr* from,
                           unsigned flags)
{
    auto* socket = static_cast<CardSocket*>(handle->data);
    UdpClient* self = socket->owner;
    // A read error is logged once per card and reason, and only that card's socket is closed. A
    // later command's refresh reopens it through the unchanged-card, no-socket branch.
    if (nread < 0) {
        char name[64];
        const char* error = uv_err_name_r(static_cast<int>(nread), name, sizeof(name));
        if (self->failures_.failed(socket->mac, error)) {
            SM_ERROR("[%s]: Read error, nread = %d.\n", error, static_cast<int>(nread));
        }
        // Only this card's socket goes; the next refresh makes it again.
        self->close_socket(socket->mac);
        return;
    }
    // A zero-length read with no sender means nothing was read, and an empty datagram carries
    // nothing to parse.
    if (nread == 0 || from == nullptr) {
        return;
    }
    if ((flags & UV_UDP_PARTIAL) != 0) {
        if (self->failures_.failed(sender_text(from), "too large")) {
            SM_ERROR("discovery answer from %s larger than %zu bytes dropped", sender_text(from).c_str(),
                     sizeof(socket->buffer));
        }
        return;
    }
    self->handle_datagram(socket, reinterpret_cast<const unsigned char*>(buf->base), static_cast<std::size_t>(nread),
                          from);
}

// The 16-byte source buffer holds a dotted quad plus its NUL; a non-IPv4 sender leaves it empty. A
// failed parse is logged once per sender and reason, and a good answer clears that sender's
// failure.
void UdpClient::handle_datagram(CardSocket* socket, const unsigned char* data, std::size_t size, const sockaddr* from)
{
    char source[16] = {0};
    if (from->sa_family == AF_INET) {
        uv_ip4_name(reinterpret_cast<const sockaddr_in*>(from), source, sizeof(source));
    }
    SM_TRACE("[%s]: Recv from %s, len = %d.\n", socket->mac.c_str(), source, static_cast<int>(size));
    DiscoveryResponse response;
    const char* reason = nullptr;
    if (!parse_discovery_response(data, size, &response, &reason)) {
        // A broken camera answers every round the same way.
        if (failures_.failed(sender_text(from), reason)) {
            SM_ERROR("discovery answer from %s dropped: %s", sender_text(from).c_str(), reason);
        }
        return;
    }
    failures_.succeeded(sender_text(from));
    DiscoveryReply reply;
    std::memset(&reply, 0, sizeof(reply));
    reply.type = response.type;
    // text[0] is always the sender's address. text[1] to text[4] are filled only when the answer
    // has a network block, from a default block if that block is invalid.
    copy_address_text(reply.text[0], source);
    if (response.has_block) {
        NetworkBlock block = response.block_valid ? response.block : NetworkBlock{};
        copy_address_text(reply.text[1], ipv4_number_to_text(block.netmask));
        copy_address_text(reply.text[2], ipv4_number_to_text(block.gateway));
        copy_address_text(reply.text[3], ipv4_number_to_text(block.dns1));
        copy_address_text(reply.text[4], ipv4_number_to_text(block.dns2));
    }
    // Example: answer text "abc" on card "m1" gives "abc;discover mac:m1", so text_len is 19.
    std::string message = response.text + ";discover mac:" + socket->mac;
    reply.text_len = static_cast<int32_t>(message.size());
    // message points into a local string, so the callback must copy it before returning.
    reply.message = message.data();
    if (callback_ != nullptr) {
        callback_(&reply, user_);
    }
}

// Runs on the loop thread after finish wakes stopper_. sockets_ is emptied because
// close_all_handles closes every handle, on_closed frees the UDP wrappers, and with no handles
// left uv_run returns.
void UdpClient::on_stop(uv_async_t* handle)
{
    auto* self = static_cast<UdpClient*>(handle->data);
    self->stopper_.mark_closed();
    self->commander_.mark_closed();
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->sockets_.clear();
    }
    close_all_handles(&self->loop_, on_closed);
}

// Does nothing to the thread if none is running, so repeated calls and the destructor's call are
// harmless. Queued commands are dropped, and start may be called again afterwards.
void UdpClient::finish()
{
    if (thread_.joinable()) {
        stopper_.wake();
        thread_.join();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.clear();
}

}  // namespace detail
}  // namespace sockmesh
