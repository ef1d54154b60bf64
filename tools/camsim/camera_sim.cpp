/*
 * Simulates a camera over four TCP servers (command, data, visible, download) built on sockmesh.
 * Socket callbacks copy each incoming packet into a job queue. A responder thread handles the
 * queue in order once each job's delay has passed, and a streamer thread sends temperature frames,
 * video, imaging info and sensor data at the configured rate. Device state, counters, client sets
 * and the request log live under state_mutex_, and waiters use state_changed_ to watch the
 * counters. The job queue and the stop flag live under jobs_mutex_. start() must succeed before
 * stop() has anything to do, and stop() joins both threads before it closes the servers.
 */
#include "camera_sim.h"

#include "byte_reader.h"
#include "nvs_packet.h"
#include "response_decoders.h"

#include "basekit.h"
#include "sockmesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>

using streamnet::detail::ByteReader;
using streamnet::detail::PacketError;
using streamnet::detail::PacketView;

namespace camsim {

namespace {

// Frames 0, 25, 50 and so on are key frames. This applies to the live stream and to the frames
// inside the generated recordings.
constexpr int kKeyFrameEvery = 25;
// Imaging info goes out with frames 0, 25, 50 and so on of the live stream.
constexpr int kInfoEvery = 25;
// Chunk size for downloads: rec_0002 fits in exactly one chunk, and the 200000-byte recording
// needs four.
constexpr uint32_t kDownloadChunk = 65536;
// Number of random loopback addresses tried when the address is "auto" before start gives up.
constexpr int kAddressTries = 64;
// Sensor packages go out every 200 ms, whatever the frame rate.
constexpr auto kSensorEvery = std::chrono::milliseconds(200);

std::string program_file(const char* name)
{
    char directory[4096];
    int length = sizeof(directory);
    // If the executable's directory can't be found, the bare name is returned as a relative path.
    // Otherwise the returned length bounds the directory text.
    if (vy_get_exe_path(directory, &length) != VY_OK) {
        return name;
    }
    return std::string(directory, static_cast<std::size_t>(length)) + "/" + name;
}

// The camera's own side of the firmware rule, kept apart from the client's so
// that a test against the simulator catches a client that reads it wrongly:
// major >= 1, minor >= 1 and patch >= 39, each number by itself, answers the
// byte-order query with 1 and sends big-endian temperature frames.
bool newer_firmware(const std::string& firmware)
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    // Examples: "1.1.39" and "3.2.40" qualify. "2.0.50" fails because minor is 0, and "1.2.5"
    // fails because patch is below 39. "1.1" fails because sscanf reads only two numbers.
    return std::sscanf(firmware.c_str(), "%d.%d.%d", &major, &minor, &patch) == 3 && major >= 1 && minor >= 1 &&
           patch >= 39;
}

std::string random_loopback(std::mt19937& random)
{
    // Each part is drawn from 1 to 254, so an address like 127.0.x.y or one ending in .255 never
    // comes out.
    std::uniform_int_distribution<int> part(1, 254);
    return "127." + std::to_string(part(random)) + "." + std::to_string(part(random)) + "." +
           std::to_string(part(random));
}

// A small picture of the frame: every fourth pixel's AD value, 8 bits.
std::vector<uint8_t> thumbnail(const SourceFrame& frame)
{
    std::vector<uint8_t> out;
    out.reserve(static_cast<std::size_t>(frame.width / 4) * (frame.height / 4));
    // A 640x512 frame gives 160 * 128 = 20480 bytes. Rows or columns left over after the last full
    // group of four are skipped: a height of 10 samples rows 0 and 4 only. Each value is shifted
    // right by 6 and cut to 8 bits.
    for (int y = 0; y + 3 < frame.height; y += 4) {
        for (int x = 0; x + 3 < frame.width; x += 4) {
            out.push_back(static_cast<uint8_t>(frame.ad[static_cast<std::size_t>(y) * frame.width + x] >> 6));
        }
    }
    return out;
}

// The sensor readings of a camera that has run for `seconds`: movement and
// motherboard warm up in steps of a tenth of a degree, a cooled detector
// falls from the ambient to its working temperature while it cools.
void sensor_readings(double seconds, bool cooled, bool ready, float (&out)[8])
{
    // One tenth of a degree per four seconds, up to 15 degrees. At 100 s this gives 2.5, and the
    // cap is reached at 600 s. A cooled detector reads 20 until ready and -196 after. An uncooled
    // one reads 1.5 above out[0].
    const float warming = static_cast<float>(std::min(150.0, std::floor(seconds / 4.0))) / 10.0f;
    out[0] = 31.0f + warming;
    out[1] = 36.5f + warming;
    out[2] = ready ? 1.0f : 0.0f;
    out[3] = cooled ? (ready ? -196.0f : 20.0f) : out[0] + 1.5f;
    out[4] = 28.0f + warming;
    out[5] = 0.0f;
    out[6] = 0.0f;
    out[7] = 0.0f;
}

// The fixed payload that 161/135 answers with.
const std::vector<uint8_t> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01,
                                    0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xD9};

}  // namespace

