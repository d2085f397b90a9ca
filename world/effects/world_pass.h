// The world's update and draw pass: the backdrop and every world type, once
// per tick and once per drawn frame, in a fixed order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Times (ms) of the last game-of-life and water steps; they only move forward.
extern int32_t LifeUpdateTime;
extern int32_t WaterUpdateTime;

// Once per tick: the backdrop, then every type in the fixed order.
void UpdateWorld();
// Once per frame: the world, plain or through the glow back-buffer.
void DrawWorld();

// Tests: a hook that hears the name of every step of UpdateWorld and
// DrawWorld just before it runs, e.g. "TInvader.UpdateAll",
// "TBoxedIn.DrawAll(1, 0)" or "tRender.Cls". An empty hook switches it off.
using WorldPassTrace = std::function<void(const std::string&)>;
void SetWorldPassTrace(WorldPassTrace trace);
