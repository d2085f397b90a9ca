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
// The world is set up as a first run finds it: every sprite bank generated
// as start-up generates them, then the warm-up. Each scene is played once a
// start, and the benchmark then starts afresh and plays them all again, three
// starts in all (ZARNOK_SCENES_FRESH_STARTS sets how many). The closing lines
// give each played scene's passes at the least time any start took for each:
// a moment when the machine's other load slowed the processors falls on
// another pass in each start, while a first use of a drawing state or a
// heavier frame falls on the same pass in every one. Of those it prints p50,
// p95 and the worst pass against the p95, the figure a first run's stutter
// shows in. Each scene of the first start prints p50, p95 and the worst
// pass (against the p95, and which pass it was), the first pass (where a
// first use of a drawing state shows), and the fill drawn per frame (the
// pixels the draw calls covered), with the machine: rasteriser threads and
// window size. Beside the times it prints the processor time the main
// thread spent issuing each pass's draw: a
// software renderer builds the code for a new drawing state there, so a
// first use shows in that figure whatever the load of the machine (the
// rasterising itself runs on the renderer's own threads). Mesa keeps the
// code it built on disk between runs; scripts/bench.sh turns that off, so
// that a first use costs what it costs on a player's first start, and
// starts it with the heap scripts/play.sh gives the game. For the worst
// pass it prints what the pass was made of: its ticks, the main thread's
// processor time and page faults in the draw, how long the main thread and
// the rasteriser's threads stood ready to run with no processor free (the
// kernel's schedstat), the rasteriser's threads' processor time, and its
// fill against the median; and the worst of the passes in which no thread
// of the game waited a millisecond for a processor. On a shared machine a
// worst pass is most often one the machine's other load took processors
// from: the main thread's wait shows it at 2 rasteriser threads, theirs at 8 (eight of them, the main thread
// and the X server on eight processors). On a virtual machine the host's
// load may instead slow the processors themselves: the rasteriser's
// threads then take more processor time for the same fill, with no wait.
// Needs an X display; without one it reports that it skipped.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/game_state.h"
#include "platform/core/random.h"
#include "platform/core/secrets.h"
#include "platform/core/stream.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "platform/input.h"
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
#include "world/effects/warm_up.h"
#include "world/effects/world_pass.h"
#include "world/mine.h"
#include "world/mine_layer.h"
#include "world/player_ship.h"
#include "world/shot.h"
#include "bench/scene_plays.h"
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

constexpr int kWidth = 1280;
constexpr int kHeight = 768;
constexpr double kFrameBudgetMs = 16.7;
constexpr double kTicksPerFrame = 200.0 / 60.0;
constexpr int kSceneFrames = 180;  // 3 s at 60 Hz
constexpr int kEnemies = 42;


// Every enemy type's sprite bank and the shot's, generated through the type
// table as start-up generates them before the first run.
void GenerateBanks() {
    plat::SeedRnd(20261216);
    for (const WorldType* row : WorldTypes())
        if ((row->enemy || std::string(row->name) == "TShot") && row->generate.run) row->generate.run();
    // The scenes that want the cells' lattice make it.
    TPestilence::ReGenerate(0, -1);
}

// The world opened as a first run finds it: the sprite banks generated and
// frames shown before (the loading screen), the controls read (by the
// title's menu), then the warm-up of the world pass that the run begins with.
const std::string& World() {
    static const std::string error = [] {
        std::string e = OpenWorld(kWidth, kHeight, 512, 1);
        if (!e.empty()) return e;
        GenerateBanks();
        plat::Cls();
        plat::Flip(0);
        plat::InitInput();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        WarmUpWorldPass();
        std::printf("the first run's warm-up of the world pass: %.1f ms (the main thread's processor time %.1f ms)\n",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                    ThreadCpuMs() - cpuStart);
        return e;
    }();
    return error;
}

// Whether the world opened; a benchmark without it is skipped with the reason.
bool WorldOpen(benchmark::State& state) {
    if (World().empty()) return true;
    state.SkipWithError(World().c_str());
    return false;
}

double Fill() {
    plat::gfx::Backend* b = plat::gfx::Active();
    return b ? b->FillPixels() : 0.0;
}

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

