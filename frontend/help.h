// Help pages and the mouse cursor.
#pragma once

void UpdateHelpPages();
void DrawHelpPages();
void DrawCursor();
void CycleCursorColor(double delta);
