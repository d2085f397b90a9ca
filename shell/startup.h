// Program start-up: from the entry to the first pass of the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/graphics.h"

extern std::string AppTitle;
extern int32_t DesktopWidth;
extern int32_t DesktopHeight;
extern int32_t Widescreen;
extern int32_t VirtualWidth;
extern int32_t VirtualHeight;
extern int32_t ArenaWidth;
extern int32_t ArenaHeight;
extern float VirtualCursorX;  // the virtual cursor, virtual-screen pixels
extern float VirtualCursorY;
extern int32_t AnotherInstance;
extern std::unique_ptr<std::mutex> CancelMutex;
extern std::unique_ptr<std::mutex> ServerMutex;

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

// The seeded generation that start-up and a seed change share, in
// start-up's order: every type generates its sprites and data from the
// seeded sequence (step 22), then the backdrop style is drawn (step 23).
// atStartup 1 also sets up the effect types; a seed change only renews the
// shot ghosts' image and the motion blur.
void GenerateSeededWorld(int32_t atStartup);

// Every seeded step reports its name once it has run, so that tests can
// count the random draws of each step; without an observer nothing happens.
using SeededStepObserver = std::function<void(const std::string& step)>;
void SetSeededStepObserver(SeededStepObserver observer);
void SeededStepDone(const char* step);

// Stops a second copy of the game.
void EnsureSingleInstance();
// Whether wide screen suits a desktop of this size.
int32_t IsWideDesktop(int32_t width, int32_t height);
