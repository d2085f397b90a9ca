#include "world/effects/world_renderer.h"

void UpdateWorld() {}

void DrawWorld() {}
