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

// Refuses until the type's own placement rules are in: nothing is made.
std::shared_ptr<TSnake> TSnake::Spawn(float x, float y, int32_t length, int32_t heading, float xSpeed,
                                      float ySpeed, int32_t sprite, int32_t counted) {
    return nullptr;
}
