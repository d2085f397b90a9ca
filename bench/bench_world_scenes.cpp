// Real scenes of a run on the world pass: the simulation ticks at 200 Hz and
// a frame is drawn every 1/60 s on the glow path at 1280x768, each pass timed
// (its ticks, the draw and the flip) against the 16.7 ms of a 60 Hz frame.
//   bomb:  a bomb released in the middle of a full arena, over the 3 s after
//          it: its opening flash and burst, then the kill effects of each of
//          42 enemies (sparks, particles, a flash) as the wave reaches it.
//          The enemies themselves are not drawn yet.
//   calm:  the same arena without a fight: the backdrop, the ship's exhaust.
//   worst: the heaviest frame of the bomb scene (the most fill), played up
//          to again and drawn over and over (the heavy case of a real run).
//   outbreak: the Pestilence at its height: Pestilent invaders at their cap
//          (73 with the ship alive) among 40 invaders and 30 spinners they
//          cannot convert any more, every cell of the lattice marked and lit,
//          and Pestilence nodes placed through their spawn code (as many as
//          the node's rules take of four tries, 8 s apart), the first shot at
//          until it bursts into seeds above the cap. The stain spreads over
//          the lattice in 27 frames before the timed passes, as a run's
//          spreads over seconds. On its own clock, 5 ms a tick. Besides the
//          passes it prints the p95 tick against the 5 ms of a tick. The tick
//          grows with the Pestilent invaders times the invaders and spinners
//          (the infection's test of every pair, a squared distance each),
//          with the square of the Pestilent invaders (their separation) and
//          with the cells of the lattice (one look at a mark each).
//   lattice: what the cells cost a run that has no stain: the calm arena's
//          ticks and draws with the dark lattice of 3969 cells and without
//          it, interleaved frame by frame.
//   rocks, snakes and fences: a field of large rocks shattering under the
//          ship's fire, two full snakes, and mine layers of both kinds laying
//          their fenced mines, every enemy placed through its spawn code as
//          the spawn queue places it (a type whose code places nothing yet is
//          absent, and the scene's counts say so). On its own clock, 5 ms a
//          tick. It also prints the p95 tick against the 5 ms of a tick. The
//          rocks' pushes grow with the square of the live rocks: each tests
//          every other once a tick, and only touching pairs get past one
//          squared-distance compare. The spawn rules bound that count: a
//          large rock comes only while fewer than 15 rocks live and a shatter
//          turns one into at most three, so there are at most 45 rocks
//          and 45 x 44 pair tests a tick.
//   snakes: seven snakes (147 segments, the cap while the ship lives) winding
//          about the ship, which is invincible; after 1 s two heads are hit
//          and their chains die segment by segment. It also prints the p95
//          tick against the 5 ms a tick has. A snake's tick grows with its
//          segments times the shots and bomb waves each of them walks, never
//          with pairs of segments.
//   fences: three advanced mine layers (their cap) over 90 laser mines (the
//          mines' cap) in nine chains of fences, the ship firing across
//          them; its ticks and its frames are timed apart.
//   style: the calm scene once per backdrop style 1 to 15 (through the style
//          table), the ship circling the middle so the backdrops that follow
//          it react; each style's p95 pass, its fill against the 16.7 ms, and
//          what its tick costs; the most expensive style is named.
//   house: the full house, every enemy type of the type table at once,
//          each placed through its spawn code up to its cap, as a late level
//          has them (see the scene below); its p95 tick against the 5 ms of
//          a tick, its p95 frame against the 16.7 ms and its worst pass.
// Needs an X display; without one it reports that it skipped.
// The harness (bench/scene_harness.h) opens the world, times each pass and
// prints the closing lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/game_state.h"
#include "platform/core/random.h"
#include "platform/core/secrets.h"
#include "platform/core/stream.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "world/director.h"
#include "world/effects/backdrop_style.h"
#include "world/effects/background.h"
#include "world/effects/boxed_in.h"
#include "world/effects/explosion.h"
#include "world/effects/game_of_life.h"
#include "world/effects/grid_hit.h"
#include "world/effects/squared.h"
#include "world/effects/star_field.h"
#include "world/effects/up_rising.h"
#include "world/effects/water.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/lightning.h"
#include "world/effects/particles.h"
#include "world/effects/screen_shake.h"
#include "world/effects/shock_wave.h"
#include "world/effects/thrust.h"
#include "world/effects/world_pass.h"
#include "world/mine.h"
#include "world/mine_layer.h"
#include "world/player_ship.h"
#include "world/shot.h"
#include "bench/scene_harness.h"
#include "bench/world_bench.h"
#include "platform/core/clock.h"
#include "shell/sound.h"
#include "world/asteroid.h"
#include "world/invader.h"
#include "world/pestilence.h"
#include "world/pestilence_node.h"
#include "world/pestilent_invader.h"
#include "world/player_ship.h"
#include "world/shot.h"
#include "world/snake.h"
#include "world/spawn_queue.h"
#include "world/spinner.h"
#include "world/world_types.h"