// A scene on its own millisecond clock, which it moves on itself.
class OwnClock {
public:
    explicit OwnClock(int32_t start) : now_(start) { plat::SetClockSource([this] { return now_; }); }
    ~OwnClock() { plat::SetClockSource(nullptr); }
    OwnClock(const OwnClock&) = delete;
    OwnClock& operator=(const OwnClock&) = delete;

protected:
    int32_t now_;
};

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

struct PassFigures {
    double ms = 0;
    double fill = 0;
    double drawCpuMs = 0;  // the main thread's processor time in the draw and the flip
    double tickMs = 0;     // the wall time of the pass's ticks, the scene's own steps included
    double faults = 0;     // page faults the main thread took in the draw and the flip
    double preempted = 0;  // times the main thread was taken off its processor in the pass
    double mainWaitMs = 0;    // the main thread's time ready to run with no processor free
    double rasterWaitMs = 0;  // the same for the rasteriser's threads together
    double rasterRunMs = 0;   // the rasteriser's threads' processor time together
};

// Every pass of a scene, figure by figure.
struct Passes {
    std::vector<double> ms, fill, cpu, tickMs, faults, preempted, mainWait, rasterWait, rasterRun;
    void Keep(const PassFigures& p) {
        mainWait.push_back(p.mainWaitMs);
        rasterWait.push_back(p.rasterWaitMs);
        rasterRun.push_back(p.rasterRunMs);
        ms.push_back(p.ms);
        fill.push_back(p.fill);
        cpu.push_back(p.drawCpuMs);
        tickMs.push_back(p.tickMs);
        faults.push_back(p.faults);
        preempted.push_back(p.preempted);
    }
};

// The main thread's page faults and involuntary switches so far.
struct ThreadCounts {
    double faults = 0, preempted = 0;
};
ThreadCounts MainThreadCounts() {
    rusage use{};
    getrusage(RUSAGE_THREAD, &use);
    return {static_cast<double>(use.ru_minflt + use.ru_majflt), static_cast<double>(use.ru_nivcsw)};
}



// A fresh arena with the same random sequence every time.
void ResetArena() {
    ClearGameObjects(0);
    CollectWorldGarbage();
    plat::SeedRnd(20261216);
    Delta = 1.0;
}

struct NoTickHook {
    void operator()() const {}
};

// One pass timed: `ticks` runs its world ticks, then the frame is drawn and
// shown. `ms` is the whole pass; `drawCpuMs` the main thread's processor
// time in the draw and the flip.
template <class Ticks>
PassFigures TimedPass(Ticks ticks) {
    const ThreadWaits waitsBefore = WaitsForAProcessor();
    const ThreadCounts countsBefore = MainThreadCounts();
    const auto start = std::chrono::steady_clock::now();
    ticks();
    const auto ticked = std::chrono::steady_clock::now();
    const double fillBefore = Fill();
    const double cpuBefore = ThreadCpuMs();
    const ThreadCounts drawBefore = MainThreadCounts();
    DrawWorld();
    plat::Flip(0);
    PassFigures f;
    f.fill = Fill() - fillBefore;
    f.drawCpuMs = ThreadCpuMs() - cpuBefore;
    const ThreadCounts after = MainThreadCounts();
    f.faults = after.faults - drawBefore.faults;
    f.preempted = after.preempted - countsBefore.preempted;
    const auto end = std::chrono::steady_clock::now();
    f.tickMs = std::chrono::duration<double, std::milli>(ticked - start).count();
    f.ms = std::chrono::duration<double, std::milli>(end - start).count();
    const ThreadWaits waitsAfter = WaitsForAProcessor();
    f.mainWaitMs = waitsAfter.selfMs - waitsBefore.selfMs;
    f.rasterWaitMs = waitsAfter.rasteriserMs - waitsBefore.rasteriserMs;
    f.rasterRunMs = waitsAfter.rasteriserRunMs - waitsBefore.rasteriserRunMs;
    return f;
}

// One pass as the main loop makes it: the ticks that fall into 1/60 s, then
// the frame. With `tickUs`, each world tick is timed on its own (the
// scene's own step not included); `afterTick` runs after each tick.
template <class Scene, class AfterTick = NoTickHook>
PassFigures Pass(Scene& scene, double& tickCarry, std::vector<double>* tickUs = nullptr, AfterTick afterTick = {}) {
    return TimedPass([&] {
        tickCarry += kTicksPerFrame;
        while (tickCarry >= 1.0) {
            scene.Tick();
            const auto t0 = std::chrono::steady_clock::now();
            UpdateWorld();
            if (tickUs)
                tickUs->push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            afterTick();
            tickCarry -= 1.0;
        }
    });
}

