#include "world/mine_layer.h"

plat::TList<TMineLayer> TMineLayer::List;

void TMineLayer::Generate(int count) {}