namespace {

using namespace scene_bench;

constexpr int kEnemies = 42;

// One enemy of the full arena: where it is, its colour, whether the wave has
// reached it.
struct Enemy {
    float x, y;
    int32_t r, g, b;
    bool dead = false;
};

// The bomb's wave as it grows from the ship, and what it sets off.
class BombScene {
public:
    BombScene() {
        for (int i = 0; i < kEnemies; ++i) {
            Enemy e;
            e.x = 70.0f + static_cast<float>(i % 7) * 190.0f;
            e.y = 60.0f + static_cast<float>(i / 7) * 130.0f;
            e.r = 80 + (i * 37) % 176;
            e.g = 80 + (i * 71) % 176;
            e.b = 80 + (i * 13) % 176;
            enemies_.push_back(e);
        }
    }
    void Tick() {
        if (age_ < 175.0f) {
            radius_ += 0.05f + radius_ / 24.0f;
            age_ += 1.0f;
            if (!opened_ && radius_ > 1.0f) {
                opened_ = true;
                TFlash::Fire(static_cast<int32_t>(kShipX), static_cast<int32_t>(kShipY), 3.0f, 175, 185, 165, 165,
                             false, false);
            }
            if (!burst_ && radius_ > 32.0f) {
                burst_ = true;
                ParticleManager::Create(kShipX, kShipY, 75, 200, 200, 200, 0.0f, 3.0f);
                TGlow::MassFire(kShipX, kShipY, 2, 2, 53, 0, 240, 240, 240, 1, 0, 1, 0, 1);
            }
            for (Enemy& e : enemies_) {
                if (e.dead || std::hypot(e.x - kShipX, e.y - kShipY) >= radius_) continue;
                e.dead = true;
                const float away = AngleTo(e.x, e.y, kShipX, kShipY);
                TGlow::MassFire(e.x, e.y, 1.0f, 2.0f, 7, away, e.r, e.g, e.b, 0, 0, 0, 0, 1);
                ParticleManager::Create(e.x, e.y, 15, e.r, e.g, e.b, away, 1.2f);
                TFlash::Fire(static_cast<int32_t>(e.x), static_cast<int32_t>(e.y), 0.3f, 25, 255, 255, 255, false,
                             false);
            }
        }
        // The ship hovers in the middle with its exhaust going.
        TThrust::Fire(static_cast<int32_t>(kShipX), static_cast<int32_t>(kShipY) + 14, 1.0f, 255, 160, 60, 0);
    }

private:
    static constexpr float kShipX = kWidth / 2.0f;
    static constexpr float kShipY = kHeight / 2.0f;
    std::vector<Enemy> enemies_;
    float radius_ = 1.0f;
    float age_ = 0.0f;
    bool opened_ = false, burst_ = false;
};

// A calm arena: only the ship's exhaust in the middle.
struct CalmScene {
    void Tick() {
        TThrust::Fire(kWidth / 2, kHeight / 2 + 14, 1.0f, 255, 160, 60, 0);
    }
};

// Seven snakes about the ship in the middle; two of their heads are hit
// after 200 ticks.
class SnakeScene {
public:
    SnakeScene() {
        Player->X = kWidth / 2.0f;
        Player->Y = kHeight / 2.0f;
        Player->Alive = 1;
        const float at[7][2] = {{150, 150}, {1130, 150}, {150, 620}, {1130, 620}, {640, 120}, {400, 650}, {880, 650}};
        for (const auto& p : at) TSnake::Spawn(p[0], p[1], TSnake::Segments, 0, 0.0f, 0.0f, 0, 1);
    }
    void Tick() {
        Player->Invincible = 1;
        if (++ticks_ != 200) return;
        int hit = 0;
        TSnake::List.ForEach([&hit](const std::shared_ptr<TSnake>& e) {
            if (e->IsHead != 0 && hit < 2) {
                e->Dying = 1;
                ++hit;
            }
        });
    }

private:
    int ticks_ = 0;
};

// Places one enemy of a spawn code at (x, y) as a due entry of the spawn
// queue does; a code without a type places nothing.
void PlaceCode(int32_t code, float x, float y) {
    const SpawnCode* row = FindSpawnCode(code);
    if (!row) return;
    TSpawnQueue entry;
    entry.X = x;
    entry.Y = y;
    entry.SpawnType = code;
    row->place(entry, row->arg);
}

// The live objects of a world type, by its row.
size_t LiveCount(const char* type) {
    const WorldType* row = FindWorldType(type);
    return row && row->fingerprint ? row->fingerprint().count : 0;
}

// Large rocks on a ring around the ship, two snakes and six mine layers,
// refilled as the rocks shatter under a shot every 9 ticks at the nearest
// rock. The ship's shield is renewed every tick, so rocks that reach it
// burst and the run goes on. On its own clock, 5 ms a tick, so that the
// rocks' shot immunity and the layers' gates fall on the same ticks in every
// start; it starts past the outbreak's clock.
class EnemiesScene : OwnClock {
public:
    EnemiesScene() : OwnClock(30000000) {
        Muted = 1;
        Player->X = kShipX;
        Player->Y = kShipY;
        Player->Alive = 1;
        Player->HasShield = 3;
        for (int i = 0; i < kRing; ++i) {
            const float a = static_cast<float>(i) * 360.0f / kRing;
            ring_[i][0] = kShipX + 470.0f * CosD(a);
            ring_[i][1] = kShipY + 280.0f * SinD(a);
        }
        FillRocks(120);
        PlaceCode(SPAWN_SNAKE, 160.0f, 140.0f);
        PlaceCode(SPAWN_SNAKE, kWidth - 160.0f, kHeight - 140.0f);
        for (int i = 0; i < 3; ++i) {
            PlaceCode(SPAWN_MINE_LAYER, 150.0f + 490.0f * static_cast<float>(i), kHeight - 90.0f);
            PlaceCode(SPAWN_ADVANCED_MINE_LAYER, 150.0f + 490.0f * static_cast<float>(i), 90.0f);
        }
    }
    void Tick() {
        now_ += 5;
        ++tick_;
        Player->HasShield = 3;
        // The gate lets two spawns in six through, the cap stops at 15.
        if (tick_ % 40 == 0) FillRocks(6);
        if (tick_ % 9 == 0) FireAtNearestRock();
    }

private:
    static constexpr float kShipX = kWidth / 2.0f;
    static constexpr float kShipY = kHeight / 2.0f;
    static constexpr int kRing = 15;

