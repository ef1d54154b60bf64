// The analysis-object file, isotherms and temperature marks.
#include "thermframe.h"

#include "anas_file.h"
#include "export_guard.h"
#include "registry.h"
#include "basekit.h"
#include "sensekern.h"
#include "save_file.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace thermframe::detail;

namespace {

// Only these six analysis kinds are saved, and in this order, so a saved file lists all points
// first, then lines, ellipses, rectangles, polygons and polylines; any other kind in the document
// is never written.
const int32_t kFileKinds[] = {ANA_POINT, ANA_LINE, ANA_ELLIPSE, ANA_RECT, ANA_POLYGON, ANA_POLYLINE};

// A copy of an entry's text and palette type, taken while the registry lock is held, so that the
// later sensekern queries work on strings and never reach back into registry entries after the
// lock is gone.
struct Snapshot {
    std::string text;
    int32_t palette_type;
};

// Returns an empty list when the registry lock cannot be taken, so a lock failure and a document
// with no objects look the same to the caller: both make the save return false.
std::vector<Snapshot> snapshot_entries(FrameDoc& doc)
{
    std::vector<Snapshot> out;
    VyLockGuard guard(doc.registry_lock);
    if (!guard) {
        return out;
    }
    for (int32_t kind : kFileKinds) {
        // Kinds with no list in the map are skipped, not treated as an error.
        auto list = doc.anas.find(kind);
        if (list == doc.anas.end()) {
            continue;
        }
        for (const AnaEntry* entry : list->second) {
            out.push_back(Snapshot{entry->text, entry->palette_type});
        }
    }
    return out;
}

// What sensekern reports of one object; fields it cannot tell keep the
// writer's defaults.
AnasRecord fill_record(void* sk, const Snapshot& entry)
{
    // Starts from the writer's defaults; every query below writes into the record only what
    // sensekern reports.
    AnasRecord r;
    const char* text = entry.text.c_str();
    r.text = entry.text;
    // The alias length goes in as the buffer's capacity and comes back as the alias length. An
    // alias is kept only when that length is strictly below the capacity: with a capacity of 32, a
    // reported length of 32 drops the alias, and the record saves none.
    char alias[kAliasCapacity] = {};
    uint32_t alias_length = sizeof(alias);
    if (sensekern_ana_get_alias(sk, text, alias, &alias_length) && alias_length < sizeof(alias)) {
        r.alias.assign(alias, alias_length);
    }
    // These results are not checked, so a refused query leaves the field as it stood before the
    // call.
    sensekern_ana_get_line_color(sk, text, &r.line_color);
    ShowTextType mask;
    // The label mask is stored narrowed to one byte, and only when the query succeeds.
    if (sensekern_ana_get_show_text_type(sk, text, &mask)) {
        r.show_text_type = static_cast<uint8_t>(mask);
    }
    sensekern_ana_is_show_max_point(sk, text, &r.show_max);
    sensekern_ana_is_show_min_point(sk, text, &r.show_min);
    sensekern_ana_is_use_self_palette(sk, text, &r.self_palette);
    // Palette and imaging fields are read only for objects with their own palette; for the rest
    // they stay at the defaults.
    if (r.self_palette) {
        // Automatic imaging is judged from the snapshot's palette type, not asked of sensekern:
        // any type but manual counts as automatic. On load this makes apply_record call auto
        // imaging instead of restoring the saved range.
        r.auto_imaging = entry.palette_type != PALETTE_TYPE_MANUAL;
        sensekern_ana_get_imaging_range(sk, text, &r.range_low, &r.range_high);
        PALETTE palette;
        if (sensekern_ana_get_palette(sk, text, &palette)) {
            r.palette = static_cast<uint8_t>(palette);
        }
    }
    // Only the cursor flag is asked for; the other cursor outputs are passed as null.
    sensekern_get_cursor_info(sk, text, &r.show_cursor, nullptr, nullptr, nullptr, nullptr, nullptr);
    sensekern_ana_get_self_para(sk, text, &r.self_para, &r.emissivity, &r.distance);
    return r;
}

// Applies a decoded record to an object that already exists, mirroring fill_record. No result is
// checked, so one refused setting does not stop the ones after it.
void apply_record(void* sk, const std::string& text, const AnasRecord& r)
{
    const char* t = text.c_str();
    sensekern_ana_set_line_color(sk, t, r.line_color);
    sensekern_ana_set_show_text_type(sk, t, static_cast<ShowTextType>(r.show_text_type));
    sensekern_ana_show_max_point(sk, t, r.show_max);
    sensekern_ana_show_min_point(sk, t, r.show_min);
    // The own palette is switched on before its range and palette are set, so those settings land
    // on the object's palette.
    sensekern_ana_apply_self_palette(sk, t, r.self_palette);
    if (r.self_palette) {
        // With automatic imaging the saved range is not used; sensekern ranges the object itself.
        if (r.auto_imaging) {
            sensekern_ana_auto_imaging(sk, t);
        } else {
            sensekern_ana_set_imaging_range(sk, t, r.range_low, r.range_high);
        }
        sensekern_ana_set_palette(sk, t, static_cast<PALETTE>(r.palette));
    }
    sensekern_ana_show_cursor(sk, t, r.show_cursor);
    // Without own parameters nothing is called, so the object keeps what it had right after being
    // added.
    if (r.self_para) {
        sensekern_ana_set_self_para(sk, t, true, r.emissivity, r.distance);
    }
}

// The text of the object that holds an alias, or empty.
std::string holder_of_alias(FrameDoc& doc, const std::string& alias)
{
    // A failed lock returns empty, which the loader reads as no holder, so in that case it deletes
    // nothing.
    VyLockGuard guard(doc.registry_lock);
    if (!guard) {
        return std::string();
    }
    auto it = doc.aliases.find(alias);
    // The holder's text is copied while the lock is still held.
    return it == doc.aliases.end() ? std::string() : std::string(it->second->text);
}

}  // namespace

