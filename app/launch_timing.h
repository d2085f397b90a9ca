// The hook of the launch benchmark: with ZARNOK_TEST_EXIT_AT_FIRST_FRAME set,
// the game reports how long it took to its first frame after generation and
// ends at once (nothing saved), so that the benchmark can launch it again and
// again from the same settings.ini.
//   =1        report the first frame of the main loop
//   =reseed   at the first frame, change the core seed and generate the world
//             again as the seed screen does; report the first frame after it
#pragma once

// Marks the start of start-up (the clock of the first report).
void MarkLaunchStart();
// Marks the end of one start-up step; with the hook set, the report lists
// the steps with the wall and main-thread times at which each ended.
void LaunchStep(const char* name);
// Runs after every frame the main loop has shown.
void LaunchTimingAfterFrame();
