#include <gtest/gtest.h>

#include "controls/AnchorLayout.h"

namespace kivo {
namespace {

struct PlacementCase {
    const char* name;
    LayoutRect client; // when the control was registered
    LayoutRect control; // where it was then
    int first;
    int second;
    int width; // the client area after the resize
    int height;
    LayoutRect expected;
};

// Client area 400 x 300 grown to 500 x 350 unless a row says otherwise.
const PlacementCase kPlacements[] = {
    {"BottomRightKeepsSizeMoves", {0, 0, 400, 300}, {300, 200, 350, 230}, 9, 0, 500, 350,
        {400, 250, 450, 280}},
    {"TopLeftToBottomRightGrowsBoth", {0, 0, 400, 300}, {10, 20, 390, 280}, 1, 9, 500, 350,
        {10, 20, 490, 330}},
    {"TopLeftToBottomLeftGrowsHeight", {0, 0, 400, 300}, {10, 20, 110, 280}, 1, 7, 500, 350,
        {10, 20, 110, 330}},
    {"BottomLeftToBottomRightStretches", {0, 0, 400, 300}, {10, 285, 390, 295}, 7, 9, 500, 350,
        {10, 335, 490, 345}},
    {"TopCentreKeepsDistanceToCentre", {0, 0, 400, 300}, {150, 10, 250, 40}, 2, 2, 500, 350,
        {200, 10, 300, 40}},
    {"TopRightKeepsSize", {0, 0, 400, 300}, {350, 10, 390, 40}, 3, 0, 500, 350, {450, 10, 490, 40}},
    {"CentreToCentre", {0, 0, 400, 300}, {180, 140, 220, 160}, 5, 5, 500, 350, {230, 165, 270, 185}},
    {"MiddleLeftToMiddleRight", {0, 0, 400, 300}, {10, 140, 390, 160}, 4, 6, 500, 350, {10, 165, 490, 185}},
    {"BottomCentreKeepsSize", {0, 0, 400, 300}, {190, 270, 210, 290}, 8, 0, 500, 350, {240, 320, 260, 340}},
    {"ShrinkingMovesBack", {0, 0, 500, 350}, {400, 250, 450, 280}, 9, 0, 400, 300, {300, 200, 350, 230}},
    // Odd extents: both centres truncate (401 / 2 = 200, 501 / 2 = 250).
    {"OddWidthCentreTruncates", {0, 0, 401, 301}, {200, 150, 210, 160}, 5, 0, 501, 351, {250, 175, 260, 185}},
    // Registration in screen coordinates left of the origin: the centre
    // (-101 + 0) / 2 truncates towards zero to -50, not down to -51.
    {"NegativeCentreTruncatesTowardsZero", {-101, -51, 0, 0}, {-50, -25, -40, -15}, 5, 0, 101, 51,
        {50, 25, 60, 35}},
    // Client rectangle not at the origin: offsets are relative to it.
    {"ScreenCoordinates", {100, 50, 500, 350}, {110, 70, 490, 330}, 1, 9, 500, 350, {10, 20, 490, 330}},
    // An unknown second anchor keeps the size, as 0 does.
    {"UnknownSecondAnchorKeepsSize", {0, 0, 400, 300}, {300, 200, 350, 230}, 9, 11, 500, 350,
        {400, 250, 450, 280}},
};

class AnchorPlacement : public ::testing::TestWithParam<PlacementCase> { };

TEST_P(AnchorPlacement, PlacesControl)
{
    const PlacementCase& c = GetParam();
    const auto anchors = ComputeAnchorOffsets(c.client, c.control, c.first, c.second);
    ASSERT_TRUE(anchors.has_value());
    // The old rectangle, in client coordinates, matters only for size-keeping anchors.
    const LayoutRect old {c.control.left - c.client.left, c.control.top - c.client.top,
        c.control.right - c.client.left, c.control.bottom - c.client.top};
    EXPECT_EQ(PlaceAnchored(*anchors, c.width, c.height, old), c.expected);
    // At the size it was registered at, a control stays where it is. Not so
    // for a client area registered left of or above the screen origin: its
    // centre truncates towards zero there but not in client coordinates.
    if (c.client.left >= 0 && c.client.top >= 0) {
        EXPECT_EQ(PlaceAnchored(*anchors, c.client.Width(), c.client.Height(), old), old);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AnchorPlacement, ::testing::ValuesIn(kPlacements),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnchorOffsets, GrowInwardsFromTheirReference)
{
    const auto anchors = ComputeAnchorOffsets({0, 0, 400, 300}, {10, 20, 390, 280}, 1, 9);
    ASSERT_TRUE(anchors.has_value());
    EXPECT_EQ(anchors->x, 10);
    EXPECT_EQ(anchors->y, 20);
    EXPECT_EQ(anchors->x2, 10);
    EXPECT_EQ(anchors->y2, 20);
}

TEST(AnchorOffsets, FirstAnchorOutsideOneToNineFails)
{
    for (int first : {0, 10, -1}) {
        SCOPED_TRACE(first);
        EXPECT_FALSE(ComputeAnchorOffsets({0, 0, 400, 300}, {10, 10, 20, 20}, first, 9).has_value());
    }
}

} // namespace
} // namespace kivo