    void FillRocks(int tries) {
        for (int i = 0; i < tries; ++i, ++next_) PlaceCode(SPAWN_ASTEROID, ring_[next_ % kRing][0], ring_[next_ % kRing][1]);
    }
    void FireAtNearestRock() {
        float best = 1e30f, dx = 0.0f, dy = 0.0f;
        TAsteroid::List.ForEachObject([&](const TAsteroid& r) {
            const float x = r.X - kShipX, y = r.Y - kShipY;
            if (x * x + y * y < best) {
                best = x * x + y * y;
                dx = x;
                dy = y;
            }
        });
        if (best == 1e30f) return;
        TShot::Fire(static_cast<int32_t>(kShipX), static_cast<int32_t>(kShipY),
                    static_cast<int32_t>(std::lround(Atan2D(dy, dx))), 0, 0, 1, 7.0f, 0);
    }

    float ring_[kRing][2] = {};
    int next_ = 0;
    int64_t tick_ = 0;
};

// The cells of the lattice that are lit now.
size_t LitCells() {
    size_t lit = 0;
    TPestilence::List.ForEachObject([&lit](const TPestilence& c) { lit += c.SpriteNumber != 0; });
    return lit;
}

int g_worstBombFrame = -1;

// The whole bomb scene, frame by frame; each benchmark iteration plays it once.
void BM_SceneBomb(benchmark::State& state) {
    if (!WorldOpen(state)) return;
    Passes passes;
    for (auto _ : state) {
        ResetArena();
        BombScene scene;
        double carry = 0;
        for (int f = 0; f < kSceneFrames; ++f) passes.Keep(Pass(scene, carry));
    }
    // The heaviest frame by its fill: the same frame on every machine, where
    // the slowest one moves with the noise of a shared machine.
    g_worstBombFrame =
        static_cast<int>(std::max_element(passes.fill.begin(), passes.fill.end()) - passes.fill.begin());
    state.counters["worst_frame_no"] = g_worstBombFrame;
    ReportScene(state, "bomb", passes, true);
}
BENCHMARK(BM_SceneBomb)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SceneCalm(benchmark::State& state) {
    if (!WorldOpen(state)) return;
    Passes passes;
    for (auto _ : state) {
        ResetArena();
        CalmScene scene;
        double carry = 0;
        for (int f = 0; f < kSceneFrames; ++f) passes.Keep(Pass(scene, carry));
    }
    ReportScene(state, "calm", passes, true);
}
BENCHMARK(BM_SceneCalm)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bomb scene's heaviest frame: played up to, then drawn again and again.
void BM_SceneWorstFrame(benchmark::State& state) {
    if (!WorldOpen(state)) return;
    const int frame = g_worstBombFrame >= 0 ? g_worstBombFrame : 30;
    ResetArena();
    BombScene scene;
    double carry = 0;
    for (int f = 0; f < frame; ++f) Pass(scene, carry);
    // Its ticks once, then only its drawing.
    carry += kTicksPerFrame;
    while (carry >= 1.0) {
        scene.Tick();
        UpdateWorld();
        carry -= 1.0;
    }
    Passes passes;
    for (auto _ : state) passes.Keep(TimedPass([] {}));
    state.counters["frame_no"] = frame;
    state.counters["particles"] = static_cast<double>(ParticleManager::List.Count());
    ReportScene(state, "worst", passes, false);
}
BENCHMARK(BM_SceneWorstFrame)->Iterations(BenchRepeats(60))->Unit(benchmark::kMillisecond)->UseRealTime();

// The Pestilence at its height (see the top of the file).
class OutbreakScene : OwnClock {
public:
    OutbreakScene() : OwnClock(10000000) {
        // Every cell of the lattice goes back to dark before it is marked.
        TPestilence::ReGenerate(kWidth, kHeight);
        Player->X = kWidth / 2.0f;
        Player->Y = kHeight / 2.0f;
        Player->Alive = 1;
        Player->Invincible = 1;  // they crowd it without ending the scene
        Player->HasShield = 0;
        // Nodes through their spawn code, far from the ship and 8 s apart.
        const SpawnCode* node = FindSpawnCode(SPAWN_PESTILENCE_NODE);
        const float spots[4][2] = {{180, 140}, {1100, 140}, {180, 630}, {1100, 630}};
        for (const auto& spot : spots) {
            TSpawnQueue entry;
            entry.X = spot[0];
            entry.Y = spot[1];
            if (node) node->place(entry, node->arg);
            now_ += 8000;
        }
        nodes_ = TPestilenceNode::List.Count();
        target_ = TPestilenceNode::List.First();
        for (int i = 0; i < 40; ++i) TInvader::Spawn(60 + (i % 10) * 125, i < 20 ? 40 : 728, TInvader::FOLLOWER);
        for (int i = 0; i < 30; ++i) TSpinner::Spawn(40 + (i % 2) * 1200, 60 + (i / 2) * 44, 0);
        Refill();
        // Every square of the lattice marked: the whole arena lights. The
        // stain spreads a band of columns a frame, ticked and drawn (not
        // timed), as a run's stain spreads over seconds: the renderer's
        // memory for a lit lattice grows as in a run, not all in the first
        // timed frame, a frame no run draws.
        for (int x = 0; x <= kWidth; x += 16) {
            for (int y = 0; y <= kHeight; y += 16) TPestilence::Spawn(x, y);
            if ((x / 16) % kLeadInColumns != kLeadInColumns - 1 && x + 16 <= kWidth) continue;
            for (int t = 0; t < 3; ++t) {
                Tick();
                UpdateWorld();
            }
            DrawWorld();
            plat::Flip(0);
        }
    }

