// The player's shots: launch velocity, the bouncy edges, leaving the screen,
// slow motion, the rebound off a line, what an enemy hit does, the seeded
// sprite and the two draw passes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/bindings.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/particles.h"
#include "world/effects/shot_ghost.h"
#include "world/player_ship.h"
#include "world/shot.h"
#include "tests/support/world_fixture.h"

namespace {

using plat::DrawRecord;

// Fires shots into the fixture's world and checks what they leave in the shared static lists of
// shots, flashes, sparks, ghosts and particles. A shot takes its super and bouncy flags from the
// ship when it is fired, so a test sets the ship's timers first, then calls Launch, then drives
// the shot by hand with Update or EnemyDestroy. Launch returns a shared pointer, which keeps a
// shot readable after it has left the list. The sprite tests instead seed the generator, predict
// its draws and compare the pixels, and the last one reads the recorded draw calls.
class Shots : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Color is shared by all shots and GenerateShot replaces it, so each test starts from a
        // known grey instead of the last sprite's colour.
        TShot::Color = {100, 100, 100};
    }

    // A shot already in flight.
    std::shared_ptr<TShot> Launch(float x, float y, float xs, float ys, bool bouncy, float direction = 90.0f) {
        // HasBounce is an end time on the clock of `now`, not a flag. It must be set before Fire,
        // which copies the state into the shot.
        ship->HasBounce = bouncy ? now + 5000 : 0;
        TShot::Fire(static_cast<int32_t>(x), static_cast<int32_t>(y), 0, 0, 0, 1, 0.0f, 0);
        // Relies on Fire adding to the end of the list. The exact floats written next replace the
        // whole-pixel position and the launch velocity that Fire worked out.
        auto s = TShot::List.Last();
        s->X = x;
        s->Y = y;
        s->XSpeed = xs;
        s->YSpeed = ys;
        s->Direction = direction;
        return s;
    }
};

TEST_F(Shots, FireTakesTheFieldsAndTheTruncatedShipVelocity) {
    ship->HasSuper = now + 100;
    TShot::Fire(300, 200, 90, 1, 0, 1, 4.5f, 0);
    auto s = TShot::List.Last();
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->X, 300);
    EXPECT_FLOAT_EQ(s->Y, 200);
    EXPECT_FLOAT_EQ(s->Direction, 180);  // the sprite is drawn upright
    // The shot's own 4.5 along 90 degrees is (0, 4.5), and the ship's (1, 0) is added to it.
    EXPECT_NEAR(s->XSpeed, 1.0, 1e-5);
    EXPECT_NEAR(s->YSpeed, 4.5, 1e-5);
    EXPECT_EQ(s->Shooter, 1);
    EXPECT_EQ(s->Kind, 1);
    EXPECT_EQ(s->SuperShot, 1);
    EXPECT_EQ(s->BouncyShot, 0);
    EXPECT_FLOAT_EQ(s->Age, 1);
    EXPECT_FLOAT_EQ(s->MaxAge, 150);

    // Through the ship: a ship speed of (1.9, -0.6) adds (1, 0).
    ClearWorld();
    ship->HasSuper = 0;
    // The binding is set here so that the injected key 32 is the fire key whatever the defaults
    // are.
    Bindings[kBindShootCannon] = 32;
    plat::InjectKey(32, true);
    ship->X = 500;
    ship->Y = 300;
    ship->Direction = 0;
    ship->XSpeed = 1.9f;
    // Truncation goes toward zero, so -0.6 adds 0. Rounding down would add -1 and show in YSpeed
    // below.
    ship->YSpeed = -0.6f;
    ship->Update();
    ASSERT_EQ(TShot::List.Count(), 1u);
    EXPECT_NEAR(TShot::List.First()->XSpeed, 4.5 + 1.0, 1e-5);
    EXPECT_NEAR(TShot::List.First()->YSpeed, 0.0, 1e-5);
    EXPECT_EQ(TShot::List.First()->SuperShot, 0);
}

