// The in-game HUD (score, best score, frenzy meter, bomb stock) and the
// lines of a finished run the screens after it show.
#pragma once

#include <cstdint>
#include <string>

// Subtracted from each HUD element's alpha while it fades (the ship flies
// over it, or the run is over). 0 at a new run.
extern float ScoreHudFade, BombHudFade, FrenzyHudFade;
// Clock time (ms) of the last 15-ms fade step; the game-over fade shares it.
extern int32_t HudUpdateTime;
// The frenzy meter's tint: green and blue parts (255 = untinted).
extern int32_t FrenzyMeterGreen, FrenzyMeterBlue;
// Clock time (ms) the waiting frenzy's pulse last turned.
extern int32_t FrenzyPulseTime;
// 1 once the best-score jingle roll was made; never cleared.
extern uint8_t HiscoreBopRequested;

// Once per drawn frame in the get-ready, playing and paused states.
void DrawHud();

// The lines under the game-over texts, also shown by the name entry.
std::string KillLine();
std::string KillerLine();
// "Hit <bomb control> to retry, or ESC For Menu!"; a joypad method reads
// "Hit Bomb Button ..." unless keyForm asks for the key text.
std::string RetryLine(bool keyForm);
// The text with "0" put in front up to `width` characters.
std::string PadZeros(const std::string& text, size_t width);
