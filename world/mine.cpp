#include "world/mine.h"

void TMine::Generate(int count) {}

void TMine::DrawAllGlow(int lasersOnly) {}
