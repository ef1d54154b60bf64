/*
 * Holds what every stream kind shares: timing settings common to the process, the log opened by
 * init and released once, the device address under its own lock, connect results logged only when
 * they change, link-state reports built from the current address, and the newest video frame.
 * on_recv_video_data copies each frame into the newest-frame buffer under frame_lock_ and then
 * hands the packet's own bytes to the callbacks, while record_one_frame takes the same lock, so it
 * reads a frame that is either wholly old or wholly new.
 */
#include "net_video_stream.h"

#include "stream_timing.h"
#include "streamnet_log.h"

#include "basekit.h"
#include "logline.h"

#include <cstdio>
#include <cstring>

namespace streamnet {
namespace detail {

// Built on first use and shared by every stream, download and keep-alive in the process; its
// fields are atomics read with load().
StreamTiming& stream_timing()
{
    static StreamTiming timing;
    return timing;
}

int capped_wait(int wait_ms)
{
    int cap = stream_timing().command_wait_cap_ms.load();
    // A cap of zero or less means no cap; a cap only ever shortens a wait. Example: cap 3000 and
    // wait 10000 give 3000; cap 20000 and wait 10000 give 10000.
    return cap > 0 && cap < wait_ms ? cap : wait_ms;
}

NetVideoStream::NetVideoStream(int kind)
    : _VYBaseObject(kStreamTag), kind_(kind), newest_frame_(kFrameBufferInitial, 0)
{
}

NetVideoStream::~NetVideoStream()
{
    // stop_log clears its flag before releasing, so a release already done by deinit is not
    // repeated here.
    stop_log();
}

bool NetVideoStream::init()
{
    char directory[256];
    int length = sizeof(directory);
    // length goes in as the buffer size and comes back as the path length; a length that fills the
    // whole buffer leaves no room for the terminator added below, so it is refused.
    if (vy_get_exe_path(directory, &length) != VY_OK || length >= static_cast<int>(sizeof(directory))) {
        std::fputs("get path faild\n", stderr);
        return false;
    }
    directory[length] = '\0';
    if (!logline_init(directory, 7, 200)) {
        // logline counts the reference even when no file opened.
        logline_uninit();
        std::fputs("init log failed\n", stderr);
        return false;
    }
    // Only a reference that was kept is released later by stop_log.
    log_started_ = true;
    return true;
}

void NetVideoStream::stop_log()
{
    if (log_started_) {
        log_started_ = false;
        logline_uninit();
    }
}

std::string NetVideoStream::device_ip()
{
    VyLockGuard guard(ip_lock_);
    return device_ip_;
}

void NetVideoStream::set_device_ip(const char* ip)
{
    VyLockGuard guard(ip_lock_);
    device_ip_ = ip;
}

void NetVideoStream::connect_failed(const char* ip, const char* reason)
{
    if (connect_failures_.failed(ip, reason)) {
        SN_ERROR("connect to server %s failed: %s", ip, reason);
    }
}

void NetVideoStream::connect_succeeded(const char* ip)
{
    int unlogged = 0;
    if (connect_failures_.succeeded(ip, &unlogged)) {
        SN_INFO("connect to server %s succ after %d more failed attempts", ip, unlogged);
    } else {
        SN_INFO("connect to server %s succ", ip);
    }
}

void NetVideoStream::report_link_state(int event)
{
    NvsLinkState state;
    std::memset(&state, 0, sizeof(state));
    state.event = event;
    std::string ip = device_ip();
    // The memset above leaves every byte after the copied address zero.
    std::memcpy(state.device_ip, ip.data(), ip.size() < sizeof(state.device_ip) ? ip.size() : sizeof(state.device_ip));
    link_state_.call(state);
}

bool NetVideoStream::on_recv_video_data(int32_t frame_type, const uint8_t* data, std::size_t length)
{
    if (data == nullptr || length == 0) {
        SN_ERROR("data's ptr is null, or data len is 0");
        return false;
    }
    // Checked before the lock, so an oversized frame neither grows the buffer nor replaces the
    // newest frame.
    if (length > kFrameBufferCap) {
        SN_ERROR("frame len = %zu is above the %zu-byte cap; the frame is dropped", length, kFrameBufferCap);
        return false;
    }
    {
        VyLockGuard guard(frame_lock_);
        if (!guard) {
            return false;
        }
        // The buffer only grows, to the largest frame seen; a smaller frame reuses it and
        // newest_length_ marks where it ends.
        if (length > newest_frame_.size()) {
            newest_frame_.resize(length);
        }
        std::memcpy(newest_frame_.data(), data, length);
        newest_length_ = length;
    }
    // The callbacks get the packet's own bytes: no lock is held while they
    // run, and they may record the frame they were handed.
    if (typed_frame_callback.call(frame_type, static_cast<const void*>(data), static_cast<int32_t>(length))) {
        // The plain callback runs only when the typed one reports that it did not.
        return true;
    }
    return frame_callback.call(static_cast<const void*>(data), static_cast<int32_t>(length));
}

bool NetVideoStream::record_one_frame()
{
    VyLockGuard guard(frame_lock_);
    if (!guard) {
        return false;
    }
    // The lock stays held through the write, so a frame arriving meanwhile waits rather than
    // overwriting the bytes being recorded.
    return recorder_.record_one_frame(newest_frame_.data(), newest_length_);
}

}  // namespace detail
}  // namespace streamnet
