/*
 * Maps a background number to a row of a constant table by plain indexing, which holds because the
 * row order is checked at compile time and numbers out of range become row 0.
 */
#include "world/effects/backdrop_style.h"

#include "world/effects/boxed_in.h"
#include "world/effects/up_rising.h"

namespace {

using K = BackdropKind;
using S = BackdropStyle;

// Indexed by the style number.
constexpr BackdropRow kBackdrops[kBackdropStyleCount + 1] = {
    {S::None, K::None, 0, nullptr},
    {S::LifeCells, K::Life, 0, nullptr},
    {S::LifeBlocks, K::Life, 0, nullptr},
    {S::LifeBars, K::Life, 0, nullptr},
    {S::LifeDottedBars, K::Life, 0, nullptr},
    {S::GlowDots, K::GlowDots, 0, nullptr},
    {S::StarField, K::Stars, 0, nullptr},
    {S::Water, K::Water, 0, nullptr},
    {S::TintedWater, K::Water, 1, nullptr},
    {S::Boxes, K::Boxes, 0, TBoxedIn::WarmUp},
    {S::BoxesSecond, K::Boxes, 1, TBoxedIn::WarmUp},
    {S::Grid, K::Grid, 0, nullptr},
    {S::Rising, K::Rising, 0, TUpRising::WarmUp},
    {S::RisingSecond, K::Rising, 1, TUpRising::WarmUp},
    {S::Squares, K::Squares, 0, nullptr},
    {S::TintedSquares, K::Squares, 1, nullptr},
};

constexpr bool RowsInStyleOrder() {
    // A row left out at the end would be zero-filled and carry style 0, so the check would fail at
    // index 15.
    for (int32_t i = 0; i <= kBackdropStyleCount; ++i)
        if (static_cast<int32_t>(kBackdrops[i].style) != i) return false;
    return true;
}
static_assert(RowsInStyleOrder(), "every row sits at its style's number");

}  // namespace

bool IsBackdropStyle(int32_t backgroundType) { return backgroundType >= 1 && backgroundType <= kBackdropStyleCount; }

const BackdropRow& BackdropOf(int32_t backgroundType) {
    // 16 or -1 fails the range test and reads row 0, so the index stays inside the table.
    return kBackdrops[IsBackdropStyle(backgroundType) ? backgroundType : 0];
}
