// The cost of the world tick as the arena fills, on the headless backend
// after a whole start-up on the built data.big: N enemies of every enemy
// type of the type table, placed through the spawn queue by every spawn
// code (so a new type joins by its row and its code), past their caps, and
// S of the ship's shots in flight. Each tick of the world is timed (the
// clock is the benchmark's own, 5 ms a tick), and the table prints the
// median and p95 microseconds per tick against the 5 ms a tick has.
// A second table fills one type alone to twice its cap (the most it takes
// in play) and times that type's own tick: the walks over a type's own
// neighbours grow with the square of its count. Last, the walk every enemy
// makes over the shots each tick, timed alone per shot it visits (the best
// of several rounds, so that a loaded machine shows less in it). Reported,
// never asserted.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "bench/world_bench.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/effects/world_pass.h"
#include "world/enemy_hits.h"
#include "world/player_ship.h"
#include "world/shot.h"
#include "world/spawn_queue.h"
#include "world/world_types.h"

namespace {

constexpr double kTickMs = 5.0;
constexpr int kTimedTicks = 600;  // 3 s of play
constexpr int kTopUpEvery = 20;   // ticks between refills (not timed)

int32_t g_now = 2000000;

std::vector<const WorldType*> EnemyRows() {
    std::vector<const WorldType*> rows;
    for (const WorldType* row : WorldTypes())
        if (row->enemyWeight && row->setAside) rows.push_back(row);
    return rows;
}

std::vector<int32_t> SpawnCodes() {
    std::vector<int32_t> codes;
    for (int32_t code = 0; code < 64; ++code)
        if (TSpawnQueue::PlacesSomething(code)) codes.push_back(code);
    return codes;
}

int LiveEnemies() {
    int n = 0;
    for (const WorldType* row : EnemyRows()) n += row->enemyWeight(false);
    return n;
}

// The ship stays in play, shielded, in the middle of the arena.
void KeepShip() {
    if (!Player) return;
    Player->Alive = 1;
    Player->HasShield = 2;
}

// One entry of the code placed by the queue now; whether the type took it.
bool PlaceOne(int32_t code) {
    const int before = LiveEnemies();
    TSpawnQueue::Add(FORMATION_ANYWHERE, code, 1, 1);
    // Well past every spawn's time gate (no tick runs meanwhile).
    g_now += 1000;
    TSpawnQueue::UpdateAll();
    TSpawnQueue::Empty();
    return LiveEnemies() > before;
}

void SetAsideAll(bool takeOut) {
    for (const WorldType* row : EnemyRows()) row->setAside(takeOut);
}

// Places entries of the codes in turn until `count` enemies live; a type at
// its cap has its objects set aside meanwhile, so that its spawns go on.
void FillTo(int count, const std::vector<int32_t>& codes) {
    KeepShip();
    int setAside = 0, misses = 0;
    for (size_t i = 0; LiveEnemies() + setAside < count && misses < 200; ++i) {
        const int32_t code = codes[i % codes.size()];
        if (PlaceOne(code)) {
            misses = 0;
            continue;
        }
        ++misses;
        if (misses % 8 == 0) {  // refused again and again: caps
            setAside += LiveEnemies();
            SetAsideAll(true);
        }
    }
    SetAsideAll(false);
}

void TopUpShots(int shots) {
    while (static_cast<int>(TShot::List.Count()) < shots) {
        TShot::Fire(irnd(40, ArenaWidth - 40), irnd(40, ArenaHeight - 40), irnd(0, 359), 0, 0, 0, 7.0f, 0);
    }
}

struct Figures {
    double p50 = 0, p95 = 0, worst = 0;
    int enemies = 0;
};

// Times `ticks` ticks of `tick`, refilling the arena every few ticks.
Figures TimeTicks(void (*tick)(), int enemies, const std::vector<int32_t>& codes, int shots) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> us;
    int seen = 0;
    for (int i = 0; i < kTimedTicks; ++i) {
        if (i % kTopUpEvery == 0) {
            FillTo(enemies, codes);
            TopUpShots(shots);
            KeepShip();
            seen += LiveEnemies();
        }
        g_now += static_cast<int32_t>(kTickMs);
        FixedRateLogic->SetDelta(1.0f);
        const auto start = Clock::now();
        tick();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    Figures f;
    f.p50 = Percentile(us, 0.5);
    f.p95 = Percentile(us, 0.95);
    f.worst = Percentile(us, 1.0);
    f.enemies = seen / (kTimedTicks / kTopUpEvery);
    return f;
}

// The most a type takes in play: its spawns until they refuse.
int CapOf(int32_t code) {
    ClearGameObjects(0);
    KeepShip();
    int refused = 0;
    while (refused < 30 && LiveEnemies() < 1000)
        if (!PlaceOne(code)) ++refused;
    const int cap = LiveEnemies();
    ClearGameObjects(0);
    return cap;
}

void RunWorldTick() { UpdateWorld(); }

// Nanoseconds per shot visited by one enemy's walk over `shots` shots, none
// in reach: the best of several rounds.
template <class Walk>
double NsPerShotVisit(int shots, Walk walk) {
    using Clock = std::chrono::steady_clock;
    ClearGameObjects(0);
    TopUpShots(shots);
    TObject enemy;
    enemy.X = -1000.0f;
    enemy.Y = -1000.0f;
    constexpr int kWalks = 4000;
    double best = 1e300;
    for (int round = 0; round < 7; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < kWalks; ++i) walk(enemy);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        best = std::min(best, ns / (static_cast<double>(kWalks) * static_cast<double>(TShot::List.Count())));
    }
    ClearGameObjects(0);
    return best;
}

}  // namespace

