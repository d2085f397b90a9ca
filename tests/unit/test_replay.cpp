// The deterministic replay: a core seed, an input script and a fixed schedule
// of time steps drive the real tick (UpdateState) on the headless backend;
// two runs agree exactly on the score, the kills, the level and every live
// enemy. Each enemy type that lands joins the schedule's checks, so that a
// draw made out of order or a clock read where a tick count belongs shows.
//
// The golden replay plays ten minutes of a fast seed under three frame
// clocks (a tick per frame, 60 Hz and 144 Hz with their fractional ticks),
// each over a backdrop of its own, and compares checkpoints with rows stored
// as text in tests/golden/replay/: the score, the kills, the level, the
// multiplier, the director's counters, the entries placed per spawn code,
// the kills of each enemy type by shot, shield and bomb, a fingerprint of
// the live objects of every world type in the type table, one of the
// Pestilence's lit cells with their brightness and one of the backdrop. A change of a rule a player notices changes the rows; they are changed only
// on purpose, in the same commit as that rule. To write fresh rows, run
//     ZARNOK_REPLAY_WRITE=1 build/tests/test_replay --gtest_filter='*GoldenReplay*'
// and commit the changed files with the rule that explains them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <cstring>
#include <string>
#include <typeinfo>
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
#include "world/effects/game_of_life.h"
#include "world/effects/water.h"
#include "world/effects/backdrop_style.h"
#include "world/effects/background.h"
#include "world/effects/boxed_in.h"
#include "world/effects/grid_hit.h"
#include "world/effects/star_field.h"
#include "world/effects/squared.h"
#include "world/effects/up_rising.h"
#include "platform/graphics.h"
#include "world/asteroid.h"
#include "world/chaser.h"
#include "world/boid.h"
#include "world/data_probe.h"
#include "world/effects/world_pass.h"
#include "world/invader.h"
#include "world/mine.h"
#include "world/mine_layer.h"
#include "world/pestilence.h"
#include "world/pestilent_invader.h"
#include "world/pestilence_node.h"
#include "world/player_ship.h"
#include "world/seed.h"
#include "world/shot.h"
#include "world/snake.h"
#include "world/spinner.h"
#include "world/thief.h"
#include "world/power_up.h"
#include "world/spawn_queue.h"
#include "world/world_types.h"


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
constexpr int kPestilenceTick = 4200;
// A Pestilence node close to its burst is placed in the middle of the arena
// at this tick, once the ship has left it: it bursts about 600 ticks later
// and its grid fades for the rest of the run.
constexpr int kNodeTick = 4800;

// Groups queued on top of the director's, in tick order: mine layers and
// thieves of both kinds, chasers, boids and data probes, which the director
// brings only late in a run, and invaders, whose waves the director may leave
// out of a run this short.
struct QueueStep {
    int tick;
    int32_t spawnType;
    int32_t count;
};
const QueueStep kQueued[] = {
    {100, SPAWN_FOLLOWER, 6},
    {200, SPAWN_ADVANCED_MINE_LAYER, 3},
    {300, SPAWN_DATA_PROBE, 3},
    {600, SPAWN_THIEF, 8},
    {1500, SPAWN_MINE_LAYER, 2},
    {2200, SPAWN_DATA_PROBE, 3},
    {2500, SPAWN_WEAVER, 6},
    {3000, SPAWN_ADVANCED_THIEF, 8},
    {3200, SPAWN_ADVANCED_MINE_LAYER, 3},
    {3400, SPAWN_BOID, 12},
    {4300, SPAWN_CHASER, 4},
};

// Where a run ends up.
struct Outcome {
    int64_t score = 0;
    int32_t kills = 0;
    int32_t level = 0;
    int32_t gameState = 0;
    std::vector<std::string> invaders, spinners;  // kind, variant, position, heading of each
    std::vector<std::string> pestilent;           // name, variant, position, heading of each
    size_t mostInvaders = 0, mostSpinners = 0;    // the most alive at once
    size_t mostPestilent = 0;
    int32_t litCells = 0;                         // Pestilence cells lit by the end
    std::vector<std::string> nodes;               // kind, variant, position, instability, death
    std::vector<std::string> layers, mines;       // the same, by kind, and each mine's link
    size_t mostLayers = 0, mostFences = 0;
    std::vector<std::string> chasers;             // turn left, variant, position, heading of each
    size_t mostChasers = 0;
    std::vector<std::string> thieves;             // kind, variant, position, heading, loot of each
    size_t thiefSpawns = 0;                       // thieves that came, one at a time
    bool sawLoot = false;                         // a thief was seen carrying a level
    std::vector<std::string> probes;              // variant, position, heading, launch state, hits
    size_t mostProbes = 0;
    bool probeLaunched = false;                   // a probe was seen in a launch
    size_t mostNodes = 0;
    std::vector<std::string> boids;               // flock, variant, position, heading and hits of each
    size_t mostBoids = 0;
    bool nodeBurst = false;                       // a node was seen dead after its burst
    int32_t shipAlive = 0;
};

