#include "world/mine_layer.h"

void TMineLayer::Generate(int count) {}
