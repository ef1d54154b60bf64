// The memories of the colouring: the lookup that follows each new map, and
// the last filtered picture, what it answers after a stream of new frames
// and that what it answers is the picture it was given.
#include "picture_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace palettor::detail;

namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 4;
constexpr int kPixels = kWidth * kHeight;

struct Inputs {
    explicit Inputs(int frame) : ad(kPixels), map(kMapSize), table(kIndexTableSize), index(kPixels)
    {
        for (int i = 0; i < kPixels; ++i) {
            ad[i] = static_cast<uint16_t>(1000 + frame * 3 + i);
            index[i] = static_cast<uint8_t>(frame * 7 + i);
        }
        for (int i = 0; i < kMapSize; ++i) {
            map[i] = static_cast<uint16_t>(i >> 8);
        }
        for (int i = 0; i < kIndexTableSize; ++i) {
            table[i] = static_cast<uint32_t>(i * 0x010203);
        }
    }
    FilteredPictureCache::Key key() const
    {
        return {ad.data(), kWidth, kHeight, map.data(), table.data(), true, Window{0, 0, kWidth - 1, kHeight - 1},
                false};
    }
    std::vector<uint32_t> colours() const
    {
        std::vector<uint32_t> bits(kPixels);
        for (int i = 0; i < kPixels; ++i) {
            bits[i] = table[index[i]] | 0xFF000000u;
        }
        return bits;
    }
    std::vector<uint16_t> ad;
    std::vector<uint16_t> map;
    std::vector<uint32_t> table;
    std::vector<uint8_t> index;  // the filtered plane this frame gives
};

// One paint as the imaging pass does it: answered from memory, or made
// (here: the inputs' index plane) and kept when the cache asks for it.
// True when answered; *bits gets the picture either way.
bool paint(FilteredPictureCache& cache, const Inputs& in, std::vector<uint32_t>* bits)
{
    bits->assign(kPixels, 0);
    if (cache.answer(in.key(), bits->data())) {
        return true;
    }
    uint16_t* ad = nullptr;
    uint16_t* map = nullptr;
    if (!cache.prepare(in.key(), &ad, &map)) {
        cache.forget();
        *bits = in.colours();
        return false;
    }
    std::copy(in.ad.begin(), in.ad.end(), ad);
    std::copy(in.map.begin(), in.map.end(), map);
    ScratchVector<uint8_t> index(in.index.begin(), in.index.end());
    cache.remember(in.key(), &index);
    *bits = in.colours();
    return false;
}

}  // namespace

TEST(picture_cache, still_frame_after_new_frames_is_answered_again)
{
    // However long the stream of new frames, a frame that then stays is
    // answered from memory within kRetryEvery + 1 paints, from then on, and
    // always with its own picture.
    for (int stream : {0, 1, 2, 5, 40}) {
        SCOPED_TRACE(stream);
        FilteredPictureCache cache;
        std::vector<uint32_t> bits;
        for (int frame = 0; frame < stream; ++frame) {
            const Inputs in(frame);
            EXPECT_FALSE(paint(cache, in, &bits));
            EXPECT_EQ(bits, in.colours());
        }
        const Inputs still(stream);
        int first_answer = -1;
        for (int repaint = 0; repaint < 3 * static_cast<int>(FilteredPictureCache::kRetryEvery); ++repaint) {
            const bool answered = paint(cache, still, &bits);
            EXPECT_EQ(bits, still.colours()) << repaint;
            if (answered && first_answer < 0) {
                first_answer = repaint;
            }
            if (first_answer >= 0) {
                EXPECT_TRUE(answered) << repaint;
            }
        }
        ASSERT_GE(first_answer, 1);
        EXPECT_LE(first_answer, static_cast<int>(FilteredPictureCache::kRetryEvery));
    }
}

TEST(picture_cache, no_frame_gets_another_frames_picture)
{
    // New frames, each followed now and then by the one before it again, as
    // a view repaints: whether the cache keeps pictures or skips them, each
    // paint gives the colours of its own frame.
    FilteredPictureCache cache;
    std::vector<uint32_t> bits;
    for (int frame = 1; frame < 6 * static_cast<int>(FilteredPictureCache::kRetryEvery); ++frame) {
        const Inputs in(frame);
        paint(cache, in, &bits);
        EXPECT_EQ(bits, in.colours()) << frame;
        if (frame % 5 == 0) {
            const Inputs before(frame - 1);
            paint(cache, before, &bits);
            EXPECT_EQ(bits, before.colours()) << frame;
        }
    }
}

TEST(colour_lookup, follows_every_change_as_a_new_lookup_gives_it)
{
    // One lookup through a run of maps and tables gives at every step what a
    // lookup that never saw the earlier ones gives.
    auto ranged = [](int low, int high) {
        std::vector<uint16_t> map(kMapSize);
        for (int ad = 0; ad < kMapSize; ++ad) {
            map[ad] = static_cast<uint16_t>(ad <= low ? 0 : ad >= high ? 255 : (ad - low) * 255 / (high - low));
        }
        return map;
    };
    std::vector<uint32_t> first(kIndexTableSize), second(kIndexTableSize), short_table(100);
    for (int i = 0; i < kIndexTableSize; ++i) {
        first[i] = static_cast<uint32_t>(i * 0x010101);
        second[i] = static_cast<uint32_t>(0xFFFFFF - i * 0x000102);
    }
    for (int i = 0; i < 100; ++i) {
        short_table[i] = static_cast<uint32_t>(i * 0x020000);
    }
    std::vector<uint16_t> beyond = ranged(1000, 2000);
    beyond[kMapSize - 1] = 300;  // past the end of every table: its last entry
    beyond[7] = 1;               // one entry alone in its block
    struct Step {
        const char* name;
        std::vector<uint16_t> map;
        const std::vector<uint32_t>* table;
    };
    const std::vector<Step> steps = {
        {"first range", ranged(15000, 16000), &first},
        {"same again", ranged(15000, 16000), &first},
        {"range moved a little", ranged(15003, 16010), &first},
        {"range moved far", ranged(30000, 30500), &first},
        {"new table, same map", ranged(30000, 30500), &second},
        {"shorter table", ranged(30000, 30500), &short_table},
        {"single entries and the last one changed", beyond, &short_table},
        {"back to the first", ranged(15000, 16000), &first},
    };
    ColourLookup followed;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int size = static_cast<int>(step.table->size());
        const uint32_t* got = followed.refresh(step.map.data(), step.table->data(), size);
        ColourLookup fresh;
        const uint32_t* expected = fresh.refresh(step.map.data(), step.table->data(), size);
        EXPECT_TRUE(std::equal(got, got + kMapSize, expected));
        EXPECT_EQ(expected[kMapSize - 1], (*step.table)[std::min<int>(step.map[kMapSize - 1], size - 1)] | 0xFF000000u);
    }
}
