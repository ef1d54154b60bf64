// Writing .irv recordings: a header, frame and table records, and a trailer
// with the frame index and the mark table (docs/formats.md).
#include "recording.h"

#include "handle_registry.h"
#include "picture_block.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using namespace sensekern::detail;

namespace {

// What a recording's header states of its frames besides their size: the
// camera's identity texts, the lens and range, and the calibration that
// converts. Frames are taken only while these stay as the header states.
struct HeaderFacts {
    MacTexts mac;
    std::vector<uint8_t> lens;
    uint64_t calibration = 0;
    bool operator==(const HeaderFacts& other) const
    {
        return mac == other.mac && lens == other.lens && calibration == other.calibration;
    }
};

HeaderFacts header_facts(Frame& f)
{
    HeaderFacts facts;
    f.mac_texts(&facts.mac);
    tagLenInfo lens{};
    if (f.lens_info(&lens)) {
        ByteWriter w(&facts.lens);
        write_lens(w, lens);
    }
    facts.calibration = f.calibration_serial();
    return facts;
}

class Recorder : public _VYBaseObject {
public:
    Recorder() : _VYBaseObject(kRecordTag) {}
    ~Recorder() override
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    Frame* owner = nullptr;  // null for a prepared recording
    bool prepared = false;
    int fd = -1;
    std::string path;
    std::string temp;  // set when an existing file is replaced at the end
    uint16_t width = 0;
    uint16_t height = 0;
    HeaderFacts facts;
    // The file's writes: taken under the frame's lock, kept while a frame
    // is written after the frame's lock is let go, so that the frame's
    // readers (painting, hovering) never wait on the disk.
    std::mutex io;
    std::atomic<uint64_t> written{0};
    bool failed = false;
    std::vector<std::pair<uint64_t, uint64_t>> index;  // frame offset, table offset
    std::vector<uint32_t> marks;
    Table table;
    uint64_t table_offset = 0;
    int error = 0;  // errno of the first failure

    // A prepared recording: its header and the records taken, kept under
    // `queue` (never held across a disk access) until a flush writes them.
    struct Taken {
        uint32_t tag;
        std::vector<uint8_t> payload;
        bool marked;
    };
    std::mutex queue;
    std::vector<uint8_t> header;
    std::vector<Taken> taken;
    uint32_t frames_taken = 0;
    Table table_taken;

    void fail(int code)
    {
        if (!failed) {
            error = code != 0 ? code : EIO;
        }
        failed = true;
    }

