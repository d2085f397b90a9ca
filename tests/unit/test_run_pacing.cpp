// A run started from code paces itself through the main loop on the headless
// backend: the opening wave is queued in get-ready and placed only in play,
// every entry when it is due; the level rises on its clock; a frenzy starts
// and ends; a pause in the middle keeps every timer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/main_loop.h"
#include "app/new_run.h"
#include "app/prototypes.h"
#include "world/effects/background.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/shock_wave.h"
#include "world/effects/spawn_effect.h"
#include "world/invader.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "app/startup.h"
#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/fixed_rate.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/bomb_hud.h"
#include "world/player_bomb.h"
#include "world/power_up.h"
#include "world/director.h"
#include "world/seed.h"
#include "world/player_bomb.h"
#include "world/power_up.h"
#include "world/spawn_queue.h"
#include "world/spinner.h"
#include "tests/support/headless_screen.h"

namespace {

struct Placement {
    int32_t at, due;
    int32_t state;
};

class RunPacingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1024, 768));
        CreatePrototypes();
    }
    static void TearDownTestSuite() {
        ClearGameObjects(0);
        ReleasePrototypes();
        plat::ShutdownGraphics();
    }
    void SetUp() override {
        plat::SetClockSource([this] { return now; });
        plat::ResetInput();
        plat::SetVirtualResolution(1024, 768);
        VirtualWidth = ArenaWidth = 1024;
        VirtualHeight = ArenaHeight = 768;
        Widescreen = 0;
        Muted = 1;
        FullScreen = 0;
        SeedChanged = 0;
        SeedDifficulty = 50.0f;
        SeedPace = 1.0f;
        BaseMultiplier = 1.0f;
        InitMultiplierThresholds();
        // The effect types load their images on their first Init; give them
        // images so that a reset needs no archive.
        for (plat::ImagePtr* image : {&TExplosion::ColorImage, &TExplosion::GreyImage, &TExplosion::BigImage,
                                      &TExplosion::ColorGlowImage, &TExplosion::GreyGlowImage,
                                      &TExplosion::BigGlowImage, &TFlash::Image, &TFlash::DistortedImage,
                                      &TShockWave::Image, &TShockWave::GreyImage, &TSpawnEffect::Image,
                                      &TPowerUp::Image, &TPowerUp::MarkerImage, &TPlayerBomb::Image, &TBombHud::Image,
                                      &TBackground::Image})
            if (!*image) *image = plat::CreateImage(4, 4, 1, plat::IMG_MASKED);
        SetSpawnPlacementObserver([this](const TSpawnQueue& e) { placed.push_back({now, e.Interval, GameState}); });
    }
    void TearDown() override {
        SetSpawnPlacementObserver(nullptr);
        ClearGameObjects(0);
        plat::ResetInput();
        plat::SetClockSource(nullptr);
    }
    // One pass of the main loop, ms after the last one.
    void Pass(int32_t ms) {
        now += ms;
        ASSERT_TRUE(RunMainLoopPass());
        // The invaders and spinners the queue placed leave again: the pacing
        // here is the director's own, not the crowd's.
        TInvader::List.ForEach([](const std::shared_ptr<TInvader>& e) {
            if (e->AI != 0) e->Destroy();
        });
        TSpinner::DestroyAll();
        plat::ClearDrawRecords();
    }
    // Passes of 50 ms (ten ticks each) for ms.
    void Run(int32_t ms) {
        for (int32_t t = 0; t < ms; t += kPassMs) Pass(kPassMs);
    }
    void PressP() {
        plat::InjectKey(80, true);
        plat::InjectKey(80, false);
        Pass(kPassMs);
    }

    static constexpr int32_t kPassMs = 50;
    int32_t now = 2000000;
    std::vector<Placement> placed;
};

TEST_F(RunPacingTest, RunPacesItselfThroughGetReadyPlayAFrenzyAndAPause) {
    ClearGameObjects(0);
    ResetGame(1);
    Player->Alive = 1;
    GameState = STATE_GET_READY;
    const int32_t start = now;

    // The opening wave is queued at once; nothing is placed in get-ready.
    Pass(kPassMs);
    EXPECT_EQ(OpeningWavePending, 0);
    EXPECT_GT(TSpawnQueue::List.Count(), 0u);
    // Live enemies from here on, so that the empty-arena refill stays out.
    for (int i = 0; i < 30; ++i) TInvader::List.Add(std::make_shared<TInvader>());
    Run(1000);
    EXPECT_EQ(GameState, STATE_GET_READY);  // 1000 ms exactly is not over yet
    Pass(kPassMs);
    EXPECT_EQ(GameState, STATE_PLAYING);
    for (const Placement& p : placed) EXPECT_NE(p.state, STATE_GET_READY);

    // Level 0 rises 2.5 s after the reset.
    Run(start + 2500 - now);
    EXPECT_EQ(Level, 0);
    Pass(kPassMs);
    EXPECT_EQ(Level, 1);

    // Entries were placed in play, each only once it was due.
    Run(2000);
    ASSERT_FALSE(placed.empty());
    for (const Placement& p : placed) {
        EXPECT_EQ(p.state, STATE_PLAYING);
        EXPECT_GT(p.at, p.due);
    }

    // A frenzy starts with 16 points in a busy arena.
    const int32_t interval = Player->ShotInterval;
    FrenzyPoints = 16;
    Pass(kPassMs);
    ASSERT_NE(FrenzyUntil, 0);
    const int32_t frenzyEnd = FrenzyUntil;
    EXPECT_EQ(Player->ShotInterval, interval - 75);
    Run(3000);

    // A pause of 20 s in the middle of it stops everything.
    PressP();
    ASSERT_EQ(GameState, STATE_PAUSED);
    const int32_t frenzyLeft = FrenzyUntil - now;
    const int32_t levelAge = now - LevelUpTime;
    const int32_t ticks = TickCount;
    const size_t queued = TSpawnQueue::List.Count();
    const size_t placements = placed.size();
    Run(20000);
    EXPECT_EQ(TickCount, ticks);
    EXPECT_EQ(TSpawnQueue::List.Count(), queued);
    EXPECT_EQ(placed.size(), placements);
    EXPECT_NE(FrenzyUntil, 0);
    PressP();
    ASSERT_EQ(GameState, STATE_PLAYING);
    EXPECT_EQ(FrenzyUntil - now, frenzyLeft);
    EXPECT_EQ(now - LevelUpTime, levelAge);

    // The frenzy ends 7750 ms of play after it began, the pause not counted.
    while (FrenzyUntil != 0 && now < frenzyEnd + 40000) Pass(kPassMs);
    EXPECT_EQ(FrenzyUntil, 0);
    EXPECT_GE(now, frenzyEnd + 20000);
    EXPECT_LE(now, frenzyEnd + 20000 + 3 * kPassMs);
    EXPECT_EQ(Player->ShotInterval, interval);

    // The level keeps its clock: level 2 comes 11010 ms of play after level 1.
    while (Level < 2 && now < start + 60000) Pass(kPassMs);
    EXPECT_EQ(Level, 2);
    EXPECT_GT(TickCount, 0);
}

}  // namespace
