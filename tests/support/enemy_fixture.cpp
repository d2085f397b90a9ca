/*
 * Puts shots, waves and queue entries straight into the world's lists and gives enemy tests a
 * known starting state. SetUp lays the ground for a test; the two Ready functions then reset it
 * for one row of a table. Both empty the world first, so a row's objects must be placed after the
 * call.
 */
#include "tests/support/enemy_fixture.h"

#include "platform/core/clock.h"
#include "shell/sound.h"
#include "world/director.h"
#include "world/seed.h"
#include "world/spawn_queue.h"

namespace testsupport {

std::shared_ptr<TShot> PlaceShot(float x, float y, bool super) {
    auto s = std::make_shared<TShot>();
    s->X = x;
    s->Y = y;
    s->Shooter = 1;
    s->SuperShot = super ? 1 : 0;
    TShot::List.Add(s);
    return s;
}

std::shared_ptr<TPlayerBomb> PlaceWave(float x, float y, float radius) {
    auto w = std::make_shared<TPlayerBomb>();
    w->X = x;
    w->Y = y;
    w->Radius = radius;
    TPlayerBomb::List.Add(w);
    return w;
}

void QueueDueEntry(int32_t code, float x, float y, int32_t now) {
    auto entry = std::make_shared<TSpawnQueue>();
    entry->X = x;
    entry->Y = y;
    entry->SpawnType = code;
    entry->Interval = now - 1;
    TSpawnQueue::List.Add(entry);
}

void EnemyWorldTest::SetUp() {
    WorldTest::SetUp();
    Muted = 1;  // no pitch draws
    ship->X = kShipX;
    ship->Y = kShipY;
    ship->XSpeed = ship->YSpeed = 0.0f;
    ship->HasShield = 0;
    ship->Invincible = 0;
    Kills = 0;
    KilledBy.clear();
}

// Sets no position, speed or Invincible itself, so a case that changes those should put them back.
void EnemyWorldTest::ReadyForContact(int shield) {
    ClearWorld();
    ship->Alive = 1;
    ship->Dying = 0;
    ship->HasShield = shield;
    KilledBy.clear();
    Kills = 0;
}

void EnemyWorldTest::ReadyForKillAward(bool longShot, bool frenzy) {
    ClearWorld();
    Multiplier = 3;
    BaseMultiplier = 1.25f;
    Score = 0;
    BestKillAward = 0;
    Kills = 0;
    FrenzyUntil = frenzy ? 1 : 0;
    ship->PrevShotFired = 1000;
    // Counted from 1000, the gaps are 576 ms and 575 ms: one just over the limit, the other
    // exactly on it.
    ship->LastShotFired = longShot ? 1576 : 1575;  // more than 575 ms apart makes a long shot
}

}  // namespace testsupport
