/*
 * Steps the shared music player unless the intro holds the music.
 */
#include "frontend/music.h"

#include "frontend/intro.h"
#include "shell/sound.h"

void UpdateMusic() {
    if (IntroHoldsMusic()) return;
    TMusicPlayer::UpdateAll();
}
