/*
 * Fetches one recording from the camera on a TCP client of its own. run resolves the target,
 * builds a temporary-name pattern beside it, connects, sends one request and then waits on
 * changed_. Meanwhile on_event, on the network thread, tracks the link and passes data through
 * on_packet to on_chunk, which makes the temporary file on the first good chunk, checks free room
 * and the running byte count, writes the bytes and moves state_ to kDone or kFailed. state_mutex_
 * guards everything the two threads share, and mutex_ keeps a second run out until the first has
 * returned.
 */
#include "record_download.h"

#include "basekit.h"
#include "data_packages.h"
#include "disk_room.h"
#include "stream_timing.h"
#include "streamnet_log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace streamnet {
namespace detail {

namespace {

// Main and vice command of the download request, and the only pair accepted in a reply chunk.
constexpr uint8_t kRecordMain = 178;
constexpr uint8_t kDownloadVice = 163;

}  // namespace

// user is the RecordDownload passed to sockmesh_connect_server in run.
void RecordDownload::on_event(const NetEvent* event, void* user)
{
    auto* self = static_cast<RecordDownload*>(user);
    switch (event->type) {
    case EVT_TCP_CONNECTED: {
        std::lock_guard<std::mutex> lock(self->state_mutex_);
        // Nobody is woken here: run's wait only has to end when the link falls.
        self->link_up_ = true;
        break;
    }
    case EVT_TCP_DISCONNECTED: {
        {
            std::lock_guard<std::mutex> lock(self->state_mutex_);
            self->link_up_ = false;
        }
        // Notified after the lock is released; run's loop then sees link_up_ false and stops
        // waiting.
        self->changed_.notify_all();
        break;
    }
    // An exception changes nothing; the wait ends on a disconnect event or on a time limit.
    case EVT_TCP_EXCEPTION:
        break;
    case EVT_TCP_DATA:
        self->on_packet(reinterpret_cast<const uint8_t*>(event->data), static_cast<std::size_t>(event->len));
        break;
    default:
        SN_ERROR("received data type = %d is error", event->type);
        break;
    }
}

void RecordDownload::on_packet(const uint8_t* data, std::size_t size)
{
    PacketView packet;
    PacketError error;
    if (!parse_packet(data, size, &packet, &error)) {
        log_packet_error(error, packet);
        return;
    }
    if (packet.type != kDataPackage) {
        SN_ERROR("package type = %d is error", packet.type);
        return;
    }
    on_chunk(packet);
}

// part_path_ is kept so that run can still rename or unlink the file.
void RecordDownload::finish_file(State state)
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    state_ = state;
}

