#include "world/snake.h"

plat::TList<TSnake> TSnake::List;
int32_t TSnake::SpriteCount = 0;
std::vector<plat::ImagePtr> TSnake::BodyImages;
std::vector<plat::ImagePtr> TSnake::BodyGlowImages;
std::vector<plat::ImagePtr> TSnake::HeadImages;
std::vector<plat::ImagePtr> TSnake::HeadGlowImages;

void TSnake::Generate(int count) {}

void TSnake::UpdateAll() {}

void TSnake::DrawAll() {}

void TSnake::DrawAllGlow() {}

void TSnake::ReCache() {}
