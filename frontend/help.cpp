#include "frontend/help.h"

float CursorTintRed = 250.0f;
float CursorTintGreen = 20.0f;
float CursorTintBlue = 20.0f;

void UpdateHelpPages() {}

void DrawHelpPages() {}

void DrawCursor() {}

void CycleCursorColor(double delta) {}