void RecordDownload::on_chunk(const PacketView& packet)
{
    if (packet.main_cmd != kRecordMain || packet.vice_cmd != kDownloadVice) {
        SN_ERROR("on_download_data_package main_cmd = %d, vice cmd = %d is error", packet.main_cmd,
                 packet.vice_cmd);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        // A chunk that comes while idle, or after the download is done or has failed (including
        // once run has given up), is dropped, so it can neither reopen a file nor move the state.
        if (state_ != kRequestSent && state_ != kReceiving) {
            return;
        }
        // Every chunk that gets this far pushes back run's time limit, a refused one too.
        last_activity_ = std::chrono::steady_clock::now();
        DownloadChunk chunk;
        if (packet.response_code != 0) {
            SN_ERROR("download of the record file refused, response code = %d", packet.response_code);
            finish_file(kFailed);
        } else if (!decode_download_chunk(packet.payload, packet.payload_length, &chunk)) {
            finish_file(kFailed);
        } else {
            // The first good chunk fixes the whole size: its left field counts every byte still to
            // come, e.g. left 1000 means 1000 bytes expected in total.
            if (state_ == kRequestSent) {
                std::vector<char> name(temp_pattern_.begin(), temp_pattern_.end());
                name.push_back('\0');
                // mkostemp rewrites the pattern's placeholder in the buffer it is given, hence the
                // writable copy; O_CLOEXEC keeps the descriptor out of child processes.
                fd_ = ::mkostemp(name.data(), O_CLOEXEC);
                expected_ = chunk.left;
                written_ = 0;
                // Set before the descriptor is checked, so the finish_file below leaves kFailed as
                // the final state.
                state_ = kReceiving;
                if (fd_ < 0) {
                    SN_ERROR("open file %s failed: %s", temp_pattern_.c_str(), std::strerror(errno));
                    finish_file(kFailed);
                } else {
                    // Recorded only once the file exists, so run unlinks only a file that was
                    // made.
                    part_path_ = name.data();
                    ::fchmod(fd_, 0644);
                    // The camera names the whole size up front: a file that
                    // cannot fit is refused before its first byte.
                    const long long free = free_bytes_of(fd_);
                    // A negative result means the room could not be measured, and that is refused
                    // as well.
                    if (free < 0 || expected_ > static_cast<unsigned long long>(free)) {
                        SN_ERROR("download of %llu bytes does not fit beside %s, %lld bytes free",
                                 static_cast<unsigned long long>(expected_), part_path_.c_str(), free);
                        finish_file(kFailed);
                    }
                }
            }
            // Each chunk's left must match the bytes still missing before it: with 1000 expected
            // and 400 written, left 600 passes and left 500 fails. On the first chunk expected_
            // equals left and written_ is 0, so it passes.
            if (state_ == kReceiving && written_ + chunk.left != expected_) {
                SN_ERROR("download chunk says %u bytes are left, %llu were expected", chunk.left,
                         static_cast<unsigned long long>(expected_ - written_));
                finish_file(kFailed);
            }
            std::size_t done = 0;
            // write may take fewer bytes than offered, so the loop continues from done; an
            // interrupted write is retried.
            while (state_ == kReceiving && done < chunk.size) {
                ssize_t n = ::write(fd_, chunk.data + done, chunk.size - done);
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                // A write of zero bytes also fails the file, so the loop cannot spin without
                // progress.
                if (n <= 0) {
                    SN_ERROR("write of %s failed: %s", part_path_.c_str(), std::strerror(errno));
                    finish_file(kFailed);
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
            if (state_ == kReceiving) {
                written_ += chunk.size;
                // The chunk that carries all remaining bytes ends the file: with 400 written, left
                // 600 and size 600, written_ reaches 1000 and equals expected_, giving kDone.
                if (chunk.size >= chunk.left) {
                    finish_file(written_ == expected_ ? kDone : kFailed);
                }
            }
        }
    }
    // Wakes run after every handled chunk, whether it advanced, finished or failed the download.
    changed_.notify_all();
}

bool RecordDownload::run(const std::string& device_ip, const char* remote_name, const char* local_path)
{
    // Held for the whole run, so a second download on the same object blocks until this one
    // returns.
    std::lock_guard<std::mutex> one_at_a_time(mutex_);
    // A link is kept (the download replaces the file it points to); a
    // read-only file is refused.
    std::vector<char> target(local_path != nullptr ? std::strlen(local_path) + 4096 : 0);
    if (local_path == nullptr || vy_save_target(local_path, target.data(), target.size()) != VY_OK) {
        SN_ERROR("%s cannot be replaced: %s", local_path != nullptr ? local_path : "(null)", vy_strerror(errno));
        return false;
    }
    // From here local_path points into target, which lives until run returns.
    local_path = target.data();
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        link_up_ = false;
        // Leftovers of an earlier download are cleared before the new link can deliver any event.
        state_ = kIdle;
        part_path_.clear();
        // The temporary name is one the stale-file clean-up knows, and it
        // stays short enough beside a long target name.
        vy_sweep_stale_temp_files(local_path, nullptr);
        std::vector<char> pattern(std::strlen(local_path) + VY_TEMP_PATTERN_EXTRA);
        if (vy_temp_file_pattern(local_path, pattern.data(), pattern.size()) != VY_OK) {
            SN_ERROR("no temporary name beside %s", local_path);
            return false;
        }
        temp_pattern_ = pattern.data();
    }
    void* client = nullptr;
    // If the client cannot be made there is nothing to release; past this point every return
    // releases it.
    if (!sockmesh_tcp_client_init(&client)) {
        return false;
    }
    if (!sockmesh_connect_server(client, device_ip.c_str(), kDownloadPort, on_event, this)) {
        // failed() returns true only when this failure should be logged, so an absent camera is
        // not logged on every retry.
        if (connect_failures_.failed(device_ip, "no connect")) {
            SN_ERROR("connect to download server %s failed", device_ip.c_str());
        }
        sockmesh_tcp_client_uninit(&client);
        return false;
    }
    if (connect_failures_.succeeded(device_ip)) {
        SN_INFO("download server %s reached again", device_ip.c_str());
    }
    // remote_name must not be null; the payload is its length as 32 bits followed by its bytes,
    // without a terminator.
    std::size_t name_length = std::strlen(remote_name);
    std::vector<uint8_t> payload;
    put_u32(payload, static_cast<uint32_t>(name_length));
    put_bytes(payload, remote_name, name_length);
    std::vector<uint8_t> request = build_request(kRecordMain, kDownloadVice, 0, payload.data(), payload.size());

    bool sent;
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        // Sent under state_mutex_ so that a chunk answered at once waits for the lock and then
        // finds kRequestSent, instead of being dropped as arriving while idle.
        sent = sockmesh_send_data_to_server(client, request.data(), static_cast<int>(request.size()));
        state_ = kRequestSent;
        last_activity_ = std::chrono::steady_clock::now();
    }
    bool ok = false;
    if (sent) {
        std::unique_lock<std::mutex> lock(state_mutex_);
        for (;;) {
            if (state_ == kDone || state_ == kFailed || !link_up_) {
                break;
            }
            const bool first = state_ == kRequestSent;
            // The first chunk and later chunks have separate limits, both read again on every
            // pass, so a changed setting applies at the next wait.
            auto limit = std::chrono::milliseconds(first ? stream_timing().download_first_chunk_ms.load()
                                                         : stream_timing().download_idle_ms.load());
            if (std::chrono::steady_clock::now() - last_activity_ >= limit) {
                SN_ERROR(first ? "no answer to the download of %s" : "download of %s stalled", remote_name);
                finish_file(kFailed);
                break;
            }
            // The deadline runs from the last chunk; each chunk moves last_activity_ and notifies,
            // and the loop then computes the limit anew, which also covers spurious wakeups.
            changed_.wait_until(lock, last_activity_ + limit);
        }
        // Only a lost link leaves the state neither done nor failed here.
        if (state_ != kDone && state_ != kFailed) {
            SN_ERROR("download link of %s lost", remote_name);
        }
        ok = state_ == kDone;
        // Later chunks are ignored from here on.
        if (!ok) {
            // kFailed makes on_chunk drop any chunk still in flight before the link closes.
            finish_file(kFailed);
        }
    }
    // The link is closed without state_mutex_ held, so event callbacks that take it can still
    // finish meanwhile.
    sockmesh_disconnect_server(client);
    sockmesh_tcp_client_uninit(&client);

    std::lock_guard<std::mutex> lock(state_mutex_);
    // Closes the file if it is still open; the state is already final by now.
    finish_file(ok ? kDone : kFailed);
    // The temporary file sits beside the target, so rename replaces the target in one step.
    if (ok && std::rename(part_path_.c_str(), local_path) != 0) {
        SN_ERROR("rename of %s to %s failed: %s", part_path_.c_str(), local_path, std::strerror(errno));
        ok = false;
    }
    // Any failure, a failed rename included, removes the partial file, so nothing is left behind.
    if (!ok && !part_path_.empty()) {
        ::unlink(part_path_.c_str());
    }
    link_up_ = false;
    // Back to idle, so chunks arriving from now on are dropped by on_chunk.
    state_ = kIdle;
    part_path_.clear();
    return ok;
}

}  // namespace detail
}  // namespace streamnet
