#include "world/player_ship.h"

plat::TList<TPlayerShip> TPlayerShip::List;
uint8_t TPlayerShip::TwinExhaust = 0;

void TPlayerShip::Generate() {}

int TPlayerShip::Update() { return 0; }

void TPlayerShip::Draw() {}

void TPlayerShip::DrawGlow() {}