    bool write(const std::vector<uint8_t>& bytes)
    {
        std::size_t done = 0;
        while (!failed && done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                const int code = n < 0 ? errno : ENOSPC;
                SK_LOG("Recorder::write", "write %s failed: %s", path.c_str(), std::strerror(code));
                fail(code);
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        written += done;
        return !failed;
    }

    // Tag, length, payload, CRC of the payload.
    bool write_record(uint32_t tag, std::vector<uint8_t>& payload)
    {
        std::vector<uint8_t> head;
        ByteWriter w(&head);
        w.u32(tag);
        w.u32(static_cast<uint32_t>(payload.size()));
        uint32_t crc = crc32_of(payload.data(), payload.size());
        ByteWriter p(&payload);
        p.u32(crc);
        return write(head) && write(payload);
    }
};

Recorder* recorder_of(void* handle)
{
    if (!_VYBaseObject::is_valid_handle(handle, kRecordTag)) {
        return nullptr;
    }
    return static_cast<Recorder*>(static_cast<_VYBaseObject*>(handle));
}

// An empty regular file, not a link: a name taken for this recording.
bool is_reserved_name(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// Opens the target, or a temporary file beside it when the target exists so
// that it is replaced only by a complete recording. An empty target (the
// caller took the name by making it) holds nothing to keep: it is written
// in place, so that a recording cut short is there under its own name.
bool open_target(Recorder& r, const char* function)
{
    r.fd = ::open(r.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (r.fd >= 0) {
        return true;
    }
    if (errno == EEXIST && is_reserved_name(r.path)) {
        r.fd = ::open(r.path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        // Something wrote to it between the look and the open: not ours.
        struct stat st {};
        if (r.fd >= 0 && ::fstat(r.fd, &st) == 0 && st.st_size == 0) {
            return true;
        }
        if (r.fd >= 0) {
            ::close(r.fd);
            r.fd = -1;
        }
        errno = EEXIST;
    }
    if (errno != EEXIST) {
        const int code = errno;
        SK_LOG(function, "can not create %s: %s", r.path.c_str(), std::strerror(code));
        r.fail(code);
        return false;
    }
    std::string target;
    r.fd = create_temp_beside(r.path, &target, &r.temp, function);
    if (r.fd < 0) {
        r.fail(errno);
        return false;
    }
    r.path = target;
    return true;
}

// The header of a recording of frame f.
bool build_header(Frame& f, std::vector<uint8_t>* header, const char* function)
{
    if (!f.has_plane()) {
        SK_LOG(function, "the frame holds no picture to record");
        return false;
    }
    MacTexts mac;
    f.mac_texts(&mac);
    Params params;
    if (!f.get_params(&params)) {
        return false;
    }
    tagLenInfo lens{};
    bool has_lens = f.lens_info(&lens);
    ByteWriter w(header);
    w.raw(kIrvMagic, 8);
    w.u16(kIrvVersion);
    w.u32(0);  // header length, patched below
    w.u16(f.width());
    w.u16(f.height());
    write_params(w, params);
    write_mac(w, mac);
    w.u8(has_lens ? 1 : 0);
    if (has_lens) {
        write_lens(w, lens);
    }
    Model model;
    const bool has_model = f.model(&model);
    w.u8(has_model ? 1 : 0);
    if (has_model) {
        write_model(w, model);
    }
    w.put_u32_at(10, static_cast<uint32_t>(header->size()));
    return true;
}

std::unique_ptr<Recorder> new_recorder(Frame& f, const std::string& path)
{
    std::unique_ptr<Recorder> r(new Recorder());
    r->path = path;
    r->width = f.width();
    r->height = f.height();
    r->facts = header_facts(f);
    return r;
}

// Opens the file and writes the header; a refusal leaves nothing behind.
bool open_file(Recorder& r, const std::vector<uint8_t>& header, const char* function)
{
    const std::string path = r.path;
    if (!open_target(r, function)) {
        return false;
    }
    if (!r.write(header)) {
        ::unlink(r.temp.empty() ? path.c_str() : r.temp.c_str());
        return false;
    }
    return true;
}

bool start(void* handle, const std::string& path, void** record, const char* function)
{
    if (record == nullptr || path.empty()) {
        return false;
    }
    return with_frame(handle, function, [&](Frame& f) {
        // The header is complete before any file is made, so a refusal leaves
        // nothing behind.
        std::vector<uint8_t> header;
        if (!build_header(f, &header, function)) {
            return false;
        }
        std::unique_ptr<Recorder> r = new_recorder(f, path);
        r->owner = &f;
        if (!open_file(*r, header, function)) {
            return false;
        }
        Recorder* raw = r.release();
        vy::register_handle(raw);
        *record = raw->get_handle();
        f.open_records().fetch_add(1);
        return true;
    });
}

// The records frame f adds after `last` (the table record only when the
// conversion changed, so every frame reads with its own), frame number
// `number`. Run under the frame's lock.
bool take_frame(Frame& f, const Recorder& r, const Table& last, uint32_t number, uint16_t mark_length, void* mark,
                Table* table, std::vector<uint8_t>* table_payload, std::vector<uint8_t>* payload,
                const char* function)
{
    if (f.width() != r.width || f.height() != r.height || number >= kMaxFrames) {
        SK_LOG(function, "frame %ux%u does not fit the recording", static_cast<unsigned>(f.width()),
               static_cast<unsigned>(f.height()));
        return false;
    }
    // A clip's frames come from a recording whose header it copies: only a
    // live frame's facts can change under its recording.
    if (!r.prepared && !(header_facts(f) == r.facts)) {
        SK_LOG(function, "the frame's camera, lens, range or calibration is not the recording's");
        return false;
    }
    Params params;
    if (!f.get_params(&params) || !f.make_table(0, 65535, table)) {
        return false;
    }
    if (last.values != table->values || last.unit != table->unit) {
        ByteWriter w(table_payload);
        Model model;
        f.model(&model);
        for (float sensor : model.sensors) {
            w.f32(sensor);
        }
        write_table(w, *table);
    }
    ByteWriter w(payload);
    w.u32(number);
    w.u32(f.time().sec);
    w.u32(f.time().usec);
    write_params(w, params);
    w.u16(mark_length);
    w.raw(mark, mark_length);
    write_plane(payload, f.plane());
    return true;
}

// Writes a table record (at the offset frames after it refer to) or a
// frame record (into the index). Run under the recorder's io lock.
bool write_taken(Recorder& r, uint32_t tag, std::vector<uint8_t>& payload, bool marked)
{
    const uint64_t at = r.written;
    if (!r.write_record(tag, payload)) {
        return false;
    }
    if (tag == kTableRecord) {
        r.table_offset = at;
        return true;
    }
    if (marked) {
        r.marks.push_back(static_cast<uint32_t>(r.index.size()));
    }
    r.index.emplace_back(at, r.table_offset);
    return true;
}

// The trailer, the sync and the close; the rename over a replaced file.
// Run under the recorder's io lock.
bool close_file(Recorder& r, uint32_t note_length, void* note, const char* function)
{
    std::vector<uint8_t> payload;
    ByteWriter w(&payload);
    w.u32(static_cast<uint32_t>(r.index.size()));
    for (const auto& entry : r.index) {
        w.u64(entry.first);
        w.u64(entry.second);
    }
    w.u32(static_cast<uint32_t>(r.marks.size()));
    for (uint32_t m : r.marks) {
        w.u32(m);
    }
    w.u32(note_length);
    w.raw(note, note_length);
    uint64_t at = r.written;
    std::vector<uint8_t> end;
    ByteWriter e(&end);
    e.u64(at);
    e.raw(kIrvEnd, 8);
    bool ok = r.write_record(kIndexRecord, payload) && r.write(end);
    if (ok && ::fsync(r.fd) != 0) {
        r.fail(errno);
        ok = false;
    }
    if (::close(r.fd) != 0 && ok) {
        r.fail(errno);
        ok = false;
    }
    r.fd = -1;
    if (!r.temp.empty()) {
        // The file being replaced stays as it was unless the new one is complete.
        if (ok && ::rename(r.temp.c_str(), r.path.c_str()) != 0) {
            r.fail(errno);
            ok = false;
        }
        if (!ok) {
            ::unlink(r.temp.c_str());
        }
    }
    if (!ok) {
        SK_LOG(function, "finishing %s failed: %s", r.path.c_str(), std::strerror(r.error));
    }
    return ok;
}

// Writes what a prepared recording took so far, making its file first.
// Run under the recorder's io lock.
bool flush_taken(Recorder& r, const char* function)
{
    std::vector<uint8_t> header;
    std::vector<Recorder::Taken> taken;
    {
        std::lock_guard<std::mutex> queue(r.queue);
        header.swap(r.header);
        taken.swap(r.taken);
    }
    if (r.failed) {
        return false;
    }
    if (!header.empty() && !open_file(r, header, function)) {
        r.fail(r.error);
        return false;
    }
    for (Recorder::Taken& record : taken) {
        if (!write_taken(r, record.tag, record.payload, record.marked)) {
            return false;
        }
    }
    return true;
}

Recorder* prepared_of(void* record)
{
    Recorder* r = recorder_of(record);
    return r != nullptr && r->prepared ? r : nullptr;
}

}  // namespace

bool sensekern_start_record(void* handle, const char* path, void** record)
{
    return path != nullptr && start(handle, path, record, "sensekern_start_record");
}

bool sensekern_start_record_w(void* handle, const wchar_t* path, void** record)
{
    return path != nullptr && start(handle, utf8_of_wide(path), record, "sensekern_start_record_w");
}

bool sensekern_record_one_frame(void* handle, void* record, uint16_t mark_length, void* mark)
{
    const char* function = "sensekern_record_one_frame";
    if (mark == nullptr && mark_length != 0) {
        return false;
    }
    // What the frame gives is taken under its lock; the file is written
    // after it, under the recorder's own.
    Recorder* r = nullptr;
    std::unique_lock<std::mutex> io;
    Table table;
    std::vector<uint8_t> table_payload;
    std::vector<uint8_t> payload;
    const bool taken = with_frame(handle, function, [&](Frame& f) {
        r = recorder_of(record);
        if (r == nullptr || r->owner != &f) {
            return false;
        }
        io = std::unique_lock<std::mutex>(r->io);
        return !r->failed && take_frame(f, *r, r->table, static_cast<uint32_t>(r->index.size()), mark_length, mark,
                                        &table, &table_payload, &payload, function);
    });
    if (!taken) {
        return false;
    }
    if (!table_payload.empty()) {
        if (!write_taken(*r, kTableRecord, table_payload, false)) {
            return false;
        }
        r->table = std::move(table);
    }
    return write_taken(*r, kFrameRecord, payload, mark_length != 0);
}

bool sensekern_stop_record(void* handle, void** record, uint32_t note_length, void* note)
{
    const char* function = "sensekern_stop_record";
    if (record == nullptr || (note == nullptr && note_length != 0) || note_length > kMaxNoteBytes) {
        return false;
    }
    // Taken from the frame under its lock (no other call reaches it then);
    // the trailer is written and synced outside it, and the handle goes
    // under the lock again.
    Recorder* r = nullptr;
    const bool taken = with_frame(handle, function, [&](Frame& f) {
        r = recorder_of(*record);
        if (r == nullptr || r->owner != &f) {
            return false;
        }
        r->owner = nullptr;
        return true;
    });
    if (!taken) {
        return false;
    }
    bool ok = false;
    {
        // A frame still being written ends first.
        std::lock_guard<std::mutex> io(r->io);
        ok = close_file(*r, note_length, note, function);
    }
    // The open recording keeps the frame's handle alive.
    return with_frame(handle, function, [&](Frame& f) {
               vy::destroy_handle(record, kRecordTag);
               f.open_records().fetch_sub(1);
               return true;
           }) &&
           ok;
}

bool sensekern_prepare_record_w(void* handle, const wchar_t* path, void** record)
{
    const char* function = "sensekern_prepare_record_w";
    if (path == nullptr || record == nullptr || *path == L'\0') {
        return false;
    }
    return with_frame(handle, function, [&](Frame& f) {
        std::vector<uint8_t> header;
        if (!build_header(f, &header, function)) {
            return false;
        }
        std::unique_ptr<Recorder> r = new_recorder(f, utf8_of_wide(path));
        r->prepared = true;
        r->header = std::move(header);
        Recorder* raw = r.release();
        vy::register_handle(raw);
        *record = raw->get_handle();
        return true;
    });
}

bool sensekern_take_record_frame(void* handle, void* record, uint16_t mark_length, void* mark)
{
    const char* function = "sensekern_take_record_frame";
    if (mark == nullptr && mark_length != 0) {
        return false;
    }
    return with_frame(handle, function, [&](Frame& f) {
        Recorder* r = prepared_of(record);
        if (r == nullptr) {
            return false;
        }
        std::lock_guard<std::mutex> queue(r->queue);
        Table table;
        std::vector<uint8_t> table_payload;
        std::vector<uint8_t> payload;
        if (!take_frame(f, *r, r->table_taken, r->frames_taken, mark_length, mark, &table, &table_payload,
                        &payload, function)) {
            return false;
        }
        if (!table_payload.empty()) {
            r->taken.push_back({kTableRecord, std::move(table_payload), false});
            r->table_taken = std::move(table);
        }
        r->taken.push_back({kFrameRecord, std::move(payload), mark_length != 0});
        ++r->frames_taken;
        return true;
    });
}

bool sensekern_flush_record(void* record, int* error)
{
    Recorder* r = prepared_of(record);
    if (r == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> io(r->io);
    const bool ok = flush_taken(*r, "sensekern_flush_record");
    if (error != nullptr) {
        *error = ok ? 0 : r->error;
    }
    return ok;
}

bool sensekern_finish_record(void** record, uint32_t note_length, void* note, int* error)
{
    const char* function = "sensekern_finish_record";
    if (record == nullptr || (note == nullptr && note_length != 0) || note_length > kMaxNoteBytes) {
        return false;
    }
    Recorder* r = prepared_of(*record);
    if (r == nullptr) {
        return false;
    }
    bool ok = false;
    {
        std::lock_guard<std::mutex> io(r->io);
        ok = flush_taken(*r, function);
        if (r->fd >= 0) {
            ok = close_file(*r, note_length, note, function) && ok;
        } else if (ok) {
            // Nothing was taken and no file made: nothing to finish.
            ok = false;
        }
        if (error != nullptr) {
            *error = ok ? 0 : r->error;
        }
    }
    vy::destroy_handle(record, kRecordTag);
    return ok;
}

bool sensekern_record_fits(void* handle, void* record, bool* fits)
{
    return fits != nullptr && with_frame(handle, "sensekern_record_fits", [&](Frame& f) {
               Recorder* r = recorder_of(record);
               if (r == nullptr || r->owner != &f) {
                   return false;
               }
               *fits = f.width() == r->width && f.height() == r->height && header_facts(f) == r->facts;
               return true;
           });
}

bool sensekern_get_record_file_length(void* handle, void* record, uint32_t* length)
{
    return length != nullptr && with_frame(handle, "sensekern_get_record_file_length", [&](Frame& f) {
               Recorder* r = recorder_of(record);
               if (r == nullptr || r->owner != &f || r->written > UINT32_MAX) {
                   return false;
               }
               *length = static_cast<uint32_t>(r->written);
               return true;
           });
}
