// The world's update and draw pass.
#pragma once

// Once per tick: the backdrop, then every type in the fixed order.
void UpdateWorld();
// Once per frame: the world, plain or through the glow back-buffer.
void DrawWorld();
