#include "world/player_bomb.h"

plat::TList<TPlayerBomb> TPlayerBomb::List;
