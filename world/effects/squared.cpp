#include "world/effects/squared.h"

plat::TList<TSquared> TSquared::List;

void TSquared::Generate(int width, int height) {}