CameraSim::CameraSim()
{
    // Each Server is handed to sockmesh as the callback's user pointer, so the static on_event
    // finds both the simulator and the port kind from it.
    for (int kind = 0; kind < kPortKinds; ++kind) {
        servers_[kind].sim = this;
        servers_[kind].kind = static_cast<PortKind>(kind);
    }
}

CameraSim::~CameraSim()
{
    stop();
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> CameraSim::recordings()
{
    // Built anew on every call, with the same content each time. Frames of a 1000-byte picture are
    // appended until the size is reached, then cut to that size. So the last frame ends partway
    // through, and rec_0003 holds only the first 17 bytes of a pack header.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    const std::pair<const char*, std::size_t> shapes[] = {
        {"rec_0001.ps", 200000}, {"rec_0002.ps", kDownloadChunk}, {"rec_0003.ps", 17}};
    for (const auto& shape : shapes) {
        std::vector<uint8_t> content;
        uint8_t picture[1000];
        for (int frame = 0; content.size() < shape.second; ++frame) {
            for (std::size_t i = 0; i < sizeof(picture); ++i) {
                // Mixing in the file size makes the three recordings differ in content as well as
                // length.
                picture[i] = static_cast<uint8_t>(i * 7 + frame * 13 + shape.second);
            }
            std::vector<uint8_t> bytes = video_frame(frame % kKeyFrameEvery == 0, picture, sizeof(picture));
            content.insert(content.end(), bytes.begin(), bytes.end());
        }
        content.resize(shape.second);
        files.emplace_back(shape.first, std::move(content));
    }
    return files;
}

std::string CameraSim::serial() const
{
    // An explicitly set serial wins. Otherwise the serial depends on the address, so an "auto"
    // start knows it only after binding.
    return options_.serial_set ? options_.serial : serial_for_address(options_.address);
}

std::string CameraSim::discovery_text() const
{
    return serial() + ";software ver:" + options_.firmware + ";sys ver:1";
}

bool CameraSim::start(const CamsimOptions& options, std::string* error)
{
    // A second start while running fails without touching any state.
    if (running_) {
        *error = "the camera is running";
        return false;
    }
    options_ = options;
    answer_delay_ms_ = options.answer_delay_ms;
    // With no calibration given, ad_temp next to the executable is used.
    std::string calibration = options.calibration.empty() ? program_file("ad_temp") : options.calibration;
    source_ = options.source == "pattern" ? make_pattern_source(options.width, options.height, calibration, error)
                                          : make_capture_source(calibration, error);
    if (!source_) {
        return false;
    }
    // The camera offers exactly the lenses and ranges its calibration holds,
    // as the program lists them from the same data.
    std::vector<LensRanges> lenses;
    // Both source construction and this lens read use the same calibration path. A failure here
    // releases the source, so a failed start leaves nothing behind.
    if (!read_calibration_lenses(calibration, &lenses)) {
        *error = "calibration data " + calibration + " holds no lens";
        source_.reset();
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        model_ = DeviceModel();
        model_.firmware = options.firmware;
        model_.hardware = options.hardware;
        // The source decides the frame size; the options only ask for one.
        model_.width = static_cast<uint16_t>(source_->width());
        model_.height = static_cast<uint16_t>(source_->height());
        model_.lens_position = 120;
        model_.lenses = std::move(lenses);
        // The first lens and its first range are the starting selection.
        model_.lens_index = model_.lenses.front().lens;
        model_.meas_range = model_.lenses.front().ranges.front().range;
        presets_ = {{1, {10, 20, 30, 40}, "gate"}, {2, {11, 21, 31, 41}, "transformer"}};
        alarms_ = {{1, "max>80"}};
        diff_alarms_ = {{2, "delta>5"}};
        stats_ = CamsimStats();
        requests_.clear();
        streaming_.clear();
        started_ = std::chrono::steady_clock::now();
        // Uncooled hardware is ready from the start. Cooled hardware becomes ready cooldown_ms
        // after start, unless end_cooldown brings that forward.
        cooled_ = started_ + (is_cooled_hardware(options.hardware) ? std::chrono::milliseconds(options.cooldown_ms)
                                                                    : std::chrono::milliseconds(0));
    }
    bool started = false;
    if (options.address == "auto") {
        std::mt19937 random(std::random_device{}());
        // Tries addresses until one of them binds all four ports. After 64 failures, `error` holds
        // the message from the last attempt.
        for (int attempt = 0; attempt < kAddressTries && !started; ++attempt) {
            options_.address = random_loopback(random);
            started = start_on(options_.address, error);
        }
    } else {
        started = start_on(options_.address, error);
    }
    if (!started) {
        source_.reset();
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        // Set only now, because with an "auto" address the serial depends on the address just
        // chosen.
        model_.serial = serial();
    }
    if (options.discovery) {
        // On the camera's own loopback address: several simulators answer side
        // by side, and nothing listens on a card.
        if (!sockmesh_discovery_server_start_on(&discovery_, options_.address.c_str(), discovery_text().c_str(),
                                                nullptr, nullptr)) {
            // Failing to start discovery does not stop the camera. The null handle makes stop skip
            // the discovery shutdown.
            std::fprintf(stderr, "camsim: discovery could not start; continuing without it\n");
            discovery_ = nullptr;
        }
    }
    {
        std::lock_guard<std::mutex> lock(jobs_mutex_);
        // Cleared before the threads start. After an earlier stop it would still be true, and both
        // loops would return at once.
        stopping_ = false;
        jobs_.clear();
    }
    responder_ = std::thread(&CameraSim::respond_loop, this);
    streamer_ = std::thread(&CameraSim::stream_loop, this);
    // Set only after both threads exist, so stop() joins only threads that were started.
    running_ = true;
    return true;
}

