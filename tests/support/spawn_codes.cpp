/*
 * Holds the table of spawn codes and the helpers that look into the live lists it names. The
 * sprites have to be generated before anything is placed; after a placement the counts and the
 * newest object are compared with the row. Lists are found by the text in the row, so a type new
 * to the table needs a branch in LiveCount and NewestPosition, and one in NewestKind when it
 * carries a kind or flag.
 */
#include "tests/support/spawn_codes.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "world/asteroid.h"
#include "world/boid.h"
#include "world/chaser.h"
#include "world/data_probe.h"
#include "world/invader.h"
#include "world/mine_layer.h"
#include "world/pestilence_node.h"
#include "world/snake.h"
#include "world/spinner.h"
#include "world/thief.h"

namespace testsupport {

// Several codes share a list and differ only in kind: TInvader takes 2, 4, 6 and 10, where the
// kind equals the code. The snake adds 21 objects, its 20 segments and the head. Codes 9 and 13
// have no row.
const std::vector<SpawnCodeRow> kEverySpawnCode = {
    {0, "spinner", "TSpinner", 1, "erratic", 0, true},
    {1, "erratic spinner", "TSpinner", 1, "erratic", 1, true},
    {2, "follower", "TInvader", 1, "kind", 2, true},
    {3, "large data fragment", "TAsteroid", 1, "size", 1, true},
    {4, "evader", "TInvader", 1, "kind", 4, true},
    {5, "thief", "TThief", 1, "fearless", 0, true},
    {6, "panicer", "TInvader", 1, "kind", 6, true},
    {7, "mine layer", "TMineLayer", 1, "advanced", 0, true},
    {8, "data probe", "TDataProbe", 1, nullptr, 0, true},
    {10, "weaver", "TInvader", 1, "kind", 10, true},
    {11, "snake of 20 segments", "TSnake", 21, nullptr, 0, false},
    {12, "Pestilence node", "TPestilenceNode", 1, nullptr, 0, true},
    {14, "chaser", "TChaser", 1, nullptr, 0, true},
    {15, "advanced mine layer", "TMineLayer", 1, "advanced", 1, true},
    {16, "boid", "TBoid", 1, nullptr, 0, true},
    {17, "advanced thief", "TThief", 1, "fearless", 1, true},
};

namespace {

template <class T>
const T& Newest() {
    if (T::List.Empty()) throw std::logic_error("no object placed");
    // The snapshot is a temporary, but the reference is to the object its last element points at,
    // so it is good while that object lives.
    return *T::List.Snapshot().back();
}

}  // namespace

size_t LiveCount(const std::string& list) {
    if (list == "TSpinner") return TSpinner::List.Count();
    if (list == "TInvader") return TInvader::List.Count();
    if (list == "TAsteroid") return TAsteroid::List.Count();
    if (list == "TThief") return TThief::List.Count();
    if (list == "TMineLayer") return TMineLayer::List.Count();
    if (list == "TDataProbe") return TDataProbe::List.Count();
    if (list == "TSnake") return TSnake::List.Count();
    if (list == "TPestilenceNode") return TPestilenceNode::List.Count();
    if (list == "TChaser") return TChaser::List.Count();
    if (list == "TBoid") return TBoid::List.Count();
    throw std::logic_error("no such list: " + list);
}

namespace {

// Lists without a kind or flag fall through to 0; the caller asks only when the row has a
// kindName.
int32_t NewestKind(const SpawnCodeRow& row) {
    const std::string list = row.list;
    if (list == "TSpinner") return Newest<TSpinner>().Erratic;
    if (list == "TInvader") return Newest<TInvader>().AI;
    if (list == "TAsteroid") return Newest<TAsteroid>().Kind;
    if (list == "TThief") return Newest<TThief>().Fearless;
    if (list == "TMineLayer") return static_cast<int32_t>(Newest<TMineLayer>().AdvancedMineLayer);
    return 0;
}

}  // namespace

bool ExpectPlacedAsTheRowSays(const SpawnCodeRow& row) {
    // Text is compared, not pointers. For code 2 each TInvader row expects 1 and the rows of other
    // lists expect 0; a list shared by several rows is simply checked again.
    for (const SpawnCodeRow& other : kEverySpawnCode)
        EXPECT_EQ(LiveCount(other.list), other.list == std::string(row.list) ? row.adds : 0u) << other.list;
    // Stops before NewestKind, which would throw on an empty list.
    if (LiveCount(row.list) == 0) return false;
    if (row.kindName) {
        EXPECT_EQ(NewestKind(row), row.kind) << row.kindName;
    }
    return true;
}

// Throws before x or y is written when the list is unknown or empty.
void NewestPosition(const SpawnCodeRow& row, float& x, float& y) {
    const std::string list = row.list;
    const TObject* o = nullptr;
    if (list == "TSpinner") o = &Newest<TSpinner>();
    if (list == "TInvader") o = &Newest<TInvader>();
    if (list == "TAsteroid") o = &Newest<TAsteroid>();
    if (list == "TThief") o = &Newest<TThief>();
    if (list == "TMineLayer") o = &Newest<TMineLayer>();
    if (list == "TDataProbe") o = &Newest<TDataProbe>();
    if (list == "TSnake") o = &Newest<TSnake>();  // the head, listed last
    if (list == "TPestilenceNode") o = &Newest<TPestilenceNode>();
    if (list == "TChaser") o = &Newest<TChaser>();
    if (list == "TBoid") o = &Newest<TBoid>();
    if (!o) throw std::logic_error("no such list: " + list);
    x = o->X;
    y = o->Y;
}

void GenerateEverySpawnedType(int variants) {
    TSpinner::Generate(variants);
    TInvader::Generate(variants);
    TAsteroid::Generate(variants);
    TThief::Generate(variants);
    TMineLayer::Generate(variants);
    TDataProbe::Generate(variants);
    TSnake::Generate(variants);
    TPestilenceNode::Generate(variants);
    TChaser::Generate(variants);
    TBoid::Generate(variants);
}

void ForgetLastSpawns() {
    TThief::LastSpawnTime = 0;
    TMineLayer::LastSpawnTime = 0;
    TDataProbe::LastSpawnTime = 0;
    TChaser::LastSpawnTime = 0;
    TPestilenceNode::LastSpawnTime = 0;
}

}  // namespace testsupport
