// The arena of the enemy tests, on top of WorldTest: the ship sitting still
// at a known point, unshielded and not invincible, no kills and no killer,
// the sound muted so that a scripted generator sees only the enemies' own
// draws; and the player's shots, bomb waves and due spawn entries placed
// where a test wants them.
#pragma once

#include <cstdint>
#include <memory>

#include "tests/support/world_fixture.h"
#include "world/player_bomb.h"
#include "world/spawn_queue.h"
#include "world/shot.h"

namespace testsupport {

// The ship sits still on whole pixels, so that an enemy d + 0.5 px away
// counts as d once its position is truncated.
constexpr float kShipX = 500.0f, kShipY = 400.0f;

// A shot of the player's at (x, y), listed; a super shot when `super`.
std::shared_ptr<TShot> PlaceShot(float x, float y, bool super = false);
// A bomb's wave centred on (x, y) with `radius`, listed.
std::shared_ptr<TPlayerBomb> PlaceWave(float x, float y, float radius);
// A spawn queue entry of `code` at (x, y), due since a millisecond before
// `now`, listed.
void QueueDueEntry(int32_t code, float x, float y, int32_t now);

class EnemyWorldTest : public WorldTest {
protected:
    void SetUp() override;

    // The world emptied for one case of a contact table: the ship alive
    // with `shield` levels, no kills and no killer yet.
    void ReadyForContact(int shield);
    // The world emptied for one case of a kill-award table: Multiplier 3
    // and BaseMultiplier 1.25, no score, kills or best award yet, a frenzy
    // running or not, and the last two shots far enough apart for a long
    // shot or just not.
    void ReadyForKillAward(bool longShot, bool frenzy);

    static std::shared_ptr<TShot> Shot(float x, float y, bool super = false) { return PlaceShot(x, y, super); }
    static std::shared_ptr<TPlayerBomb> Wave(float x, float y, float radius) { return PlaceWave(x, y, radius); }
};

}  // namespace testsupport
