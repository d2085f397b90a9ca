#include "world/snake.h"

plat::TList<TSnake> TSnake::List;

void TSnake::Generate(int count) {}

void TSnake::UpdateAll() {}

void TSnake::DrawAll() {}

void TSnake::DrawAllGlow() {}