bool thermframe_save_anas_to_file(void* handle, std::string path)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        // The snapshot is taken first, so objects added while the file is being built are not
        // included.
        const std::vector<Snapshot> entries = snapshot_entries(doc);
        // With nothing to save or no path the call fails before any file is opened or created.
        if (entries.empty() || path.empty()) {
            return false;
        }
        // The front of the buffer is kept free for the header, which is encoded only once the
        // final count is known.
        std::vector<uint8_t> bytes(kAnasHeaderSize);
        AnasFileHeader header;
        // The frame size goes into the header so that a load into a frame of another size can
        // rescale the objects.
        header.width = doc.width.load();
        header.height = doc.height.load();
        uint8_t record[kAnasRecordSize];
        for (const Snapshot& entry : entries) {
            AnasRecord filled;
            // The sensekern lock is taken once per record, not for the whole loop. A refused lock
            // or a record that will not encode ends the save before the file is opened.
            if (!with_sensekern(doc, [&](void* sk) {
                    filled = fill_record(sk, entry);
                    return true;
                }) ||
                !encode_record(filled, record)) {
                return false;
            }
            bytes.insert(bytes.end(), record, record + kAnasRecordSize);
            ++header.count;
        }
        // The header is encoded into the space reserved at the front, now that the count matches
        // the records appended.
        encode_header(header, bytes.data());

        // The bytes go out through vy::SaveFile, which is committed only after the full length has
        // been written and is cancelled otherwise.
        vy::SaveFile file(QString::fromUtf8(path.c_str()));
        if (!file.open(QIODevice::WriteOnly)) {
            TF_ERROR("thermframe_save_anas_to_file", "cannot open %s: %s", path.c_str(),
                     file.errorString().toUtf8().constData());
            return false;
        }
        const qint64 written = file.write(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qint64>(bytes.size()));
        QString error;
        // A short write counts as a failure: its error text is kept and the save is cancelled
        // instead of committed.
        bool saved = written == static_cast<qint64>(bytes.size());
        if (!saved) {
            error = file.errorString();
            file.cancelWriting();
        } else {
            // A commit that fails fills the error text, which is logged below.
            saved = vy::commit_save_file(file, &error);
        }
        if (!saved) {
            TF_ERROR("thermframe_save_anas_to_file", "writing %s failed: %s", path.c_str(),
                     error.toUtf8().constData());
            return false;
        }
        return true;
    });
}