int main() {
    std::string error;
    const std::string folder = MakeGameFolder("RANDOM_SEED=FULL ARENA\r\n", error);
    if (folder.empty()) {
        std::printf("bench_arena_growth: %s\n", error.c_str());
        return 1;
    }
    plat::SetClockSource([] { return g_now; });
    Startup(plat::Backend::Headless);
    Muted = 1;

    GameState = STATE_PLAYING;
    LogicRate = TargetLogicRate = 200.0f;
    if (Player) {
        Player->X = static_cast<float>(ArenaWidth / 2);
        Player->Y = static_cast<float>(ArenaHeight / 2);
    }
    const std::vector<int32_t> codes = SpawnCodes();
    std::printf("%s; %zu enemy types in the type table, %zu spawn codes\n", MachineLine().c_str(), EnemyRows().size(),
                codes.size());
    std::printf("the world tick (UpdateWorld) against its %.0f ms:\n", kTickMs);
    std::printf("  %9s %6s %10s %10s %10s %8s\n", "enemies", "shots", "p50 us", "p95 us", "worst us", "p95 %");
    for (const int n : {50, 200, 800}) {
        for (const int shots : {0, 40, 160}) {
            ClearGameObjects(0);
            const Figures f = TimeTicks(&RunWorldTick, n, codes, shots);
            std::printf("  %9d %6d %10.0f %10.0f %10.0f %7.1f%%\n", f.enemies, shots, f.p50, f.p95, f.worst,
                        100.0 * f.p95 / (kTickMs * 1000.0));
            if (shots == 160) {
                std::string mix = "            of which";
                for (const WorldType* row : EnemyRows())
                    mix += " " + std::string(row->name + 1) + " " + std::to_string(row->enemyWeight(false));
                std::printf("%s\n", mix.c_str());
            }
            std::fflush(stdout);
        }
    }

    std::printf("one spawn code alone at twice its type's cap, the type's own tick:\n");
    std::printf("  %-6s %-20s %5s %9s %10s %10s\n", "code", "type", "cap", "enemies", "p50 us", "p95 us");
    std::string idle;
    for (const int32_t code : codes) {
        const int cap = CapOf(code);
        if (cap == 0) idle += " " + std::to_string(code);
        // Which row the code fills.
        FillTo(1, {code});
        const WorldType* type = nullptr;
        for (const WorldType* row : EnemyRows())
            if (row->enemyWeight(false) > 0) type = row;
        ClearGameObjects(0);
        if (!type || cap == 0) continue;
        void (*tick)() = type->update.run;
        const Figures f = TimeTicks(tick, 2 * cap, {code}, 40);
        std::printf("  %-6d %-20s %5d %9d %10.1f %10.1f%s\n", code, type->name, cap, f.enemies, f.p50, f.p95,
                    f.p95 > 1000.0 ? "  over 1 ms" : "");
        std::fflush(stdout);
    }
    if (!idle.empty()) std::printf("  codes whose type places nothing yet:%s\n", idle.c_str());

    int hits = 0;
    const double first = NsPerShotVisit(160, [&hits](const TObject& e) { hits += FirstShotWithin(e, 1.0f) ? 1 : 0; });
    const double every = NsPerShotVisit(160, [&hits](const TObject& e) {
        EveryShotWithin(e, 1.0f, [&hits](TShot&) { ++hits; });
    });
    std::printf("one enemy's walk over 160 shots, per shot visited: first shot in reach %.1f ns, every shot in reach "
                "%.1f ns%s\n",
                first, every, hits ? " (some in reach)" : "");
    ClearGameObjects(0);
    plat::SetClockSource(nullptr);
    RemoveGameFolder(folder);
    std::fflush(stdout);
    std::_Exit(0);
}