TEST_F(Shots, BouncyShotsReboundAtTheFirstEdgeAndEndAtTheSecond) {
    struct Case {
        const char* edge;
        float x, y, xs, ys;
        float wantX, wantY, wantXs, wantYs;
        int32_t flashX, flashY;
    };
    // In the first row x goes 1023 + 3 = 1026, where the flash appears; the shot is then put back
    // at 1022 with its x speed turned to -3. The other axis just moves on, 300 + 1 = 301.
    const Case cases[] = {
        {"right", 1023, 300, 3, 1, 1022, 301, -3, 1, 1026, 301},
        {"bottom", 500, 767, 1, 3, 501, 766, 1, -3, 501, 770},
        {"left", 1, 300, -3, 1, 2, 301, 3, 1, -2, 301},
        {"top", 500, 1, 1, -3, 501, 2, 1, 3, 501, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        ClearWorld();
        auto s = Launch(c.x, c.y, c.xs, c.ys, true, 30.0f);
        s->Update();
        ASSERT_TRUE(TShot::List.Contains(s.get()));
        EXPECT_FLOAT_EQ(s->X, c.wantX);
        EXPECT_FLOAT_EQ(s->Y, c.wantY);
        EXPECT_FLOAT_EQ(s->XSpeed, c.wantXs);
        EXPECT_FLOAT_EQ(s->YSpeed, c.wantYs);
        EXPECT_FLOAT_EQ(s->Direction, -30.0f);  // negated, not mirrored
        EXPECT_EQ(s->Bounce, 1);
        // An ASSERT, because First() is read next and needs a flash to be there.
        ASSERT_EQ(TFlash::List.Count(), 1u);
        EXPECT_FLOAT_EQ(TFlash::List.First()->X, c.flashX);
        EXPECT_FLOAT_EQ(TFlash::List.First()->Y, c.flashY);

        // Flown on to the opposite edge it ends with sparks and no flash.
        TFlash::DestroyAll();
        // At 3 px a tick the crossing takes about 341 ticks at most, so the limit of 2000 only
        // stops a shot that never ends from hanging the test. The slower axis drifts too little to
        // reach another edge first.
        for (int k = 0; k < 2000 && TShot::List.Contains(s.get()); ++k) s->Update();
        EXPECT_FALSE(TShot::List.Contains(s.get()));
        EXPECT_EQ(s->Bounce, 2);
        EXPECT_TRUE(TFlash::List.Empty());
        EXPECT_FALSE(TGlow::List.Empty());
    }

    // Through a corner: both edges count at once, and it ends at once.
    ClearWorld();
    // One step leads to (1026, 770), past both edges. Bounce counts edges, not ticks, so it goes
    // from 0 to 2 within a single Update.
    auto s = Launch(1023, 767, 3, 3, true);
    s->Update();
    EXPECT_FALSE(TShot::List.Contains(s.get()));
    EXPECT_EQ(s->Bounce, 2);
    EXPECT_EQ(TFlash::List.Count(), 1u);  // the first edge still rebounded
}

TEST_F(Shots, OrdinaryShotsEndOffScreenWithSparksByDensity) {
    struct Case {
        float density;
        bool super;
        bool sparks;
    };
    for (const Case& c : {Case{1.0f, false, true}, Case{1.0f, true, true}, Case{0.5f, false, false}}) {
        SCOPED_TRACE("density " + std::to_string(c.density) + (c.super ? ", super" : ""));
        ClearWorld();
        ParticleDensity = c.density;
        // Must come before Launch, since the shot becomes super or ordinary as it is fired.
        ship->HasSuper = c.super ? now + 1000 : 0;
        auto s = Launch(1020, 300, 5, 0, false);
        s->Update();  // x 1025: off the screen
        EXPECT_FALSE(TShot::List.Contains(s.get()));
        EXPECT_EQ(!TGlow::List.Empty(), c.sparks);
        if (c.sparks) {
            // They fly from the shot toward the arena centre.
            const auto spark = TGlow::List.First();
            // The shot left on the right, so toward the centre means a negative x speed.
            EXPECT_LT(spark->XSpeed, 0.0f);
        }
    }
    // Still inside by the margin: 1 px inside the edge is on the screen.
    ClearWorld();
    ParticleDensity = 1.0f;
    // One step ends at 1018 + 4.5 = 1022.5, which still counts as on the screen, unlike the 1025
    // above.
    auto s = Launch(1018, 300, 4.5f, 0, false);
    s->Update();
    EXPECT_TRUE(TShot::List.Contains(s.get()));
}

TEST_F(Shots, SlowMotionSpeedsShotsUpAndLeavesAfterImages) {
    TargetLogicRate = 30.0f;
    LogicRate = 30.0f;
    MotionBlurFactor = 2.4f;  // an after-image every 5 ticks
    auto s = Launch(100, 300, 2, 0, false);
    s->Update();
    // The step grows by 11.5 / LogicRate: at rate 30 that is 2 * 1.3833, so x becomes about
    // 102.767.
    EXPECT_NEAR(s->X, 100 + 2 * (1 + 11.5 / 30), 1e-4);
    EXPECT_EQ(s->ImmolationShot, 1);
    // With the update above this makes ten ticks, hence two after-images at one every five. The
    // five normal-speed ticks further down bring the third.
    for (int k = 0; k < 9; ++k) s->Update();
    EXPECT_EQ(TShotGhost::List.Count(), 2u);

    // After slow motion the after-images continue, without the speed-up.
    TargetLogicRate = 200.0f;
    LogicRate = 200.0f;
    const float x = s->X;
    for (int k = 0; k < 5; ++k) s->Update();
    EXPECT_NEAR(s->X, x + 10, 1e-4);
    EXPECT_EQ(TShotGhost::List.Count(), 3u);

    // Only the ship's kind of shot is sped up.
    TargetLogicRate = 30.0f;
    LogicRate = 30.0f;
    // The same slow tick now moves the plain 2 px to 102, not to 102.767.
    s->Kind = 0;
    s->X = 100;
    s->Update();
    EXPECT_NEAR(s->X, 102, 1e-4);
}

TEST_F(Shots, CalculateNewDirectionMirrorsAtHalfSpeed) {
    auto s = Launch(300, 300, 2, 3, false);
    // The four arguments are the two ends of the line. (2, 3) mirrors to (2, -3) and is halved to
    // (1, -1.5).
    s->CalculateNewDirection(0, 0, 10, 0);  // a horizontal line
    EXPECT_NEAR(s->XSpeed, 1.0, 1e-5);
    EXPECT_NEAR(s->YSpeed, -1.5, 1e-5);
    // Direction is the travel angle plus 90, as the sprite is drawn upright: -56.31 + 90 = 33.69
    // degrees.
    EXPECT_NEAR(s->Direction, std::atan2(-1.5, 1.0) * 180 / 3.14159265358979 + 90, 1e-3);

    // The first call changed the shot's own velocity, so it is set anew before the second.
    s->XSpeed = 4;
    s->YSpeed = 0;
    // Both ends have x 5, the case where a slope taken as dy / dx would divide by zero.
    s->CalculateNewDirection(5, 0, 5, 100);  // a vertical line
    EXPECT_NEAR(s->XSpeed, -2.0, 1e-5);
    EXPECT_NEAR(s->YSpeed, 0.0, 1e-5);
}

TEST_F(Shots, EnemyDestroyMatrix) {
    struct Case {
        bool super;
        int32_t hit;
        uint8_t force;
        bool ends;
        bool effects;
        bool red;
    };
    // An ordinary shot ends on every call, but shows effects only for hit 1. A super shot ends
    // only with force, and then shows effects for hits 1 and 2, in red. Hit 0 ends a shot
    // silently, and a super shot that survives shows nothing.
    const Case cases[] = {
        {false, 1, 0, true, true, false}, {false, 1, 1, true, true, false}, {false, 0, 0, true, false, false},
        {false, 2, 0, true, false, false}, {true, 1, 0, false, false, false}, {true, 0, 0, false, false, false},
        {true, 1, 1, true, true, true},   {true, 2, 1, true, true, true},   {true, 0, 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.super ? "super" : "ordinary") + ", hit " + std::to_string(c.hit) + ", force " +
                     std::to_string(c.force));
        ClearWorld();
        // The recorded sounds are emptied for each case, or fizzles from earlier rows would be
        // counted again.
        sound.plays.clear();
        ship->HasSuper = c.super ? now + 1000 : 0;
        auto s = Launch(300, 200, 0, -4, false, 0.0f);
        s->EnemyDestroy(c.hit, c.force);
        EXPECT_EQ(!TShot::List.Contains(s.get()), c.ends);
        EXPECT_EQ(ParticleManager::List.Count(), c.effects ? 8u : 0u);
        EXPECT_EQ(TFlash::List.Count(), c.effects ? 1u : 0u);
        EXPECT_EQ(sound.Count(SndPlayerShotFizzle), c.effects ? 1u : 0u);
        if (c.effects) {
            ParticleManager::List.ForEach([&](ParticleManager& p) {
                if (c.red) {
                    EXPECT_GT(p.R, p.G + 200);
                } else {
                    EXPECT_EQ(p.R, p.G);
                }
            });
        }
    }

    // A super shot hit without force survives to hit again in the same tick.
    ClearWorld();
    ship->HasSuper = now + 1000;
    auto s = Launch(300, 200, 0, -4, false);
    s->EnemyDestroy(1, 0);
    s->EnemyDestroy(1, 0);
    EXPECT_TRUE(TShot::List.Contains(s.get()));
    s->EnemyDestroy(1, 1);
    EXPECT_FALSE(TShot::List.Contains(s.get()));
    // The shot is already out of the list here; only the pointer `s` keeps it alive for the call.
    s->EnemyDestroy(1, 1);  // a second end changes nothing
    EXPECT_EQ(TShot::List.Count(), 0u);
}

