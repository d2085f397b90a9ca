#include "world/effects/background.h"

plat::TList<TBackground> TBackground::List;

void TBackground::Generate(int width, int height) {}
