// Starting points for the instruments of the songs; each song adjusts them.
#pragma once

#include "tools/assets/music_mixer.h"

namespace assets {
namespace music {
namespace patch {

Patch Kick();        // punchy electronic kick, drives the sidechain
Patch BoomKick();    // long low kick
Patch Snare();
Patch Clap();
Patch HatClosed();
Patch HatOpen();
Patch Cymbal();      // crash / ride wash
Patch Tom();
Patch ChipHat();     // stepped-noise tick
Patch ChipSnare();   // stepped-noise burst
Patch SawBass();     // plucky filtered saw with a sub
Patch ReeseBass();   // detuned saws, dark
Patch AcidBass();    // resonant squelching line
Patch SubBass();     // sine sub
Patch ChipBass();    // stepped triangle
Patch Pad();         // wide detuned saws, slow
Patch GatePad();     // the same, snappy for rhythmic chords
Patch Lead();        // two saws and a pulse, vibrato, glide
Patch SuperLead();   // big unison saw lead
Patch Pluck();       // short filtered pluck for arpeggios
Patch Stab();        // brassy chord stab
Patch ChipLead();    // square lead
Patch ChipArp();     // flickering chip chord
Patch Bell();        // FM bell
Patch EPiano();      // FM keys
Patch Riser();       // noise sweep up
Patch Downer();      // noise sweep down
Patch Impact();      // low boom for section starts

}  // namespace patch
}  // namespace music
}  // namespace assets
