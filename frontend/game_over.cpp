#include "frontend/game_over.h"

void UpdateGameOver() {}

void UpdateMusic() {}
