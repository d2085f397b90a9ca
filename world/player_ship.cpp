#include "world/player_ship.h"

plat::TList<TPlayerShip> TPlayerShip::List;
uint8_t TPlayerShip::TwinExhaust = 0;

void TPlayerShip::Generate() {}