bool operator==(const Outcome& a, const Outcome& b) {
    return a.score == b.score && a.kills == b.kills && a.level == b.level && a.gameState == b.gameState &&
           a.invaders == b.invaders && a.spinners == b.spinners && a.pestilent == b.pestilent &&
           a.litCells == b.litCells && a.nodes == b.nodes && a.layers == b.layers && a.mines == b.mines && a.chasers == b.chasers &&
           a.boids == b.boids &&
           a.thieves == b.thieves && a.thiefSpawns == b.thiefSpawns && a.sawLoot == b.sawLoot &&
           a.probes == b.probes &&
           a.shipAlive == b.shipAlive;
}

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    os << "score " << o.score << ", kills " << o.kills << ", level " << o.level << ", state " << o.gameState
       << ", invaders " << o.invaders.size() << ", spinners " << o.spinners.size() << ", Pestilent invaders "
       << o.pestilent.size() << " (most " << o.mostPestilent << "), lit cells " << o.litCells << ", nodes "
       << o.nodes.size() << ", layers " << o.layers.size() << ", mines " << o.mines.size() << ", chasers "
       << o.chasers.size() << " (most " << o.mostChasers << "), boids " << o.boids.size() << " (most " << o.mostBoids << "), thieves "
       << o.thiefSpawns << (o.sawLoot ? " (one with loot)" : "") << ", probes " << o.probes.size() << " (most "
       << o.mostProbes << ")";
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

    // A new run of a seed with the clock at its start: the seeded sprites,
    // the reset, the ship alive and in play.
    void StartRun(uint32_t seed) {
        ClearWorld();
        plat::ResetInput();
        now = 5000000;
        plat::SeedRnd(seed);
        TInvader::Generate(150);
        TSpinner::Generate(150);
        TShot::Generate();
        TPlayerShip::Generate();
        TPestilentInvader::Generate(55);
        TPestilence::Generate(VirtualWidth, VirtualHeight, 35);
        TMineLayer::Generate(30);
        TMine::Generate(30);
        TChaser::Generate(55);
        TBoid::Generate(40);
        TThief::Generate(55);
        TDataProbe::Generate(55);
        // What the types keep from the run before, on a clock this test
        // rewinds: the panic mark, the last layer's, chaser's and thief's time and
        // variant.
        TInvader::PanicUntil = 0;
        TMineLayer::LastSpawnTime = 0;
        TMineLayer::LastSprite = 0;
        TChaser::LastSpawnTime = 0;
        TChaser::LastSprite = 0;
        TThief::LastSpawnTime = 0;
        TThief::LastSprite = 0;
        TDataProbe::LastSpawnTime = 0;
        TDataProbe::LastSprite = 0;
        TPestilenceNode::LastSpawnTime = 0;
        TBoid::ScatterUntil = TBoid::CohesionPauseUntil = 0;
        ResetGame(1);
        Player->Alive = 1;
        Player->HasShield = 2;
        // The ship's own counters that a new run carries over (the last
        // volley's time, the exhaust and animation phases): this test rewinds
        // the clock for every run, which play never does.
        Player->LastShotFired = Player->PrevShotFired = 0;
        Player->i = Player->j = 0.0f;
        // So does the kind of the last power-up dropped, which steers the next drop.
        TPowerUp::LastKind = 0;
        GameState = STATE_PLAYING;
        TickCount = 0;
    }

    // One run from the start of a new run: the seeded sprites, the reset,
    // then the script over the schedule of steps: whole ticks, and after
    // every seventh one a fractional rest as the main loop makes it.
    // afterTick, when given, runs after each tick (a drawn frame, say).
    Outcome Run(uint32_t seed, const std::function<void(int tick)>& afterTick = nullptr) {
        StartRun(seed);
        return Play(afterTick);
    }

    // The script from wherever StartRun left the run.
    Outcome Play(const std::function<void(int tick)>& afterTick) {
        Outcome out;
        size_t next = 0, nextQueued = 0;
        std::shared_ptr<TThief> lastThief;
        for (int tick = 0; tick < kTicks; ++tick) {
            while (nextQueued < std::size(kQueued) && kQueued[nextQueued].tick == tick) {
                TSpawnQueue::Add(FORMATION_ANYWHERE, kQueued[nextQueued].spawnType, kQueued[nextQueued].count, 4000);
                ++nextQueued;
            }
            while (next < std::size(kScript) && kScript[next].tick == tick) {
                plat::InjectKey(kScript[next].vk, kScript[next].down);
                ++next;
            }
            // Three seeds of the Pestilence come among the invaders and spinners.
            if (tick == kPestilenceTick)
                for (int i = 0; i < 3; ++i) TPestilentInvader::Spawn(ArenaWidth / 2 + 40 * i, ArenaHeight / 3, 0, "");
            if (tick == kNodeTick) {
                TPestilenceNode::Spawn(512, 384);
                // Close to its burst.
                TPestilenceNode::List.ForEach([](const std::shared_ptr<TPestilenceNode>& e) { e->Shaker = 9.5f; });
            }
            const bool rest = tick % 7 == 6;
            Advance(rest ? 2 : 5);
            FixedRateLogic->SetDelta(rest ? 0.4f : 1.0f);
            UpdateState();
            if (GameState != STATE_PAUSED) ++TickCount;
            if (afterTick) afterTick(tick);
            out.mostInvaders = std::max(out.mostInvaders, TInvader::List.Count());
            out.mostSpinners = std::max(out.mostSpinners, TSpinner::List.Count());
            out.mostPestilent = std::max(out.mostPestilent, TPestilentInvader::List.Count());
            out.mostNodes = std::max(out.mostNodes, TPestilenceNode::List.Count());
            out.mostLayers = std::max(out.mostLayers, TMineLayer::List.Count());
            out.mostChasers = std::max(out.mostChasers, TChaser::List.Count());
            out.mostBoids = std::max(out.mostBoids, TBoid::List.Count());
            TThief::List.ForEach([&](const std::shared_ptr<TThief>& e) {
                if (e != lastThief) ++out.thiefSpawns;
                lastThief = e;
                out.sawLoot = out.sawLoot || e->GotExtra != 0;
            });
            out.mostProbes = std::max(out.mostProbes, TDataProbe::List.Count());
            TDataProbe::List.ForEach([&](const std::shared_ptr<TDataProbe>& e) {
                out.probeLaunched = out.probeLaunched || e->Launching != 0;
            });
            size_t fences = 0;
            TMine::List.ForEach([&fences](const std::shared_ptr<TMine>& m) { fences += m->Linked() ? 1 : 0; });
            out.mostFences = std::max(out.mostFences, fences);
            TPestilenceNode::List.ForEach([&](const std::shared_ptr<TPestilenceNode>& e) {
                out.nodeBurst = out.nodeBurst || e->IsDead == 1;
            });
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
        TPestilentInvader::List.ForEach([&](const std::shared_ptr<TPestilentInvader>& e) {
            out.pestilent.push_back(e->Name + " " + Describe(*e, 0));
        });
        TPestilence::List.ForEach([&](const std::shared_ptr<TPestilence>& c) { out.litCells += c->SpriteNumber != 0; });
        TPestilenceNode::List.ForEach([&](const std::shared_ptr<TPestilenceNode>& e) {
            char state[64];
            std::snprintf(state, sizeof state, " %.6f %d", e->Shaker, e->IsDead);
            out.nodes.push_back(Describe(*e, e->NodeType) + state);
        });
        TMineLayer::List.ForEach([&](const std::shared_ptr<TMineLayer>& e) {
            out.layers.push_back(Describe(*e, static_cast<int>(e->AdvancedMineLayer)) + " " +
                                 std::to_string(e->Hurt));
        });
        TMine::List.ForEach([&](const std::shared_ptr<TMine>& m) {
            out.mines.push_back(Describe(*m, m->Connected) + " " + std::to_string(m->ConnectX) + "," +
                                std::to_string(m->ConnectY));
        });
        TChaser::List.ForEach([&](const std::shared_ptr<TChaser>& e) {
            out.chasers.push_back(Describe(*e, static_cast<int>(e->PlayerDirection)));
        });
        TBoid::List.ForEach([&](const std::shared_ptr<TBoid>& e) {
            out.boids.push_back(Describe(*e, e->FlockId) + " " + std::to_string(e->Hurt));
        });
        TThief::List.ForEach([&](const std::shared_ptr<TThief>& e) {
            out.thieves.push_back(Describe(*e, e->Fearless) + " " + std::to_string(e->ExtraType));
        });
        TDataProbe::List.ForEach([&](const std::shared_ptr<TDataProbe>& e) {
            char state[96];
            std::snprintf(state, sizeof state, " %.6f %.6f %d", e->CoolDown, e->Fuel, e->Hurt);
            out.probes.push_back(Describe(*e, e->Launching) + state);
        });
        return out;
    }
};

