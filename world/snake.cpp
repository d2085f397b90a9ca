#include "world/snake.h"

void TSnake::Generate(int count) {}
