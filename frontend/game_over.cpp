#include "frontend/game_over.h"

#include "frontend/intro.h"
#include "shell/fade.h"
#include "shell/sound.h"

float GameOverFade = 0.0f;
uint8_t GameOverInputFlushed = 0;
std::string RunStats;
uint8_t NameEntryActive = 0;

void UpdateGameOver() {}

void UpdateMusic() {
    // The music keeps quiet while the intro's presents line is still fading.
    if (IntroStep < 5 && PresentsFade && PresentsFade->Test()) return;
    TMusicPlayer::UpdateAll();
}
