// Recordings as seeds: the writer stores the temperature of every AD in each
// table record (256 KB), of which a fuzz input needs only the ADs its frames
// hold. These helpers rewrite a recording with its tables cut to such a
// window, its records moved up and its trailer pointing at their new places.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace skfuzz {

using Bytes = std::vector<uint8_t>;

inline uint32_t u32_at(const Bytes& b, uint64_t at)
{
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

inline void put_bytes(Bytes* out, const void* p, std::size_t n)
{
    const auto* bytes = static_cast<const uint8_t*>(p);
    out->insert(out->end(), bytes, bytes + n);
}

inline void put_record(Bytes* out, const char (&tag)[5], const Bytes& payload)
{
    const uint32_t length = static_cast<uint32_t>(payload.size());
    const uint32_t crc = static_cast<uint32_t>(crc32(0L, payload.data(), length));
    put_bytes(out, tag, 4);
    put_bytes(out, &length, 4);
    put_bytes(out, payload.data(), payload.size());
    put_bytes(out, &crc, 4);
}

// A version 2 table payload (sensor readings, unit, first AD, count, values)
// keeping the ADs first .. first + count - 1.
inline bool cut_table(const Bytes& payload, uint16_t first, uint32_t count, Bytes* out)
{
    const std::size_t head = 20 + 1;
    if (payload.size() < head + 6) {
        return false;
    }
    uint16_t from;
    uint32_t n;
    std::memcpy(&from, payload.data() + head, 2);
    std::memcpy(&n, payload.data() + head + 2, 4);
    if (first < from || uint64_t{first} + count > uint64_t{from} + n ||
        payload.size() != head + 6 + 4ull * n) {
        return false;
    }
    out->assign(payload.begin(), payload.begin() + head);
    put_bytes(out, &first, 2);
    put_bytes(out, &count, 4);
    put_bytes(out, payload.data() + head + 6 + 4ull * (first - from), 4ull * count);
    return true;
}

// The recording with its tables cut to the ADs first .. first + count - 1;
// empty when it is not a whole recording as the writer makes it.
inline Bytes with_small_tables(const Bytes& in, uint16_t first, uint32_t count)
{
    // The header's length counts from the start of the file.
    const uint64_t header = in.size() < 14 ? 0 : uint64_t{u32_at(in, 10)};
    if (header < 14 || header > in.size()) {
        return {};
    }
    Bytes out(in.begin(), in.begin() + header);
    std::vector<uint64_t> index;  // frame and table offsets, in pairs
    uint64_t table = 0;
    for (uint64_t at = header; at + 8 <= in.size();) {
        const uint32_t tag = u32_at(in, at);
        const uint64_t length = u32_at(in, at + 4);
        if (at + 8 + length + 4 > in.size()) {
            return {};
        }
        const Bytes payload(in.begin() + at + 8, in.begin() + at + 8 + length);
        at += 8 + length + 4;
        if (std::memcmp(&tag, "PVTB", 4) == 0) {
            Bytes cut;
            if (!cut_table(payload, first, count, &cut)) {
                return {};
            }
            table = out.size();
            put_record(&out, "PVTB", cut);
        } else if (std::memcmp(&tag, "PVFR", 4) == 0) {
            index.push_back(out.size());
            index.push_back(table);
            put_record(&out, "PVFR", payload);
        } else if (std::memcmp(&tag, "PVIX", 4) == 0) {
            // Frame count, the index, then the marks and the note as they were.
            if (payload.size() < 4 || u32_at(payload, 0) * 2ull != index.size() ||
                payload.size() < 4 + 8ull * index.size()) {
                return {};
            }
            Bytes trailer(payload.begin(), payload.begin() + 4);
            put_bytes(&trailer, index.data(), 8 * index.size());
            trailer.insert(trailer.end(), payload.begin() + 4 + 8 * index.size(), payload.end());
            const uint64_t trailer_at = out.size();
            put_record(&out, "PVIX", trailer);
            put_bytes(&out, &trailer_at, 8);
            put_bytes(&out, "PVIRVEND", 8);
            return out;
        } else {
            return {};
        }
    }
    return {};
}

}  // namespace skfuzz
