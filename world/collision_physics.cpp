/*
 * Resolves one touching pair at a time: ElasticContact moves both bodies apart and changes both
 * velocities, and BumpEffect marks a contact when the cool-down allows it. The caller must count
 * coolDown down, since nothing here lowers it.
 */
#include "world/collision_physics.h"

#include <cmath>

#include "shell/geometry.h"
#include "world/effects/flash.h"
#include "world/effects/particles.h"

bool ElasticContact(TObject& self, float m1, TObject& other, float m2, float reach) {
    const float dx = other.X - self.X, dy = other.Y - self.Y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (!(d < reach)) return false;
    const float m = m1 + m2;
    // Massless bodies cannot push (and would divide by zero).
    if (!(m > 0.0f)) return false;
    // The normal from self toward other; two bodies on one spot part along x.
    const double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    const float nx = static_cast<float>(std::cos(a)), ny = static_cast<float>(std::sin(a));
    const float overlap = reach - d;
    self.X -= nx * (m2 / m * overlap);
    self.Y -= ny * (m2 / m * overlap);
    other.X += nx * (m1 / m * overlap);
    other.Y += ny * (m1 / m * overlap);
    // With masses 1 and 3, self moving at 2 along the normal and other at rest, p is 1: self
    // leaves at -1 and other at 1, and the momentum along the normal stays 2.
    const float p = 2.0f * ((self.XSpeed * nx + self.YSpeed * ny) - (other.XSpeed * nx + other.YSpeed * ny)) / m;
    self.XSpeed -= p * m2 * nx;
    self.YSpeed -= p * m2 * ny;
    other.XSpeed += p * m1 * nx;
    other.YSpeed += p * m1 * ny;
    return true;
}

void BumpEffect(const TObject& at, float& coolDown, int32_t particles) {
    if (coolDown > 0.0f) return;
    TFlash::Fire(Trunc(at.X), Trunc(at.Y), 0.3f, 25, 255, 255, 255, false, false);
    ParticleManager::Create(at.X, at.Y, particles, 100, 100, 100, 0.0f, 0.7f);
    coolDown += 50.0f;
}
