/*
 * A UDP client for multicast discovery that sends requests and hands parsed answers to a
 * registered callback. start opens and configures the socket, creates an eventfd and starts
 * receive_loop on its own thread. broadcast and set_ip send built requests over that socket to the
 * configured destination. receive_loop polls the socket and the eventfd, parses each datagram and
 * passes a DiscoveryReply to the callback it copies under callback_mutex_. finish must run before
 * the descriptors go away: it stops and joins the thread, then closes both descriptors, and the
 * destructor calls it.
 */
#include "mulcast_client.h"

#include "net_cards.h"
#include "sockmesh_log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sockmesh {
namespace detail {

MulcastUdpClient::MulcastUdpClient(MulticastOptions options) : options_(std::move(options)) {}

MulcastUdpClient::~MulcastUdpClient()
{
    finish();
}

// Refused while a socket is open. On any later failure, fail closes both descriptors and resets
// them to -1, so start can be called again.
bool MulcastUdpClient::start(int port, MulticastReplyCallback callback, void* user)
{
    SM_TRACE("MulcastUdpClient::start\n");
    if (socket_ >= 0) {
        SM_ERROR("MulcastUdpClient already started.");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(callback_mutex_);
        callback_ = callback;
        user_ = user;
    }
    // errno is formatted into the message before close_descriptors runs, so the logged reason is
    // the error of the failed call.
    auto fail = [this](const char* message) {
        SM_ERROR("%s (%s)", message, std::strerror(errno));
        close_descriptors();
        return false;
    };
    socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
        return fail("MulcastUdpClient start socket error.");
    }
    int on = 1;
    if (setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0) {
        return fail("MulcastUdpClient start SO_REUSEADDR error.");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, options_.bind_ip.c_str(), &address.sin_addr) != 1 ||
        bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        return fail("MulcastUdpClient start bind socket error.");
    }
    socklen_t size = sizeof(address);
    // Reads back the port actually bound: with port 0 the system picks one, and send_bytes falls
    // back to it.
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    unsigned char loop = 0;
    // With loopback off, the socket does not get back this host's own multicast requests as if
    // they were answers.
    if (setsockopt(socket_, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof(loop)) != 0) {
        return fail("MulcastUdpClient start IP_MULTICAST_LOOP error.");
    }
    if (options_.join_group) {
        ip_mreq membership{};
        if (inet_pton(AF_INET, options_.group.c_str(), &membership.imr_multiaddr) != 1 ||
            inet_pton(AF_INET, options_.interface_ip.c_str(), &membership.imr_interface) != 1 ||
            setsockopt(socket_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof(membership)) != 0) {
            return fail("MulcastUdpClient start IP_ADD_MEMBERSHIP error.");
        }
    }
    // The stop event wakes the receive thread at once instead of after its
    // one-second poll.
    stop_event_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop_event_ < 0) {
        return fail("MulcastUdpClient start stop event error.");
    }
    // Set before the thread starts so that its first check of running_ does not end the loop at
    // once.
    running_ = true;
    try {
        thread_ = std::thread(&MulcastUdpClient::receive_loop, this);
    } catch (const std::system_error&) {
        running_ = false;
        return fail("MulcastUdpClient start receive thread error.");
    }
    return true;
}

bool MulcastUdpClient::send_bytes(const std::vector<char>& bytes)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // An example: bound with port 0 and given port 40000 by the system, with destination_port 0,
    // requests go to port 40000.
    to.sin_port = htons(static_cast<uint16_t>(options_.destination_port != 0 ? options_.destination_port : port_));
    if (inet_pton(AF_INET, options_.destination.c_str(), &to.sin_addr) != 1) {
        return false;
    }
    ssize_t sent = sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    // A short send counts as a failure, as does an error (-1).
    return sent == static_cast<ssize_t>(bytes.size());
}

bool MulcastUdpClient::broadcast()
{
    if (socket_ < 0) {
        SM_ERROR("MulcastUdpClient broadcast socket error.");
        return false;
    }
    if (!send_bytes(build_multicast_request())) {
        SM_ERROR("MulcastUdpClient broadcast sendto MCAST error.");
        return false;
    }
    return true;
}

bool MulcastUdpClient::set_ip(uint32_t device_ip, bool flag, const SetAddress& address)
{
    if (socket_ < 0) {
        SM_ERROR("MulcastUdpClient set_ip socket error.");
        return false;
    }
    if (!send_bytes(build_multicast_set_address(device_ip, address, flag))) {
        SM_ERROR("MulcastUdpClient set_ip call sendto error.");
        return false;
    }
    return true;
}

