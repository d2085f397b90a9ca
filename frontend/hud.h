// The in-game HUD and the overlay texts.
#pragma once

// Subtracted from each HUD element's alpha while it fades.
extern float ScoreHudFade, BombHudFade, FrenzyHudFade;

void DrawHud();
void DrawOverlay();