double Mean(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

// The cells of the lattice that are lit now.
size_t LitCells() {
    size_t lit = 0;
    TPestilence::List.ForEachObject([&lit](const TPestilence& c) { lit += c.SpriteNumber != 0; });
    return lit;
}

std::vector<std::string> g_summary;
int g_worstBombFrame = -1;

// A pass in which neither the main thread nor the rasteriser's threads
// together stood this long ready to run with no processor free.
constexpr double kCalmWaitMs = 1.0;

// A fresh start that the first start of the benchmark runs to play its
// scenes again: it writes their plays to the file this names, instead of
// its report.
const char* FreshStartFile() {
    const char* file = std::getenv("ZARNOK_SCENES_FRESH_START");
    return file && *file ? file : nullptr;
}

// Each scene's play in this start.
std::vector<ScenePlay> g_plays;

// `played`: the scene was played through once (not one frame drawn over
// and over), and its passes join those of the fresh starts.
void Report(benchmark::State& state, const char* scene, const Passes& passes, bool played) {
    const std::vector<double>& ms = passes.ms;
    if (played) g_plays.push_back({scene, passes.ms, passes.fill});
    const std::vector<double>& drawCpu = passes.cpu;
    const double p50 = Percentile(ms, 0.5), p95 = Percentile(ms, 0.95), worst = Percentile(ms, 1.0);
    const double fillMean = Mean(passes.fill);
    const double fillMax = passes.fill.empty() ? 0.0 : *std::max_element(passes.fill.begin(), passes.fill.end());
    // Where the worst pass fell: a first use shows as an early frame of the
    // first play.
    const size_t at = static_cast<size_t>(std::max_element(ms.begin(), ms.end()) - ms.begin());
    state.counters["p50_ms"] = p50;
    state.counters["p95_ms"] = p95;
    state.counters["worst_ms"] = worst;
    state.counters["worst_of_16.7ms"] = worst / kFrameBudgetMs;
    state.counters["worst_of_p95"] = p95 > 0 ? worst / p95 : 0.0;
    state.counters["fill_Mpx"] = fillMean / 1e6;
    state.counters["fill_max_Mpx"] = fillMax / 1e6;
    const double cpuP50 = Percentile(drawCpu, 0.5), cpuMost = Percentile(drawCpu, 1.0);
    const size_t cpuAt = static_cast<size_t>(std::max_element(drawCpu.begin(), drawCpu.end()) - drawCpu.begin());
    const double cpuFirst = drawCpu.empty() ? 0.0 : drawCpu[0];
    state.counters["draw_cpu_first_ms"] = cpuFirst;
    state.counters["draw_cpu_p50_ms"] = cpuP50;
    state.counters["faults_p50"] = Percentile(passes.faults, 0.5);
    // What the worst pass was made of: its ticks, the main thread's own work
    // in the draw, the page faults it took there (each one the kernel's time
    // on a first touch of memory) and the times the machine took its
    // processor away. What is left of the pass is the wait for the
    // rasteriser's threads at the flip.
    auto atWorst = [at](const std::vector<double>& v) { return at < v.size() ? v[at] : 0.0; };
    // The passes in which no thread of the game stood waiting for a
    // processor: on a shared machine the others are where its load shows.
    double calmWorst = 0.0;
    size_t calm = 0;
    for (size_t i = 0; i < ms.size() && i < passes.mainWait.size(); ++i)
        if (passes.mainWait[i] < kCalmWaitMs && passes.rasterWait[i] < kCalmWaitMs) {
            ++calm;
            calmWorst = std::max(calmWorst, ms[i]);
        }
    state.counters["worst_undisturbed_of_p95"] = p95 > 0 ? calmWorst / p95 : 0.0;
    char line[1000];
    std::snprintf(line, sizeof line,
                  "%-6s p50 %6.2f ms  p95 %6.2f ms  worst %6.2f ms (%.2f x p95, %.2f x 16.7 ms, pass %zu)  "
                  "first pass %6.2f ms  fill %5.2f Mpx/frame, most %5.2f\n"
                  "       main thread in the draw: first pass %6.2f ms, p50 %5.2f ms, most %6.2f ms (pass %zu); "
                  "page faults p50 %.0f, first pass %.0f, most %.0f\n"
                  "       worst pass: ticks %.2f ms, main thread in the draw %.2f ms, %.0f page faults, off its "
                  "processor %.0f times (p50 %.0f); waiting for a free processor: main thread %.2f ms (p50 %.2f), "
                  "rasteriser threads %.2f ms (p50 %.2f); the rasteriser threads' processor time %.2f ms (p50 "
                  "%.2f); fill %.2f Mpx (p50 %.2f)\n"
                  "       passes no thread waited %.0f ms for a processor in: %zu of %zu, the worst of them %.2f ms "
                  "(%.2f x p95)",
                  scene, p50, p95, worst, p95 > 0 ? worst / p95 : 0.0, worst / kFrameBudgetMs, ms.empty() ? 0 : at,
                  ms.empty() ? 0.0 : ms[0], fillMean / 1e6, fillMax / 1e6, cpuFirst, cpuP50, cpuMost,
                  drawCpu.empty() ? 0 : cpuAt, Percentile(passes.faults, 0.5),
                  passes.faults.empty() ? 0.0 : passes.faults[0], Percentile(passes.faults, 1.0), atWorst(passes.tickMs),
                  atWorst(passes.cpu), atWorst(passes.faults), atWorst(passes.preempted), Percentile(passes.preempted, 0.5),
                  atWorst(passes.mainWait), Percentile(passes.mainWait, 0.5), atWorst(passes.rasterWait),
                  Percentile(passes.rasterWait, 0.5), atWorst(passes.rasterRun), Percentile(passes.rasterRun, 0.5),
                  atWorst(passes.fill) / 1e6, Percentile(passes.fill, 0.5) / 1e6,
                  kCalmWaitMs, calm, ms.size(), calmWorst, p95 > 0 ? calmWorst / p95 : 0.0);
    g_summary.push_back(line);
}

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
    Report(state, "bomb", passes, true);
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
    Report(state, "calm", passes, true);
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
    Report(state, "worst", passes, false);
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
    Report(state, "outbreak", passes, true);
    char line[320];
    std::snprintf(line, sizeof line,
                  "outbreak tick p95 %7.1f us (%.3f x 5 ms), worst %7.1f us; Pestilent invaders at most %zu, "
                  "nodes placed %zu, cells lit %zu of %zu; frame p95 %.2f ms (%.2f x 16.7 ms)",
                  p95Tick, p95Tick / 5000.0, Percentile(tickUs, 1.0), most, nodes, lit, TPestilence::List.Count(),
                  Percentile(passes.ms, 0.95), Percentile(passes.ms, 0.95) / kFrameBudgetMs);
    g_summary.push_back(line);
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
    g_summary.push_back(line);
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
    Report(state, "snakes", passes, true);
    char line[160];
    std::snprintf(line, sizeof line, "snakes: %zu segments, tick p50 %.0f us  p95 %.0f us (%.1f%% of 5 ms)", segments,
                  Percentile(tickUs, 0.5), tickP95, tickP95 / 50.0);
    g_summary.push_back(line);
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
    Report(state, "fences", passes, true);
    char line[200];
    std::snprintf(line, sizeof line, "fences tick p50 %6.1f us  p95 %6.1f us (%.3f x 5 ms)  at the end %zu mines, %zu fences",
                  Percentile(tickUs, 0.5), tick95, tick95 / 5000.0, mines, fences);
    g_summary.push_back(line);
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
    Report(state, "hazards", passes, true);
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
    g_summary.push_back(line);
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
    Report(state, "house", passes, true);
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
    g_summary.push_back(line);
    ResetArena();
    TPestilence::ReGenerate(0, -1);
    Player->Invincible = 0;
}
BENCHMARK(BM_SceneFullHouse)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void WriteScenePlays(const char* file) {
    std::ofstream out(file);
    out.precision(17);
    for (const ScenePlay& play : g_plays) {
        out << play.scene << ' ' << play.ms.size();
        for (double m : play.ms) out << ' ' << m;
        for (double f : play.fill) out << ' ' << f;
        out << '\n';
    }
}