bool CameraSim::start_on(const std::string& address, std::string* error)
{
    // Indexed by kind in the same way as servers_, so the order here must follow the kind values 0
    // to 3.
    const int ports[kPortKinds] = {options_.command_port, options_.data_port, options_.visible_port,
                                   options_.download_port};
    for (int kind = 0; kind < kPortKinds; ++kind) {
        Server& server = servers_[kind];
        if (!sockmesh_tcp_server_init(&server.handle) ||
            !sockmesh_start_tcp_server(server.handle, address.c_str(), ports[kind], on_event, &server)) {
            *error = "can not listen on " + address + ":" + std::to_string(ports[kind]);
            // Tears down every server, including any that already started, so a retry on another
            // address begins from clean handles.
            stop_servers();
            return false;
        }
    }
    return true;
}

void CameraSim::stop_servers()
{
    for (Server& server : servers_) {
        // A server whose init never ran still has a null handle and is skipped. Each server's
        // client set is cleared under state_mutex_.
        if (server.handle != nullptr) {
            sockmesh_tcp_server_uninit(&server.handle);
        }
        std::lock_guard<std::mutex> lock(state_mutex_);
        server.clients.clear();
    }
}

void CameraSim::stop()
{
    if (!running_) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(jobs_mutex_);
        // Set under jobs_mutex_, so on_event drops new data and the two loops see the flag under
        // the lock they wait with.
        stopping_ = true;
    }
    jobs_changed_.notify_all();
    // Both threads are joined before the servers close, so neither sends through a handle that is
    // being uninitialized.
    responder_.join();
    streamer_.join();
    if (discovery_ != nullptr) {
        sockmesh_discovery_server_finish(&discovery_);
    }
    stop_servers();
    source_.reset();
    running_ = false;
}

DeviceModel CameraSim::model()
{
    std::lock_guard<std::mutex> lock(state_mutex_);
    return model_;
}

CamsimStats CameraSim::stats()
{
    std::lock_guard<std::mutex> lock(state_mutex_);
    return stats_;
}

std::size_t CameraSim::open_links()
{
    std::lock_guard<std::mutex> lock(state_mutex_);
    std::size_t links = 0;
    for (const Server& server : servers_) {
        links += server.clients.size();
    }
    return links;
}

std::vector<RequestRecord> CameraSim::requests()
{
    std::lock_guard<std::mutex> lock(state_mutex_);
    return requests_;
}

bool CameraSim::wait_for(const std::function<bool(const CamsimStats&)>& predicate, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(state_mutex_);
    // Returns false if `limit` passes without the predicate holding. The predicate runs with
    // state_mutex_ held, so it may only look at the stats it is given.
    return state_changed_.wait_for(lock, limit, [&] { return predicate(stats_); });
}

void CameraSim::bump(uint64_t CamsimStats::*counter, uint64_t by)
{
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        // `counter` picks the field: bump(&CamsimStats::drops, 3) adds 3 to stats_.drops. Waiters
        // are notified after the lock is released.
        stats_.*counter += by;
    }
    state_changed_.notify_all();
}

