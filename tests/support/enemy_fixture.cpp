#include "tests/support/enemy_fixture.h"

#include "platform/core/clock.h"
#include "shell/sound.h"
#include "world/director.h"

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

std::shared_ptr<TSpawnQueue> PlaceDueEntry(int32_t code, float x, float y) {
    auto entry = std::make_shared<TSpawnQueue>();
    entry->X = x;
    entry->Y = y;
    entry->SpawnType = code;
    entry->Interval = plat::MilliSecs() - 1;
    TSpawnQueue::List.Add(entry);
    return entry;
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

void EnemyWorldTest::ReadyForContact(int shield) {
    ClearWorld();
    ship->Alive = 1;
    ship->Dying = 0;
    ship->HasShield = shield;
    KilledBy.clear();
    Kills = 0;
}

}  // namespace testsupport
