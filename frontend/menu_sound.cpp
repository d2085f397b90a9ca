/*
 * Hands each front-end effect to the optional listener, then plays it at the middle of the arena.
 */
#include "frontend/menu_sound.h"

#include <utility>

#include "shell/game_state.h"
#include "shell/sound.h"

namespace {

MenuSoundListener g_soundListener;

}  // namespace

void SetMenuSoundListener(MenuSoundListener listener) { g_soundListener = std::move(listener); }

void PlayMenuSound(const plat::SoundSamplePtr& sound, int32_t randomPitch) {
    // A null sound still reaches the listener; only the playing below is skipped.
    if (g_soundListener) g_soundListener(sound);
    if (sound)
        PlaySfx(sound, static_cast<float>(ArenaWidth / 2), static_cast<float>(ArenaHeight / 2), randomPitch, 0, 0);
}