void CameraSim::on_event(const NetEvent* event, void* user)
{
    auto* server = static_cast<Server*>(user);
    CameraSim* self = server->sim;
    switch (event->type) {
    case EVT_TCP_CONNECTED: {
        std::lock_guard<std::mutex> lock(self->state_mutex_);
        // Runs on sockmesh's threads. Connection ids are kept per server; the data server's ids
        // are the only valid targets for 160/129.
        server->clients.insert(event->id);
        ++self->stats_.connections;
        break;
    }
    case EVT_TCP_DISCONNECTED:
    case EVT_TCP_EXCEPTION: {
        std::lock_guard<std::mutex> lock(self->state_mutex_);
        server->clients.erase(event->id);
        if (server->kind == kData) {
            // A data link that closes also stops receiving streamed packages.
            self->streaming_.erase(event->id);
        }
        break;
    }
    case EVT_TCP_DATA: {
        // The bytes are copied out of the event. The job is due now plus the current answer delay,
        // so a delay change affects only packets that arrive after it.
        Job job{server, event->id, std::vector<uint8_t>(event->data, event->data + event->len),
                std::chrono::steady_clock::now() + std::chrono::milliseconds(self->answer_delay_ms_.load())};
        {
            std::lock_guard<std::mutex> lock(self->jobs_mutex_);
            if (self->stopping_) {
                // Once stopping, packets are dropped, and they are not counted as received either.
                return;
            }
            self->jobs_.push_back(std::move(job));
        }
        self->jobs_changed_.notify_all();
        self->bump(&CamsimStats::received);
        return;
    }
    default:
        return;
    }
    // Connect and disconnect wake waiters here. Data was already announced through bump.
    self->state_changed_.notify_all();
}

void CameraSim::answer_held()
{
    {
        std::lock_guard<std::mutex> lock(jobs_mutex_);
        const auto now = std::chrono::steady_clock::now();
        for (Job& job : jobs_) {
            // Only brings due times forward, never back. The queue order stays the same.
            job.due = std::min(job.due, now);
        }
    }
    jobs_changed_.notify_all();
}

void CameraSim::respond_loop()
{
    std::unique_lock<std::mutex> lock(jobs_mutex_);
    for (;;) {
        // Jobs are handled strictly in arrival order: a job behind the front waits even when its
        // own due time has passed.
        jobs_changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) {
            return;
        }
        // A job let go early wakes this wait: the front's time is read anew.
        if (std::chrono::steady_clock::now() < jobs_.front().due) {
            // A new job or answer_held wakes this wait early. The continue reads the front's due
            // time again instead of answering early.
            jobs_changed_.wait_until(lock, jobs_.front().due);
            continue;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // The request is handled without jobs_mutex_, so on_event can keep queuing and stream_loop
        // can keep waiting on the same mutex meanwhile.
        lock.unlock();
        handle_request(*job.server, job.client, job.packet);
        lock.lock();
    }
}

bool CameraSim::send(Server& server, int client, uint8_t type, uint8_t main_cmd, uint8_t vice_cmd, uint8_t code,
                     uint32_t sequence, const std::vector<uint8_t>& payload, bool truncate)
{
    std::vector<uint8_t> packet =
        streamnet::detail::build_packet(type, main_cmd, vice_cmd, code, sequence, payload.data(), payload.size());
    if (truncate) {
        // The total length claims eight bytes more than the packet holds.
        uint32_t claimed = static_cast<uint32_t>(packet.size() + 8);
        for (int i = 0; i < 4; ++i) {
            // Rewrites bytes 7 to 10, high byte first. A 40-byte packet then claims 48.
            packet[7 + i] = static_cast<uint8_t>(claimed >> (24 - 8 * i));
        }
    }
    bool ok;
    {
        // send_mutex serializes the sends of one server and keeps drop_links from disconnecting a
        // client in the middle of a send.
        std::lock_guard<std::mutex> lock(server.send_mutex);
        ok = server.handle != nullptr &&
             sockmesh_send_data_to_client_by_id(server.handle, client, packet.data(), static_cast<int>(packet.size()));
    }
    if (!ok) {
        bump(&CamsimStats::send_failures);
    }
    return ok;
}

void CameraSim::answer(Server& server, int client, uint8_t main_cmd, uint8_t vice_cmd, uint32_t sequence,
                       const std::vector<uint8_t>& payload, uint8_t code)
{
    // The answer is counted even when the send fails; that failure also shows up in send_failures.
    send(server, client, streamnet::detail::kResponse, main_cmd, vice_cmd, code, sequence, payload,
         options_.truncate_answers);
    bump(&CamsimStats::answers);
}

