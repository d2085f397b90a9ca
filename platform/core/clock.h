// The game's millisecond clock: monotonic, 1,000,000 at launch (0 and negative
// times mean "none" throughout the game), replaceable by tests.
#pragma once

#include <cstdint>
#include <functional>

namespace plat {

int32_t MilliSecs();
// Tests install a fake clock; an empty function restores the real one.
void SetClockSource(std::function<int32_t()> source);
void Delay(int ms);

}  // namespace plat
