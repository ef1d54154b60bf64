/*
 * Reads and writes the isotherm band file: a little-endian header of two magic words, a version
 * and a band count, then for each band its low end and span as float bits, a transparency byte and
 * a colour word. serialise builds the bytes, and write saves them through vy::SaveFile and
 * commit_save_file. read refuses an oversized file before reading it, then passes the bytes to
 * parse. parse checks the whole layout and every band before it changes the caller's vector.
 */
#include "views/isotherm_file.h"

#include "shell/input_file.h"
#include "save_file.h"

#include <QByteArray>
#include <QFile>

#include <cmath>
#include <cstring>

namespace {

void put_u32(QByteArray& out, uint32_t value)
{
    // The least significant byte goes first, whatever the host's byte order.
    for (int i = 0; i < 4; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

void put_f32(QByteArray& out, float value)
{
    uint32_t bits = 0;
    // memcpy moves the float's bits into the integer without breaking aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    put_u32(out, bits);
}

uint32_t get_u32(const char* p)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // The cast to unsigned char keeps bytes above 0x7F from being sign-extended before the
        // shift.
        value |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return value;
}

float get_f32(const char* p)
{
    const uint32_t bits = get_u32(p);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Fills the optional reason and returns false, so each check can end in a single return.
bool fail(QString* error, const QString& text)
{
    if (error != nullptr) *error = text;
    return false;
}

}  // namespace

QByteArray IsothermFile::serialise(const std::vector<IsothermFileBand>& bands)
{
    QByteArray out;
    out.reserve(kHeaderBytes + kBandBytes * static_cast<int>(bands.size()));
    put_u32(out, kMagic1);
    put_u32(out, kMagic2);
    put_u32(out, kVersion);
    put_u32(out, static_cast<uint32_t>(bands.size()));
    for (const IsothermFileBand& band : bands) {
        put_f32(out, band.low);
        put_f32(out, band.span);
        // The transparency byte is 1 or 0, and the colour word comes right after it, at the band's
        // ninth byte.
        out.append(static_cast<char>(band.transparent ? 1 : 0));
        put_u32(out, band.colour);
    }
    return out;
}

bool IsothermFile::write(const QString& path, const std::vector<IsothermFileBand>& bands)
{
    // More bands than kMaxBands are refused before any file is opened, because parse would reject
    // such a file.
    if (bands.size() > kMaxBands) return false;
    vy::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = serialise(bands);
    file.write(bytes);
    return vy::commit_save_file(file);
}

bool IsothermFile::parse(const QByteArray& bytes, std::vector<IsothermFileBand>& bands, QString* error)
{
    const qint64 size = bytes.size();
    if (size < kHeaderBytes) return fail(error, QStringLiteral("shorter than its header"));
    const char* p = bytes.constData();
    if (get_u32(p) != kMagic1 || get_u32(p + 4) != kMagic2) return fail(error, QStringLiteral("not an isotherm file"));
    if (get_u32(p + 8) != kVersion) return fail(error, QStringLiteral("version %1 unknown").arg(get_u32(p + 8)));
    const uint32_t count = get_u32(p + 12);
    if (count > kMaxBands) return fail(error, QStringLiteral("band count %1 too large").arg(count));
    // Counted in 64 bits, so the product cannot overflow. The size must match exactly: missing or
    // extra bytes both fail.
    if (static_cast<qint64>(kHeaderBytes) + static_cast<qint64>(kBandBytes) * count != size) {
        return fail(error, QStringLiteral("%1 bands do not fill %2 bytes").arg(count).arg(size));
    }
    std::vector<IsothermFileBand> read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const char* b = p + kHeaderBytes + static_cast<qint64>(kBandBytes) * i;
        IsothermFileBand band;
        band.low = get_f32(b);
        band.span = get_f32(b + 4);
        const auto flag = static_cast<unsigned char>(b[8]);
        // The colour's top byte is dropped.
        band.colour = get_u32(b + 9) & 0x00FFFFFFu;
        // The sum is checked too: a low end and a span can each be finite while their sum
        // overflows, e.g. 3e38 plus 3e38.
        if (!std::isfinite(band.low) || !std::isfinite(band.span) || !std::isfinite(band.low + band.span)) {
            return fail(error, QStringLiteral("band %1 has no valid range").arg(i));
        }
        if (flag > 1) return fail(error, QStringLiteral("band %1 has flag %2").arg(i).arg(flag));
        band.transparent = flag == 1;
        read.push_back(band);
    }
    // Bands are read into a local vector and swapped in only after all of them pass, so a failure
    // leaves the caller's bands as they were.
    bands.swap(read);
    return true;
}

bool IsothermFile::read(const QString& path, std::vector<IsothermFileBand>& bands, QString* error)
{
    QFile file;
    QString why;
    if (!open_input_file(file, path, &why)) return fail(error, why);
    // The largest valid file is small: anything longer is refused unread.
    const qint64 limit = kHeaderBytes + static_cast<qint64>(kBandBytes) * kMaxBands;
    if (file.size() > limit) return fail(error, QStringLiteral("file too large"));
    // The read is capped at the same limit as the size check.
    const QByteArray bytes = read_at_most(file, limit);
    return parse(bytes, bands, error);
}
