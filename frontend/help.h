// Help pages and the mouse cursor.
#pragma once

// The cycling tint of the mouse cursor (cursor types 7 to 12).
extern float CursorTintRed, CursorTintGreen, CursorTintBlue;

void UpdateHelpPages();
void DrawHelpPages();
void DrawCursor();
void CycleCursorColor(double delta);
