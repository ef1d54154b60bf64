/*
 * Sends single UDP datagrams from a libuv handle and formats a sender's address for log lines.
 * Each send gets a heap SendRequest holding its own copy of the bytes, which on_sent frees once
 * libuv reports completion, so the caller's buffer is free as soon as send_datagram returns.
 */
#include "udp_send.h"

#include "sockmesh_log.h"

namespace sockmesh {
namespace detail {

namespace {

struct SendRequest {
    uv_udp_send_t request{};
    std::vector<char> bytes;
};

void on_sent(uv_udp_send_t* sent, int status)
{
    if (status != 0) {
        log_uv_failure(status);
    }
    delete static_cast<SendRequest*>(sent->data);
}

}  // namespace

bool send_datagram(uv_udp_t* handle, const std::vector<char>& bytes, const sockaddr_in& to)
{
    auto* request = new SendRequest;
    request->bytes = bytes;
    request->request.data = request;
    uv_buf_t buf = uv_buf_init(request->bytes.data(), static_cast<unsigned>(request->bytes.size()));
    int result = uv_udp_send(&request->request, handle, &buf, 1, reinterpret_cast<const sockaddr*>(&to), on_sent);
    if (result != 0) {
        log_uv_failure(result);
        // When uv_udp_send fails at once, no completion callback follows, so the request is freed
        // here.
        delete request;
        return false;
    }
    return true;
}

std::string sender_text(const sockaddr* from)
{
    if (from == nullptr || from->sa_family != AF_INET) {
        return "?";
    }
    const auto* in = reinterpret_cast<const sockaddr_in*>(from);
    char text[16] = {0};
    uv_ip4_name(in, text, sizeof(text));
    return std::string(text) + ":" + std::to_string(ntohs(in->sin_port));
}

}  // namespace detail
}  // namespace sockmesh
