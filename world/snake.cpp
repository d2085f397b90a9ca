#include "world/snake.h"

void TSnake::Generate(int count) {}

// Refuses until the type's own placement rules are in: nothing is made.
std::shared_ptr<TSnake> TSnake::Spawn(float x, float y, int32_t length, int32_t heading, float xSpeed,
                                      float ySpeed, int32_t sprite, int32_t counted) {
    return nullptr;
}
