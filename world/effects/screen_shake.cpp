#include "world/effects/screen_shake.h"

#include <cmath>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"

float ScreenShake::ShakeX = 0.0f;
float ScreenShake::ShakeY = 0.0f;
float ScreenShake::ShakeStrength = 0.0f;

namespace {

constexpr float kStrongShake = 1.4f;     // above it the offset jumps by twice the strength
constexpr float kVisibleJump = 1.25f;    // how far a strong roll must move from the origin
constexpr int kStrongRolls = 8;
constexpr double kDecayPerTick = 0.019;

// A strong shake: rolls until the new offset visibly leaves the current
// origin, at most kStrongRolls times; the last roll stands.
void RollStrong(float strength) {
    float ox = 0.0f, oy = 0.0f;
    plat::GetOrigin(ox, oy);
    const double reach = 2.0 * static_cast<double>(strength);
    for (int roll = 0; roll < kStrongRolls; ++roll) {
        ScreenShake::ShakeX = static_cast<float>(frnd(-reach, reach));
        ScreenShake::ShakeY = static_cast<float>(frnd(-reach, reach));
        if (std::fabs(ox - ScreenShake::ShakeX) > kVisibleJump || std::fabs(oy - ScreenShake::ShakeY) > kVisibleJump)
            return;
    }
}

}  // namespace

void ScreenShake::Update() {
    if (GameState == STATE_PAUSED) return;
    const float s = ShakeStrength;
    if (s < 0.0f) return;
    if (s > kStrongShake) {
        RollStrong(s);
    } else {
        const double reach = static_cast<double>(s);
        ShakeX = static_cast<float>(frnd(-reach, reach));
        ShakeY = static_cast<float>(frnd(-reach, reach));
    }
    ShakeStrength = static_cast<float>(static_cast<double>(ShakeStrength) - kDecayPerTick * Delta);
}

void ScreenShake::Draw() {
    if (GameState == STATE_PAUSED) return;
    if (ShakeStrength > 0.0f) {
        plat::SetOrigin(ShakeX, ShakeY);
        return;
    }
    ShakeStrength = 0.0f;
    plat::SetOrigin(0.0f, 0.0f);
}