TEST_F(Replay, TwoRunsOfTheSameSeedAndScriptAgreeExactly) {
    const Outcome first = Run(20261216);
    // Something happened: enemies of both types came, and some were killed.
    EXPECT_GT(first.mostInvaders, 0u) << first;
    EXPECT_GT(first.mostSpinners, 0u) << first;
    EXPECT_GT(first.mostLayers, 0u) << first;
    EXPECT_GT(first.mostFences, 0u) << first;
    EXPECT_GT(first.mostChasers, 0u) << first;
    EXPECT_GT(first.mostBoids, 0u) << first;
    EXPECT_GT(first.thiefSpawns, 0u) << first;
    // Probes came, launched and shoved the others about.
    EXPECT_GT(first.mostProbes, 0u) << first;
    EXPECT_TRUE(first.probeLaunched) << first;
    // The node came and burst.
    EXPECT_EQ(first.mostNodes, 1u) << first;
    EXPECT_TRUE(first.nodeBurst) << first;
    EXPECT_GT(first.kills, 0) << first;
    EXPECT_GT(first.score, 0) << first;
    // The Pestilence spread from its seeds and stained the arena.
    EXPECT_GT(first.mostPestilent, 3u) << first;
    EXPECT_GT(first.litCells, 0) << first;

    // The generator is left elsewhere between the runs; the seed puts it back.
    plat::SeedRnd(99);
    const Outcome second = Run(20261216);
    EXPECT_EQ(first, second) << "first: " << first << "\nsecond: " << second;
    EXPECT_EQ(first.invaders, second.invaders);
    EXPECT_EQ(first.spinners, second.spinners);
    EXPECT_EQ(first.pestilent, second.pestilent);
    EXPECT_EQ(first.nodes, second.nodes);
    EXPECT_EQ(first.layers, second.layers);
    EXPECT_EQ(first.mines, second.mines);
    EXPECT_EQ(first.chasers, second.chasers);
    EXPECT_EQ(first.boids, second.boids);
    EXPECT_EQ(first.thieves, second.thieves);
    EXPECT_EQ(first.probes, second.probes);

    // Another seed plays another run.
    const Outcome third = Run(20261216);
    EXPECT_EQ(second, third) << "second: " << second << "\nthird: " << third;
    const Outcome other = Run(7);
    EXPECT_FALSE(other == first) << other;
}

// The same with a seeded game-of-life or water backdrop behind the run: its
// colours come from the run's seed, it steps from the world update, the
// water advances once per drawn frame, and two runs leave the same grid.
class BackdropReplay : public Replay {
protected:
    void SetUp() override {
        Replay::SetUp();
        Water = std::make_shared<TWater>();
        GameOfLife = std::make_shared<TGameOfLife>();
    }
    void TearDown() override {
        BackgroundType = 0;
        Replay::TearDown();
        Water.reset();
        GameOfLife.reset();
    }

