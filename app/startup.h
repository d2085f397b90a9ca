// Program start-up: from the entry to the first pass of the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/graphics.h"
#include "shell/game_state.h"
#include "world/world_types.h"

extern int32_t AnotherInstance;

// The smallest data.big that is taken for complete: anything not larger is
// refused as deleted or damaged.
constexpr int64_t kDataFileMinimumSize = 10200000;
extern const char* const kDataFileDamagedMessage;
extern const char* const kAnotherInstanceMessage;

// The archive password the game builds at run time.
std::string ArchivePassword();

// Runs every start-up step in order, on the given graphics backend, and
// leaves the game ready for the main loop in state -1.
void Startup(plat::Backend backend);

// The steps of start-up before the display opens, on their own so that
// tests can run them: module set-up, the instance lock, the archive checks.
void StartupEarlySteps(plat::Backend backend);

// Stops a second copy of the game.
void EnsureSingleInstance();
