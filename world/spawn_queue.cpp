#include "world/spawn_queue.h"

plat::TList<TSpawnQueue> TSpawnQueue::List;

void TSpawnQueue::UpdateAll() {}

void TSpawnQueue::Init() {}
