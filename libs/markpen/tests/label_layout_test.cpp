#include "label_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace markpen::detail;

namespace {

// Every box placed inside the area, none over another or over what is kept
// clear; an empty box is a label left out.
void expect_apart(const std::vector<QRect>& boxes, const QSize& area, const std::vector<QRect>& clear,
                  const char* name)
{
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].isEmpty()) continue;
        EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(boxes[i])) << name << " label " << i;
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << name << " labels " << i << " and " << j;
        }
        for (const QRect& c : clear) {
            EXPECT_FALSE(boxes[i].intersects(c)) << name << " label " << i;
        }
    }
}

TEST(label_layout, crowded_layouts_keep_labels_apart)
{
    const QSize area(320, 240);
    // The panel of a 320 x 240 export: bar boxes and strip at the right, logo
    // at the bottom left, caption at the top left.
    const std::vector<QRect> panel = {QRect(280, 5, 35, 20), QRect(303, 30, 12, 180), QRect(280, 215, 35, 20),
                                      QRect(5, 215, 60, 20), QRect(5, 5, 80, 25)};
    struct Layout {
        const char* name;
        std::vector<QRect> wanted;
        std::vector<QRect> clear;
    };
    std::vector<QRect> same_spot(12, QRect(100, 100, 90, 14));
    std::vector<QRect> column;
    for (int i = 0; i < 10; ++i) column.emplace_back(20, 100 + 5 * i, 110, 14);
    std::vector<QRect> against_bar;
    for (int i = 0; i < 6; ++i) against_bar.emplace_back(250, 20 + 30 * i, 80, 14);
    std::vector<QRect> many;
    for (int i = 0; i < 50; ++i) many.emplace_back(30 + i % 7, 40 + i % 5, 30, 12);
    const Layout layouts[] = {
        {"fifty in one corner", many, panel},
        {"one spot", same_spot, {}},
        {"one spot beside the panel", same_spot, panel},
        {"overlapping column", column, panel},
        {"running into the bar", against_bar, panel},
        {"over the logo and the caption",
         {QRect(0, 218, 70, 14), QRect(10, 220, 70, 14), QRect(2, 2, 60, 14), QRect(40, 10, 60, 14)},
         panel},
        {"over the bottom edge", {QRect(200, 236, 60, 14), QRect(210, 239, 60, 14)}, panel},
    };
    for (const Layout& l : layouts) {
        const std::vector<QRect> boxes = place_labels(l.wanted, area, l.clear);
        ASSERT_EQ(boxes.size(), l.wanted.size()) << l.name;
        // Every label finds room in a picture of this size.
        for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].size(), l.wanted[i].size()) << l.name;
        expect_apart(boxes, area, l.clear, l.name);
    }

    // A picture shrunk to 166 x 133 beside open rows, its bar at the right,
    // with full-size labels: those placed are apart, the rest left out, and
    // one wider than the picture never shows.
    const QSize tiny(166, 133);
    const std::vector<QRect> bar = {QRect(131, 2, 33, 16), QRect(150, 20, 12, 90), QRect(131, 115, 33, 16)};
    std::vector<QRect> wanted;
    for (int i = 0; i < 12; ++i) wanted.emplace_back(20 + 4 * i, 30 + 6 * i, 120, 14);
    wanted.emplace_back(0, 60, 200, 14);
    const std::vector<QRect> boxes = place_labels(wanted, tiny, bar);
    ASSERT_EQ(boxes.size(), wanted.size());
    expect_apart(boxes, tiny, bar, "tiny picture");
    EXPECT_FALSE(boxes.front().isEmpty());
    EXPECT_TRUE(boxes.back().isEmpty());
    EXPECT_GT(std::count_if(boxes.begin(), boxes.end(), [](const QRect& b) { return b.isEmpty(); }), 1);
}

TEST(label_layout, a_free_label_stays_and_a_moved_one_stays_near)
{
    const QSize area(640, 480);
    const std::vector<QRect> wanted = {QRect(100, 100, 80, 14), QRect(300, 50, 80, 14), QRect(110, 104, 80, 14)};
    const std::vector<QRect> boxes = place_labels(wanted, area, {});
    EXPECT_EQ(boxes[0], wanted[0]);
    EXPECT_EQ(boxes[1], wanted[1]);
    // Just below the first, in its own column: not across the picture.
    EXPECT_EQ(boxes[2], QRect(110, 114, 80, 14));
}

TEST(label_layout, labels_side_by_side_keep_a_gap_and_a_full_picture_overlaps_least)
{
    // The second wants the first's row just right of it: it keeps its row,
    // a few pixels further right.
    const std::vector<QRect> row = place_labels({QRect(0, 0, 40, 10), QRect(39, 0, 40, 10)}, QSize(200, 100), {});
    EXPECT_EQ(row[1].top(), 0);
    EXPECT_GT(row[1].left(), row[0].right() + 1);
    // Two rows of room for three labels: the third is left out rather than
    // drawn over the others.
    const std::vector<QRect> full = place_labels(std::vector<QRect>(3, QRect(0, 0, 60, 10)), QSize(100, 20), {});
    EXPECT_FALSE(full[0].intersects(full[1]));
    EXPECT_TRUE(full[2].isEmpty());
}

// A picture crowded with objects beyond any a person labels is placed in
// bounded time, the labels placed inside the picture and apart.
TEST(label_layout, a_crowd_of_objects_is_placed_inside)
{
    const QSize area(640, 480);
    const std::vector<QRect> wanted(600, QRect(300, 200, 50, 12));
    const std::vector<QRect> boxes = place_labels(wanted, area, {});
    ASSERT_EQ(boxes.size(), wanted.size());
    expect_apart(boxes, area, {}, "crowd");
    EXPECT_FALSE(boxes.front().isEmpty());
}

TEST(label_layout, no_room_left_leaves_the_label_out)
{
    // The whole area is kept clear: the label has no place.
    const std::vector<QRect> boxes = place_labels({QRect(90, 50, 30, 10)}, QSize(100, 60), {QRect(0, 0, 100, 60)});
    EXPECT_EQ(boxes, std::vector<QRect>{QRect()});
}

}  // namespace
