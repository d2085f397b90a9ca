#include "world/spawn_queue.h"

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "shell/geometry.h"
#include "shell/game_state.h"
#include "world/asteroid.h"
#include "world/boid.h"
#include "world/chaser.h"
#include "world/data_probe.h"
#include "world/invader.h"
#include "world/mine_layer.h"
#include "world/pestilence_node.h"
#include "world/player_ship.h"
#include "world/snake.h"
#include "world/spinner.h"
#include "world/thief.h"

plat::TList<TSpawnQueue> TSpawnQueue::List;

namespace {

SpawnPlacementObserver g_placementObserver;

// The redraws of a position that must keep its distance from the ship end
// here: with the ship in an odd place the last draw is used as it is, so a
// tick can never hang on it.
constexpr int kMaxPositionDraws = 1000;
// The ring keeps only this many draws and takes the last one untested.
constexpr int kRingDraws = 9;

// Hold-back while an entry's due: nearer than this to the ship it waits the
// given time more. The ship in a corner zone lets enemies come closer.
constexpr float kHoldBackDistance = 215.0f;
constexpr int32_t kHoldBackMs = 375;
constexpr float kCornerHoldBackDistance = 168.0f;
constexpr int32_t kCornerHoldBackMs = 285;
constexpr float kCornerZone = 74.0f;
// The two probe points of the hold-back test, either side of the entry.
constexpr double kHoldBackProbe = 2.2;

struct Position {
    int32_t x = 0;
    int32_t y = 0;
};

// One corner's box of a corner formation: 1 top left, 2 top right,
// 3 bottom left, 4 bottom right; inset from the arena's edge by `inset`
// and reaching `depth` into it.
Position DrawInCorner(int32_t corner, int32_t inset, int32_t depth) {
    const int32_t w = ArenaWidth, h = ArenaHeight;
    Position p;
    p.x = (corner == 1 || corner == 3) ? irnd(inset, depth) : irnd(w - depth, w - inset);
    p.y = (corner == 1 || corner == 2) ? irnd(inset, depth) : irnd(h - depth, h - inset);
    return p;
}

// One edge's band: 1 left, 2 right, 3 top, 4 bottom.
Position DrawOnEdge(int32_t edge) {
    const int32_t w = ArenaWidth, h = ArenaHeight;
    Position p;
    switch (edge) {
        case 1:
            p.x = irnd(5, 55);
            p.y = irnd(25, h - 25);
            break;
        case 2:
            p.x = irnd(w - 55, w - 5);
            p.y = irnd(25, h - 25);
            break;
        case 3:
            p.x = irnd(25, w - 25);
            p.y = irnd(5, 55);
            break;
        default:
            p.x = irnd(25, w - 25);
            p.y = irnd(h - 55, h - 5);
            break;
    }
    return p;
}

// A point inside the arena's margin, drawn again until it is further than
// `distance` from the ship.
Position DrawAwayFromShip(int32_t margin, float distance) {
    const int32_t w = ArenaWidth, h = ArenaHeight;
    Position p;
    for (int i = 0; i < kMaxPositionDraws; ++i) {
        p.x = irnd(margin, w - margin);
        p.y = irnd(margin, h - margin);
        if (DistanceToPlayer(p.x, p.y) > distance) break;
    }
    return p;
}

// Anywhere inside the arena's margin, further than 128 px from the ship.
Position DrawAnywhere() { return DrawAwayFromShip(55, 128.0f); }

// A cluster's centre, further than 256 px from the ship.
Position DrawClusterCentre() { return DrawAwayFromShip(45, 256.0f); }

// Between 260 and 400 px from the ship; the ninth draw is taken untested.
Position DrawOnRing() {
    const int32_t w = ArenaWidth, h = ArenaHeight;
    Position p;
    for (int i = 1; i <= kRingDraws; ++i) {
        p.x = irnd(25, w - 25);
        p.y = irnd(25, h - 25);
        if (i == kRingDraws) break;
        const float d = DistanceToPlayer(p.x, p.y);
        if (d > 260.0f && d < 400.0f) break;
    }
    return p;
}

// Whether the ship sits in one of the four corner zones.
bool ShipInCornerZone() {
    const float px = Player ? Player->X : 0.0f;
    const float py = Player ? Player->Y : 0.0f;
    const float w = static_cast<float>(ArenaWidth), h = static_cast<float>(ArenaHeight);
    return (px < kCornerZone && py < kCornerZone) || (px > w - kCornerZone && py > h - kCornerZone) ||
           (px < kCornerZone && py > h - kCornerZone) || (px > w - kCornerZone && py < kCornerZone);
}

// How a spawn code places its enemy: the type's Spawn at the entry's
// whole-pixel position with the code's kind or flag, or with none.
template <class T>
void PlaceWith(const TSpawnQueue& entry, int32_t arg) {
    T::Spawn(static_cast<int32_t>(entry.X), static_cast<int32_t>(entry.Y), arg);
}
template <class T>
void PlaceAt(const TSpawnQueue& entry, int32_t) {
    T::Spawn(static_cast<int32_t>(entry.X), static_cast<int32_t>(entry.Y));
}
// A snake of 20 segments sets off with a heading of its own.
void PlaceSnake(const TSpawnQueue& entry, int32_t) {
    const int32_t heading = irnd(3, 50);
    TSnake::Spawn(entry.X, entry.Y, 20, heading, 0.0f, 0.0f, 0, 1);
}

// Every spawn code the queue can place: the code, the type, the kind or flag
// its Spawn takes. A code without a row places nothing.
const SpawnCode kSpawnCodes[] = {
    {SPAWN_SPINNER, "TSpinner", 0, &PlaceWith<TSpinner>},
    {SPAWN_ERRATIC_SPINNER, "TSpinner", 1, &PlaceWith<TSpinner>},
    {SPAWN_FOLLOWER, "TInvader", TInvader::FOLLOWER, &PlaceWith<TInvader>},
    {SPAWN_ASTEROID, "TAsteroid", 0, &PlaceWith<TAsteroid>},
    {SPAWN_EVADER, "TInvader", TInvader::EVADER, &PlaceWith<TInvader>},
    {SPAWN_THIEF, "TThief", 0, &PlaceWith<TThief>},
    {SPAWN_PANICER, "TInvader", TInvader::PANICER, &PlaceWith<TInvader>},
    {SPAWN_MINE_LAYER, "TMineLayer", 0, &PlaceWith<TMineLayer>},
    {SPAWN_DATA_PROBE, "TDataProbe", 0, &PlaceWith<TDataProbe>},
    {SPAWN_WEAVER, "TInvader", TInvader::WEAVER, &PlaceWith<TInvader>},
    {SPAWN_SNAKE, "TSnake", 0, &PlaceSnake},
    {SPAWN_PESTILENCE_NODE, "TPestilenceNode", 0, &PlaceAt<TPestilenceNode>},
    {SPAWN_CHASER, "TChaser", 0, &PlaceWith<TChaser>},
    {SPAWN_ADVANCED_MINE_LAYER, "TMineLayer", 1, &PlaceWith<TMineLayer>},
    {SPAWN_BOID, "TBoid", 0, &PlaceAt<TBoid>},
    {SPAWN_ADVANCED_THIEF, "TThief", 1, &PlaceWith<TThief>},
};

// Hands a due entry to its enemy type; false for a code with no type.
bool Place(const TSpawnQueue& entry) {
    const SpawnCode* row = FindSpawnCode(entry.SpawnType);
    if (!row) return false;
    if (g_placementObserver) g_placementObserver(entry);
    row->place(entry, row->arg);
    return true;
}

}  // namespace

