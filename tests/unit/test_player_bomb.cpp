// The bomb wave: its radius timeline and what happens at each threshold, two
// waves in a hurry, the director's relief and level step-back, slow motion,
// the ship's death, and the ripple rows for every back-buffer size.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/seed_entry.h"
#include "platform/graphics.h"
#include "shell/fixed_rate.h"
#include "app/main_loop.h"
#include "shell/settings.h"
#include "world/director.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/particles.h"
#include "shell/render.h"
#include "world/effects/screen_shake.h"
#include "world/player_bomb.h"
#include "world/player_ship.h"
#include "tests/support/world_fixture.h"

namespace {

using plat::DrawRecord;

// Adds the bomb to the shared world fixture. A test fires a wave, steps it by hand with Tick and
// reads the wave, the ship and the director's globals between ticks, so each threshold can be
// pinned to an exact tick number.
class PlayerBomb : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        TPlayerBomb::Init();
    }
    void TearDown() override {
        // The ripple tests assign this global. It is released before the base fixture takes the
        // world down, so a later test does not start with a back-buffer of some other size.
        BackbufferImage.reset();
        WorldTest::TearDown();
    }
    // One tick of every wave, 5 ms apart.
    void Tick() {
        // 5 ms a tick makes 200 ticks a second. The clock and TickCount move before the waves do,
        // so a deadline set in this tick reads as exactly now + n or TickCount + n once Tick
        // returns.
        Advance(5);
        ++TickCount;
        TPlayerBomb::UpdateAll();
    }
};

TEST_F(PlayerBomb, RadiusTimelineAtDeltaOne) {
    ship->Invincible = 1;
    // Level 3 keeps the step-back out of this test, while the meter and the luck start non-zero so
    // that their relief can be seen.
    Level = 3;
    ProximityMeter = 40.0f;
    DropLuck = 7;
    TPlayerBomb::Fire(ship->X, ship->Y);
    auto wave = TPlayerBomb::List.First();
    ASSERT_TRUE(wave);
    EXPECT_FLOAT_EQ(wave->Radius, 1.0f);
    EXPECT_FLOAT_EQ(wave->Transparency, 1.1f);

    // The state expected once the given tick has run. The flags are cumulative: what has fired
    // stays true in later rows. Rows must be in rising tick order because the loop below only runs
    // forward.
    struct Mark {
        int tick;
        bool flash, burst, relief, shield;
    };
    // Past 1 px in tick 1, 32 in tick 67, 88 in tick 91, 98 in tick 94.
    const Mark marks[] = {
        {1, true, false, false, false},  {66, true, false, false, false}, {67, true, true, false, false},
        {90, true, true, false, false}, {91, true, true, true, false},   {93, true, true, true, false},
        {94, true, true, true, true},
    };
    int tick = 0;
    for (const Mark& m : marks) {
        while (tick < m.tick) {
            Tick();
            ++tick;
            if (tick == 1) {
                EXPECT_FLOAT_EQ(ScreenShake::ShakeStrength, 2.3f);
                EXPECT_EQ(TFlash::List.Count(), 1u);
            }
        }
        SCOPED_TRACE("tick " + std::to_string(m.tick));
        EXPECT_EQ(wave->FlashFired, m.flash ? 1 : 0);
        EXPECT_EQ(wave->ParticlesFired, m.burst ? 1 : 0);
        EXPECT_EQ(ProximityMeter == 0.0f, m.relief);
        EXPECT_EQ(ship->Invincible, m.shield ? 0 : 1);
        // The clock has moved on between the marks, yet the distance stays 19500 ms, so the wave
        // renews this deadline as it goes instead of setting it once at the start.
        EXPECT_EQ(WipeOutCooldownUntil, now + 19500);
        if (m.relief) {
            EXPECT_EQ(DropLuck, 0);
            // The same distance holds in ticks 91, 93 and 94, so the relief is repeated on the
            // ticks past 88 px. That repetition is why the level step-back needs a guard time.
            EXPECT_EQ(DropLuckUntilTick, TickCount + 995);
        }
    }
    EXPECT_EQ(TFlash::List.Count(), 1u);  // the opening flash only once
    EXPECT_FALSE(TGlow::List.Empty());
    EXPECT_GT(ParticleManager::List.Count(), 0u);

    // The transparency falls from 1.1 to -0.3, 1.4 in 175 ticks or about 0.008 a tick. After 174
    // ticks it is still above -0.3, and the next tick takes the wave off the list.
    while (tick < 174) {
        Tick();
        ++tick;
    }
    EXPECT_TRUE(TPlayerBomb::List.Contains(wave.get()));
    EXPECT_GT(wave->Transparency, -0.3f);
    Tick();
    EXPECT_FALSE(TPlayerBomb::List.Contains(wave.get()));
    EXPECT_EQ(Level, 3);  // at level 5 or lower nothing steps back
}

