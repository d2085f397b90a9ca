#include "world/thief.h"

void TThief::Generate(int count) {}
