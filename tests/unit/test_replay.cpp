// The deterministic replay: a core seed, an input script and a fixed schedule
// of time steps drive the real tick (UpdateState) on the headless backend;
// two runs agree exactly on the score, the kills, the level and every live
// enemy. Each enemy type that lands joins the schedule's checks, so that a
// draw made out of order or a clock read where a tick count belongs shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/new_run.h"
#include "platform/core/random.h"
#include "platform/input.h"
#include "shell/bindings.h"
#include "shell/fixed_rate.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "tests/support/world_fixture.h"
#include "world/director.h"
#include "world/effects/background.h"
#include "world/invader.h"
#include "world/player_ship.h"
#include "world/seed.h"
#include "world/shot.h"
#include "world/spinner.h"
#include "world/power_up.h"
#include "world/spawn_queue.h"


namespace {

constexpr int kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kFire = 32;

// One change of a control at a tick.
struct InputStep {
    int tick;
    int vk;
    bool down;
};

// The ship circles the arena with its cannon firing; it turns every 900 ticks.
const InputStep kScript[] = {
    {0, kFire, true},     {0, kUp, true},      {900, kUp, false},   {900, kRight, true},
    {1800, kRight, false}, {1800, kDown, true}, {2700, kDown, false}, {2700, kLeft, true},
    {3600, kLeft, false}, {3600, kUp, true},    {4500, kUp, false},  {4500, kRight, true},
    {5400, kRight, false},
};
constexpr int kTicks = 6000;

// Where a run ends up.
struct Outcome {
    int64_t score = 0;
    int32_t kills = 0;
    int32_t level = 0;
    int32_t gameState = 0;
    std::vector<std::string> invaders, spinners;  // kind, variant, position, heading of each
    size_t mostInvaders = 0, mostSpinners = 0;    // the most alive at once
    int32_t shipAlive = 0;
};

bool operator==(const Outcome& a, const Outcome& b) {
    return a.score == b.score && a.kills == b.kills && a.level == b.level && a.gameState == b.gameState &&
           a.invaders == b.invaders && a.spinners == b.spinners && a.shipAlive == b.shipAlive;
}

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    os << "score " << o.score << ", kills " << o.kills << ", level " << o.level << ", state " << o.gameState
       << ", invaders " << o.invaders.size() << ", spinners " << o.spinners.size();
    return os;
}

template <class T>
std::string Describe(const T& e, int kind) {
    char text[160];
    std::snprintf(text, sizeof text, "%d/%d %.6f %.6f %.6f", kind, e.SpriteNumber, e.X, e.Y, e.Direction);
    return text;
}

class Replay : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Muted = 1;
        BackgroundType = 0;
        Bindings[kBindMoveUp] = kUp;
        Bindings[kBindMoveDown] = kDown;
        Bindings[kBindMoveLeft] = kLeft;
        Bindings[kBindMoveRight] = kRight;
        Bindings[kBindShootCannon] = kFire;
        SeedDifficulty = 55.0f;
        SeedPace = 1.0f;
        BaseMultiplier = 1.0f;
        InitMultiplierThresholds();
    }

    // One run from the start of a new run: the seeded sprites, the reset,
    // then the script over the schedule of steps: whole ticks, and after
    // every seventh one a fractional rest as the main loop makes it.
    Outcome Run(uint32_t seed) {
        ClearWorld();
        plat::ResetInput();
        now = 5000000;
        plat::SeedRnd(seed);
        TInvader::Generate(150);
        TSpinner::Generate(150);
        TShot::Generate();
        TPlayerShip::Generate();
        TInvader::PanicUntil = 0;
        ResetGame(1);
        Player->Alive = 1;
        Player->HasShield = 2;
        // The ship's own counters that a new run carries over (the last
        // volley's time, the exhaust and animation phases): this test rewinds
        // the clock for every run, which play never does.
        Player->LastShotFired = Player->PrevShotFired = 0;
        Player->i = Player->j = 0.0f;
        GameState = STATE_PLAYING;
        TickCount = 0;

        Outcome out;
        size_t next = 0;
        for (int tick = 0; tick < kTicks; ++tick) {
            while (next < std::size(kScript) && kScript[next].tick == tick) {
                plat::InjectKey(kScript[next].vk, kScript[next].down);
                ++next;
            }
            const bool rest = tick % 7 == 6;
            Advance(rest ? 2 : 5);
            FixedRateLogic->SetDelta(rest ? 0.4f : 1.0f);
            UpdateState();
            if (GameState != STATE_PAUSED) ++TickCount;
            out.mostInvaders = std::max(out.mostInvaders, TInvader::List.Count());
            out.mostSpinners = std::max(out.mostSpinners, TSpinner::List.Count());
        }
        FixedRateLogic->SetDelta(1.0f);

        out.score = Score;
        out.kills = Kills;
        out.level = Level;
        out.gameState = GameState;
        out.shipAlive = Player->Alive;
        TInvader::List.ForEach([&](const std::shared_ptr<TInvader>& e) { out.invaders.push_back(Describe(*e, e->AI)); });
        TSpinner::List.ForEach(
            [&](const std::shared_ptr<TSpinner>& e) { out.spinners.push_back(Describe(*e, e->Erratic)); });
        return out;
    }
};

TEST_F(Replay, TwoRunsOfTheSameSeedAndScriptAgreeExactly) {
    const Outcome first = Run(20261216);
    // Something happened: enemies of both types came, and some were killed.
    EXPECT_GT(first.mostInvaders, 0u) << first;
    EXPECT_GT(first.mostSpinners, 0u) << first;
    EXPECT_GT(first.kills, 0) << first;
    EXPECT_GT(first.score, 0) << first;

    // The generator is left elsewhere between the runs; the seed puts it back.
    plat::SeedRnd(99);
    const Outcome second = Run(20261216);
    EXPECT_EQ(first, second) << "first: " << first << "\nsecond: " << second;
    EXPECT_EQ(first.invaders, second.invaders);
    EXPECT_EQ(first.spinners, second.spinners);

    // Another seed plays another run.
    const Outcome third = Run(20261216);
    EXPECT_EQ(second, third) << "second: " << second << "\nthird: " << third;
    const Outcome other = Run(7);
    EXPECT_FALSE(other == first) << other;
}

}  // namespace