// --- the seeded sprite --------------------------------------------------------------

// The draws the sprite takes from the sequence, replayed: the accepted grid,
// the colour draws and the core choice.
struct ShotDraws {
    uint64_t count = 0;
    // Each attempt overwrites the grid, so it ends up holding the accepted one. Column 0 is
    // compared with sprite column 2, starting at y 2.
    int cell[3][7] = {};
    int centreRoll = -1;  // the draws on the centre line; -1 none
    // Stays -1 unless centreRoll came out as 14 or 15.
    int centreMode = -1;
    int core = 0;
};

// Must make the same irnd calls, in the same order and with the same ranges, as GenerateShot. It
// uses up the real generator, so the caller has to seed again before generating.
ShotDraws Replay() {
    ShotDraws d;
    const uint64_t start = plat::RandDrawCount();
    int sum;
    do {
        sum = 0;
        for (auto& column : d.cell) {
            // Stores the bit and adds it to the sum in one expression. Each column is seven bits
            // and then one draw from 55 to 150, whose value is dropped here but which still moves
            // the sequence on. An attempt costs 3 * 8 = 24 draws and is repeated until 11 to 19 of
            // the 21 cells are set.
            for (int& bit : column) sum += bit = irnd(0, 1);
            irnd(55, 150);
        }
    } while (!(sum > 10 && sum < 20));
    // Only grids with 16 to 19 cells set make this draw. A first attempt with 17 cells and a roll
    // of 14 totals 24 + 2 + 1 = 27 draws.
    if (sum > 15) {
        d.centreRoll = irnd(0, 15);
        if (d.centreRoll > 13) d.centreMode = irnd(0, 15);
    }
    d.core = irnd(0, 4);
    d.count = plat::RandDrawCount() - start;
    return d;
}

