// Help pages and the mouse cursor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/loaders.h"

// The help page shown: 0 controls, tips, shortcuts and credits; 1 the ship
// and the power-ups. Kept between visits.
extern uint8_t HelpPage;
// Animation phase handed to the icons of page 1.
extern float HelpAnimPhase;
// The invader variant at the top of both pages (1 to 44) and when it last changed.
extern int32_t CreditsInvaderIndex;
extern int32_t CreditsInvaderTime;

// The steps of the cursor's cycling tint (the tint itself is in shell/loaders.h).
extern float CursorTintRedStep, CursorTintGreenStep, CursorTintBlueStep;

// The tooltip of the previous frame, and whether its sound has played.
extern std::string LastTooltip;
extern uint8_t TooltipSoundPlayed;

// Each logic tick in the help state: the icons' phase, the invader of the
// credits, and a left click flips the page.
void UpdateHelpPages();
// Each drawn frame in the help state, after the world and the overlay.
void DrawHelpPages();
// Each drawn frame after the state's drawing (not in the intro): the cursor
// in its style and the tooltip beside it.
void DrawCursor();
// Each logic tick while a tinted cursor is chosen and the game runs.
void CycleCursorColor(double delta);

// The controls block of page 0 for the input method, line by line.
std::vector<std::string> HelpControlLines(int32_t inputMethod);
