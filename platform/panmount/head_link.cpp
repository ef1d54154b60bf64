/*
 * Keeps one TCP link to a pan and tilt head and sends it command frames. connect parses an IPv4
 * address, waits on a non-blocking connect that a disconnect can interrupt through a wake pipe,
 * then starts a link thread that polls the socket and the pipe, discards what the head sends, and
 * reports connection and loss through the status callback. Commands are written under lock_ from
 * the caller's thread on the blocking socket. control_ serialises connect and disconnect, and
 * lock_ guards fd_, connected_, direction_ and the speeds. A failed send shuts the socket down,
 * and the link thread then reports the loss with that error.
 */
#include "head_link.h"

#include "panmount_log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace panmount {
namespace detail {
namespace {

// The connect waits at most 3 seconds for the handshake, unless it is cancelled first.
constexpr int kConnectTimeoutMs = 3000;
// A head that stops reading blocks a command for at most this long.
constexpr int kSendTimeoutMs = 2000;
// A head that vanishes without closing is noticed after about idle + count x
// interval seconds of silence (keepalive) or this long after an unanswered
// write (TCP_USER_TIMEOUT).
constexpr int kKeepIdleS = 5;
constexpr int kKeepIntervalS = 2;
constexpr int kKeepCount = 3;
constexpr unsigned kUserTimeoutMs = 10000;

void set_option(int fd, int level, int name, int value)
{
    // Failures are ignored; the option then keeps the system default.
    setsockopt(fd, level, name, &value, sizeof(value));
}

void tune_socket(int fd)
{
    set_option(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    set_option(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
    // With these values a silent head is noticed after about 5 + 3 × 2 = 11 seconds.
    set_option(fd, IPPROTO_TCP, TCP_KEEPIDLE, kKeepIdleS);
    set_option(fd, IPPROTO_TCP, TCP_KEEPINTVL, kKeepIntervalS);
    set_option(fd, IPPROTO_TCP, TCP_KEEPCNT, kKeepCount);
    unsigned user_timeout = kUserTimeoutMs;
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &user_timeout, sizeof(user_timeout));
    // 2000 ms becomes {2 s, 0 µs}. A send blocked past this fails with EAGAIN, which send_locked
    // treats as a lost link.
    timeval send_timeout{kSendTimeoutMs / 1000, (kSendTimeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof(send_timeout));
}

// A connected blocking socket, or -1 with the errno in *error.
// `cancel` is a descriptor that turns readable when the connect is given up.
int open_link(const sockaddr_in& address, int cancel, int* error)
{
    // Non-blocking, so connect returns EINPROGRESS and the wait can be polled with a timeout and a
    // cancel descriptor.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    if (result != 0 && errno == EINPROGRESS) {
        pollfd waiting[2] = {{fd, POLLOUT, 0}, {cancel, POLLIN, 0}};
        int ready;
        do {
            ready = poll(waiting, 2, kConnectTimeoutMs);
        } while (ready < 0 && errno == EINTR);
        // A poll return of 0 becomes ETIMEDOUT, and a poll error gives its errno. A cancel wins
        // even when the socket is also writable.
        int status = ready == 0 ? ETIMEDOUT : ready < 0 ? errno : 0;
        if (status == 0 && (waiting[1].revents & POLLIN) != 0) {
            status = ECANCELED;
        }
        if (status == 0) {
            socklen_t size = sizeof(status);
            // POLLOUT is also signalled when the connect fails; SO_ERROR gives the actual outcome,
            // such as ECONNREFUSED.
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &status, &size);
        }
        result = status == 0 ? 0 : -1;
        // errno carries the outcome to the shared exit below, for both the immediate and the
        // waited connect.
        errno = status;
    }
    if (result != 0) {
        *error = errno;
        close(fd);
        return -1;
    }
    // Back to blocking, so sends wait up to the send timeout instead of failing at once with
    // EAGAIN.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    tune_socket(fd);
    return fd;
}

}  // namespace

bool parse_head_address(const char* text, sockaddr_in* address)
{
    if (text == nullptr) {
        return false;
    }
    std::string host(text);
    long port = PANMOUNT_DEFAULT_PORT;
    std::size_t colon = host.find(':');
    if (colon != std::string::npos) {
        std::string digits = host.substr(colon + 1);
        host.resize(colon);
        // At most five digits and nothing else, so strtol cannot overflow or accept signs or
        // spaces. "00080" gives 80, while "+80", ":0" and ":65536" are refused.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        port = std::strtol(digits.c_str(), nullptr, 10);
        if (port < 1 || port > 65535) {
            return false;
        }
    }
    sockaddr_in parsed{};
    parsed.sin_family = AF_INET;
    parsed.sin_port = htons(static_cast<uint16_t>(port));
    // The host must be an IPv4 literal; names are not resolved. *address is written only on
    // success.
    if (inet_pton(AF_INET, host.c_str(), &parsed.sin_addr) != 1) {
        return false;
    }
    *address = parsed;
    return true;
}

HeadLink::HeadLink()
{
    // A non-blocking pipe keeps wake from blocking and lets drain_wake stop when the pipe is
    // empty. On failure both ends are -1, and the destructor skips closing them.
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        PM_ERROR("wake pipe failed: %s", std::strerror(errno));
        wake_[0] = wake_[1] = -1;
    }
}