void CameraSim::handle_request(Server& server, int client, const std::vector<uint8_t>& bytes)
{
    PacketView packet;
    PacketError error;
    if (!streamnet::detail::parse_packet(bytes.data(), bytes.size(), &packet, &error) ||
        packet.type != streamnet::detail::kRequest) {
        // Packets that fail to parse and packets that are not requests get no answer, and they are
        // not counted or logged as requests.
        std::fprintf(stderr, "camsim: a packet that is no request was dropped\n");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        ++stats_.requests;
        // Every parsed request is logged, including the ones refused below.
        requests_.push_back({server.kind, packet.main_cmd, packet.vice_cmd, packet.sequence,
                             std::vector<uint8_t>(packet.payload, packet.payload + packet.payload_length)});
    }
    state_changed_.notify_all();
    switch (server.kind) {
    case kCommand:
    case kData:
        handle_command(server, client, packet.main_cmd, packet.vice_cmd, packet.sequence, packet.payload,
                       packet.payload_length);
        break;
    case kVisible:
        // On the visible port, only 171/132 is answered. The file is empty unless cut_file is set.
        // Keep-alives are counted but not answered, and anything else is ignored.
        if (packet.main_cmd == 171 && packet.vice_cmd == 132) {
            std::vector<uint8_t> file;
            if (options_.cut_file) {
                const char text[] = "vi-ir registration: scale 1.0 offset 0 0\n";
                file.assign(text, text + sizeof(text) - 1);
            }
            answer(server, client, 171, 132, packet.sequence, file);
        } else if (packet.main_cmd == 173 && packet.vice_cmd == 128) {
            bump(&CamsimStats::visible_keep_alives);
        }
        break;
    case kDownload:
        if (packet.main_cmd == 178 && packet.vice_cmd == 163) {
            // On the download port, only 178/163 does anything. Other requests are logged and
            // ignored.
            handle_download(server, client, packet.payload, packet.payload_length);
        }
        break;
    default:
        break;
    }
}

