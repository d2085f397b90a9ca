#include "frontend/game_over.h"

#include "frontend/intro.h"
#include "shell/fade.h"
#include "shell/sound.h"

void UpdateGameOver() {}

void UpdateMusic() {
    // The music keeps quiet while the intro's presents line is still fading.
    if (IntroStep < 5 && PresentsFade && PresentsFade->Test()) return;
    TMusicPlayer::UpdateAll();
}