// Reaching 98 px ends the ship's protection only for the newest wave. The first wave gets there in
// its 94th tick, when the second has run 44; the second needs 50 ticks more, 144 in all.
TEST_F(PlayerBomb, ASecondBombInAHurryKeepsTheShipProtected) {
    ship->Invincible = 1;
    TPlayerBomb::Fire(ship->X, ship->Y);
    for (int k = 0; k < 50; ++k) Tick();
    ship->Invincible = 1;  // the ship releases a second bomb
    TPlayerBomb::Fire(ship->X, ship->Y);
    for (int k = 50; k < 94; ++k) Tick();
    EXPECT_EQ(ship->Invincible, 1);  // the first wave is past 98 px, but not the newest
    for (int k = 94; k < 143; ++k) Tick();
    EXPECT_EQ(ship->Invincible, 1);
    Tick();  // the second wave's 94th tick
    EXPECT_EQ(ship->Invincible, 0);

    // A bomb released after the first wave passed 98 px is not cut short by it.
    ClearWorld();
    ship->Invincible = 1;
    TPlayerBomb::Fire(ship->X, ship->Y);
    for (int k = 0; k < 100; ++k) Tick();
    EXPECT_EQ(ship->Invincible, 0);
    // The first wave has run 100 ticks and lives until its 175th, so it is still on the list, past
    // 98 px, for 75 ticks of the second wave. It must not clear the flag again in that time.
    ship->Invincible = 1;
    TPlayerBomb::Fire(ship->X, ship->Y);
    for (int k = 0; k < 93; ++k) Tick();
    EXPECT_EQ(ship->Invincible, 1);
    Tick();
    EXPECT_EQ(ship->Invincible, 0);
}