    struct Result {
        Outcome outcome;
        std::vector<uint8_t> cells;
        std::vector<float> pool, buffer;
        int32_t colors[9] = {};
    };

    Result RunWith(uint32_t seed, int32_t style) {
        BackgroundType = style;
        StartRun(seed);
        GameOfLife->Init();
        Water->Init();
        LifeUpdateTime = WaterUpdateTime = 0;
        Result r;
        // A frame drawn after every fourth tick, as at 50 frames a second.
        r.outcome = Play([](int tick) {
            if (tick % 4 != 3) return;
            plat::ClearDrawRecords();
            DrawWorld();
        });
        plat::ClearDrawRecords();
        r.cells = GameOfLife->Array;
        r.pool = Water->Pool;
        r.buffer = Water->Buffer;
        const int32_t* colors[] = {TGameOfLife::Color, TWater::ColorA, TWater::ColorB};
        for (int k = 0; k < 9; ++k) r.colors[k] = colors[k / 3][k % 3];
        return r;
    }
};

TEST_F(BackdropReplay, TwoRunsWithALifeOrWaterBackdropAgreeExactly) {
    for (int32_t style : {4, 8}) {
        SCOPED_TRACE(testing::Message() << "backdrop style " << style);
        const Result first = RunWith(20261216, style);
        plat::SeedRnd(99);
        const Result second = RunWith(20261216, style);
        EXPECT_EQ(first.outcome, second.outcome) << "first: " << first.outcome << "\nsecond: " << second.outcome;
        EXPECT_EQ(first.cells, second.cells);
        EXPECT_EQ(first.pool, second.pool);
        EXPECT_EQ(first.buffer, second.buffer);
        EXPECT_TRUE(std::equal(std::begin(first.colors), std::end(first.colors), std::begin(second.colors)));

        // The backdrop was alive: the ship left cells behind or stirred the water.
        const bool life = style <= 4;
        size_t live = 0, wet = 0;
        for (uint8_t c : first.cells) live += c;
        for (float h : first.pool) wet += h != 0.0f;
        if (life)
            EXPECT_GT(live, 0u);
        else
            EXPECT_GT(wet, 0u);
    }
}

// Where every shape of the selected backdrop is and how it shows, in list
// order: the boxes' places and fades, the rising rectangles' heights and
// swings, the squares' leans and sizes, the grid lines' brightness, the
// stars' places after their wraps and the glow dots' flares.
LiveFingerprint BackdropFingerprint() {
    LiveFingerprint f;
    auto add = [&f](const auto&... fields) {
        f.count += 1;
        (f.Bytes(&fields, sizeof fields), ...);
    };
    switch (BackdropOf(BackgroundType).kind) {
        case BackdropKind::Boxes:
            TBoxedIn::List.ForEach([&](const std::shared_ptr<TBoxedIn>& b) { add(b->X, b->Transparency); });
            break;
        case BackdropKind::Rising:
            TUpRising::List.ForEach([&](const std::shared_ptr<TUpRising>& r) { add(r->Y, r->Width); });
            break;
        case BackdropKind::Squares:
            TSquared::List.ForEach(
                [&](const std::shared_ptr<TSquared>& q) { add(q->OffsetX, q->OffsetY, q->Width, q->Height); });
            break;
        case BackdropKind::Grid:
            TGridHit::List.ForEach(
                [&](const std::shared_ptr<TGridHit>& g) { add(g->Transparency, g->TransparencyTarget); });
            break;
        case BackdropKind::Stars:
            TStarField::List.ForEach([&](const std::shared_ptr<TStarField>& star) { add(star->X, star->Y); });
            break;
        case BackdropKind::GlowDots:
            TBackground::List.ForEach([&](const std::shared_ptr<TBackground>& d) { add(d->Transparency, d->Scale); });
            break;
        default: break;
    }
    return f;
}

std::string BackdropDigest() {
    const LiveFingerprint f = BackdropFingerprint();
    return std::to_string(f.count) + ":" + std::to_string(f.hash);
}

// The shape backdrops run inside the tick: the boxes and the rising
// rectangles refill from the game's sequence as they go, the squares follow
// the ship. Over each of them two runs still agree exactly, backdrop and all.
TEST_F(Replay, RunsOverAShapeBackdropAgreeExactly) {
    for (const int32_t style : {9, 12, 14}) {
        auto run = [this, style](std::string& digest) {
            TBoxedIn::List.Clear();
            TUpRising::List.Clear();
            TBoxedIn::Amount = TUpRising::Amount = 0;
            TSquared::Generate(VirtualWidth, VirtualHeight);
            BackgroundType = style;
            const Outcome out = Run(20261216);
            digest = BackdropDigest();
            return out;
        };
        std::string firstBackdrop, secondBackdrop;
        const Outcome first = run(firstBackdrop);
        EXPECT_GT(first.kills, 0) << "style " << style;
        plat::SeedRnd(99);
        const Outcome second = run(secondBackdrop);
        EXPECT_EQ(first, second) << "style " << style << "\nfirst: " << first << "\nsecond: " << second;
        EXPECT_EQ(firstBackdrop, secondBackdrop) << "style " << style;
        EXPECT_NE(firstBackdrop.rfind("0:", 0), 0u) << "style " << style << ": no backdrop ran";
    }
    TBoxedIn::List.Clear();
    TUpRising::List.Clear();
    TSquared::List.Clear();
    TBoxedIn::Amount = TUpRising::Amount = 0;
    BackgroundType = 0;
}