bool thermframe_load_anas_from_file(void* handle, std::string path)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        // The QFile is not opened by path but from the descriptor that vy_open_input_file returns.
        QFile file;
        int fd = -1;
        if (vy_open_input_file(path.c_str(), &fd, nullptr) != VY_OK) {
            TF_ERROR("thermframe_load_anas_from_file", "%s is not a readable file: %s", path.c_str(),
                     vy_strerror(errno));
            return false;
        }
        // Once open, AutoCloseHandle makes the QFile close the descriptor; if opening fails, the
        // descriptor is closed here.
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return false;
        }
        // One buffer sized for a record also receives the header, which relies on the header not
        // being larger than a record.
        uint8_t raw[kAnasRecordSize];
        AnasFileHeader header;
        if (file.read(reinterpret_cast<char*>(raw), kAnasHeaderSize) !=
            static_cast<qint64>(kAnasHeaderSize)) {
            TF_INFO("thermframe_load_anas_from_file", "%s: short header", path.c_str());
            return false;
        }
        // Any result other than ok refuses the whole file; the reason is logged as its number.
        const HeaderCheck check = decode_header(raw, header);
        if (check != HeaderCheck::ok) {
            TF_INFO("thermframe_load_anas_from_file", "%s: refused header (%d)", path.c_str(),
                    static_cast<int>(check));
            return false;
        }
        uint16_t width = 0;
        uint16_t height = 0;
        // This call refreshes the document's stored size from sensekern; its result is ignored,
        // and the size is then read from the document either way.
        thermframe_get_resolution(handle, width, height);
        width = doc.width.load();
        height = doc.height.load();
        const bool rescale = header.width != width || header.height != height;
        // Scale factors from the file's frame to this one: a file saved at 320x240 and loaded into
        // 640x480 gives sx = sy = 2.0.
        const double sx = static_cast<double>(width) / header.width;
        const double sy = static_cast<double>(height) / header.height;

        // Labels are laid out once after the last record: every add would
        // otherwise lay out all labels again, which makes a load quadratic.
        LayoutHold hold(doc);
        // A short read ends the loop, and the load still succeeds with the objects added so far.
        for (uint32_t i = 0; i < header.count; ++i) {
            if (file.read(reinterpret_cast<char*>(raw), kAnasRecordSize) !=
                static_cast<qint64>(kAnasRecordSize)) {
                break;
            }
            AnasRecord record;
            decode_record(raw, record);
            // A record whose label mask or palette is out of range is skipped; the remaining
            // records are still read.
            if (!record_enums_valid(record)) {
                TF_INFO("thermframe_load_anas_from_file", "%s: record %u refused: label mask %u, palette %u",
                        path.c_str(), i, record.show_text_type, record.palette);
                continue;
            }
            // The text is copied because rescaling writes its result into this copy.
            std::string text = record.text;
            if (rescale && !rescale_ana_text(record.text, sx, sy, text)) {
                continue;
            }
            CheckedAna checked;
            if (!check_ana(text, checked)) {
                continue;
            }
            // An alias held by another object is freed by deleting that whole object before the
            // new one is added. If the add below then fails, the deleted object stays deleted.
            if (!record.alias.empty()) {
                const std::string holder = holder_of_alias(doc, record.alias);
                if (!holder.empty()) {
                    thermframe_delete_ana(handle, holder);
                }
            }
            if (!thermframe_add_ana(handle, text)) {
                continue;
            }
            if (!record.alias.empty()) {
                // The result of setting the alias is not checked.
                thermframe_ana_set_alias(handle, text, record.alias);
            }
            // The saved settings are applied under the sensekern lock.
            with_sensekern(doc, [&](void* sk) {
                apply_record(sk, text, record);
                return true;
            });
        }
        // The hold is released first, so the single relayout covers every object added above.
        hold.release();
        relayout(doc);
        // Returns true even when every record was skipped.
        return true;
    });
}

bool thermframe_isotherm_add(void* handle, void*& isotherm, float low, float high,
                             uint32_t colour, bool flag)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        // The lists lock is held across both the sensekern add and the list update, so the two
        // stay in step.
        VyLockGuard guard(doc.lists_lock);
        if (!guard) {
            return false;
        }
        void* sk_isotherm = nullptr;
        // A refusal or a null band leaves the document unchanged.
        if (!sensekern_add_isotherm(doc.sensekern_handle(), low, high, colour, flag, &sk_isotherm) ||
            sk_isotherm == nullptr) {
            return false;
        }
        // The document's list owns the entry; its address is what the caller gets back as the
        // isotherm handle, and only delete_at or delete_all free it.
        auto* entry = new IsothermEntry{sk_isotherm, low, high, colour, flag};
        doc.isotherms.push_back(entry);
        isotherm = entry;
        return true;
    });
}

namespace {

// The caller's handle is compared against the stored pointers, so an unknown handle gives null and
// is never dereferenced. Callers hold the lists lock.
IsothermEntry* find_isotherm(FrameDoc& doc, const void* isotherm)
{
    auto it = std::find(doc.isotherms.begin(), doc.isotherms.end(), isotherm);
    return it == doc.isotherms.end() ? nullptr : *it;
}

}  // namespace

bool thermframe_isotherm_update(void* handle, void* isotherm, float low, float high,
                                uint32_t colour, bool flag)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        VyLockGuard guard(doc.lists_lock);
        if (!guard) {
            return false;
        }
        IsothermEntry* entry = find_isotherm(doc, isotherm);
        // Sensekern is updated first; the document's copy changes only after sensekern accepts.
        if (entry == nullptr || !sensekern_update_isotherm(doc.sensekern_handle(),
                                                           entry->sensekern_isotherm, low, high,
                                                           colour, flag)) {
            return false;
        }
        entry->low = low;
        entry->high = high;
        entry->color = colour;
        entry->flag = flag;
        return true;
    });
}