// Calls EaseDirector directly. A step-back needs a level above 5, a matching score band and a
// guard that ran out more than 150 ms ago. Below the band's limit the level drops by one, at or
// above it by two: 12 under limit 13 gives 11, 13 at limit 13 gives 11.
TEST_F(PlayerBomb, LevelStepBackByScoreBandAndSeed) {
    struct Case {
        const char* name;
        int64_t score;
        float difficulty;
        int32_t level;
        int32_t sinceGuard;  // now - BombStepBackUntil
        bool steps;
        int32_t guard;  // BombStepBackUntil - now
        int32_t wantLevel;
        // How far before now LevelUpTime is put by a step-back. This field and guard are not read
        // for the rows that step nothing back.
        int32_t levelUpAgo;
    };
    const Case cases[] = {
        {"4,000,000, hard seed, below the limit 15", 4000000, 80, 14, 1000, true, 69000, 13, 15000},
        {"6,000,000 at the limit 17", 6000000, 60, 17, 1000, true, 81500, 15, 30000},
        {"5,000,000, easy seed, limit 15", 5000000, 50, 16, 1000, true, 67000, 14, 20000},
        {"2,000,000 below the limit 13", 2000000, 60, 12, 1000, true, 41500, 11, 10000},
        {"1,000,000, hard seed, at the limit 13", 1000000, 73, 13, 1000, true, 44000, 11, 5000},
        {"1,000,000, easy seed", 1000000, 53, 6, 1000, true, 32000, 5, 5000},
        {"exactly 1,500,000 steps nothing back", 1500000, 60, 10, 1000, false, 0, 10, 0},
        {"level 5", 1000000, 60, 5, 1000, false, 0, 5, 0},
        {"within the guard", 1000000, 60, 10, 150, false, 0, 10, 0},
        {"just past the guard", 1000000, 60, 10, 151, true, 36500, 9, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Score = c.score;
        SeedDifficulty = c.difficulty;
        Level = c.level;
        BombStepBackUntil = now - c.sinceGuard;
        // A marker value: finding 123 afterwards proves that a refused step-back left LevelUpTime
        // alone. The meter and the luck are checked in every row, since their relief does not
        // depend on the step-back.
        LevelUpTime = 123;
        ProximityMeter = 12.0f;
        DropLuck = 3;
        TickCount = 4000;

        TPlayerBomb::EaseDirector();

        EXPECT_EQ(Level, c.wantLevel);
        EXPECT_EQ(BombStepBackUntil, c.steps ? now + c.guard : now - c.sinceGuard);
        EXPECT_EQ(LevelUpTime, c.steps ? now - c.levelUpAgo : 123);
        EXPECT_FLOAT_EQ(ProximityMeter, 0.0f);
        EXPECT_EQ(DropLuck, 0);
        EXPECT_EQ(DropLuckUntilTick, 4995);
    }

    // Two waves past 88 px step the level back once: the guard holds.
    Score = 2000000;
    SeedDifficulty = 60;
    Level = 12;
    BombStepBackUntil = 0;
    // Both waves pass 88 px in the same tick and repeat the relief in the ticks after it. The
    // first step sets a guard of 41500 ms, far longer than the 600 ms of these 120 ticks, so level
    // 12 becomes 11 and no less.
    TPlayerBomb::Fire(ship->X, ship->Y);
    TPlayerBomb::Fire(ship->X, ship->Y);
    for (int k = 0; k < 120; ++k) Tick();
    EXPECT_EQ(Level, 11);
}

TEST_F(PlayerBomb, FireSlowsTheGameAndTheShipsDeathEndsTheWave) {
    // -1 stands for no slow motion. From there Fire sets an end 685 ms ahead and mutes the
    // speed-up sound; a slow motion still running is lengthened by 655 ms, 3000 to 3655, and the
    // mute is left as it was.
    ship->HasSlowmotion = -1;
    ship->SpeedUpSoundMute = 0;
    TPlayerBomb::Fire(10, 20);
    EXPECT_EQ(ship->HasSlowmotion, now + 685);
    EXPECT_EQ(ship->SpeedUpSoundMute, 1);

    ship->HasSlowmotion = now + 3000;
    ship->SpeedUpSoundMute = 0;
    TPlayerBomb::Fire(10, 20);
    EXPECT_EQ(ship->HasSlowmotion, now + 3655);
    EXPECT_EQ(ship->SpeedUpSoundMute, 0);
    ASSERT_EQ(TPlayerBomb::List.Count(), 2u);

    // The ship dies: every wave removes itself; the rest of its tick still runs.
    ship->Alive = 0;
    // Holding the wave here lets its fields be read after it has left the list, which is how the
    // growth of the radius in its last tick is seen.
    auto wave = TPlayerBomb::List.First();
    const float radius = wave->Radius;
    Tick();
    EXPECT_TRUE(TPlayerBomb::List.Empty());
    EXPECT_GT(wave->Radius, radius);
    EXPECT_EQ(WipeOutCooldownUntil, now + 19500);
    wave->Destroy();  // a second removal changes nothing
    EXPECT_TRUE(TPlayerBomb::List.Empty());
}

// --- drawing -------------------------------------------------------------------------------

std::vector<DrawRecord> Records(DrawRecord::Op op) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : plat::DrawRecords())
        if (r.op == op) out.push_back(r);
    return out;
}