// --- the golden replay ---------------------------------------------------------

// A frame clock: the main loop's pass every frameMs of wall time, the clock
// read in whole milliseconds as the platform gives it; and the backdrop
// style behind the run. The squares and the grid lines move in the tick,
// the stars only as they are drawn: that schedule draws every frame (which
// the run itself feels too: a strong screen shake rolls against the origin
// the last frame was drawn at).
struct Schedule {
    const char* name;
    double frameMs;
    BackdropStyle backdrop;
    bool drawsFrames;
};
const Schedule kSchedules[] = {
    {"whole ticks", 5.0, BackdropStyle::Squares, false},
    {"60 Hz", 1000.0 / 60.0, BackdropStyle::StarField, true},
    {"144 Hz", 1000.0 / 144.0, BackdropStyle::Grid, false},
};

void PrintTo(const Schedule& schedule, std::ostream* os) { *os << schedule.name; }

// "60 Hz" -> "60Hz": the test's name and its file's.
std::string TestName(const Schedule& schedule) {
    std::string name;
    for (const char* c = schedule.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

constexpr int32_t kGoldenLengthMs = 600000;  // ten minutes
constexpr int32_t kCheckpointEveryMs = 30000;
constexpr int kSpawnCodes = SPAWN_ADVANCED_THIEF + 1;

// The enemy types whose kills the rows count, each by what killed it.
struct KilledType {
    const std::type_info* type;
    const char* name;
};
const KilledType kKilledTypes[] = {
    {&typeid(TInvader), "TInvader"},       {&typeid(TSpinner), "TSpinner"},
    {&typeid(TAsteroid), "TAsteroid"},     {&typeid(TSnake), "TSnake"},
    {&typeid(TChaser), "TChaser"},         {&typeid(TMineLayer), "TMineLayer"},
    {&typeid(TMine), "TMine"},             {&typeid(TBoid), "TBoid"},
    {&typeid(TThief), "TThief"},           {&typeid(TDataProbe), "TDataProbe"},
    {&typeid(TPestilentInvader), "TPestilentInvader"}, {&typeid(TPestilenceNode), "TPestilenceNode"},
};
constexpr int kKilledTypeCount = static_cast<int>(std::size(kKilledTypes));
constexpr int kKillCauses = 3;  // shot, shield, bomb
using KillTally = int[kKilledTypeCount][kKillCauses];

// The type's place in the table, or -1.
int KilledTypeIndex(const std::type_info& type) {
    for (int k = 0; k < kKilledTypeCount; ++k)
        if (*kKilledTypes[k].type == type) return k;
    return -1;
}

// The stored checkpoints of one seed under one schedule: one row per line in
// tests/golden/replay/<seed>-<schedule>.txt.
std::string GoldenPath(uint32_t seed, const std::string& testName) {
    return std::string(ZARNOK_SOURCE_DIR) + "/tests/golden/replay/" + std::to_string(seed) + "-" + testName + ".txt";
}

std::vector<std::string> ReadRows(const std::string& path) {
    std::vector<std::string> rows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) rows.push_back(line);
    return rows;
}

// "name=value" fields of one checkpoint row, in order.
std::vector<std::pair<std::string, std::string>> Fields(const std::string& row) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::istringstream in(row);
    std::string word;
    while (in >> word) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos)
            fields.emplace_back(word, "");
        else
            fields.emplace_back(word.substr(0, eq), word.substr(eq + 1));
    }
    return fields;
}

// The first field that differs between two rows, or "" when they agree.
std::string FirstDifference(const std::string& want, const std::string& got) {
    const auto a = Fields(want), b = Fields(got);
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size()) return "extra field " + b[i].first + "=" + b[i].second;
        if (i >= b.size()) return "missing field " + a[i].first + "=" + a[i].second;
        if (a[i] != b[i])
            return a[i].first + ": stored " + a[i].second + ", now " + (a[i].first == b[i].first ? "" : b[i].first + "=") +
                   b[i].second;
    }
    return "";
}

class GoldenReplay : public Replay, public ::testing::WithParamInterface<Schedule> {
protected:
    void SetUp() override {
        Replay::SetUp();
        if (!Water) Water = std::make_shared<TWater>();
        if (!GameOfLife) GameOfLife = std::make_shared<TGameOfLife>();
    }
    void TearDown() override {
        SetKillObserver(nullptr);
        BackgroundType = 0;
        SeedSpeedBonus = 0.0f;
        Replay::TearDown();
        Water.reset();
        GameOfLife.reset();
    }

    // The stain: the cells lit since the run began, and how bright each is.
    static LiveFingerprint StainFingerprint() {
        LiveFingerprint f;
        TPestilence::List.ForEach([&f](const std::shared_ptr<TPestilence>& c) {
            if (c->SpriteNumber == 0) return;
            f.count += 1;
            f.Bytes(&c->X, sizeof c->X);
            f.Bytes(&c->Y, sizeof c->Y);
            f.Bytes(&c->Transparency, sizeof c->Transparency);
        });
        return f;
    }

