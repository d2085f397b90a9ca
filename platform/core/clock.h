// The game's millisecond clock: monotonic, 1,000,000 at launch (0 and negative
// times mean "none" throughout the game), replaceable by tests.
#pragma once

#include <cstdint>
#include <functional>

namespace plat {

int32_t MilliSecs();
// Tests install a fake clock; an empty function restores the real one.
void SetClockSource(std::function<int32_t()> source);
// Sleeps the calling thread; with a sink installed (tests on a fake clock)
// the sink is told the milliseconds instead. An empty function restores
// the real sleep.
void Delay(int ms);
void SetDelaySink(std::function<void(int ms)> sink);

}  // namespace plat