TEST_F(PlayerBomb, RippleAmplitudeIsTheSameWhateverTheTicksFraction) {
    // The frame's last tick runs the fraction of a tick left over: 1/3 at
    // 60 Hz, 0 at 100 Hz (no extra tick), about 0.39 at 144 Hz.
    BackbufferEnable = 1;
    for (int32_t res : {64, 256}) {
        // At 200 ticks a second a 60 Hz frame takes 3.33 ticks and leaves 1/3; a 144 Hz frame
        // takes 1.39 and leaves 0.39. The values 1.0 and 0.05 add a whole tick and a very short
        // one.
        for (double fraction : {1.0, 1.0 / 3.0, 0.39, 0.05}) {
            SCOPED_TRACE("back-buffer " + std::to_string(res) + ", tick fraction " + std::to_string(fraction));
            ClearWorld();
            BackbufferRes = res;
            BackbufferImage = plat::CreateImage(res, res);
            TPlayerBomb::Fire(500, 300);
            auto wave = TPlayerBomb::List.First();
            for (int i = 0; i < 60; ++i) Tick();  // a ring of about 24 px
            Delta = fraction;
            Tick();
            Delta = 1.0;
            // The amplitude follows from the radius alone. At 24 px it is 192 / 24 = 8 px for the
            // small buffers and 224 / 24 = 9.3 px for the larger ones; a factor of Delta would
            // make the last tick's ripple jump.
            EXPECT_FLOAT_EQ(wave->MaxOffset, res <= 128 ? 192.0f / wave->Radius : 224.0f / wave->Radius);
        }
    }
}

TEST_F(PlayerBomb, RippleRowsTileTheWholeHeightForEveryBackbufferSize) {
    BackbufferEnable = 1;
    for (int32_t res : {32, 64, 128, 256, 512, 768, 1024}) {
        SCOPED_TRACE("back-buffer " + std::to_string(res));
        ClearWorld();
        BackbufferRes = res;
        BackbufferImage = plat::CreateImage(res, res);
        TPlayerBomb::Fire(500, 300);
        auto wave = TPlayerBomb::List.First();
        EXPECT_FLOAT_EQ(wave->Waves, res <= 128 ? 8.0f : 16.0f);
        Tick();
        EXPECT_FLOAT_EQ(wave->MaxOffset, res <= 128 ? 192.0f / wave->Radius : 224.0f / wave->Radius);

        plat::ClearDrawRecords();
        TPlayerBomb::DrawAll();
        const auto rows = Records(DrawRecord::SubImageRect);
        // One strip is drawn per back-buffer row, stretched to the 768 px height: on average 24 px
        // high at 32 rows and 0.75 px at 1024, so rounding to whole pixels would leave gaps.
        ASSERT_EQ(rows.size(), static_cast<size_t>(res));
        float covered = 0.0f;
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_NEAR(rows[k].y, covered, 1e-3) << "row " << k;  // no gap, no overlap
            EXPECT_GT(rows[k].h, 0.0f) << "row " << k;
            EXPECT_FLOAT_EQ(rows[k].w, 1024.0f);
            EXPECT_LE(std::abs(rows[k].x), wave->MaxOffset + 1e-3f);
            EXPECT_EQ(rows[k].image, BackbufferImage.get());
            covered = rows[k].y + rows[k].h;
        }
        EXPECT_NEAR(covered, 768.0f, 1e-3);
        EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
    }

    // Without the glow back-buffer: the ring only, and 16 waves.
    BackbufferEnable = 0;
    BackbufferRes = 64;
    ClearWorld();
    TPlayerBomb::Fire(500, 300);
    EXPECT_FLOAT_EQ(TPlayerBomb::List.First()->Waves, 16.0f);
    plat::ClearDrawRecords();
    TPlayerBomb::DrawAll();
    EXPECT_TRUE(Records(DrawRecord::SubImageRect).empty());
    const auto rings = Records(DrawRecord::Image);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].image, TPlayerBomb::Image.get());
    EXPECT_EQ(rings[0].blend, plat::BLEND_LIGHT);
    // No tick has run since Fire, so the radius is still 1 and the ring's scale is 1 / 20.
    EXPECT_FLOAT_EQ(rings[0].scaleX, 1.0f / 20.0f);

    // A faded ring is skipped while the ripple goes on.
    BackbufferEnable = 1;
    BackbufferImage = plat::CreateImage(64, 64);
    // The wave lives on down to -0.3, so between 0 and -0.3 it has a ripple but no visible ring.
    TPlayerBomb::List.First()->Transparency = -0.01f;
    plat::ClearDrawRecords();
    TPlayerBomb::DrawAll();
    EXPECT_TRUE(Records(DrawRecord::Image).empty());
    EXPECT_EQ(Records(DrawRecord::SubImageRect).size(), 64u);
}

}  // namespace
