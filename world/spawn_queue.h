// The spawn queue the director fills: enemies scheduled but not yet placed.
// Each entry waits for its due time, is held back while the ship is close to
// where it would appear (and through the get-ready countdown), and then asks
// its enemy type to place it. A placed entry leaves the queue whether or not
// the type accepted it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shell/object.h"

// Formations of a queued group (the first argument of TSpawnQueue::Add).
enum : int32_t {
    FORMATION_ONE_CORNER = 0,   // the whole group in one corner
    FORMATION_CORNER_EACH = 1,  // every entry in a corner of its own
    FORMATION_ONE_EDGE = 2,     // the whole group along one edge
    FORMATION_EDGE_EACH = 3,    // every entry along an edge of its own
    FORMATION_ANYWHERE = 4,     // anywhere, away from the ship
    FORMATION_CLUSTER = 5,      // a cluster around one centre, away from the ship
    FORMATION_RING = 6,         // a ring at a middle distance from the ship
};

// Spawn codes, numbered in the order the enemy types join the game.
enum : int32_t {
    SPAWN_SPINNER = 0,
    SPAWN_ERRATIC_SPINNER = 1,
    SPAWN_FOLLOWER = 2,
    SPAWN_ASTEROID = 3,
    SPAWN_EVADER = 4,
    SPAWN_THIEF = 5,
    SPAWN_PANICER = 6,
    SPAWN_MINE_LAYER = 7,
    SPAWN_DATA_PROBE = 8,
    SPAWN_WEAVER = 10,
    SPAWN_SNAKE = 11,
    SPAWN_PESTILENCE_NODE = 12,
    SPAWN_CHASER = 14,
    SPAWN_ADVANCED_MINE_LAYER = 15,
    SPAWN_BOID = 16,
    SPAWN_ADVANCED_THIEF = 17,
};

class TSpawnQueue;

// One spawn code: the world type it places, the kind or flag that type's
// Spawn is given, and the call that places it.
struct SpawnCode {
    int32_t code = 0;
    const char* type = nullptr;
    int32_t arg = 0;
    void (*place)(const TSpawnQueue& entry, int32_t arg) = nullptr;
};
// The row of a spawn code (world/spawn_queue.cpp holds the table), or null
// for a code that places nothing.
const SpawnCode* FindSpawnCode(int32_t code);

class TSpawnQueue : public TObject {
public:
    int32_t SpawnType = 0;  // the spawn code
    int32_t Interval = 0;   // due time on the millisecond clock

    // The live entries in the order they were added.
    static plat::TList<TSpawnQueue> List;

    // Start of a run (the list lives as long as the program).
    static void Init();
    // Queues count entries of one spawn code in a formation, each due within
    // 1 to maxDelay ms. Entries of a code that places nothing are not kept.
    static void Add(int32_t formation, int32_t spawnType, int32_t count, int32_t maxDelay);
    // One tick of every entry (from the world update).
    static void UpdateAll();
    // Removes every entry.
    static void Empty();
    // Whether a spawn code names an enemy the queue can place.
    static bool PlacesSomething(int32_t spawnType);

    // One entry's tick: postponed in get-ready and near the ship, else placed.
    int Update() override;
    // Leaves the queue.
    int Destroy() override;
};

// Tests watch the placements: the observer sees each entry just before the
// queue hands it to its enemy type. An empty function removes it.
using SpawnPlacementObserver = std::function<void(const TSpawnQueue& entry)>;
void SetSpawnPlacementObserver(SpawnPlacementObserver observer);
