/*
 * Builds ready-made Patch values: each function fills in a fresh Patch, or takes another
 * function's result and overrides part of it, then returns it by value. Callers can therefore
 * adjust what they get without touching later calls. A field that is not assigned keeps the
 * default from Patch itself, so a change of default reaches the instruments here that leave it
 * alone. A change to Kick, HatClosed, Pad or Riser likewise carries into the patches built on
 * them, except where those override the field.
 */
#include "tools/assets/music_patches.h"

namespace assets {
namespace music {
namespace patch {

// BoomKick and Impact start from this one, so check both when changing a value. The duckSource
// flag is switched on here and nowhere else in these functions.
Patch Kick() {
    Patch p;
    p.kind = Kind::Kick;
    p.f0 = 180.0f;
    p.f1 = 48.0f;
    p.pitchTime = 0.032f;
    p.decay = 0.13f;
    p.click = 0.35f;
    p.noiseHz = 3500.0f;
    p.gain = 0.95f;
    p.drive = 0.8f;
    p.duckSource = true;
    return p;
}

// Overrides five fields of Kick. The noiseHz, gain and drive values and duckSource = true come
// through unchanged, so this kick is a duck source as well.
Patch BoomKick() {
    Patch p = Kick();
    p.f0 = 130.0f;
    p.f1 = 42.0f;
    p.pitchTime = 0.05f;
    p.decay = 0.22f;
    p.click = 0.2f;
    return p;
}

Patch Snare() {
    Patch p;
    p.kind = Kind::Snare;
    p.f0 = 190.0f;
    p.f1 = 330.0f;
    p.decay = 0.07f;
    p.noiseLevel = 0.8f;
    p.noiseHz = 1800.0f;
    p.noiseDecay = 0.08f;
    p.gain = 0.55f;
    p.rev = 0.25f;
    return p;
}

Patch Clap() {
    Patch p;
    p.kind = Kind::Clap;
    p.noiseHz = 1250.0f;
    p.decay = 0.07f;
    p.gain = 0.6f;
    p.rev = 0.25f;
    return p;
}

// HatOpen builds on this patch and keeps choke = 1, so the two hats share one choke number. Give
// both the same new value if it has to change.
Patch HatClosed() {
    Patch p;
    p.kind = Kind::Hat;
    p.f0 = 410.0f;
    p.noiseLevel = 0.55f;
    p.noiseHz = 7500.0f;
    p.decay = 0.032f;
    p.gain = 0.55f;
    p.choke = 1;
    p.humanVel = 0.12f;
    p.humanTimeMs = 2.0f;
    p.rev = 0.05f;
    return p;
}

// Decay grows from 0.032 to 0.12, almost four times as long, while gain drops from 0.55 to 0.4.
// The kind, noise settings, humanTimeMs and rev stay those of the closed hat.
Patch HatOpen() {
    Patch p = HatClosed();
    p.decay = 0.12f;
    p.gain = 0.4f;
    p.humanVel = 0.06f;
    return p;
}

// Uses the same Kind::Hat as the hats but is built from a plain Patch, so it does not take over
// their choke = 1 or their humanVel and humanTimeMs.
Patch Cymbal() {
    Patch p;
    p.kind = Kind::Hat;
    p.f0 = 330.0f;
    p.noiseLevel = 0.7f;
    p.noiseHz = 5200.0f;
    p.decay = 0.6f;
    p.gain = 0.22f;
    p.rev = 0.2f;
    return p;
}

Patch Tom() {
    Patch p;
    p.kind = Kind::Tom;
    p.f0 = 260.0f;
    p.f1 = 120.0f;
    p.pitchTime = 0.05f;
    p.decay = 0.1f;
    p.click = 0.15f;
    p.noiseHz = 2500.0f;
    p.gain = 0.5f;
    p.rev = 0.2f;
    return p;
}

// Has its own choke number, 2, apart from the 1 of the other hats. A song that derives an open
// version from it keeps that 2 unless it overrides it.
Patch ChipHat() {
    Patch p;
    p.kind = Kind::ChipNoise;
    p.f0 = 44100.0f;
    p.decay = 0.025f;
    p.gain = 0.12f;
    p.choke = 2;
    p.humanVel = 0.08f;
    return p;
}

Patch ChipSnare() {
    Patch p;
    p.kind = Kind::ChipNoise;
    p.f0 = 9000.0f;
    p.decay = 0.06f;
    p.gain = 0.26f;
    return p;
}

// No kind is set here, nor in the other patches down to ChipArp, so they all rest on the default
// kind of Patch. Changing that default would change every one of them. The bass patches take choke
// numbers 10 to 14, one each, which keeps them apart when a song adds several.
Patch SawBass() {
    Patch p;
    p.saw = 0.8f;
    p.sub = 0.55f;
    p.poles = 4;
    p.cutoff = 260.0f;
    p.reso = 1.1f;
    p.envAmt = 3.2f;
    p.fA = 0.001f;
    p.fD = 0.14f;
    p.fS = 0.15f;
    p.keyTrack = 0.5f;
    p.a = 0.002f;
    p.d = 0.3f;
    p.s = 0.75f;
    p.r = 0.04f;
    p.gateFrac = 0.8f;
    p.gain = 0.45f;
    p.duck = 0.45f;
    p.choke = 10;
    return p;
}

Patch ReeseBass() {
    Patch p;
    p.saw = 1.0f;
    p.unison = 3;
    p.detune = 22.0f;
    p.spread = 0.25f;
    p.sub = 0.5f;
    p.poles = 4;
    p.cutoff = 520.0f;
    p.reso = 0.9f;
    p.envAmt = 1.0f;
    p.fA = 0.05f;
    p.fD = 0.6f;
    p.fS = 0.3f;
    p.a = 0.01f;
    p.d = 0.5f;
    p.s = 0.85f;
    p.r = 0.15f;
    p.gateFrac = 0.95f;
    p.gain = 0.5f;
    p.drive = 0.6f;
    p.choke = 11;
    return p;
}

Patch AcidBass() {
    Patch p;
    p.saw = 1.0f;
    p.poles = 4;
    p.cutoff = 300.0f;
    p.reso = 4.0f;
    p.envAmt = 3.6f;
    p.fA = 0.001f;
    p.fD = 0.16f;
    p.fS = 0.05f;
    p.velCutoff = 1.5f;
    p.a = 0.002f;
    p.d = 0.25f;
    p.s = 0.6f;
    p.r = 0.03f;
    p.gateFrac = 0.7f;
    p.gain = 0.36f;
    p.drive = 1.4f;
    p.choke = 12;
    p.dly = 0.15f;
    return p;
}

// Saw is set to zero outright, so the sound comes from sine and tri whatever the default for saw
// is. With poles = 0 there is no point in tuning cutoff or reso here, and both are left alone.
Patch SubBass() {
    Patch p;
    p.saw = 0.0f;
    p.sine = 1.0f;
    p.tri = 0.15f;
    p.poles = 0;
    p.a = 0.004f;
    p.d = 0.3f;
    p.s = 0.9f;
    p.r = 0.08f;
    p.gateFrac = 0.9f;
    p.gain = 0.5f;
    p.choke = 13;
    return p;
}

// Saw is cleared for the same reason as in SubBass, leaving tri as the source.
Patch ChipBass() {
    Patch p;
    p.saw = 0.0f;
    p.tri = 1.0f;
    p.triSteps = 16.0f;
    p.poles = 2;
    p.cutoff = 6000.0f;
    p.a = 0.001f;
    p.d = 0.2f;
    p.s = 1.0f;
    p.r = 0.02f;
    p.gateFrac = 0.85f;
    p.gain = 0.42f;
    p.choke = 14;
    return p;
}

// GatePad starts from this patch. Its saw, spread, poles, reso and duck values come from here, so
// editing those five changes both pads.
Patch Pad() {
    Patch p;
    p.saw = 1.0f;
    p.unison = 5;
    p.detune = 28.0f;
    p.spread = 0.85f;
    p.poles = 2;
    p.cutoff = 1600.0f;
    p.reso = 0.8f;
    p.envAmt = 0.6f;
    p.fA = 0.6f;
    p.fD = 1.5f;
    p.fS = 0.5f;
    p.fR = 1.0f;
    p.a = 0.35f;
    p.d = 1.2f;
    p.s = 0.8f;
    p.r = 0.35f;
    p.gateFrac = 1.0f;
    p.gain = 0.07f;
    p.rev = 0.45f;
    p.duck = 0.35f;
    return p;
}

// Replaces the slow settings of Pad with short ones: a goes from 0.35 to 0.003 and fA from 0.6 to
// 0.001. Any timing field added to Pad later needs a matching override here, or the slow value
// leaks in.
Patch GatePad() {
    Patch p = Pad();
    p.unison = 6;
    p.detune = 34.0f;
    p.cutoff = 2600.0f;
    p.envAmt = 1.0f;
    p.fA = 0.001f;
    p.fD = 0.12f;
    p.fS = 0.4f;
    p.fR = 0.1f;
    p.a = 0.003f;
    p.d = 0.15f;
    p.s = 0.7f;
    p.r = 0.05f;
    p.gateFrac = 0.85f;
    p.gain = 0.10f;
    p.rev = 0.3f;
    p.dly = 0.1f;
    return p;
}

// Choke 20 belongs to this patch alone; SuperLead leaves choke, glide and fA at the Patch
// defaults.
Patch Lead() {
    Patch p;
    p.saw = 0.9f;
    p.pulse = 0.35f;
    p.pw = 0.4f;
    p.unison = 2;
    p.detune = 12.0f;
    p.spread = 0.35f;
    p.poles = 2;
    p.cutoff = 2600.0f;
    p.reso = 0.9f;
    p.envAmt = 1.3f;
    p.fA = 0.002f;
    p.fD = 0.3f;
    p.fS = 0.35f;
    p.keyTrack = 0.4f;
    p.a = 0.004f;
    p.d = 0.4f;
    p.s = 0.8f;
    p.r = 0.16f;
    p.vibDepth = 0.16f;
    p.vibRate = 5.6f;
    p.vibDelay = 0.22f;
    p.glide = 0.03f;
    p.gateFrac = 0.92f;
    p.gain = 0.36f;
    p.rev = 0.25f;
    p.dly = 0.22f;
    p.choke = 20;
    return p;
}

Patch SuperLead() {
    Patch p;
    p.saw = 1.0f;
    p.unison = 7;
    p.detune = 38.0f;
    p.spread = 0.9f;
    p.poles = 2;
    p.cutoff = 4200.0f;
    p.reso = 0.8f;
    p.envAmt = 0.8f;
    p.fD = 0.4f;
    p.fS = 0.4f;
    p.keyTrack = 0.3f;
    p.a = 0.004f;
    p.d = 0.4f;
    p.s = 0.85f;
    p.r = 0.22f;
    p.vibDepth = 0.1f;
    p.vibRate = 5.0f;
    p.vibDelay = 0.3f;
    p.gateFrac = 0.95f;
    p.gain = 0.2f;
    p.rev = 0.35f;
    p.dly = 0.2f;
    return p;
}

// Both s and fS are zero, unlike in Stab, where they are 0.5 and 0.25.
Patch Pluck() {
    Patch p;
    p.saw = 0.6f;
    p.pulse = 0.5f;
    p.pw = 0.3f;
    p.poles = 2;
    p.cutoff = 420.0f;
    p.reso = 1.2f;
    p.envAmt = 4.0f;
    p.fA = 0.001f;
    p.fD = 0.11f;
    p.fS = 0.0f;
    p.keyTrack = 0.5f;
    p.a = 0.001f;
    p.d = 0.28f;
    p.s = 0.0f;
    p.r = 0.1f;
    p.gateFrac = 0.8f;
    p.gain = 0.2f;
    p.rev = 0.2f;
    p.dly = 0.35f;
    p.duck = 0.3f;
    p.humanVel = 0.06f;
    return p;
}

Patch Stab() {
    Patch p;
    p.saw = 1.0f;
    p.unison = 3;
    p.detune = 16.0f;
    p.spread = 0.6f;
    p.poles = 2;
    p.cutoff = 700.0f;
    p.reso = 1.0f;
    p.envAmt = 2.6f;
    p.fA = 0.012f;
    p.fD = 0.22f;
    p.fS = 0.25f;
    p.a = 0.006f;
    p.d = 0.3f;
    p.s = 0.5f;
    p.r = 0.12f;
    p.gateFrac = 0.7f;
    p.gain = 0.2f;
    p.rev = 0.3f;
    p.dly = 0.25f;
    p.duck = 0.3f;
    return p;
}

// A song that adds this patch twice should give the copy another choke number than 30 if the two
// are to stay separate.
Patch ChipLead() {
    Patch p;
    p.saw = 0.0f;
    p.pulse = 1.0f;
    p.pw = 0.25f;
    p.poles = 2;
    p.cutoff = 9000.0f;
    p.a = 0.001f;
    p.d = 0.18f;
    p.s = 0.65f;
    p.r = 0.04f;
    p.vibDepth = 0.22f;
    p.vibRate = 6.5f;
    p.vibDelay = 0.15f;
    p.gateFrac = 0.9f;
    p.gain = 0.26f;
    p.dly = 0.18f;
    p.rev = 0.08f;
    p.choke = 30;
    return p;
}

Patch ChipArp() {
    Patch p;
    p.saw = 0.0f;
    p.pulse = 1.0f;
    p.pw = 0.125f;
    p.poles = 2;
    p.cutoff = 7000.0f;
    p.arpRate = 30.0f;
    p.a = 0.001f;
    p.d = 0.3f;
    p.s = 0.5f;
    p.r = 0.03f;
    p.gateFrac = 0.9f;
    p.gain = 0.10f;
    p.rev = 0.08f;
    return p;
}

// In FM synthesis a fractional ratio puts partials between the harmonics of the note: with 3.5 the
// first upper sideband lies at 1 + 3.5 = 4.5 times the carrier. EPiano uses 1.0, which keeps them
// on whole multiples.
Patch Bell() {
    Patch p;
    p.kind = Kind::Fm;
    p.fmRatio = 3.5f;
    p.fmIndex = 3.5f;
    p.fmDecay = 0.5f;
    p.fmSustain = 0.2f;
    p.a = 0.001f;
    p.d = 0.8f;
    p.s = 0.0f;
    p.r = 0.5f;
    p.gateFrac = 1.0f;
    p.gain = 0.16f;
    p.rev = 0.5f;
    p.dly = 0.3f;
    return p;
}

Patch EPiano() {
    Patch p;
    p.kind = Kind::Fm;
    p.fmRatio = 1.0f;
    p.fmIndex = 2.6f;
    p.fmDecay = 0.35f;
    p.fmSustain = 0.35f;
    p.a = 0.002f;
    p.d = 1.3f;
    p.s = 0.25f;
    p.r = 0.35f;
    p.gateFrac = 0.95f;
    p.gain = 0.2f;
    p.rev = 0.4f;
    p.dly = 0.15f;
    return p;
}

Patch Riser() {
    Patch p;
    p.kind = Kind::Sweep;
    p.f0 = 300.0f;
    p.f1 = 9000.0f;
    p.reso = 1.6f;
    p.a = 0.01f;
    p.d = 1.0f;
    p.s = 1.0f;
    p.r = 0.12f;
    p.gateFrac = 1.0f;
    p.gain = 0.32f;
    p.rev = 0.4f;
    return p;
}

// Runs the other way from Riser: f0 is above f1 here, 7000 to 250 instead of 300 to 9000. The
// kind, reso and the remaining timing values are inherited.
Patch Downer() {
    Patch p = Riser();
    p.f0 = 7000.0f;
    p.f1 = 250.0f;
    p.gain = 0.26f;
    p.rev = 0.5f;
    return p;
}

// The Kick it starts from has duckSource on, so it must be switched off here; otherwise each boom
// would count as a duck source next to the real kick.
Patch Impact() {
    Patch p = Kick();
    p.f0 = 95.0f;
    p.f1 = 34.0f;
    p.pitchTime = 0.12f;
    p.decay = 0.45f;
    p.click = 0.1f;
    p.gain = 0.7f;
    p.drive = 0.3f;
    p.duckSource = false;
    p.rev = 0.5f;
    return p;
}

}  // namespace patch
}  // namespace music
}  // namespace assets
