#include "world/pestilence.h"

void TPestilence::Init() {}

void TPestilence::Reset() {}

void TPestilence::Generate(int width, int height, int count) {}
