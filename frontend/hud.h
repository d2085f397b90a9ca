// The in-game HUD and the overlay texts.
#pragma once

void DrawHud();
void DrawOverlay();
