/*
 * Builds enemies through one template that fills the fields they share and lists the object; each
 * Place function then sets what its own type needs. Fields not set here keep the values their
 * construction gave them.
 */
#include "tests/support/enemy_objects.h"

namespace testsupport {

namespace {

template <class T>
std::shared_ptr<T> Listed(float x, float y, float maxSpeed, const char* missId) {
    auto e = std::make_shared<T>();
    e->X = x;
    e->Y = y;
    e->SpriteNumber = 1;
    e->MaxSpeed = maxSpeed;
    e->MissID = missId;
    // The list is handed the same pointer that is returned, so what a Place function sets
    // afterwards belongs to the listed enemy.
    T::List.Add(e);
    return e;
}

}  // namespace

std::shared_ptr<TInvader> PlaceInvader(float x, float y, uint8_t kind) {
    auto e = Listed<TInvader>(x, y, TInvader::KindMaxSpeed(kind), "1=1");
    e->AI = kind;
    // A kind that is neither of these two gets a radius of 0.
    e->ScanRadius = kind == TInvader::EVADER ? 125 : kind == TInvader::PANICER ? 155 : 0;
    return e;
}

std::shared_ptr<TSpinner> PlaceSpinner(float x, float y, uint8_t erratic) {
    auto e = Listed<TSpinner>(x, y, erratic != 0 ? TSpinner::ErraticSpeed : 0.51f, "1-1");
    e->Erratic = erratic;
    return e;
}

std::shared_ptr<TDataProbe> PlaceProbe(float x, float y) {
    auto e = Listed<TDataProbe>(x, y, 0.78f, "1@1");
    e->CoolDown = TDataProbe::kFirstLaunch;
    return e;
}

std::shared_ptr<TPestilentInvader> PlacePestilent(float x, float y) {
    auto e = Listed<TPestilentInvader>(x, y, 1.0f, "1+1");
    e->Name = "PESTILENCE SEED";
    return e;
}

std::shared_ptr<TBoid> PlaceBoid(float x, float y, int32_t flock) {
    auto e = Listed<TBoid>(x, y, 1.0f, "");
    e->FlockId = flock;
    return e;
}

std::shared_ptr<TAsteroid> PlaceRock(float x, float y, int32_t kind, int32_t now) {
    auto e = Listed<TAsteroid>(x, y, 0.6f, "1.1");
    e->Kind = kind;
    e->Mass = 1.0f;
    // Every kind but SMALL gets the larger radius.
    e->Radius = kind == TAsteroid::SMALL ? 19.5f : 34.0f;
    // With now at 5000 the rock counts as spawned at 4000, a full second ago.
    e->SpawnTime = now - 1000;
    return e;
}

}  // namespace testsupport
