// The sounds of the front end's controls: the menu, the intro, the help
// pages and the score screens play their effects through here.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/sound_data.h"

// Tests listen to the front end's sounds: every effect the menu, the intro
// and the help pages play is also handed to the listener. An empty function
// removes it.
using MenuSoundListener = std::function<void(const plat::SoundSamplePtr& sound)>;
void SetMenuSoundListener(MenuSoundListener listener);
// Plays a front-end sound from the screen's centre, unpanned, with a random
// pitch on request.
void PlayMenuSound(const plat::SoundSamplePtr& sound, int32_t randomPitch = 0);
