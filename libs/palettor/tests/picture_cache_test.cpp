// The memory of the last filtered picture: what it answers after a stream
// of new frames, and that what it answers is the picture it was given.
#include "picture_cache.h"

#include <gtest/gtest.h>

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