TEST_F(Shots, GenerateShotDrawsAMirroredSpriteFromTheSeed) {
    int sawCentreChange = 0, sawDottedCore = 0;
    for (int32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        plat::SeedRnd(seed);
        const ShotDraws want = Replay();
        // Back to the start of the same sequence, so GenerateShot meets the numbers Replay just
        // saw.
        plat::SeedRnd(seed);
        const uint64_t before = plat::RandDrawCount();
        TShot::GenerateShot();
        // Compared first, because a different count means the replay is out of step and the pixel
        // checks would mean nothing.
        ASSERT_EQ(plat::RandDrawCount() - before, want.count);

        const plat::Pixmap& p = *TShot::Image->frames[0];
        ASSERT_EQ(p.width, 7);
        ASSERT_EQ(p.height, 11);
        for (int y = 0; y < 11; ++y) {
            // Symmetric about the centre column, nothing outside the grid.
            ASSERT_EQ(p.ReadPixel(2, y), p.ReadPixel(4, y)) << y;
            for (int x : {0, 1, 5, 6}) ASSERT_EQ(p.ReadPixel(x, y), 0u);
        }
        for (int y = 0; y < 7; ++y) ASSERT_EQ(p.ReadPixel(2, y + 2) != 0, want.cell[0][y] != 0);
        const uint32_t grey = TShot::ToRGBA(185, 185, 185, 255);
        if (want.centreMode >= 0) ++sawCentreChange;
        // Core 0 is the dotted one; 1 to 4 all give a solid grey core on rows 4 to 7 of the centre
        // column.
        if (want.core == 0) {
            ++sawDottedCore;
        } else {
            for (int y = 4; y <= 7; ++y) ASSERT_EQ(p.ReadPixel(3, y), grey);
        }
        if (want.centreMode > 14) {
            // A cleared centre line: only a solid core can show there.
            for (int y = 2; y <= 8; ++y) {
                // Rows 4 to 7 are skipped when the core is solid, since it shows over the cleared
                // line.
                if (want.core == 0 || y < 4 || y > 7) {
                    ASSERT_EQ(p.ReadPixel(3, y), 0u);
                }
            }
        }
        // Takes the body colour from the first set cell among the top two of column 2. If both are
        // empty, the seed goes without a colour check.
        const uint32_t body = p.ReadPixel(2, 2) ? p.ReadPixel(2, 2) : p.ReadPixel(2, 3);
        if (body != 0) {
            EXPECT_EQ(body, TShot::ToRGBA(TShot::Color[0], TShot::Color[1], TShot::Color[2], 255));
        }
    }
    // Shows that the 400 seeds really reached the rarer branches; otherwise the checks above could
    // pass without running.
    EXPECT_GT(sawCentreChange, 0);
    EXPECT_GT(sawDottedCore, 0);

    // Outside the normal colour mode the shot is grey.
    ColorMode = 1;
    plat::SeedRnd(9);
    TShot::GenerateShot();
    // EXPECT rather than ASSERT, so that a failure still reaches the line that puts ColorMode
    // back.
    EXPECT_EQ(TShot::Color[0], TShot::Color[1]);
    EXPECT_EQ(TShot::Color[2], TShot::Color[1]);
    ColorMode = 0;
    EXPECT_TRUE(TShot::GlowImage);
}

