#include "frontend/hud.h"

float ScoreHudFade = 0.0f;
float BombHudFade = 0.0f;
float FrenzyHudFade = 0.0f;

void DrawHud() {}

void DrawOverlay() {}
