#include "world/mine_layer.h"

plat::TList<TMineLayer> TMineLayer::List;

void TMineLayer::Generate(int count) {}

void TMineLayer::UpdateAll() {}

void TMineLayer::DrawAll() {}

void TMineLayer::DrawAllGlow() {}