TEST_F(Shots, DrawAllDrawsTheSpritesThenTheGlowAdded) {
    plat::SeedRnd(5);
    TShot::Generate();
    // Fired before HasSuper is set, so this shot is ordinary and the next one super. Their order
    // in the list is the order expected within each pass.
    Launch(100, 100, 0, 0, false, 33.0f);
    ship->HasSuper = now + 1000;
    TShot::Fire(200, 100, 0, 0, 0, 1, 1.0f, 0);
    // Drops whatever the setup recorded, leaving only the calls DrawAll makes.
    plat::ClearDrawRecords();
    TShot::DrawAll();

    std::vector<DrawRecord> images;
    for (const DrawRecord& r : plat::DrawRecords())
        if (r.op == DrawRecord::Image) images.push_back(r);
    // Two shots in two passes. Stopping here on another count keeps the loop from reading past the
    // four expected rows.
    ASSERT_EQ(images.size(), 4u);
    const struct {
        const plat::Image* image;
        int blend;
        float scale;
        int r, g, b;
    } want[] = {
        {TShot::Image.get(), plat::BLEND_ALPHA, 3, 255, 255, 255},
        {TShot::Image.get(), plat::BLEND_ALPHA, 3, 235, 40, 0},
        {TShot::GlowImage.get(), plat::BLEND_LIGHT, 5, 255, 255, 255},
        {TShot::GlowImage.get(), plat::BLEND_LIGHT, 5, 230, 40, 0},
    };
    for (size_t k = 0; k < images.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(images[k].image, want[k].image);
        EXPECT_EQ(images[k].blend, want[k].blend);
        EXPECT_FLOAT_EQ(images[k].scaleX, want[k].scale);
        EXPECT_EQ(images[k].r, want[k].r);
        EXPECT_EQ(images[k].g, want[k].g);
        EXPECT_EQ(images[k].b, want[k].b);
    }
    EXPECT_FLOAT_EQ(images[0].rotation, 33.0f);
    // The glow pass switches to light blending and must switch back, or whatever is drawn next
    // would be added too.
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
}

}  // namespace
