// The seed-entry screen and applying a typed or adopted seed at start-up or
// from a menu.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "world/seed.h"

// The seed screen's text field takes characters while the text is at most
// this long.
constexpr int32_t kSeedFieldLength = 24;

// The one seed operation. firstRun is 1 only at start-up; adopt is 1 when a
// score screen has put the chosen text into RandomSeed already. The seed
// screen runs when (RandomSeed is empty or firstRun is 0) and adopt is 0.
// A new seed is cleaned, stored in RandomSeed and applied: at start-up for
// the loading screen (start-up then generates the world itself), otherwise
// the whole world is regenerated in start-up's order and the game returns to
// the menu. Returns 0.
int32_t EnterSeed(int32_t firstRun, int32_t adopt);

// --- the seed screen's pieces ------------------------------------------------

// The two preview lines under the text field and their alphas.
struct SeedPreview {
    std::string difficulty;
    float difficultyAlpha = 0.0f;
    std::string multiplier;
    float multiplierAlpha = 0.0f;
};
// The preview of the text being typed: the values the cleaned text will
// really have once applied (draws from the shared generator).
SeedPreview PreviewSeed(const std::string& working);
// A random seed of 3 to 14 letters, the generator seeded from the clock.
std::string RandomSeedText();

// Tests drive the seed screen: frameHook runs at the start of every frame of
// the screen with the frame's number; endHandler replaces ending the program
// at once (Esc or a close on the first-run screen) and must not return (a
// test's throws). Empty functions restore the real behaviour.
using SeedScreenFrameHook = std::function<void(int32_t frame)>;
using SeedScreenEndHandler = std::function<void()>;
void SetSeedScreenTestHooks(SeedScreenFrameHook frameHook, SeedScreenEndHandler endHandler);