void MulcastUdpClient::receive_loop()
{
    unsigned char buffer[kMulticastDatagramCapacity];
    while (running_.load()) {
        pollfd fds[2] = {{socket_, POLLIN, 0}, {stop_event_, POLLIN, 0}};
        // The one-second timeout makes the loop check running_ again even if the stop event is
        // never written.
        int ready = poll(fds, 2, 1000);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            SM_ERROR("select error, ret %d\n", ready);
            return;
        }
        // A wake-up from the stop event alone is not read off. The loop just returns to its
        // running_ check, which finish has already cleared.
        if (ready == 0 || (fds[0].revents & POLLIN) == 0) {
            continue;
        }
        std::memset(buffer, 0, sizeof(buffer));
        sockaddr_in from{};
        socklen_t from_size = sizeof(from);
        // With MSG_TRUNC the returned size is the datagram's full length even when only part of it
        // fit. The check below uses that to drop oversized answers instead of parsing a truncated
        // one.
        ssize_t received = recvfrom(socket_, buffer, sizeof(buffer), MSG_TRUNC,
                                    reinterpret_cast<sockaddr*>(&from), &from_size);
        if (received < 0) {
            SM_ERROR("recvfrom error.");
            continue;
        }
        char source[INET_ADDRSTRLEN] = {0};
        inet_ntop(AF_INET, &from.sin_addr, source, sizeof(source));
        if (static_cast<std::size_t>(received) > sizeof(buffer)) {
            SM_ERROR("multicast answer from %s:%d of %zd bytes exceeds %zu: dropped", source, ntohs(from.sin_port),
                     received, sizeof(buffer));
            continue;
        }
        SM_TRACE("recv server addr : %s \n", source);
        MulticastResponse response;
        const char* reason = nullptr;
        if (!parse_multicast_response(buffer, static_cast<std::size_t>(received), &response, &reason)) {
            SM_ERROR("multicast answer from %s dropped: %s", source, reason);
            continue;
        }
        // Callback and user are copied under the lock and the callback is called outside it, so a
        // callback that takes its time does not block start.
        MulticastReplyCallback callback;
        void* user;
        {
            std::lock_guard<std::mutex> lock(callback_mutex_);
            callback = callback_;
            user = user_;
        }
        if (callback == nullptr) {
            continue;
        }
        SM_TRACE("msg is: %s\n", response.text.c_str());
        SM_TRACE("version is %d\n", response.version);
        DiscoveryReply reply;
        // Zeroed so that fields left unset here read as zero. message points into response.text
        // and is valid only for the duration of the callback call.
        std::memset(&reply, 0, sizeof(reply));
        copy_address_text(reply.text[0], ipv4_number_to_text(response.ip));
        copy_address_text(reply.text[1], ipv4_number_to_text(response.block.netmask));
        copy_address_text(reply.text[2], ipv4_number_to_text(response.block.gateway));
        copy_address_text(reply.text[3], ipv4_number_to_text(response.block.dns1));
        copy_address_text(reply.text[4], ipv4_number_to_text(response.block.dns2));
        SM_TRACE("ip:%s, netmask:%s, gateway:%s, dns1:%s, dns2:%s\n", reply.text[0], reply.text[1], reply.text[2],
                 reply.text[3], reply.text[4]);
        reply.type = 0;
        reply.text_len = static_cast<int32_t>(response.text.size());
        reply.message = response.text.c_str();
        callback(&reply, user);
    }
}

void MulcastUdpClient::finish()
{
    if (thread_.joinable()) {
        // running_ is cleared before the event is written, so the woken thread sees the stop and
        // leaves. The descriptors are closed only after the join, so the thread never polls a
        // closed one. A second call finds no joinable thread and no open descriptors and does
        // nothing.
        running_ = false;
        uint64_t one = 1;
        if (write(stop_event_, &one, sizeof(one)) < 0) {
            // The poll timeout notices the stop within a second all the same.
        }
        thread_.join();
    }
    close_descriptors();
}

void MulcastUdpClient::close_descriptors()
{
    // Each closed descriptor is reset to -1, which the socket_ checks in start, broadcast and
    // set_ip treat as not started.
    for (int* fd : {&socket_, &stop_event_}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

}  // namespace detail
}  // namespace sockmesh