// Runs this benchmark once more as a fresh start of the same benchmarks;
// the plays of its scenes, none when it failed.
std::vector<ScenePlay> RunFreshStart() {
    std::vector<ScenePlay> plays;
    char file[] = "/tmp/zarnok-scenes-XXXXXX";
    const int fd = mkstemp(file);
    if (fd < 0) return plays;
    close(fd);
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = 0;
        const std::string filterArg = "--benchmark_filter=" + benchmark::GetBenchmarkFilter();
        char* args[] = {exe, const_cast<char*>(filterArg.c_str()), nullptr};
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string("ZARNOK_SCENES_FRESH_START=") + file);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, exe, &quiet, nullptr, args, envp.data()) == 0 && waitpid(child, &status, 0) == child &&
            WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            std::ifstream in(file);
            std::string line;
            while (std::getline(in, line)) {
                std::istringstream fields(line);
                ScenePlay play;
                size_t count = 0;
                fields >> play.scene >> count;
                play.ms.resize(count);
                play.fill.resize(count);
                for (double& m : play.ms) fields >> m;
                for (double& f : play.fill) fields >> f;
                if (fields) plays.push_back(std::move(play));
            }
        }
        posix_spawn_file_actions_destroy(&quiet);
    }
    unlink(file);
    return plays;
}

