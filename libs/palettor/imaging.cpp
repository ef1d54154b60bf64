// Construction, palette and mode switches of the imaging object.
#include "imaging.h"

#include "basekit.h"
#include "palette_tables.h"
#include "picture_cache.h"

namespace palettor::detail {

// Corners are inclusive: in a 640 x 512 frame right may be 639 but not 640, and a one-pixel window
// has left == right.
bool window_ok(int width, int height, const Window& w)
{
    return width > 0 && height > 0 && w.left <= w.right && w.top <= w.bottom && w.right < width &&
           w.bottom < height;
}

// A set flag turns compute_ off, so computes() then holds only in algorithm mode 1.
Imaging::Imaging(bool flag)
    : _VYBaseObject(kTag),
      compute_(!flag),
      full_table_(kFullTableSize, 0),
      index_table_(kIndexTableSize, 0),
      histogram_(kMapSize, 0),
      map_(kMapSize, 0),
      clipped_(kMapSize),
      lookup_(std::make_unique<ColourLookup>()),
      picture_cache_(std::make_unique<FilteredPictureCache>())
{
    char directory[256] = {0};
    int length = sizeof(directory);
    // Logging starts only when the executable's path is found, and log_open_ records that so the
    // destructor closes only what was opened.
    if (vy_get_exe_path(directory, &length) == 0) {
        logline_init(directory, 7, 200);
        log_open_ = true;
    }
    set_palette(PAL_IRON);
}

Imaging::~Imaging()
{
    if (log_open_) {
        logline_uninit();
    }
}

bool Imaging::set_palette(int palette)
{
    int table = 0;
    bool reversed = false;
    // The number is checked before the same-palette shortcut, so a bad one is always logged and
    // refused.
    if (!palette_source(palette, &table, &reversed)) {
        IMAGING_LOG(4, "Imaging::set_palette", "palette %d error", palette);
        return false;
    }
    if (palette == palette_) {
        return true;
    }
    VyLockGuard colours(table_lock_);
    if (!colours) {
        return false;
    }
    palette_ = palette;
    for (int i = 0; i < kPaletteSize; ++i) {
        // A reversed palette reads its stored table from kMaxIndex down, so entry 0 takes stored
        // entry 162.
        const uint32_t colour = kStoredPalettes[table][reversed ? kMaxIndex - i : i];
        full_table_[i] = colour;
        index_table_[i] = colour;
    }
    // Indices past the palette repeat the last palette colour in both tables.
    for (int i = kPaletteSize; i < kIndexTableSize; ++i) {
        full_table_[i] = full_table_[kMaxIndex];
        index_table_[i] = index_table_[kMaxIndex];
    }
    // The copies above cover the first isotherm ramps; put the bands back.
    VyLockGuard bands(isotherm_lock_);
    // Ramps are rebuilt only if the isotherm lock is taken, with the colour-table lock still held.
    if (bands) {
        build_all_ramps();
    }
    return true;
}

bool Imaging::set_algorithm_mode(int mode)
{
    if (mode < 0 || mode > 3) {
        IMAGING_LOG(4, "Imaging::set_imaging_algorithm_mode", "imaging algorithm = %d is error", mode);
        return false;
    }
    {
        // The mode is stored under the main lock, which is released before the map lock is taken.
        VyLockGuard guard(main_lock_);
        if (!guard) {
            return false;
        }
        algorithm_mode_ = mode;
    }
    if (mode == 0) {
        VyLockGuard map(map_lock_);
        if (!map) {
            return false;
        }
        // Swapping with an empty vector frees the smoothed map's storage, which clear() would
        // keep.
        std::vector<float>().swap(smoothed_map_);
    }
    return true;
}

int Imaging::algorithm_mode()
{
    VyLockGuard guard(main_lock_);
    return guard ? algorithm_mode_ : 0;
}

void Imaging::set_fire_fighting(bool on)
{
    VyLockGuard guard(process_lock_);
    fire_fighting_ = on;
}

void Imaging::enable_image_process(bool on)
{
    VyLockGuard guard(process_lock_);
    image_process_ = on;
    // Without the enhancement nor the stabilization the filter's buffers
    // have no use until it is turned on again.
    if (!on && !stabilization_ && engine_) {
        engine_->release();
    }
}

void Imaging::enable_stabilization(bool on)
{
    stabilization_ = on;
    // The first-frame flag is raised and the remembered peak zeroed under the map lock.
    first_frame_ = true;
    VyLockGuard map(map_lock_);
    peak_ad_ = 0;
    if (engine_) {
        engine_->set_stabilization(on);
    }
}

bool Imaging::init_image_process()
{
    // Both locks are taken, colour table before map, so the engine is made at most once and later
    // calls return true at once.
    VyLockGuard colours(table_lock_);
    VyLockGuard map(map_lock_);
    if (!colours || !map) {
        return false;
    }
    if (engine_) {
        return true;
    }
    auto engine = std::make_unique<ImageSharpenBlur>();
    engine->init();
    engine->set_stabilization(stabilization_);
    engine_ = std::move(engine);
    return true;
}

}  // namespace palettor::detail