    // What the run looks like at a checkpoint, as one row of fields.
    static std::string Checkpoint(int32_t elapsedMs, int32_t start, const int (&placed)[kSpawnCodes],
                                  const KillTally& kills) {
        char head[512];
        std::snprintf(head, sizeof head,
                      "t=%d state=%d alive=%d score=%lld kills=%d level=%d multiplier=%d frenzyPoints=%d "
                      "frenzyUntil=%d frenzyBar=%.6g budget=%d spawnDelay=%d meter=%.6g dropLuck=%d "
                      "breatherUntil=%d breatherGranted=%d renew=%d levelUp=%d speedBonus=%.6g ticks=%d",
                      elapsedMs, GameState, Player ? Player->Alive : -1, static_cast<long long>(Score), Kills, Level,
                      Multiplier, FrenzyPoints, FrenzyUntil == 0 ? 0 : FrenzyUntil - start, FrenzyBar, EnemyBudget,
                      SpawnDelay, ProximityMeter, DropLuck, DropLuckUntilTick, DropLuckTicksGranted, DropLuckRenew,
                      LevelUpTime - start, SpeedBonus, TickCount);
        std::string row = head;
        row += " placed=";
        for (int code = 0; code < kSpawnCodes; ++code) row += (code ? "," : "") + std::to_string(placed[code]);
        // The kills of each type, by shot, shield and bomb.
        for (int k = 0; k < kKilledTypeCount; ++k) {
            row += std::string(" kills.") + kKilledTypes[k].name + "=";
            for (int cause = 0; cause < kKillCauses; ++cause)
                row += (cause ? "/" : "") + std::to_string(kills[k][cause]);
        }
        for (const WorldType* type : WorldTypes()) {
            if (!type->fingerprint) continue;
            const LiveFingerprint f = type->fingerprint();
            char text[96];
            if (f.count == 0)
                std::snprintf(text, sizeof text, " %s=0", type->name);
            else
                std::snprintf(text, sizeof text, " %s=%zu:%016llx", type->name, f.count,
                              static_cast<unsigned long long>(f.hash));
            row += text;
        }
        const std::pair<const char*, LiveFingerprint> tail[] = {{"litCells", StainFingerprint()},
                                                                 {"backdrop", BackdropFingerprint()}};
        for (const auto& [name, f] : tail) {
            char text[96];
            std::snprintf(text, sizeof text, " %s=%zu:%016llx", name, f.count, static_cast<unsigned long long>(f.hash));
            row += text;
        }
        return row;
    }

    // The eight headings as pairs of keys (0 = none), clockwise from up.
    using Compass = int[8][2];
    static constexpr int kAimUp = 87, kAimDown = 83, kAimLeft = 65, kAimRight = 68, kBomb = 66;
    static constexpr Compass kMoveKeys = {{kUp, 0},   {kUp, kRight},  {kRight, 0}, {kRight, kDown},
                                          {kDown, 0}, {kDown, kLeft}, {kLeft, 0},  {kLeft, kUp}};
    static constexpr Compass kAimKeys = {{kAimUp, 0},     {kAimUp, kAimRight},  {kAimRight, 0},
                                         {kAimRight, kAimDown}, {kAimDown, 0},  {kAimDown, kAimLeft},
                                         {kAimLeft, 0},   {kAimLeft, kAimUp}};
    static constexpr int32_t kMoveEveryMs = 1700, kAimEveryMs = 230, kBombEveryMs = 20000;
    // Before the press at 60 s and every 120 s after it the ship is handed
    // a bomb when it has none, so that bomb waves meet the types the late
    // groups bring.
    static constexpr int32_t kBombHandedFirstMs = 60000, kBombHandedEveryMs = 120000;
    // A fast seed's speed bonus: every type's top speed takes it.
    static constexpr float kSeedSpeedBonus = 0.1f;

    // Groups of the types the director brings only past the levels a run of
    // ten minutes reaches, or only as the run's draws happen to fall (the
    // snakes), queued in a corner every `everyMs` from `firstMs` (a node
    // anywhere). The nodes take turns: one comes soon after a bomb handed
    // to the ship and bursts long before the next, the other comes just
    // ahead of one and meets its wave, as the advanced mine layers do.
    struct LateGroup {
        int32_t spawnType, count, firstMs, everyMs;
    };
    static constexpr LateGroup kLateGroups[] = {
        {SPAWN_CHASER, 3, 45000, 45000},
        {SPAWN_BOID, 10, 235000, 240000},
        {SPAWN_SNAKE, 1, 100000, 150000},
        {SPAWN_PESTILENCE_NODE, 1, 65000, 240000},
        {SPAWN_PESTILENCE_NODE, 1, 175000, 240000},
        {SPAWN_ADVANCED_MINE_LAYER, 3, 50000, 120000},
    };

    // The heading of the nearest invader, spinner or rock, as a player aims;
    // the sweep's heading when there is none.
    static int AimAtNearest(int sweep) {
        float best = 1e30f, dx = 0.0f, dy = 0.0f;
        auto consider = [&](const auto& e) {
            const float x = e->X - Player->X, y = e->Y - Player->Y, d = x * x + y * y;
            if (d < best) {
                best = d;
                dx = x;
                dy = y;
            }
        };
        TInvader::List.ForEach(consider);
        TSpinner::List.ForEach(consider);
        TAsteroid::List.ForEach(consider);
        if (best == 1e30f) return sweep;
        // Clockwise from up, the screen's y growing downwards.
        const double angle = std::atan2(static_cast<double>(dx), static_cast<double>(-dy)) * 180.0 / M_PI;
        return static_cast<int>(std::lround((angle < 0 ? angle + 360.0 : angle) / 45.0)) % 8;
    }