void CameraSim::handle_command(Server& server, int client, uint8_t main_cmd, uint8_t vice_cmd, uint32_t sequence,
                               const uint8_t* payload, std::size_t size)
{
    ByteReader reader(payload, size);
    std::vector<uint8_t> reply;
    uint8_t code = 0;
    // For example, 160/129 gives 40960 + 129 = 41089, matching the case label 160 << 8 | 129.
    const uint16_t key = static_cast<uint16_t>(main_cmd << 8 | vice_cmd);
    // state_mutex_ is held across the switch and released before answer(), which calls bump and
    // takes state_mutex_ again.
    std::unique_lock<std::mutex> lock(state_mutex_);
    switch (key) {
    case 172 << 8 | 128:
        // The reply is the asking link's own id. A client asks for it on the data link and then
        // names that id in 160/129 on the command link.
        streamnet::detail::put_u32(reply, static_cast<uint32_t>(client));
        break;
    case 160 << 8 | 129: {
        uint32_t link = reader.u32();
        // The id must be a connected client of the data server. Otherwise the reply is code 1 and
        // no streaming starts.
        if (!reader.ok() || servers_[kData].clients.count(static_cast<int>(link)) == 0) {
            code = 1;
        } else {
            streaming_.insert(static_cast<int>(link));
            reply = device_description(model_);
        }
        break;
    }
    case 160 << 8 | 132:
        // Code 0 only when the u32 is above zero and the read succeeded.
        code = reader.u32() > 0 && reader.ok() ? 0 : 1;
        break;
    case 160 << 8 | 133:
        streaming_.erase(static_cast<int>(reader.u32()));
        break;
    case 161 << 8 | 135:
        reply = kJpeg;
        break;
    case 163 << 8 | 128: {
        uint8_t lens = reader.u8();
        uint8_t range = reader.u8();
        code = 1;
        // The lens and range must appear together in the model's list. A pair that doesn't is
        // refused with code 1 and leaves the selection unchanged.
        for (const LensRanges& entry : model_.lenses) {
            for (const LensRanges::Range& r : entry.ranges) {
                if (reader.ok() && entry.lens == lens && r.range == range) {
                    model_.lens_index = lens;
                    model_.meas_range = range;
                    code = 0;
                }
            }
        }
        break;
    }
    case 163 << 8 | 129:
        // 17 bytes are four 4-byte params and one unit byte. Any other size is refused before any
        // param changes.
        if (size != 17) {
            code = 1;
            break;
        }
        for (float& value : model_.params) {
            value = reader.f32_host();
        }
        model_.unit = reader.u8();
        break;
    case 163 << 8 | 135:
        model_.unit = reader.u8();
        // Units 0, 1 and 2 answer with code 0; a higher value or a missing byte answers with code
        // 1.
        code = reader.ok() && model_.unit <= 2 ? 0 : 1;
        break;
    case 164 << 8 | 136:
        streamnet::detail::put_u32(reply, model_.lens_position);
        break;
    case 164 << 8 | 137:
        // Only the low 16 bits are kept, so 70000 becomes 4464.
        model_.lens_position = static_cast<uint16_t>(reader.u32());
        code = reader.ok() ? 0 : 1;
        break;
    case 169 << 8 | 149:
        reply = counted_text(options_.address);
        break;
    case 169 << 8 | 183:
        // Derived from the same firmware rule that sets stream_loop's frame byte order, so the
        // answer matches the frames that are sent.
        reply = {static_cast<uint8_t>(newer_firmware(model_.firmware) ? 1 : 0)};
        break;
    case 169 << 8 | 186:
        // Only a byte of exactly 1 sets the flag; any other value clears it. The same holds for
        // the upload and recording flags.
        overlay_flag_ = reader.u8() == 1;
        break;
    case 169 << 8 | 187:
        reply = {static_cast<uint8_t>(overlay_flag_ ? 1 : 0)};
        break;
    case 169 << 8 | 188:
        upload_flag_ = reader.u8() == 1;
        break;
    case 169 << 8 | 189:
        reply = {static_cast<uint8_t>(upload_flag_ ? 1 : 0)};
        break;
    case 170 << 8 | 137: {
        Preset preset;
        preset.id = reader.u16();
        for (uint32_t& value : preset.values) {
            value = reader.u32_host();
        }
        uint32_t length = reader.u32();
        const uint8_t* text = reader.bytes(length);
        if (!reader.ok()) {
            code = 1;
            break;
        }
        preset.text.assign(reinterpret_cast<const char*>(text), length);
        // Upsert by id: an existing preset is replaced whole and a new id is appended. A short
        // payload gives code 1 and stores nothing.
        auto it = std::find_if(presets_.begin(), presets_.end(), [&](const Preset& p) { return p.id == preset.id; });
        if (it != presets_.end()) {
            *it = preset;
        } else {
            presets_.push_back(preset);
        }
        break;
    }
    case 170 << 8 | 138:
        // The current preset reported is the first in the list, or 0 when the list is empty.
        reply = preset_list(presets_.empty() ? 0 : presets_.front().id, presets_);
        break;
    case 170 << 8 | 139:
    case 170 << 8 | 141: {
        PresetAlarm alarm;
        alarm.id = reader.u16();
        uint32_t length = reader.u32();
        const uint8_t* text = reader.bytes(length);
        if (!reader.ok()) {
            code = 1;
            break;
        }
        alarm.text.assign(reinterpret_cast<const char*>(text), length);
        // 139 writes the alarm list and 141 writes the difference-alarm list. Both use the same
        // upsert by id.
        std::vector<PresetAlarm>& list = vice_cmd == 139 ? alarms_ : diff_alarms_;
        auto it = std::find_if(list.begin(), list.end(), [&](const PresetAlarm& a) { return a.id == alarm.id; });
        if (it != list.end()) {
            *it = alarm;
        } else {
            list.push_back(alarm);
        }
        break;
    }
    case 170 << 8 | 140:
        reply = alarm_list(alarms_);
        break;
    case 170 << 8 | 142:
        reply = alarm_list(diff_alarms_);
        break;
    case 173 << 8 | 128:
        // A command keep-alive is counted and answered with an empty code-0 reply.
        ++stats_.keep_alives;
        break;
    case 178 << 8 | 160:
        recording_ = reader.u8() == 1;
        break;
    case 178 << 8 | 161:
        reply = {static_cast<uint8_t>(recording_ ? 1 : 0)};
        break;
    case 178 << 8 | 162: {
        std::vector<RecordFileEntry> entries;
        for (const auto& file : recordings()) {
            // The third text is the size in decimal, so the first file lists "200000".
            entries.push_back({file.first, "1765000000", std::to_string(file.second.size())});
        }
        reply = record_file_list(entries);
        break;
    }
    default:
        // Motors, shutter, laser, imaging and overlay commands are taken as
        // they come; anything else is refused.
        if (!(main_cmd == 164 && vice_cmd >= 128 && vice_cmd <= 141) && !(main_cmd == 168 && vice_cmd == 142) &&
            !(main_cmd == 170 && (vice_cmd == 133 || vice_cmd == 136))) {
            code = 1;
        }
        break;
    }
    lock.unlock();
    state_changed_.notify_all();
    answer(server, client, main_cmd, vice_cmd, sequence, reply, code);
}

