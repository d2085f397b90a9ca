// Help pages and the mouse cursor.
#pragma once

#include "shell/loaders.h"

void UpdateHelpPages();
void DrawHelpPages();
void DrawCursor();
void CycleCursorColor(double delta);