bool thermframe_isotherm_delete_at(void* handle, void*& isotherm)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        VyLockGuard guard(doc.lists_lock);
        if (!guard) {
            return false;
        }
        // The entry is freed only after sensekern deletes its band; afterwards the caller's handle
        // is no longer found.
        IsothermEntry* entry = find_isotherm(doc, isotherm);
        if (entry == nullptr ||
            !sensekern_delete_isotherm(doc.sensekern_handle(), entry->sensekern_isotherm)) {
            return false;
        }
        doc.isotherms.erase(std::find(doc.isotherms.begin(), doc.isotherms.end(), entry));
        delete entry;
        return true;
    });
}

bool thermframe_isotherm_delete_all(void* handle)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        VyLockGuard guard(doc.lists_lock);
        // When sensekern refuses, the document's list is left untouched.
        if (!guard || !sensekern_delete_all_isotherm(doc.sensekern_handle())) {
            return false;
        }
        for (IsothermEntry* entry : doc.isotherms) {
            delete entry;
        }
        doc.isotherms.clear();
        return true;
    });
}

// Rebuilds every band in sensekern from the document's copies. The result of the delete is not
// checked, and the call returns true even when single bands are refused.
bool thermframe_isotherm_update_all(void* handle)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        VyLockGuard guard(doc.lists_lock);
        if (!guard) {
            return false;
        }
        void* sk = doc.sensekern_handle();
        sensekern_delete_all_isotherm(sk);
        for (IsothermEntry* entry : doc.isotherms) {
            void* fresh = nullptr;
            if (!sensekern_add_isotherm(sk, entry->low, entry->high, entry->color, entry->flag,
                                        &fresh)) {
                TF_ERROR("thermframe_isotherm_update_all", "band %g..%g refused",
                         static_cast<double>(entry->low), static_cast<double>(entry->high));
            }
            // fresh starts as null, so an entry whose band was refused does not keep its handle to
            // the band deleted above.
            entry->sensekern_isotherm = fresh;
        }
        return true;
    });
}

bool thermframe_isotherm_get_count(void* handle, int32_t& count)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        VyLockGuard guard(doc.lists_lock);
        if (!guard) {
            return false;
        }
        count = static_cast<int32_t>(doc.isotherms.size());
        return true;
    });
}

bool thermframe_isotherm_get_handle(void* handle, int32_t index, void*& isotherm, float& low,
                                    float& high, uint32_t& colour, bool& flag)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        VyLockGuard guard(doc.lists_lock);
        // The index is cast to unsigned, so a negative index such as -1 becomes 4294967295 and
        // fails the bound check.
        if (!guard || static_cast<uint32_t>(index) >= doc.isotherms.size()) {
            return false;
        }
        const IsothermEntry* entry = doc.isotherms[static_cast<uint32_t>(index)];
        // Returns the same pointer that isotherm_add handed out, so it can be passed to update and
        // delete.
        isotherm = const_cast<IsothermEntry*>(entry);
        low = entry->low;
        high = entry->high;
        colour = entry->color;
        flag = entry->flag;
        return true;
    });
}

bool thermframe_add_temp_mark(void* handle, uint16_t x, uint16_t y, float temperature)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        VyLockGuard guard(doc.lists_lock);
        if (!guard) {
            return false;
        }
        // Coordinates are stored as given; no rotation is applied here.
        doc.marks.push_back(TempMark{x, y, temperature});
        return true;
    });
}

bool thermframe_clear_temp_mark(void* handle)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        VyLockGuard guard(doc.lists_lock);
        if (!guard) {
            return false;
        }
        doc.marks.clear();
        return true;
    });
}

bool thermframe_get_temp_mark_count(void* handle, int32_t& count)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        VyLockGuard guard(doc.lists_lock);
        if (!guard) {
            return false;
        }
        count = static_cast<int32_t>(doc.marks.size());
        return true;
    });
}

bool thermframe_get_temp_mark_info(void* handle, int32_t index, uint16_t& x, uint16_t& y,
                                   float& temperature)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        VyLockGuard guard(doc.lists_lock);
        // The index is range-checked on both sides before the mark is read.
        if (!guard || index < 0 || static_cast<size_t>(index) >= doc.marks.size()) {
            return false;
        }
        const TempMark& mark = doc.marks[static_cast<size_t>(index)];
        x = mark.x;
        y = mark.y;
        temperature = mark.temperature;
        return true;
    });
}