void CameraSim::handle_download(Server& server, int client, const uint8_t* payload, std::size_t size)
{
    // Counted before the name is checked. A name that can't be read becomes empty, matches no file
    // and gets the code-1 answer.
    bump(&CamsimStats::downloads);
    ByteReader reader(payload, size);
    uint32_t length = reader.u32();
    const uint8_t* name = reader.bytes(length);
    std::string wanted = reader.ok() ? std::string(reinterpret_cast<const char*>(name), length) : std::string();
    for (const auto& file : recordings()) {
        if (file.first != wanted) {
            continue;
        }
        const std::vector<uint8_t>& content = file.second;
        for (std::size_t pos = 0; pos < content.size(); pos += kDownloadChunk) {
            uint32_t chunk = static_cast<uint32_t>(std::min<std::size_t>(kDownloadChunk, content.size() - pos));
            // `left` includes the current chunk. For rec_0001, the chunk and left pairs are
            // (65536, 200000), (65536, 134464), (65536, 68928) and (3392, 3392).
            uint32_t left = static_cast<uint32_t>(content.size() - pos);
            send(server, client, streamnet::detail::kDataPackage, 178, 163, 0, 0,
                 download_chunk(content.data() + pos, chunk, left));
            if (options_.stall_download) {
                // With stall_download set, only the first chunk goes out and the client waits for
                // the rest forever.
                return;
            }
        }
        return;
    }
    // An unknown name gets a single empty data package with code 1.
    send(server, client, streamnet::detail::kDataPackage, 178, 163, 1, 0, {});
}

void CameraSim::send_to_data_links(uint8_t type, uint8_t main_cmd, uint8_t vice_cmd,
                                   const std::vector<uint8_t>& payload, bool truncate)
{
    std::set<int> targets;
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        // The set is copied so the sends happen without state_mutex_, which send's failure count
        // needs.
        targets = streaming_;
    }
    for (int client : targets) {
        send(servers_[kData], client, type, main_cmd, vice_cmd, 0, 0, payload, truncate);
    }
}

void CameraSim::end_cooldown()
{
    std::lock_guard<std::mutex> lock(state_mutex_);
    // Can only bring readiness forward; calling it after cooling has finished changes nothing.
    cooled_ = std::min(cooled_, std::chrono::steady_clock::now());
}

void CameraSim::send_sensor_data()
{
    const auto now = std::chrono::steady_clock::now();
    float values[8];
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        // With no streaming link, no readings are computed and nothing is counted.
        if (streaming_.empty()) {
            return;
        }
        sensor_readings(std::chrono::duration<double>(now - started_).count(), is_cooled_hardware(options_.hardware),
                        now >= cooled_, values);
    }
    send_to_data_links(streamnet::detail::kDataPackage, 161, 129, sensor_data(values));
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        ++stats_.sensor_packages;
        // The stats take the values sent, so a test can compare them with what the client decoded.
        std::copy(std::begin(values), std::end(values), std::begin(stats_.sensors));
    }
    state_changed_.notify_all();
}

void CameraSim::broadcast_range(uint8_t lens, uint8_t range)
{
    std::set<int> targets;
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        // The new selection is stored without being checked against the lens table, then broadcast
        // as the two-byte payload {lens, range}.
        model_.lens_index = lens;
        model_.meas_range = range;
        targets = servers_[kCommand].clients;
    }
    for (int client : targets) {
        send(servers_[kCommand], client, streamnet::detail::kBroadcast, 163, 128, 0, 0, {lens, range});
    }
}

void CameraSim::broadcast_preset(uint8_t value, uint16_t first, uint16_t second)
{
    // A 5-byte payload: value, then first and second as u16.
    std::vector<uint8_t> payload{value};
    streamnet::detail::put_u16(payload, first);
    streamnet::detail::put_u16(payload, second);
    std::set<int> targets;
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        targets = servers_[kCommand].clients;
    }
    for (int client : targets) {
        send(servers_[kCommand], client, streamnet::detail::kBroadcast, 176, 146, 0, 0, payload);
    }
}

void CameraSim::send_rule_packages(int count)
{
    // One package of each rule kind, all with rule set 7 and g 3, using seeds 1, 2 and 3, so each
    // kind's values are distinct and fixed.
    send_to_data_links(streamnet::detail::kDataPackage, 161, 139, rule_temperatures(7, 3, count, 1));
    send_to_data_links(streamnet::detail::kDataPackage, 161, 140, rule_alarms(7, 3, count, 2));
    send_to_data_links(streamnet::detail::kDataPackage, 161, 141, rule_diff_alarms(7, 3, count, 3));
}

