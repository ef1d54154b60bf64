/*
 * Implements the ADTemp object's construction and teardown, the version and base AD pair, the
 * environment choice and the identity texts. Version and base AD change together under
 * base_ad_lock_; identity texts are read and written under lens_lock_, which is also held while
 * the destructor clears both lens maps. The constructor starts the log with a directory taken from
 * the executable path, and the destructor ends it, so each object pairs one logline_init with one
 * logline_uninit.
 */
#include "ad_temp.h"

#include "basekit.h"
#include "logline.h"

#include <cstring>

namespace tempcore {
namespace detail {

bool RangeRecord::operator==(const RangeRecord& o) const
{
    // The samples vector takes part, so two records are equal only when their AD samples match one
    // for one.
    return detector_temp == o.detector_temp && first_temp == o.first_temp &&
           last_temp == o.last_temp && min_temp == o.min_temp && max_temp == o.max_temp &&
           base_ad_compensation == o.base_ad_compensation && samples == o.samples;
}

ADTemp::ADTemp(IRDetectorType type)
    : _VYBaseObject(kTag), table_(kTableSize, 0.0f), detector_type_(type)
{
    // Every sensor starts at absolute zero, the same value base_temp_ and switch_temp_ start with.
    for (float& s : sensors_) {
        s = kAbsoluteZero;
    }
    char directory[256];
    int length = sizeof(directory);
    if (vy_get_exe_path(directory, &length) == VY_OK) {
        logline_init(directory, 7, 200);
    } else {
        // Keep the reference count balanced with the uninit of the destructor.
        logline_init(nullptr, 7, 200);
    }
}

ADTemp::~ADTemp()
{
    {
        // The maps are cleared under their lock, so a caller still inside a lens function sees
        // them either full or empty.
        VyLockGuard guard(lens_lock_);
        lenses_[0].clear();
        lenses_[1].clear();
    }
    logline_uninit();
}

void ADTemp::set_version_prefix(int prefix)
{
    VyLockGuard guard(base_ad_lock_);
    // For example, prefix 2 gives base AD 0x4002, and a version of 0x0001 becomes 0x0201: the
    // prefix goes to the high byte and the low byte is kept.
    base_ad_ = static_cast<uint16_t>(kBaseAd + prefix);
    version_ = static_cast<uint16_t>((version_ & 0x00FF) | ((prefix & 0xFF) << 8));
}

uint16_t ADTemp::version()
{
    VyLockGuard guard(base_ad_lock_);
    return version_;
}

void ADTemp::reset_version()
{
    VyLockGuard guard(base_ad_lock_);
    version_ = 1;
}

bool ADTemp::set_environment(int environment)
{
    // Only 0 and 1 are valid, because environment_ indexes the two maps in lenses_ through
    // current_map().
    if (environment != 0 && environment != 1) {
        TC_LOG("set_calibrate_enviroment", "calibrate enviroment = %d is error", environment);
        return false;
    }
    environment_.store(environment);
    return true;
}

namespace {

void copy_text(char* buffer, const std::string& text)
{
    // An empty text leaves the caller's buffer as it was.
    if (buffer != nullptr && !text.empty()) {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    }
}

}  // namespace

void ADTemp::get_mac_info(char* productor, char* mac_type, char* mac_sn, char* detector_sn,
                          char* date_time)
{
    VyLockGuard guard(lens_lock_);
    // A guard that fails, for instance when this thread already holds lens_lock_, leaves every
    // buffer untouched.
    if (!guard) {
        return;
    }
    copy_text(productor, productor_);
    copy_text(mac_type, identity_.mac_type);
    copy_text(mac_sn, identity_.mac_sn);
    copy_text(detector_sn, identity_.detector_sn);
    copy_text(date_time, identity_.date_time);
}

bool ADTemp::set_identity_text(IdentityField field, const char* text)
{
    if (text == nullptr) {
        TC_LOG("set_identity_text", "addr of text is 0");
        return false;
    }
    // The limits are the field widths in the calibration block: 14 bytes for date_time and 16 for
    // the others, with no room reserved for a terminator.
    std::size_t limit = field == IdentityField::date_time ? 14 : 16;
    std::size_t length = std::strlen(text);
    if (length > limit) {
        TC_LOG("set_identity_text", "text = %s is too long than %zu", text, limit);
        return false;
    }
    VyLockGuard guard(lens_lock_);
    if (!guard) {
        return false;
    }
    switch (field) {
    case IdentityField::productor: productor_ = text; break;
    case IdentityField::mac_type: identity_.mac_type = text; break;
    case IdentityField::mac_sn: identity_.mac_sn = text; break;
    case IdentityField::detector_sn: identity_.detector_sn = text; break;
    case IdentityField::date_time: identity_.date_time = text; break;
    }
    return true;
}

}  // namespace detail
}  // namespace tempcore
