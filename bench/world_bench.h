// What the drawing benchmarks share: whether a display is there, where
// data.big is, and a world opened in a real window with its effects set up.
#pragma once

#include <cstdint>
#include <string>

bool HaveDisplay();
// data.big: ZARNOK_DATA_BIG when set, else the one the build made beside the game.
std::string DataBig();
// The window, the glow target and the effect images; the error text on
// failure, empty on success.
std::string OpenWorld(int width, int height, int32_t backbufferRes, int32_t backgroundType);