void CameraSim::drop_links()
{
    for (Server& server : servers_) {
        std::set<int> targets;
        {
            std::lock_guard<std::mutex> lock(state_mutex_);
            targets = server.clients;
        }
        for (int client : targets) {
            std::lock_guard<std::mutex> lock(server.send_mutex);
            if (server.handle != nullptr) {
                // Disconnects under send_mutex so that no send to the same client is in progress.
                // The client sets shrink only later, as the disconnect events arrive.
                sockmesh_server_disconnect_client_by_id(server.handle, client);
            }
        }
        // Counts the links that were asked to close, even on a server with no handle.
        bump(&CamsimStats::drops, targets.size());
    }
}

void CameraSim::stream_loop()
{
    using clock = std::chrono::steady_clock;
    // For example, 25 fps gives a period of 40 ms.
    const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / options_.fps));
    // Fixed for the life of the stream, from the firmware given at start.
    const bool big_endian = newer_firmware(options_.firmware);
    SourceFrame frame;
    uint64_t sent = 0;
    auto due = clock::now();
    auto sensors_due = due;
    std::unique_lock<std::mutex> lock(jobs_mutex_);
    for (;;) {
        // Returns true only once stopping_ is set. Job notifications on the shared condition
        // variable are rechecked by the predicate, so they don't cut the wait short.
        if (jobs_changed_.wait_until(lock, std::min(due, sensors_due), [this] { return stopping_; })) {
            return;
        }
        if (clock::now() >= sensors_due) {
            sensors_due = clock::now() + kSensorEvery;
            lock.unlock();
            send_sensor_data();
            lock.lock();
        }
        if (clock::now() < due) {
            continue;
        }
        due += period;
        // Keeps a steady cadence. After a stall of more than a second, it restarts from now
        // instead of sending a burst of catch-up frames: a 3 s stall at 25 fps would otherwise
        // send about 75 frames back to back.
        if (due < clock::now() - std::chrono::seconds(1)) {
            due = clock::now();
        }
        if (options_.frame_limit > 0 && sent >= static_cast<uint64_t>(options_.frame_limit)) {
            // Once the limit is reached, frames are put off by an hour, while sensor packages go
            // on at their own due time.
            due = clock::now() + std::chrono::hours(1);
            continue;
        }
        if (frames_paused_) {
            // Due time has already moved on, so paused frames are skipped rather than sent late.
            continue;
        }
        lock.unlock();
        std::size_t data_links;
        std::set<int> visible;
        {
            std::lock_guard<std::mutex> state(state_mutex_);
            data_links = streaming_.size();
            visible = servers_[kVisible].clients;
        }
        // The source advances only while someone is listening, so no frame is used up when no link
        // is open.
        if ((data_links > 0 || !visible.empty()) && source_->next_frame(&frame)) {
            const bool key = sent % kKeyFrameEvery == 0;
            std::vector<uint8_t> picture = thumbnail(frame);
            std::vector<uint8_t> video = video_frame(key, picture.data(), picture.size());
            // Type 2 marks a key frame and 3 any other frame, in both the data-link package and
            // the visible package.
            const int type = key ? 2 : 3;
            if (data_links > 0) {
                send_to_data_links(streamnet::detail::kDataPackage, 161, 134,
                                   temperature_frame(frame.temperatures.data(), frame.temperatures.size(), big_endian),
                                   options_.truncate_frames);
                send_to_data_links(streamnet::detail::kDataPackage, 161, 131,
                                   ps_package(type, video.data(), video.size()), options_.truncate_frames);
                if (sent % kInfoEvery == 0) {
                    auto range = std::minmax_element(frame.temperatures.begin(), frame.temperatures.end());
                    // Carries the frame's minimum and maximum temperatures.
                    send_to_data_links(streamnet::detail::kDataPackage, 161, 136,
                                       imaging_info(1, *range.first, *range.second));
                }
            }
            std::vector<uint8_t> visible_package = visible_video(type, video.data(), video.size());
            for (int client : visible) {
                send(servers_[kVisible], client, streamnet::detail::kDataPackage, 161, 132, 0, 0, visible_package);
            }
            ++sent;
            {
                std::lock_guard<std::mutex> state(state_mutex_);
                ++stats_.frames;
                // Counts one temperature frame per streaming link, so two links add 2 for each
                // frame.
                stats_.temperature_frames += data_links;
            }
            state_changed_.notify_all();
            // Fires once, right after the frame whose count equals drop_after_frames.
            if (options_.drop_after_frames > 0 && sent == static_cast<uint64_t>(options_.drop_after_frames)) {
                drop_links();
            }
        }
        lock.lock();
    }
}

}  // namespace camsim