void SetSpawnPlacementObserver(SpawnPlacementObserver observer) { g_placementObserver = std::move(observer); }

void TSpawnQueue::Init() {}

const SpawnCode* FindSpawnCode(int32_t code) {
    for (const SpawnCode& row : kSpawnCodes)
        if (row.code == code) return &row;
    return nullptr;
}

bool TSpawnQueue::PlacesSomething(int32_t spawnType) { return FindSpawnCode(spawnType) != nullptr; }

void TSpawnQueue::Add(int32_t formation, int32_t spawnType, int32_t count, int32_t maxDelay) {
    // Chasers, thieves and probes never come in a ring; weavers do only half
    // of the time; Pestilence nodes always appear anywhere.
    if (formation == FORMATION_RING &&
        (spawnType == SPAWN_CHASER || spawnType == SPAWN_THIEF || spawnType == SPAWN_DATA_PROBE))
        formation = FORMATION_ONE_CORNER;
    if (formation == FORMATION_RING && spawnType == SPAWN_WEAVER && irnd(0, 10) <= 5) formation = FORMATION_ANYWHERE;
    if (spawnType == SPAWN_PESTILENCE_NODE) formation = FORMATION_ANYWHERE;
    if (formation < FORMATION_ONE_CORNER || formation > FORMATION_RING) return;

    // The choice the whole group shares is drawn even for an empty group.
    int32_t shared = 0;
    Position centre;
    if (formation == FORMATION_ONE_CORNER || formation == FORMATION_ONE_EDGE) shared = irnd(1, 4);
    if (formation == FORMATION_CLUSTER) centre = DrawClusterCentre();

    // An entry of a code without an enemy would wait in the queue for the
    // rest of the run: its draws are made all the same, but it is not kept.
    const bool keep = PlacesSomething(spawnType);
    const int32_t now = plat::MilliSecs();
    for (int32_t i = 0; i < count; ++i) {
        Position p;
        switch (formation) {
            case FORMATION_ONE_CORNER: p = DrawInCorner(shared, 1, 145); break;
            case FORMATION_CORNER_EACH: p = DrawInCorner(irnd(1, 4), 5, 135); break;
            case FORMATION_ONE_EDGE: p = DrawOnEdge(shared); break;
            case FORMATION_EDGE_EACH: p = DrawOnEdge(irnd(1, 4)); break;
            case FORMATION_ANYWHERE: p = DrawAnywhere(); break;
            case FORMATION_CLUSTER:
                p.x = irnd(centre.x - 90, centre.x + 90);
                p.y = irnd(centre.y - 90, centre.y + 90);
                break;
            default: p = DrawOnRing(); break;
        }
        const int32_t delay = irnd(1, maxDelay);
        if (!keep) continue;
        auto entry = std::make_shared<TSpawnQueue>();
        entry->X = static_cast<float>(p.x);
        entry->Y = static_cast<float>(p.y);
        entry->Interval = now + delay;
        entry->SpawnType = spawnType;
        List.Add(entry);
    }
}

