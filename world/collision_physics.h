// Elastic contacts between enemies: the rocks push each other apart, and
// heavier enemies shove the lighter ones. Two bodies closer than a reach
// are separated along the line between them, each by the other's share of
// the mass, and exchange velocity along that line as an elastic collision
// does; a white flash and grey particles mark a bump now and then.
#pragma once

#include <cstdint>

#include "platform/core/list.h"
#include "shell/object.h"

// When `self` (mass m1) and `other` (mass m2) are closer than `reach`:
// separates them by the overlap, self moving m2 / (m1 + m2) of it away from
// other and other m1 / (m1 + m2) of it away from self, and exchanges their
// velocities along the normal, so that their momentum along it is kept.
// Returns whether they touched.
bool ElasticContact(TObject& self, float m1, TObject& other, float m2, float reach);

// The mark of a bump at `at`: a small white flash and `particles` grey
// particles, only while `coolDown` is not above 0, which then rises by 50
// (so a body grinding along another flashes about every 45 ticks).
void BumpEffect(const TObject& at, float& coolDown, int32_t particles);

// Pushes every object of `list` that `takesPart` accepts (the body itself is
// skipped) and that lies closer than `reach`: each contact through
// ElasticContact with the object's mass from `massOf`, then its bump mark.
// Every body tests every object of the list once, so the cost of a type's
// tick grows with its count times the list's; the walk takes no reference
// per visit and only touching pairs go past a squared-distance test.
template <class T, class TakesPart, class MassOf>
void PushAgainst(TObject& self, float selfMass, plat::TList<T>& list, float reach, TakesPart takesPart,
                 MassOf massOf, float& coolDown, int32_t particles) {
    // A little beyond reach squared, so that rounding cannot drop a pair
    // that the exact test inside ElasticContact would take.
    const float near2 = reach * reach * 1.001f + 1e-3f;
    list.ForEachObject([&](T& o) {
        if (static_cast<TObject*>(&o) == &self) return;
        const float dx = o.X - self.X, dy = o.Y - self.Y;
        if (dx * dx + dy * dy >= near2 || !takesPart(o)) return;
        if (ElasticContact(self, selfMass, o, massOf(o), reach)) BumpEffect(self, coolDown, particles);
    });
}

// The same against a list whose every object weighs `otherMass` and takes
// part (a heavy enemy shoving the lighter kinds).
template <class T>
void PushAgainst(TObject& self, float selfMass, plat::TList<T>& list, float reach, float otherMass, float& coolDown,
                 int32_t particles) {
    PushAgainst(
        self, selfMass, list, reach, [](const T&) { return true; }, [otherMass](const T&) { return otherMass; },
        coolDown, particles);
}