    void Tick() {
        now_ += 5;
        ++ticks_;
        Refill();
        // Once the first node is solid it is shot at until it bursts.
        if (target_ && target_->InList() && ticks_ > 200 && ticks_ % 5 == 0) {
            auto s = std::make_shared<TShot>();
            s->X = target_->X - 30.0f;
            s->Y = target_->Y;
            s->XSpeed = 6.0f;
            s->Shooter = 1;
            TShot::List.Add(s);
        }
    }
    size_t Nodes() const { return nodes_; }

private:
    static constexpr int kLeadInColumns = 3;
    // Counted spawns up to the cap, as the infection would make them.
    void Refill() {
        for (int i = 0; i < 200; ++i) {
            const int32_t x = 100 + (seat_ * 97) % (kWidth - 200), y = 100 + (seat_ * 53) % (kHeight - 200);
            ++seat_;
            if (!TPestilentInvader::Spawn(x, y, 1, "PESTILENT FOLLOWER")) break;
        }
    }
    int ticks_ = 0;
    int seat_ = 0;
    size_t nodes_ = 0;
    std::shared_ptr<TPestilenceNode> target_;
};

void BM_SceneOutbreak(benchmark::State& state) {
    if (!WorldOpen(state)) return;
    Passes passes;
    std::vector<double> tickUs;
    size_t most = 0, nodes = 0, lit = 0;
    for (auto _ : state) {
        ResetArena();
        OutbreakScene scene;
        nodes = scene.Nodes();
        double carry = 0;
        for (int f = 0; f < kSceneFrames; ++f) {
            passes.Keep(
                Pass(scene, carry, &tickUs, [&most] { most = std::max(most, TPestilentInvader::List.Count()); }));
        }
        lit = LitCells();
    }
    const double p95Tick = Percentile(tickUs, 0.95);
    state.counters["tick_p95_us"] = p95Tick;
    state.counters["pestilent_most"] = static_cast<double>(most);
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["lit_cells"] = static_cast<double>(lit);
    ReportScene(state, "outbreak", passes, true);
    char line[320];
    std::snprintf(line, sizeof line,
                  "outbreak tick p95 %7.1f us (%.3f x 5 ms), worst %7.1f us; Pestilent invaders at most %zu, "
                  "nodes placed %zu, cells lit %zu of %zu; frame p95 %.2f ms (%.2f x 16.7 ms)",
                  p95Tick, p95Tick / 5000.0, Percentile(tickUs, 1.0), most, nodes, lit, TPestilence::List.Count(),
                  Percentile(passes.ms, 0.95), Percentile(passes.ms, 0.95) / kFrameBudgetMs);
    AddSummary(line);
    ResetArena();
    TPestilence::ReGenerate(0, -1);
}
BENCHMARK(BM_SceneOutbreak)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The calm arena with and without the dark lattice, interleaved.
void BM_DarkLattice(benchmark::State& state) {
    if (!WorldOpen(state)) return;
    ResetArena();
    if (TPestilence::SpriteCount == 0) TPestilence::Generate(kWidth, kHeight, 35);
    std::vector<double> tick[2], draw[2];
    for (auto _ : state) {
        CalmScene scene;
        for (int f = 0; f < kSceneFrames; ++f) {
            const int with = f % 2;
            TPestilence::ReGenerate(with ? kWidth : 0, with ? kHeight : -1);
            const auto start = std::chrono::steady_clock::now();
            for (int t = 0; t < 3; ++t) {
                scene.Tick();
                UpdateWorld();
            }
            const auto ticked = std::chrono::steady_clock::now();
            DrawWorld();
            plat::Flip(0);
            const auto drawn = std::chrono::steady_clock::now();
            tick[with].push_back(std::chrono::duration<double, std::micro>(ticked - start).count() / 3.0);
            draw[with].push_back(std::chrono::duration<double, std::milli>(drawn - ticked).count());
        }
    }
    char line[320];
    std::snprintf(line, sizeof line,
                  "lattice tick p50 %6.1f us with the dark cells, %6.1f us without; draw and flip p50 %6.2f ms "
                  "with, %6.2f ms without",
                  Percentile(tick[1], 0.5), Percentile(tick[0], 0.5), Percentile(draw[1], 0.5),
                  Percentile(draw[0], 0.5));
    state.counters["tick_with_us"] = Percentile(tick[1], 0.5);
    state.counters["tick_without_us"] = Percentile(tick[0], 0.5);
    AddSummary(line);
    TPestilence::ReGenerate(0, -1);
}
BENCHMARK(BM_DarkLattice)->Iterations(BenchRepeats(3))->Unit(benchmark::kMillisecond)->UseRealTime();

// The snake scene: each tick timed on its own as well as each whole pass.
void BM_SceneSnakes(benchmark::State& state) {
    if (!WorldOpen(state)) return;
    constexpr int kFrames = 240;  // 4 s: the two chains die in about 2.6 s
    Passes passes;
    std::vector<double> tickUs;
    size_t segments = 0;
    for (auto _ : state) {
        ResetArena();
        SnakeScene scene;
        segments = TSnake::List.Count();
        double carry = 0;
        for (int f = 0; f < kFrames; ++f) passes.Keep(Pass(scene, carry, &tickUs));
    }
    const double tickP95 = Percentile(tickUs, 0.95);
    state.counters["tick_p95_us"] = tickP95;
    state.counters["segments"] = static_cast<double>(segments);
    ReportScene(state, "snakes", passes, true);
    char line[160];
    std::snprintf(line, sizeof line, "snakes: %zu segments, tick p50 %.0f us  p95 %.0f us (%.1f%% of 5 ms)", segments,
                  Percentile(tickUs, 0.5), tickP95, tickP95 / 50.0);
    AddSummary(line);
    Player->Invincible = 0;
}
BENCHMARK(BM_SceneSnakes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Mine layers at their cap over a field of laser fences at the mines' cap:
// every laser mine walks the mine list each tick for its link, and every mine
// walks the shots, so a tick grows with mines x (mines + shots); the frame
// draws one line batch for all fences, a shine per fence and every body.
class FenceScene {
public:
    FenceScene() {
        // The ship between two rows of fences, 43 px from each.
        Player->X = kWidth / 2.0f;
        Player->Y = 427.0f;
        Player->Alive = 1;
        Player->Invincible = 1;
        Player->HasShield = 0;
        // Nine rows of ten laser mines 120 px apart, each row one variant:
        // each row links into a chain of nine fences.
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 10; ++col) {
                const EnemyColor c = TMineLayer::Colors[row + 1];
                TMine::Spawn(80 + col * 125, 40 + row * 86, 1, c.red, c.green, c.blue, row + 1);
            }
        for (int i = 0; i < 3; ++i) {
            TMineLayer::LastSpawnTime = -100000;
            // Past the chance with the generator's own draws: try until placed.
            while (TMineLayer::List.Count() <= static_cast<size_t>(i)) TMineLayer::Spawn(300 + 340 * i, 380, 1);
        }
    }
    void Tick() {
        // A shot every 12 ticks, sweeping round.
        if (++ticks_ % 12 == 0)
            TShot::Fire(static_cast<int32_t>(Player->X), static_cast<int32_t>(Player->Y), (ticks_ * 7) % 360, 0, 0,
                        1, 5.0f, 0);
    }

private:
    int ticks_ = 0;
};

void BM_SceneFences(benchmark::State& state) {
    if (!WorldOpen(state)) return;
    Passes passes;
    std::vector<double> tickUs;
    size_t mines = 0, fences = 0;
    for (auto _ : state) {
        ResetArena();
        FenceScene scene;
        double carry = 0;
        for (int f = 0; f < kSceneFrames; ++f) passes.Keep(Pass(scene, carry, &tickUs));
        mines = TMine::List.Count();
        fences = 0;
        TMine::List.ForEach([&fences](const std::shared_ptr<TMine>& m) { fences += m->Linked() ? 1 : 0; });
    }
    const double tick95 = Percentile(tickUs, 0.95);
    state.counters["tick_p95_us"] = tick95;
    state.counters["tick_p95_of_5ms"] = tick95 / 5000.0;
    state.counters["mines"] = static_cast<double>(mines);
    state.counters["fences"] = static_cast<double>(fences);
    ReportScene(state, "fences", passes, true);
    char line[200];
    std::snprintf(line, sizeof line, "fences tick p50 %6.1f us  p95 %6.1f us (%.3f x 5 ms)  at the end %zu mines, %zu fences",
                  Percentile(tickUs, 0.5), tick95, tick95 / 5000.0, mines, fences);
    AddSummary(line);
}
BENCHMARK(BM_SceneFences)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every backdrop built as start-up and a new run leave it: the lattices for
// the screen, the star field, the colours, the water and the life grid.
void BuildBackdrops() {
    static bool built = false;
    if (built) return;
    built = true;
    plat::SeedRnd(20261216);
    TPlayerShip::Color = {150, 200, 255};
    TBackground::Generate(VirtualWidth, VirtualHeight);
    TBackground::Init();
    TBackground::Reset();
    TSquared::Generate(VirtualWidth, VirtualHeight);
    TGridHit::Generate(VirtualWidth, VirtualHeight);
    TGridHit::Reset();
    TStarField::Init(256);
    TBoxedIn::Init();
    TGridHit::Init();
    TUpRising::Init();
    if (!GameOfLife) GameOfLife = std::make_shared<TGameOfLife>();
    if (!Water) Water = std::make_shared<TWater>();
    GameOfLife->Init();
    Water->Init();
}

// The calm arena with the ship circling the middle, 200 px out, once every 4 s.
struct CirclingScene {
    double angle = 0;
    void Tick() {
        const double step = 2 * 3.14159265358979 / 800.0;
        angle += step;
        const float x = static_cast<float>(kWidth / 2 + 200 * std::cos(angle));
        const float y = static_cast<float>(kHeight / 2 + 200 * std::sin(angle));
        if (Player) {
            Player->XSpeed = x - Player->X;
            Player->YSpeed = y - Player->Y;
            Player->X = x;
            Player->Y = y;
        }
        TThrust::Fire(static_cast<int32_t>(x), static_cast<int32_t>(y) + 14, 1.0f, 255, 160, 60, 0);
    }
};

struct StyleFigures {
    int32_t style;
    double p95, fill, tickUs;
};
std::vector<StyleFigures> g_styles;

void BM_SceneCalmByStyle(benchmark::State& state) {
    if (!WorldOpen(state)) return;
    BuildBackdrops();
    const auto style = static_cast<int32_t>(state.range(0));
    const int32_t savedType = BackgroundType;
    std::vector<double> ms, fill, tickUs;
    for (auto _ : state) {
        ResetArena();
        BackgroundType = style;
        if (const auto warmUp = BackdropOf(style).warmUp) warmUp();
        CirclingScene scene;
        double carry = 0;
        for (int f = 0; f < kSceneFrames; ++f) {
            const PassFigures p = Pass(scene, carry, &tickUs);
            ms.push_back(p.ms);
            fill.push_back(p.fill);
        }
    }
    BackgroundType = savedType;
    const double p95 = Percentile(ms, 0.95);
    const double fillMean = Mean(fill), tickMean = Mean(tickUs);
    state.counters["p95_ms"] = p95;
    state.counters["p95_of_16.7ms"] = p95 / kFrameBudgetMs;
    state.counters["fill_Mpx"] = fillMean / 1e6;
    state.counters["tick_us"] = tickMean;
    g_styles.push_back({style, p95, fillMean, tickMean});
}
BENCHMARK(BM_SceneCalmByStyle)->DenseRange(1, kBackdropStyleCount)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One line per backdrop style, and the most expensive of them by its p95 pass.
void ReportStyles() {
    if (g_styles.empty()) return;
    const StyleFigures* most = &g_styles.front();
    for (const StyleFigures& s : g_styles) {
        std::printf("style %2d  p95 %6.2f ms (%.2f x 16.7 ms)  fill %5.2f Mpx/frame  tick %7.1f us\n", s.style,
                    s.p95, s.p95 / kFrameBudgetMs, s.fill / 1e6, s.tickUs);
        if (s.p95 > most->p95) most = &s;
    }
    std::printf("most expensive style: %d (p95 %.2f ms, tick %.1f us)\n", most->style, most->p95, most->tickUs);
}

// The rocks, snakes and fences scene: 2 s of ticks to let the layers lay their mines, then
// 5 s of passes with every tick timed on its own.
void BM_SceneHazards(benchmark::State& state) {
    if (!WorldOpen(state)) return;
    constexpr int kLeadInTicks = 400, kFrames = 300;
    Passes passes;
    std::vector<double> tickUs;
    double rocks = 0, samples = 0;
    size_t mostRocks = 0, mostSegments = 0, mostLayers = 0, mostMines = 0;
    for (auto _ : state) {
        ResetArena();
        EnemiesScene scene;
        for (int i = 0; i < kLeadInTicks; ++i) {
            scene.Tick();
            UpdateWorld();
        }
        double carry = 0;
        for (int f = 0; f < kFrames; ++f) {
            passes.Keep(Pass(scene, carry, &tickUs));
            rocks += static_cast<double>(TAsteroid::List.Count());
            samples += 1;
            mostRocks = std::max(mostRocks, TAsteroid::List.Count());
            mostSegments = std::max(mostSegments, LiveCount("TSnake"));
            mostLayers = std::max(mostLayers, LiveCount("TMineLayer"));
            mostMines = std::max(mostMines, LiveCount("TMine"));
        }
    }
    ReportScene(state, "hazards", passes, true);
    const double p50 = Percentile(tickUs, 0.5), p95 = Percentile(tickUs, 0.95), worst = Percentile(tickUs, 1.0);
    state.counters["tick_p95_us"] = p95;
    state.counters["tick_p95_of_5ms"] = p95 / 5000.0;
    const double frameP95 = Percentile(passes.ms, 0.95);
    char line[400];
    std::snprintf(line, sizeof line,
                  "%-9s ticks p50 %7.1f us  p95 %7.1f us (%.3f x the 5 ms tick)  worst %7.1f us; passes p95 %6.2f "
                  "ms (%.2f x 16.7 ms); rocks %.1f on average, most %zu; most snake segments %zu, mine layers "
                  "%zu, mines %zu",
                  "hazards", p50, p95, p95 / 5000.0, worst, frameP95, frameP95 / kFrameBudgetMs,
                  samples > 0 ? rocks / samples : 0.0, mostRocks, mostSegments, mostLayers, mostMines);
    AddSummary(line);
}
BENCHMARK(BM_SceneHazards)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The full house: every enemy type of the type table at once, as a late
// level has them. Every spawn code of the spawn-code table places its enemy
// where the queue would (anywhere, away from the ship) through the code's own
// row, tried again every 20 ticks, so each type fills to its cap by its own
// rules: gates, caps and spacing. A type whose code places nothing yet is
// absent and joins when it places something. The ship, shielded and
// invincible, sweeps shots round the arena and shoots at a Pestilence node,
// so that kills, their effects and refills go on, and nodes burst into the
// seeds that turn invaders and spinners into Pestilent invaders. On its own clock, 5 ms a tick; 20 s of ticks lead in (not
// timed) so that the slow types come: mine layers lay their mines, nodes
// pass their gate and infect, the stains light the cells.
class FullHouseScene : OwnClock {
public:
    // The clock starts past any clock an earlier scene left in the spawn
    // gates.
    FullHouseScene() : OwnClock(50000000) {
        Muted = 1;
        Player->X = kWidth / 2.0f;
        Player->Y = kHeight / 2.0f;
        Player->Alive = 1;
        Player->Invincible = 1;
        Player->HasShield = 3;
        TPestilence::ReGenerate(kWidth, kHeight);
        for (int32_t code = 0; code < 64; ++code)
            if (FindSpawnCode(code)) codes_.push_back(code);
        // A frame after each refill: a run draws each enemy from the frame it
        // appears in, and the first draw of a texture costs more than later
        // ones, so the first timed frame must not be the first to show them.
        for (int i = 0; i < kLeadInTicks; ++i) {
            Tick();
            UpdateWorld();
            if (ticks_ % 20 == 1) {
                DrawWorld();
                plat::Flip(0);
            }
        }
    }

