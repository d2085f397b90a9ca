#include "world/effects/shot_ghost.h"

plat::TList<TShotGhost> TShotGhost::List;

void TShotGhost::Init() {}
