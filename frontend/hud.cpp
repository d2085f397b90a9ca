#include "frontend/hud.h"

void DrawHud() {}

void DrawOverlay() {}
