#include "world/shot.h"

plat::TList<TShot> TShot::List;

void TShot::Generate() {}
