// Invaders and spinners on a real X display: their generated bodies and
// glows reach the screen on the plain and the glow path, where they are.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/pixmap.h"
#include "platform/core/random.h"
#include "tests/support/gl_arena.h"
#include "world/invader.h"
#include "world/spinner.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

using testsupport::LitAround;

TEST(EnemiesGL, InvadersAndSpinnersShowOnBothPaths) {
    testsupport::GLArena arena(kWidth, kHeight);
    if (!arena.Unavailable().empty()) GTEST_SKIP() << arena.Unavailable();
    ASSERT_TRUE(arena.Opened());

    plat::SeedRnd(77);
    TInvader::Generate(8);
    TSpinner::Generate(8);
    const int xs[] = {200, 400, 600, 800};
    for (int i = 0; i < 4; ++i) {
        auto inv = std::make_shared<TInvader>();
        inv->X = static_cast<float>(xs[i]);
        inv->Y = 250.0f;
        inv->SpriteNumber = i + 1;
        TInvader::List.Add(inv);
        auto sp = std::make_shared<TSpinner>();
        sp->X = static_cast<float>(xs[i]);
        sp->Y = 520.0f;
        sp->SpriteNumber = i + 5;
        TSpinner::List.Add(sp);
    }
    for (int glow : {0, 1}) {
        SCOPED_TRACE(glow ? "glow path" : "plain path");
        plat::PixmapPtr frame = arena.DrawFrame(glow, "ENEMY");
        ASSERT_TRUE(frame);
        for (int x : xs) {
            EXPECT_GT(LitAround(*frame, x, 250, 14), 60) << "invader at " << x;
            EXPECT_GT(LitAround(*frame, x, 520, 14), 60) << "spinner at " << x;
        }
        EXPECT_EQ(LitAround(*frame, 100, 400, 20), 0) << "nothing between them";
    }
}

}  // namespace
