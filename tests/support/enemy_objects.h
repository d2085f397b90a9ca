// Enemies placed by hand for the tests of their rules: listed at (x, y),
// still, of sprite variant 1 and with the top speed their type spawns with,
// and no random draw made.
#pragma once

#include <cstdint>
#include <memory>

#include "world/asteroid.h"
#include "world/boid.h"
#include "world/data_probe.h"
#include "world/invader.h"
#include "world/pestilent_invader.h"
#include "world/spinner.h"

namespace testsupport {

// An invader of `kind` with its kind's scan radius (on a seed of difficulty
// 40 or more), calm and not dodging.
std::shared_ptr<TInvader> PlaceInvader(float x, float y, uint8_t kind);
std::shared_ptr<TSpinner> PlaceSpinner(float x, float y, uint8_t erratic);
// A probe cruising, its first launch still to come.
std::shared_ptr<TDataProbe> PlaceProbe(float x, float y);
// A Pestilent invader of top speed 1.
std::shared_ptr<TPestilentInvader> PlacePestilent(float x, float y);
std::shared_ptr<TBoid> PlaceBoid(float x, float y, int32_t flock = 0);
// A rock of `kind`, settled.
std::shared_ptr<TAsteroid> PlaceRock(float x, float y, int32_t kind, int32_t now);

}  // namespace testsupport
