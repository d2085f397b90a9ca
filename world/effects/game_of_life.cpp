#include "world/effects/game_of_life.h"


void TGameOfLife::Init() {}

int TGameOfLife::Update() { return 0; }

void TGameOfLife::Draw() {}

void TGameOfLife::Clear() {}
