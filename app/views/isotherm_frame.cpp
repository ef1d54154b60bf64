/*
 * Connects the editor's bands to the frame document's thermframe isotherm calls. Bands go to the
 * document as low and high ends with red and blue swapped, and come back as a low end and a span
 * in 0x00RRGGBB. convert_unit rewrites each document band in place through its handle.
 * to_user_data and from_user_data wrap the isotherm file's bytes in base64, so user data goes
 * through the same parse checks as a file.
 */
#include "views/isotherm_frame.h"

#include "sources/unit_conversion.h"
#include "thermframe.h"

#include <QByteArray>

namespace isotherm_frame {

namespace {

uint32_t swap_red_blue(uint32_t rgb)
{
    // Swaps the low and high bytes, keeps the middle one and drops the top one: 0x00112233 becomes
    // 0x00332211, and swapping again restores it.
    return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

}  // namespace

bool add(void* frame, const IsothermFileBand& band, void*& handle)
{
    // The handle is cleared first, so it is null after any failure; a null frame never reaches the
    // document.
    handle = nullptr;
    return frame != nullptr &&
           thermframe_isotherm_add(frame, handle, band.low, band.low + band.span, swap_red_blue(band.colour),
                                   band.transparent) &&
           handle != nullptr;
}

bool update(void* frame, void* handle, const IsothermFileBand& band)
{
    return thermframe_isotherm_update(frame, handle, band.low, band.low + band.span, swap_red_blue(band.colour),
                                      band.transparent);
}

bool convert_unit(void* frame, TemperatureUnit from, TemperatureUnit to)
{
    int32_t count = 0;
    // Equal units succeed without touching the document; otherwise a null frame or a failed count
    // gives false.
    if (from == to || frame == nullptr || !thermframe_isotherm_get_count(frame, count)) return from == to;
    bool all = true;
    for (int32_t i = 0; i < count; ++i) {
        void* handle = nullptr;
        float low = 0.0f, high = 0.0f;
        uint32_t colour = 0;
        bool flag = false;
        // all is placed last in the chain, so a band that fails does not stop later bands from
        // being converted.
        all = thermframe_isotherm_get_handle(frame, i, handle, low, high, colour, flag) &&
              thermframe_isotherm_update(frame, handle, unit_conversion::temperature(low, from, to),
                                         unit_conversion::temperature(high, from, to), colour, flag) &&
              all;
    }
    return all;
}

std::vector<IsothermFileBand> bands(void* frame)
{
    std::vector<IsothermFileBand> out;
    int32_t count = 0;
    if (frame == nullptr || !thermframe_isotherm_get_count(frame, count)) return out;
    for (int32_t i = 0; i < count; ++i) {
        void* handle = nullptr;
        float low = 0.0f, high = 0.0f;
        uint32_t colour = 0;
        bool transparent = false;
        // A band whose lookup fails is skipped, so the result can be shorter than the count.
        if (thermframe_isotherm_get_handle(frame, i, handle, low, high, colour, transparent)) {
            out.push_back({low, high - low, transparent, swap_red_blue(colour) & 0x00FFFFFFu});
        }
    }
    return out;
}

QString to_user_data(const std::vector<IsothermFileBand>& bands)
{
    if (bands.empty()) return QString();
    return QString::fromLatin1(IsothermFile::serialise(bands).toBase64());
}

bool from_user_data(const QString& text, std::vector<IsothermFileBand>& bands, QString* why)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        if (why != nullptr) *why = QStringLiteral("not base64");
        return false;
    }
    return IsothermFile::parse(decoded.decoded, bands, why);
}

}  // namespace isotherm_frame
