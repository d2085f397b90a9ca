// The one table of what lives in the arena: a row per world type with the
// operations the world's walks call on it, and each walk's order written
// once, as data, in world_types.cpp. A new type is one file pair and one row
// (plus its place in the walks it takes part in).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"

class TWater;
class TGameOfLife;

// One step of a walk: its name (the world pass's trace and the seeded
// steps' reports use it) and the call.
struct WorldOp {
    const char* name = nullptr;
    void (*run)() = nullptr;
};

// A summary of the live objects of one type: how many there are and a hash
// of their positions, speeds, headings and sprite variants in list order
// (the whole-game replay compares them).
struct LiveFingerprint {
    size_t count = 0;
    uint64_t hash = 1469598103934665603ull;
    void Bytes(const void* data, size_t size);
};

// One world type. An operation the type does not take part in is empty.
struct WorldType {
    const char* name = nullptr;
    bool enemy = false;  // an enemy type on the shared base
    WorldOp update;    // its tick, from the world update
    WorldOp draw;      // the plain path
    WorldOp glow;      // into the glow texture
    WorldOp sharp;     // the sharp pass under the glow texture
    WorldOp extra;     // a second draw of its own on the plain path (mine lasers)
    WorldOp generate;  // its seeded generation
    void (*clear)() = nullptr;           // every live object leaves the arena
    void (*collect)() = nullptr;         // lets go of the objects removed from the list
    void (*reCache)() = nullptr;         // uploads its images again
    void (*releaseSprites)() = nullptr;  // drops its generated sprites before a re-seed
    // Every table of generated images it keeps (the seed contract reads them).
    std::vector<std::vector<plat::ImagePtr>*> (*spriteTables)() = nullptr;
    int32_t* spriteCount = nullptr;
    // What it adds to the director's weighted count of live enemies.
    int (*enemyWeight)(bool hardSeed) = nullptr;
    // The fingerprint of its live objects; empty for a type without a list.
    LiveFingerprint (*fingerprint)() = nullptr;
    // Takes every live object out of the list and keeps it aside (true), or
    // puts every kept one back at the end of the list (false): the load
    // benchmark fills a type past its cap through its own spawns this way.
    void (*setAside)(bool takeOut) = nullptr;
};

// Every row, in no particular order.
const std::vector<const WorldType*>& WorldTypes();
// The row of a type by name ("TInvader"), or nullptr.
const WorldType* FindWorldType(const std::string& name);

// The walks. Each holds its order once; the world pass, the new run and the
// start-up run them through these.
const std::vector<const WorldOp*>& WorldUpdateOrder();
const std::vector<const WorldOp*>& WorldPlainDrawOrder();
const std::vector<const WorldOp*>& WorldGlowDrawOrder();
const std::vector<const WorldOp*>& WorldSharpDrawOrder();
// The order in which a new run empties the lists (and collects them).
const std::vector<const WorldType*>& WorldClearOrder();
// The order in which the images are uploaded again after a seed change.
const std::vector<const WorldType*>& WorldReCacheOrder();

// The seven walks over the table (the generation's order is the seed
// contract's, see GenerateSeededWorld).
enum class WorldWalk { Update, PlainDraw, GlowDraw, SharpDraw, Clear, ReCache, Generation };
// One step a row asks of a walk, and where the walk takes it: its index in
// the walk, or -1 when the walk leaves it out.
struct WorldPlace {
    std::string step;
    int index = -1;
};
// The places of a row in a walk: one for each operation of the row that the
// walk runs (the mines have two on the plain path, the mines and then their
// lasers), none when the row takes no part in it.
std::vector<WorldPlace> PlacesIn(WorldWalk walk, const WorldType& row);

// --- the prototypes -------------------------------------------------------------
// One object of every world type with state of its own, made at start-up and
// never put in its type's list. The ship's prototype is the live ship,
// Player (world/player_ship.h).

extern std::shared_ptr<TWater> Water;
extern std::shared_ptr<TGameOfLife> GameOfLife;

// Sets the first channel of the boxes', the rising rectangles' and the grid's
// colours to 0, so that their Init draws new ones: at program start and when
// the core seed changes.
void ForgetBackdropColours();
// Makes the world's prototypes (start-up step 7), the ship first.
void CreateWorldPrototypes();
void ReleaseWorldPrototypes();

// --- the walks over the table --------------------------------------------------

// Empties every type's live list; with releaseImages 1 the generated sprite
// images are dropped too, so that the next generation replaces them.
void ClearGameObjects(uint8_t releaseImages);
// Every list lets go of the objects taken out of it.
void CollectWorldGarbage();
// Every type's run state, in the order the types depend on each other; the
// flag goes to the ship's Reset.
void ResetWorldTypes(uint8_t flag);
// Uploads every world type's images again.
void ReCacheWorldTypes();
// The weighted count of live enemies the director's budget is measured
// against.
int CountActiveEnemies();

// The seeded generation of start-up and of every seed change, in the fixed
// order of the seed contract, ending with the backdrop style. atStartup 1
// also sets up the effect types; a seed change only renews the shot ghosts'
// image and the motion blur. Each step reports its name when it has run.
void GenerateSeededWorld(int32_t atStartup);
// The step in the middle of generation that belongs to the screens (the
// input names and the menu texts); app sets it.
extern void (*ScreenTextsSetUp)();

// Every seeded step reports its name once it has run, so that tests can
// count the random draws of each step; without an observer nothing happens.
using SeededStepObserver = std::function<void(const std::string& step)>;
void SetSeededStepObserver(SeededStepObserver observer);
void SeededStepDone(const char* step);
