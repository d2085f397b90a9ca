// The intro's tree on a real X display. Start-up draws it with draw
// batching on (16,000 lines go out as a few arrays); the tree it grabs must
// be the very tree the line-by-line path draws, to the last bit.
#include <gtest/gtest.h>

#include <string>

#include "frontend/tree_logo.h"
#include "platform/core/pixmap.h"
#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The tree for one clock seed, drawn with batching on or off; the spread
// that every Render narrows is put back first, so both draws are alike.
plat::PixmapPtr TreeDrawn(bool batching, int seed, float spread) {
    plat::SetDrawBatching(batching);
    TreeLogo::BranchAngle = spread;
    plat::SeedRnd(seed);
    TreeLogo::Render(0);
    return TreeLogo::TreePixmap;
}

TEST(TreeLogoGL, TheBatchedTreeIsTheTreeDrawnLineByLine) {
    const std::string unavailable = testsupport::DisplayTestUnavailable();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    ASSERT_TRUE(testsupport::OpenGLTestWindow(kWidth, kHeight));
    const std::string saved = testsupport::UseBuiltDataBig();
    const bool batchingBefore = plat::DrawBatching();
    const float spread = TreeLogo::BranchAngle;

    for (int seed : {1234, 98765}) {
        SCOPED_TRACE(seed);
        plat::PixmapPtr oneByOne = TreeDrawn(false, seed, spread);
        plat::PixmapPtr batched = TreeDrawn(true, seed, spread);
        ASSERT_TRUE(oneByOne && batched);
        ASSERT_EQ(oneByOne->width, batched->width);
        ASSERT_EQ(oneByOne->height, batched->height);
        int lit = 0, differing = 0;
        for (int y = 0; y < oneByOne->height; ++y)
            for (int x = 0; x < oneByOne->width; ++x) {
                const uint32_t p = oneByOne->ReadPixel(x, y);
                if (plat::PixelR(p) > 40) ++lit;
                if (p != batched->ReadPixel(x, y)) ++differing;
            }
        // A real tree: a few thousand lit pixels of the 294 x 394 grabbed.
        EXPECT_GT(lit, 3000);
        EXPECT_EQ(differing, 0);
        // Another seed grows another tree.
        if (seed == 1234) {
            plat::PixmapPtr other = TreeDrawn(false, seed + 1, spread);
            int changed = 0;
            for (int y = 0; y < other->height; ++y)
                for (int x = 0; x < other->width; ++x) changed += other->ReadPixel(x, y) != oneByOne->ReadPixel(x, y);
            EXPECT_GT(changed, 1000);
        }
    }

    plat::SetDrawBatching(batchingBefore);
    TreeLogo::BranchAngle = spread;
    TreeLogo::Remove();
    plat::SetBaseFolder(saved);
    plat::ShutdownGraphics();
}

}  // namespace
