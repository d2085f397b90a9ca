#include "frontend/help.h"


void UpdateHelpPages() {}

void DrawHelpPages() {}

void DrawCursor() {}

void CycleCursorColor(double delta) {}
