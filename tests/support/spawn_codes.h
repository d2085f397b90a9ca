// Every spawn code of the queue as the player meets it: the enemy that comes
// into the arena, the live list it joins and by how many objects, and the
// kind or flag it is placed with. The spawn queue's tests and the rule
// tables both read this one table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct SpawnCodeRow {
    int32_t code;
    const char* enemy;
    const char* list;      // the live list it joins
    size_t adds;           // objects that list gains (a snake comes whole)
    const char* kindName;  // what the kind or flag is, or nullptr for none
    int32_t kind;
    bool wholePixels;      // placed at the entry's position truncated (a snake keeps the fraction)
};

extern const std::vector<SpawnCodeRow> kEverySpawnCode;

// The number of live objects in a list of the table.
size_t LiveCount(const std::string& list);
// The position of the newest object of the row's list.
void NewestPosition(const SpawnCodeRow& row, float& x, float& y);
// Checks, on a world that was empty, that the row's list and no other gained
// the row's objects and that the newest came with the row's kind or flag.
// False when nothing was placed.
bool ExpectPlacedAsTheRowSays(const SpawnCodeRow& row);

// Every type a code places gets `variants` sprites (before any scripted
// draws: a generator drawing only one bound would never finish).
void GenerateEverySpawnedType(int variants);
// Empties the types' last-spawn times, so that only caps, chances and the
// distance from the ship can hold a placement back.
void ForgetLastSpawns();

}  // namespace testsupport