    // Lets go of the keys of the heading held and holds those of the new one.
    static int Hold(const Compass& keys, int held, int want) {
        if (want == held) return held;
        if (held >= 0)
            for (int k : keys[held])
                if (k) plat::InjectKey(k, false);
        for (int k : keys[want])
            if (k) plat::InjectKey(k, true);
        return want;
    }

    // The run under a frame clock: every frame the clock jumps to the frame's
    // time, the fixed-rate logic measures it and the main loop's ticks follow,
    // whole ones and the fractional rest. The ship fires all the time, aims
    // at the nearest enemy, moves along the eight headings in turn, drops a bomb
    // every 20 s when it has one (the late groups come in a corner on their
    // own clock) and has its shield renewed each frame, so that it lives
    // through the level rises; it is also held invincible, because a snake's
    // segments wear a shield down by a level every tick and kill within a
    // frame.
    struct Run {
        std::vector<std::string> rows;
        size_t biggestGroup = 0;  // most entries queued in one tick
        size_t bigGroups = 0;     // ticks that queued 12 or more
        int placed[kSpawnCodes] = {};  // entries placed so far, by spawn code
        size_t mostSnakeSegments = 0;  // the most snake segments alive at once
        size_t mostAlive[kSpawnCodes] = {};  // the most alive at once of each late group's type
        size_t mostProbes = 0;         // the most data probes alive at once
        KillTally kills = {};          // kills so far, by type and cause
        bool nodeBurst = false;        // a node was seen burst
        // Checkpoints with a node, with a Pestilent invader, with lit cells.
        size_t rowsWithNodes = 0, rowsWithPestilent = 0, rowsWithLitCells = 0;
    };
    Run Play(uint32_t seed, const Schedule& schedule) {
        SeedSpeedBonus = kSeedSpeedBonus;
        StartRun(seed);
        // As a new core seed does: the backdrops draw their colours again,
        // whatever ran before in this process.
        ForgetBackdropColours();
        GenerateSeededWorld(1);
        BackgroundType = static_cast<int32_t>(schedule.backdrop);
        ResetGame(1);
        Player->Alive = 1;
        Player->LastShotFired = Player->PrevShotFired = 0;
        Player->i = Player->j = 0.0f;
        GameState = STATE_PLAYING;
        TickCount = 0;
        const int32_t start = now;
        FixedRateLogic->HistoryClear();
        FixedRateLogic->Init();

        // Two-stick play: the aim keys steer the cannon apart from the motion.
        InputMethod = kInputDualAnalog;
        Bindings[kBindAimUp] = kAimUp;
        Bindings[kBindAimDown] = kAimDown;
        Bindings[kBindAimLeft] = kAimLeft;
        Bindings[kBindAimRight] = kAimRight;
        Bindings[kBindShootBomb] = kBomb;
        int move = -1, aim = -1;
        int32_t bombAt = kBombEveryMs;
        std::vector<int32_t> lateAt;
        for (const LateGroup& g : kLateGroups) lateAt.push_back(g.firstMs);
        plat::InjectKey(kFire, true);
        Run run;
        SetSpawnPlacementObserver([&run](const TSpawnQueue& entry) {
            if (entry.SpawnType >= 0 && entry.SpawnType < kSpawnCodes) ++run.placed[entry.SpawnType];
        });
        SetKillObserver([&run](const TObject& enemy, KillCause cause) {
            const int k = KilledTypeIndex(typeid(enemy));
            if (k < 0) {
                ADD_FAILURE() << "a kill of a type the rows do not count: " << typeid(enemy).name();
                return;
            }
            ++run.kills[k][static_cast<int>(cause)];
        });
        int32_t nextCheckpoint = kCheckpointEveryMs;
        for (int64_t frame = 1;; ++frame) {
            now = start + static_cast<int32_t>(std::floor(static_cast<double>(frame) * schedule.frameMs));
            const int32_t elapsed = now - start;
            if (elapsed > kGoldenLengthMs) break;
            move = Hold(kMoveKeys, move, (elapsed / kMoveEveryMs) % 8);
            aim = Hold(kAimKeys, aim, AimAtNearest((elapsed / kAimEveryMs) % 8));
            if (elapsed >= bombAt) {
                if ((bombAt - kBombHandedFirstMs) % kBombHandedEveryMs == 0 && Player->HasBomb == 0)
                    Player->HasBomb = 1;
                plat::InjectKey(kBomb, true);
                plat::InjectKey(kBomb, false);
                bombAt += kBombEveryMs;
            }
            for (size_t g = 0; g < std::size(kLateGroups); ++g) {
                if (elapsed < lateAt[g]) continue;
                TSpawnQueue::Add(FORMATION_ONE_CORNER, kLateGroups[g].spawnType, kLateGroups[g].count, 4000);
                lateAt[g] += kLateGroups[g].everyMs;
            }
            FixedRateLogic->Calc();
            const double ticks = FixedRateLogic->NumTicks;
            const double whole = std::floor(ticks);
            for (double i = 0; i < whole; i += 1.0) Tick(1.0f, run);
            const double rest = std::fmod(ticks, 1.0);
            if (rest > 0) Tick(static_cast<float>(rest), run);
            if (Player->Alive == 1) {
                Player->HasShield = 2;
                Player->Invincible = 1;
            }
            if (schedule.drawsFrames) {
                plat::ClearDrawRecords();
                DrawWorld();
            }
            if (elapsed >= nextCheckpoint) {
                run.rows.push_back(Checkpoint(nextCheckpoint, start, run.placed, run.kills));
                nextCheckpoint += kCheckpointEveryMs;
                run.rowsWithNodes += TPestilenceNode::List.Count() > 0;
                run.rowsWithPestilent += TPestilentInvader::List.Count() > 0;
                run.rowsWithLitCells += StainFingerprint().count > 0;
            }
        }
        plat::ClearDrawRecords();
        FixedRateLogic->SetDelta(1.0f);
        SetSpawnPlacementObserver(nullptr);
        SetKillObserver(nullptr);
        return run;
    }