HeadLink::~HeadLink()
{
    // The link thread polls wake_[0], so it is joined before the pipe is closed.
    close_link();
    for (int fd : wake_) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

bool HeadLink::on_link_thread() const
{
    // run sets this id and clears it at its end. Calls made from the status callback are
    // recognised this way.
    return link_thread_id_.load() == std::this_thread::get_id();
}

bool HeadLink::connect(const char* address, PtzStatusCallback callback, void* user)
{
    // From the callback, close_link would join the calling thread itself.
    if (on_link_thread()) {
        PM_ERROR("connect refused inside the status callback");
        return false;
    }
    sockaddr_in target{};
    if (!parse_head_address(address, &target)) {
        PM_ERROR("head address \"%s\" is not an IPv4 address with an optional :port",
                 address != nullptr ? address : "(null)");
        return false;
    }
    // Read before taking control_. A disconnect that arrives while this call waits for control_
    // changes the count, and the connect is then abandoned with ECANCELED, the preset error.
    const unsigned cancels = cancels_.load();
    VyLockGuard control(control_);
    if (!control) {
        return false;
    }
    close_link();
    // A disconnect since this call began gives the connect up; a later one
    // wakes its wait.
    drain_wake();
    int error = ECANCELED;
    int fd = cancels != cancels_.load() ? -1 : open_link(target, wake_[0], &error);
    if (fd < 0) {
        // A head left off fails every reconnect: logged once per reason.
        if (failures_.failed(address, std::strerror(error))) {
            PM_ERROR("connect to the head at %s failed: %s", address, std::strerror(error));
        }
        return false;
    }
    {
        // Command senders read these under lock_.
        VyLockGuard guard(lock_);
        fd_ = fd;
        connected_ = true;
        direction_ = PTZ_STOP;
    }
    // Reset before the thread starts, so the new link does not inherit the previous link's stop
    // flag or send error.
    stop_ = false;
    send_error_ = 0;
    // Clears wake bytes left by close_link, so the new thread's first poll does not return at
    // once.
    drain_wake();
    try {
        thread_ = std::thread(&HeadLink::run, this, fd, callback, user);
    } catch (const std::system_error& e) {
        PM_ERROR("link thread could not start: %s", e.what());
        // Undoes the state just published, so senders see no link.
        VyLockGuard guard(lock_);
        fd_ = -1;
        connected_ = false;
        close(fd);
        return false;
    }
    int unlogged = 0;
    // Reports whether earlier failures went unlogged, and how many.
    if (failures_.succeeded(address, &unlogged)) {
        PM_INFO("connected to the head at %s again after %d more failed attempts", address, unlogged);
    } else {
        PM_INFO("connected to the head at %s", address);
    }
    return true;
}

bool HeadLink::disconnect()
{
    // The thread stays joinable; a later close_link from connect, disconnect or the destructor
    // joins it.
    if (on_link_thread()) {
        // The thread cannot join itself: it ends once the callback returns.
        {
            VyLockGuard guard(lock_);
            connected_ = false;
        }
        stop_ = true;
        wake();
        return true;
    }
    // A connect in progress holds control_ for its wait: it gives up first.
    ++cancels_;
    wake();
    VyLockGuard control(control_);
    if (!control) {
        return false;
    }
    close_link();
    return true;
}

void HeadLink::close_link()
{
    {
        // connected_ is cleared first under lock_, so commands are refused at once. stop_ and wake
        // then end the thread's poll, and join waits until it has closed the socket. With no
        // thread running, only the flags change.
        VyLockGuard guard(lock_);
        connected_ = false;
    }
    stop_ = true;
    wake();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool HeadLink::direction(int code)
{
    VyLockGuard guard(lock_);
    if (!guard) {
        return false;
    }
    PelcoFrame frame{};
    // The frame uses the current speeds. direction_ is recorded only after a successful send, so
    // set_speed resends the last direction that reached the head.
    if (!movement_frame(PANMOUNT_HEAD_ADDRESS, code, pan_speed_, tilt_speed_, &frame)) {
        PM_ERROR("unknown direction %d", code);
        return false;
    }
    if (!send_locked(frame)) {
        return false;
    }
    direction_ = code;
    return true;
}

bool HeadLink::set_pan_speed(int speed)
{
    return set_speed(&pan_speed_, speed);
}

bool HeadLink::set_tilt_speed(int speed)
{
    return set_speed(&tilt_speed_, speed);
}

bool HeadLink::set_speed(uint8_t* target, int speed)
{
    // Checked before locking. The speed is stored even while stopped or unlinked, so the next
    // direction uses it. Example: moving with pan speed 10, set_pan_speed(20) resends the
    // direction_ frame at 20.
    if (speed < 0 || speed > PANMOUNT_MAX_SPEED) {
        PM_ERROR("speed %d is outside 0 to %d", speed, PANMOUNT_MAX_SPEED);
        return false;
    }
    VyLockGuard guard(lock_);
    if (!guard) {
        return false;
    }
    *target = static_cast<uint8_t>(speed);
    if (!connected_ || direction_ == PTZ_STOP) {
        return true;
    }
    PelcoFrame frame{};
    movement_frame(PANMOUNT_HEAD_ADDRESS, direction_, pan_speed_, tilt_speed_, &frame);
    return send_locked(frame);
}

bool HeadLink::send(const PelcoFrame& frame)
{
    VyLockGuard guard(lock_);
    return guard && send_locked(frame);
}

bool HeadLink::send_locked(const PelcoFrame& frame)
{
    // The caller holds lock_. Partial sends resume from done until the whole frame is out. A
    // return of 0 counts as EPIPE.
    if (!connected_) {
        PM_ERROR("no link to the head: command refused");
        return false;
    }
    std::size_t done = 0;
    while (done < frame.size()) {
        ssize_t sent = ::send(fd_, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            int error = sent < 0 ? errno : EPIPE;
            PM_ERROR("sending to the head failed: %s", std::strerror(error));
            // The link thread notices the shut socket and reports the loss.
            send_error_ = error;
            connected_ = false;
            // shutdown rather than close: the link thread owns fd and closes it. Its recv then
            // returns 0, and it reports send_error_.
            shutdown(fd_, SHUT_RDWR);
            return false;
        }
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

void HeadLink::run(int fd, PtzStatusCallback callback, void* user)
{
    // Set first, so calls made from the CONNECTED callback are refused where they would deadlock.
    link_thread_id_ = std::this_thread::get_id();
    if (callback != nullptr && !stop_) {
        callback(PTZ_EVENT_CONNECTED, 0, 0, 0, 0, user);
    }
    int error = 0;
    bool lost = false;
    while (!stop_ && !lost) {
        pollfd watched[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // There is no timeout; a dead head surfaces as a socket event through keepalive or
        // TCP_USER_TIMEOUT.
        int ready = poll(watched, 2, -1);
        if (ready < 0) {
            if (errno != EINTR) {
                error = errno;
                lost = true;
            }
            continue;
        }
        if (watched[1].revents != 0) {
            drain_wake();
        }
        if (watched[0].revents == 0) {
            continue;
        }
        // The head's answers only show that it is alive; they are dropped.
        char answer[256];
        // MSG_DONTWAIT because readiness may be an error or a hang-up; EAGAIN just loops. A return
        // of 0 means the head closed or send_locked shut the socket; send_error_ is 0 in the first
        // case, which logs "closed by the head".
        ssize_t got = recv(fd, answer, sizeof(answer), MSG_DONTWAIT);
        if (got > 0 || (got < 0 && (errno == EINTR || errno == EAGAIN))) {
            continue;
        }
        error = got < 0 ? errno : send_error_.load();
        lost = true;
    }
    {
        // Cleared under lock_ before close, so no sender writes to a closed descriptor.
        VyLockGuard guard(lock_);
        fd_ = -1;
        connected_ = false;
        direction_ = PTZ_STOP;
    }
    close(fd);
    // A loss during a requested stop is not reported.
    if (lost && !stop_) {
        PM_ERROR("link to the head lost: %s", error != 0 ? std::strerror(error) : "closed by the head");
        if (callback != nullptr) {
            callback(PTZ_EVENT_LINK_LOST, error, 0, 0, 0, user);
        }
    }
    link_thread_id_ = std::thread::id();
}

void HeadLink::wake()
{
    char byte = 1;
    // The result is ignored: a full pipe already holds a pending wake.
    ssize_t ignored = write(wake_[1], &byte, 1);
    (void)ignored;
}

void HeadLink::drain_wake()
{
    char bytes[64];
    // Reads until the non-blocking pipe is empty.
    while (read(wake_[0], bytes, sizeof(bytes)) > 0) {
    }
}

}  // namespace detail
}  // namespace panmount