    void Tick() {
        now_ += 5;
        ++ticks_;
        Player->HasShield = 3;
        if (ticks_ % 20 == 1)
            for (const int32_t code : codes_) {
                const int32_t x = irnd(60, kWidth - 60), y = irnd(60, kHeight - 60);
                if (Distance(x, y, kWidth / 2, kHeight / 2) > 150) PlaceCode(code, static_cast<float>(x), static_cast<float>(y));
            }
        if (ticks_ % 6 == 0) FireAt(static_cast<int32_t>(ticks_ * 7) % 360);
        // A node is shot at too, until it bursts into its seeds.
        if (ticks_ % 12 == 0 && !TPestilenceNode::List.Empty()) {
            const auto node = TPestilenceNode::List.First();
            FireAt(static_cast<int32_t>(std::lround(Atan2D(node->Y - Player->Y, node->X - Player->X))));
        }
    }
    size_t Codes() const { return codes_.size(); }

private:
    static constexpr int kLeadInTicks = 4000;
    void FireAt(int32_t angle) {
        TShot::Fire(static_cast<int32_t>(Player->X), static_cast<int32_t>(Player->Y), angle, 0, 0, 1, 7.0f, 0);
    }
    int64_t ticks_ = 0;
    std::vector<int32_t> codes_;
};

void BM_SceneFullHouse(benchmark::State& state) {
    if (!WorldOpen(state)) return;
    constexpr int kFrames = 300;
    Passes passes;
    std::vector<double> tickUs;
    std::vector<std::pair<const WorldType*, size_t>> most;
    for (const WorldType* row : WorldTypes())
        if (row->enemy && row->fingerprint && row->name != std::string("TPestilence")) most.emplace_back(row, 0);
    size_t codes = 0, lit = 0;
    for (auto _ : state) {
        ResetArena();
        FullHouseScene scene;
        codes = scene.Codes();
        double carry = 0;
        for (int f = 0; f < kFrames; ++f) {
            passes.Keep(Pass(scene, carry, &tickUs));
            for (auto& [row, n] : most) n = std::max(n, row->fingerprint().count);
            lit = std::max(lit, LitCells());
        }
    }
    ReportScene(state, "house", passes, true);
    const double tickP95 = Percentile(tickUs, 0.95), frameP95 = Percentile(passes.ms, 0.95);
    state.counters["tick_p95_us"] = tickP95;
    state.counters["tick_p95_of_5ms"] = tickP95 / 5000.0;
    state.counters["frame_p95_of_16.7ms"] = frameP95 / kFrameBudgetMs;
    std::string types;
    for (const auto& [row, n] : most) types += " " + std::string(row->name + 1) + " " + std::to_string(n);
    char line[900];
    std::snprintf(line, sizeof line,
                  "full house tick p50 %7.1f us  p95 %7.1f us (%.3f x the 5 ms tick)  worst %7.1f us; frame p95 %6.2f "
                  "ms (%.2f x 16.7 ms), worst %6.2f ms; %zu spawn codes; most alive:%s; Pestilence cells lit %zu",
                  Percentile(tickUs, 0.5), tickP95, tickP95 / 5000.0, Percentile(tickUs, 1.0), frameP95,
                  frameP95 / kFrameBudgetMs, Percentile(passes.ms, 1.0), codes, types.c_str(), lit);
    AddSummary(line);
    ResetArena();
    TPestilence::ReGenerate(0, -1);
    Player->Invincible = 0;
}
BENCHMARK(BM_SceneFullHouse)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return scene_bench::RunScenes("bench_world_scenes", argc, argv, &ReportStyles); }
