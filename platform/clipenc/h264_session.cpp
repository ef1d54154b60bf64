/*
 * Validates a clip's encode parameters and drives one openh264 encoder per session. settings_from
 * checks and copies the parameter block. open configures the encoder for one layer, one slice and
 * rate control. encode turns one contiguous I420 picture into one Annex-B access unit, re-emitting
 * each NAL unit with a four-byte start code through add_sps_timing. open must succeed before
 * encode is called, and encoder errors reach the session's log callback through a trace hook that
 * carries the session pointer.
 */
#include "h264_session.h"

#include "clipenc_log.h"
#include "h264_library.h"
#include "sps_timing.h"

#include <wels/codec_api.h>

#include <algorithm>

namespace clipenc {
namespace detail {
namespace {

// The encoder itself refuses pictures smaller than 16 pixels only when
// the first frame comes, which would be too late to report.
constexpr int kMinSide = 16;
constexpr int kMaxSide = 4096;
constexpr int kMaxFps = 240;
constexpr int kMaxBitRate = 100000000;
constexpr int kMaxKeySeconds = 3600;
constexpr int kMinQp = 12;
constexpr uint8_t kStartCode[] = {0, 0, 0, 1};

bool in_range(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

// Start positions of the NAL units after each start code (three or four bytes).
std::vector<std::pair<std::size_t, std::size_t>> split_units(const uint8_t* data, std::size_t size)
{
    std::vector<std::pair<std::size_t, std::size_t>> units;
    std::size_t i = 0;
    std::size_t begin = std::string::npos;
    while (i + 3 <= size) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            if (begin != std::string::npos) {
                std::size_t end = i;
                while (end > begin && data[end - 1] == 0) {
                    --end;
                }
                units.emplace_back(begin, end - begin);
            }
            i += 3;
            begin = i;
        } else {
            ++i;
        }
    }
    if (begin != std::string::npos && begin < size) {
        units.emplace_back(begin, size - begin);
    }
    return units;
}

}  // namespace

// Checks each field in a fixed order and stops at the first failure, leaving *settings untouched;
// only when all pass is the layout computed and the values copied.
bool settings_from(const VyVideoEncodeParam& param, EncoderSettings* settings, std::string* error)
{
    if (!in_range(param.width, kMinSide, kMaxSide) || !in_range(param.height, kMinSide, kMaxSide)) {
        *error = "picture size " + std::to_string(param.width) + " x " + std::to_string(param.height) +
                 " is outside 16 to 4096";
        return false;
    }
    if (param.input_format != 0) {
        *error = "input format " + std::to_string(param.input_format) + " is unknown (0 is RGB32)";
        return false;
    }
    if (!in_range(param.fps, 1, kMaxFps)) {
        *error = "frame rate " + std::to_string(param.fps) + " is outside 1 to 240";
        return false;
    }
    if (!in_range(param.bit_rate, 1, kMaxBitRate)) {
        *error = "bit rate " + std::to_string(param.bit_rate) + " is outside 1 to 100000000";
        return false;
    }
    // Zero is accepted and becomes an intra period of zero in open; otherwise, for example, 2 s at
    // 30 fps gives 60 frames.
    if (!in_range(param.key_seconds, 0, kMaxKeySeconds)) {
        *error = "key frame interval " + std::to_string(param.key_seconds) + " s is outside 0 to 3600";
        return false;
    }
    settings->layout = I420Layout(param.width, param.height);
    settings->fps = param.fps;
    settings->bit_rate = param.bit_rate;
    settings->key_seconds = param.key_seconds;
    return true;
}

H264Session::~H264Session()
{
    if (encoder_ != nullptr) {
        encoder_->Uninitialize();
        library_->destroy(encoder_);
    }
}

bool H264Session::open(const EncoderSettings& settings, VyVideoLogCallback on_log, std::string* error)
{
    library_ = h264_library(error);
    if (library_ == nullptr) {
        return false;
    }
    // A non-zero return or a null encoder both count as failure; encoder_ is reset so the
    // destructor does not touch it.
    if (library_->create(&encoder_) != 0 || encoder_ == nullptr) {
        encoder_ = nullptr;
        *error = "the H.264 encoder could not be created";
        return false;
    }
    // Only errors, and into our log instead of standard error.
    on_log_ = on_log;
    int level = WELS_LOG_ERROR;
    WelsTraceCallback trace = &H264Session::on_trace;
    // The session pointer is the trace context that on_trace casts back to reach on_log_, so the
    // session must stay at this address while the encoder lives.
    void* context = this;
    encoder_->SetOption(ENCODER_OPTION_TRACE_LEVEL, &level);
    encoder_->SetOption(ENCODER_OPTION_TRACE_CALLBACK_CONTEXT, &context);
    encoder_->SetOption(ENCODER_OPTION_TRACE_CALLBACK, &trace);
    // One bit per pixel is far above what a picture needs; a larger budget
    // (a small picture at a low rate) lets the rate control lower the
    // quantiser until a frame no longer fits the encoder's output buffer.
    const long long pixel_rate = static_cast<long long>(settings.layout.width) * settings.layout.height * settings.fps;
    // For example, 320 x 240 at 30 fps gives 2304000, so a requested 5000000 is cut to 2304000;
    // the product is taken in 64 bits because 4096 x 4096 x 240 exceeds an int.
    const int bit_rate = static_cast<int>(std::min<long long>(settings.bit_rate, pixel_rate));
    SEncParamExt param;
    encoder_->GetDefaultParams(&param);
    param.iUsageType = CAMERA_VIDEO_REAL_TIME;
    param.iPicWidth = settings.layout.width;
    param.iPicHeight = settings.layout.height;
    param.iTargetBitrate = bit_rate;
    param.iMinQp = kMinQp;
    param.iMaxBitrate = UNSPECIFIED_BIT_RATE;
    param.iRCMode = RC_BITRATE_MODE;
    param.fMaxFrameRate = static_cast<float>(settings.fps);
    // Every frame handed in must come out, or the stream would play faster
    // than its declared rate.
    param.bEnableFrameSkip = false;
    param.uiIntraPeriod = static_cast<unsigned>(settings.key_seconds * settings.fps);
    param.eSpsPpsIdStrategy = CONSTANT_ID;
    param.iSpatialLayerNum = 1;
    param.iTemporalLayerNum = 1;
    param.iMultipleThreadIdc = 1;
    param.iEntropyCodingModeFlag = 0;
    SSpatialLayerConfig& layer = param.sSpatialLayers[0];
    layer.iVideoWidth = settings.layout.width;
    layer.iVideoHeight = settings.layout.height;
    layer.fFrameRate = static_cast<float>(settings.fps);
    layer.iSpatialBitrate = bit_rate;
    layer.iMaxSpatialBitrate = UNSPECIFIED_BIT_RATE;
    layer.sSliceArgument.uiSliceMode = SM_SINGLE_SLICE;
    // The colour description is written with the timing information.
    layer.bVideoSignalTypePresent = false;
    // On refusal the encoder is destroyed without Uninitialize, since it was never initialised,
    // and nulled so the destructor skips it.
    if (encoder_->InitializeExt(&param) != cmResultSuccess) {
        *error = "the H.264 encoder refused " + std::to_string(settings.layout.width) + " x " +
                 std::to_string(settings.layout.height) + " at " + std::to_string(settings.fps) + " fps";
        library_->destroy(encoder_);
        encoder_ = nullptr;
        return false;
    }
    int format = videoFormatI420;
    encoder_->SetOption(ENCODER_OPTION_DATAFORMAT, &format);
    settings_ = settings;
    return true;
}

bool H264Session::encode(const uint8_t* planes, uint32_t index, bool key, std::vector<uint8_t>* unit,
                         bool* is_key, std::string* error)
{
    // planes is one buffer: the luma plane, then the two chroma planes, each tightly packed at its
    // plane width.
    const I420Layout& layout = settings_.layout;
    SSourcePicture picture{};
    picture.iColorFormat = videoFormatI420;
    picture.iPicWidth = layout.width;
    picture.iPicHeight = layout.height;
    picture.iStride[0] = layout.width;
    picture.iStride[1] = picture.iStride[2] = layout.chroma_width;
    picture.pData[0] = const_cast<uint8_t*>(planes);
    picture.pData[1] = picture.pData[0] + layout.luma_size();
    picture.pData[2] = picture.pData[1] + layout.chroma_size();
    // Milliseconds from the frame number: frame 45 at 30 fps is stamped 1500.
    picture.uiTimeStamp = static_cast<long long>(index) * 1000 / settings_.fps;
    // The key frame request is made before EncodeFrame so that it applies to this picture.
    if (key && encoder_->ForceIntraFrame(true) != cmResultSuccess) {
        *error = "the encoder refused a key frame request";
        return false;
    }
    SFrameBSInfo info{};
    if (encoder_->EncodeFrame(&picture, &info) != cmResultSuccess) {
        *error = "encoding frame " + std::to_string(index) + " failed";
        return false;
    }
    // Frame skipping is off in open, so a skipped or invalid result is reported as an error, not
    // returned as an empty unit.
    if (info.eFrameType == videoFrameTypeSkip || info.eFrameType == videoFrameTypeInvalid) {
        *error = "the encoder produced nothing for frame " + std::to_string(index);
        return false;
    }
    unit->clear();
    // Each layer's bytes lie contiguously in pBsBuf, so its size is the sum of its NAL lengths;
    // every layer is appended to the one access unit.
    for (int i = 0; i < info.iLayerNum; ++i) {
        const SLayerBSInfo& layer = info.sLayerInfo[i];
        std::size_t size = 0;
        for (int n = 0; n < layer.iNalCount; ++n) {
            size += static_cast<std::size_t>(layer.pNalLengthInByte[n]);
        }
        append_units(layer.pBsBuf, size, unit);
    }
    *is_key = info.eFrameType == videoFrameTypeIDR;
    return true;
}

void H264Session::on_trace(void* context, int level, const char* text)
{
    // Only messages at error level or more severe are forwarded, through the log callback of the
    // session found in the context pointer.
    if (level <= WELS_LOG_ERROR) {
        CE_ERROR(static_cast<H264Session*>(context)->on_log_, "encoder: %s", text);
    }
}

void H264Session::append_units(const uint8_t* data, std::size_t size, std::vector<uint8_t>* unit)
{
    // rewritten is reused across units. Each unit gets a fresh four-byte start code whatever code
    // it had, and its original bytes are copied only when add_sps_timing returns false.
    std::vector<uint8_t> rewritten;
    for (const auto& part : split_units(data, size)) {
        const uint8_t* nal = data + part.first;
        unit->insert(unit->end(), std::begin(kStartCode), std::end(kStartCode));
        if (add_sps_timing(nal, part.second, settings_.fps, &rewritten)) {
            unit->insert(unit->end(), rewritten.begin(), rewritten.end());
        } else {
            unit->insert(unit->end(), nal, nal + part.second);
        }
    }
}

}  // namespace detail
}  // namespace clipenc
