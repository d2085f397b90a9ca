// The arrangements of the seven music tracks.
#pragma once

#include "tools/assets/music_mixer.h"

namespace assets {
namespace music {

Song SongNeonDrive();    // song1: driving synthwave, A minor, 118 bpm
Song SongIronPulse();    // song2: dark techno, F minor, 132 bpm
Song SongPixelRush();    // song3: fast chiptune, E major, 160 bpm
Song SongDeepOrbit();    // song4: brooding half-time, C minor, 100 bpm
Song SongSkyline();      // song5: euphoric trance, B minor / D major, 138 bpm
Song JingleGameOver();   // gameover: falling minor cadence
Song TrackMarch();    // spaceinv: square-wave march that speeds up

}  // namespace music
}  // namespace assets