// Every played scene, timed in this start and in fresh starts after it
// (ZARNOK_SCENES_FRESH_STARTS of them in all, 3 unless set), each running
// the same benchmarks and so meeting each scene as a first run does, after
// the same warm-up and the same scenes before it. A moment in which
// the machine's other load slowed the processors lands on another pass in
// each start, while what the game itself costs there (a drawing state used
// for the first time, a heavier frame) lands on the same pass in every
// start: so each pass counts the least time any start took, and the worst of
// those against their p95 is the scene's own worst pass. A start whose play
// drew another fill than this one's played another scene, and is left out.
void ReportScenePlays() {
    if (g_plays.empty()) return;
    const char* wanted = std::getenv("ZARNOK_SCENES_FRESH_STARTS");
    const int starts = std::max(1, wanted && *wanted ? std::atoi(wanted) : 3);
    std::vector<std::vector<ScenePlay>> others;
    for (int i = 1; i < starts; ++i) {
        others.push_back(RunFreshStart());
        if (others.back().empty()) std::printf("a fresh start of the scenes failed\n");
    }
    std::printf("the scenes as a first run meets them, each pass at the least time of the fresh starts that "
                "played it:\n");
    double most = 0.0;
    std::string mostScene;
    for (const ScenePlay& mine : g_plays) {
        const LeastTimes times = LeastOfStarts(mine, others);
        const std::vector<double>& least = times.ms;
        const int played = times.played;
        if (times.leftOut > 0)
            std::printf("%s: %d fresh starts drew another fill, left out\n", mine.scene.c_str(), times.leftOut);
        if (least.empty()) continue;
        const double p50 = Percentile(least, 0.5), p95 = Percentile(least, 0.95);
        const size_t at = static_cast<size_t>(std::max_element(least.begin(), least.end()) - least.begin());
        const double ratio = p95 > 0 ? least[at] / p95 : 0.0;
        std::printf("%-9s %d starts  p50 %6.2f ms  p95 %6.2f ms  worst %6.2f ms (%.2f x p95, pass %zu of %zu)  "
                    "first pass %6.2f ms\n",
                    mine.scene.c_str(), played, p50, p95, least[at], ratio, at, least.size(), least[0]);
        if (ratio > most) {
            most = ratio;
            mostScene = mine.scene;
        }
    }
    std::printf("the most of any scene: %.2f x p95 (%s)\n", most, mostScene.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (!RunDisplayBenchmarks("bench_world_scenes", argc, argv, status)) return status;
    if (const char* file = FreshStartFile()) {
        WriteScenePlays(file);
        plat::ShutdownGraphics();
        return 0;
    }
    const char* cacheOff = std::getenv("MESA_SHADER_CACHE_DISABLE");
    std::printf("%s, window %dx%d, glow texture %d, batching %s, Mesa's shader cache %s\n", MachineLine().c_str(),
                kWidth, kHeight, BackbufferRes, plat::gfx::DrawBatching() ? "on" : "off",
                cacheOff && *cacheOff ? "off" : "as the system has it");
    for (const std::string& line : g_summary) std::printf("%s\n", line.c_str());
    ReportStyles();
    std::fflush(stdout);
    // The window closes before the fresh starts open theirs, so each has the
    // X server to itself as a player's start has.
    plat::ShutdownGraphics();
    ReportScenePlays();
    return 0;
}