void TSpawnQueue::UpdateAll() { UpdateList(List); }

void TSpawnQueue::Empty() {
    List.ForEach([](const std::shared_ptr<TSpawnQueue>& entry) { entry->Destroy(); });
}

int TSpawnQueue::Update() {
    // The queue stands still in the pause (the ticks that still run after F10
    // paused in mid-pass).
    if (GameState == STATE_PAUSED) return 0;
    const int32_t now = plat::MilliSecs();
    const bool due = now - Interval > 0;
    // The get-ready countdown only postpones.
    if (GameState == STATE_GET_READY) {
        if (due) Interval += irnd(150, 975);
        return 0;
    }
    if (!due) return 0;

    const bool corner = ShipInCornerZone();
    const float range = corner ? kCornerHoldBackDistance : kHoldBackDistance;
    const int32_t wait = corner ? kCornerHoldBackMs : kHoldBackMs;
    const double x = X, y = Y;
    if (DistanceToPlayer(static_cast<int32_t>(x + kHoldBackProbe), static_cast<int32_t>(y + kHoldBackProbe)) < range ||
        DistanceToPlayer(static_cast<int32_t>(x - kHoldBackProbe), static_cast<int32_t>(y - kHoldBackProbe)) < range) {
        Interval += wait;
        return 0;
    }
    if (Place(*this)) Destroy();
    return 0;
}

int TSpawnQueue::Destroy() {
    List.Remove(this);
    return 0;
}