    static void Tick(float step, Run& run) {
        const size_t queued = TSpawnQueue::List.Count();
        FixedRateLogic->SetDelta(step);
        UpdateState();
        if (GameState != STATE_PAUSED) ++TickCount;
        const size_t after = TSpawnQueue::List.Count();
        run.mostSnakeSegments = std::max(run.mostSnakeSegments, TSnake::List.Count());
        for (const LateGroup& g : kLateGroups)
            if (const WorldType* type = FindWorldType(FindSpawnCode(g.spawnType)->type))
                run.mostAlive[g.spawnType] = std::max(run.mostAlive[g.spawnType], type->fingerprint().count);
        run.mostProbes = std::max(run.mostProbes, TDataProbe::List.Count());
        TPestilenceNode::List.ForEach([&run](const std::shared_ptr<TPestilenceNode>& e) {
            run.nodeBurst = run.nodeBurst || (e->IsDead == 1 && e->ExplosionEffect > 1.7f);
        });
        if (after > queued) {
            run.biggestGroup = std::max(run.biggestGroup, after - queued);
            if (after - queued >= 12) ++run.bigGroups;
        }
    }
};

constexpr uint32_t kGoldenSeeds[] = {20261216};

TEST_P(GoldenReplay, CheckpointsMatchTheStoredRows) {
    const Schedule& schedule = GetParam();
    const bool write = std::getenv("ZARNOK_REPLAY_WRITE") != nullptr;
    for (uint32_t seed : kGoldenSeeds) {
        const Run run = Play(seed, schedule);
        // The run went far enough to hold the later rules: past level 6, and
        // the big groups of 12 and 14 were queued.
        EXPECT_GT(Level, 6) << schedule.name;
        EXPECT_GE(run.biggestGroup, 14u) << schedule.name;
        EXPECT_GE(run.bigGroups, 2u) << schedule.name;
        EXPECT_EQ(Player->Alive, 1) << schedule.name;
        // A whole snake came out of the queue and lived.
        EXPECT_GE(run.mostSnakeSegments, 21u) << schedule.name;
        // Every late type came into the arena.
        for (const LateGroup& g : kLateGroups) EXPECT_GT(run.mostAlive[g.spawnType], 0u) << g.spawnType;
        // A swarm came and flocked.
        EXPECT_GE(run.mostAlive[SPAWN_BOID], 5u) << schedule.name;
        // The director's probes came out of the queue.
        EXPECT_GT(run.mostProbes, 0u) << schedule.name;
        // The Pestilence in the rows: a node, its burst, the Pestilent
        // invaders and the stain they leave.
        EXPECT_TRUE(run.nodeBurst) << schedule.name;
        EXPECT_GT(run.rowsWithNodes, 0u) << schedule.name;
        EXPECT_GT(run.rowsWithPestilent, 0u) << schedule.name;
        EXPECT_GT(run.rowsWithLitCells, 0u) << schedule.name;
        // Bomb waves took out mine layers and a node.
        const int bomb = static_cast<int>(KillCause::Bomb);
        EXPECT_GT(run.kills[KilledTypeIndex(typeid(TMineLayer))][bomb], 0) << schedule.name;
        EXPECT_GT(run.kills[KilledTypeIndex(typeid(TPestilenceNode))][bomb], 0) << schedule.name;

        const std::string path = GoldenPath(seed, TestName(schedule));
        if (write) {
            std::ofstream out(path, std::ios::trunc);
            for (const std::string& row : run.rows) out << row << "\n";
            ASSERT_TRUE(out.good()) << path;
            continue;
        }
        const std::vector<std::string> stored = ReadRows(path);
        ASSERT_FALSE(stored.empty()) << "no stored rows in " << path << "; run with ZARNOK_REPLAY_WRITE=1 to write them";
        ASSERT_EQ(stored.size(), run.rows.size()) << schedule.name;
        for (size_t i = 0; i < run.rows.size(); ++i) {
            const std::string difference = FirstDifference(stored[i], run.rows[i]);
            ASSERT_EQ(difference, "") << "seed " << seed << " under " << schedule.name << ", checkpoint "
                                      << (i + 1) * kCheckpointEveryMs / 1000 << " s: " << difference
                                      << "\nstored: " << stored[i] << "\nnow:    " << run.rows[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Schedules, GoldenReplay, ::testing::ValuesIn(kSchedules),
                         [](const ::testing::TestParamInfo<Schedule>& info) { return TestName(info.param); });

// The comparison names the first field that differs.
TEST(GoldenReplayRows, FirstDifferenceNamesTheField) {
    EXPECT_EQ(FirstDifference("t=1 score=5 kills=2", "t=1 score=5 kills=2"), "");
    EXPECT_EQ(FirstDifference("t=1 score=5 kills=2", "t=1 score=6 kills=3"), "score: stored 5, now 6");
    EXPECT_EQ(FirstDifference("t=1 score=5", "t=1 score=5 kills=2"), "extra field kills=2");
    EXPECT_EQ(FirstDifference("t=1 score=5 kills=2", "t=1 score=5"), "missing field kills=2");
}

}  // namespace
