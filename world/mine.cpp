#include "world/mine.h"

plat::TList<TMine> TMine::List;

void TMine::Generate(int count) {}
