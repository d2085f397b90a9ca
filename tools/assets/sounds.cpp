// The game's 47 sound effects, each a small recipe for the synthesiser.
//
// Every effect is mono 16-bit PCM at 44100 Hz, peak-normalised to -1 dBFS with
// raised-cosine fades at both ends. The game plays most of them at a random
// rate of four semitones either side and at half that rate in slow motion, so
// the recipes keep their energy between a few hundred hertz and about 6 kHz:
// nothing that lives only in the top octave, nothing that turns to mud at half
// speed. Effects that repeat many times a second (shots, hits) are short and
// tight; the ship's death is long and heavy.
#include "tools/assets/assets.h"
#include "tools/assets/synth.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace assets {
namespace {

using namespace synth;

constexpr double kPeakDb = -1.0;
constexpr double kPi = 3.14159265358979323846;

// ---- Shared building blocks ------------------------------------------------

// Stepped random values between lo and hi (spread evenly in pitch), one per
// step: the jittering pitch of the erratic and digital sounds.
Curve RandomSteps(uint32_t seed, double step, double lo, double hi, double seconds) {
    Noise noise(seed);
    std::vector<double> values;
    for (double t = 0; t <= seconds + step; t += step)
        values.push_back(lo * std::pow(hi / lo, 0.5 + 0.5 * noise.White()));
    return [values = std::move(values), step](double t) {
        size_t i = t <= 0 ? 0 : static_cast<size_t>(t / step);
        return values[std::min(i, values.size() - 1)];
    };
}

// An irregular gate that drifts smoothly between random levels: the stutter
// of static and electric arcs. density is the share of "on" time.
Curve Crackle(uint32_t seed, double step, double density, double seconds) {
    Noise noise(seed);
    std::vector<double> levels;
    for (double t = 0; t <= seconds + 2 * step; t += step) {
        const double u = 0.5 + 0.5 * noise.White();
        levels.push_back(u < density ? 0.35 + 0.65 * (0.5 + 0.5 * noise.White()) : 0.0);
    }
    return [levels = std::move(levels), step](double t) {
        const double pos = t <= 0 ? 0 : t / step;
        const size_t i = std::min(static_cast<size_t>(pos), levels.size() - 2);
        const double f = pos - static_cast<double>(i);
        return levels[i] + (levels[i + 1] - levels[i]) * std::min(1.0, f);
    };
}

// A run of plucked notes, one every `step` seconds, each falling away with
// time constant tau; gains (when given) shape the run note by note.
Signal Notes(Wave wave, const std::vector<double>& freqs, double step, double tau, double seconds,
             double duty = 0.5, const std::vector<double>& gains = {}) {
    Signal out = Silence(seconds);
    for (size_t i = 0; i < freqs.size(); ++i) {
        const double start = step * static_cast<double>(i);
        const double length = seconds - start;
        if (length <= 0) break;
        const double gain = i < gains.size() ? gains[i] : 1.0;
        Mix(out, Tone(length, wave, Const(freqs[i]), Decay(0.003, tau), Const(duty)), gain, start);
    }
    out.resize(static_cast<size_t>(seconds * kSampleRate + 0.5), 0.0f);
    return out;
}

double Semitones(double baseHz, double semitones) { return baseHz * std::pow(2.0, semitones / 12.0); }

// The body of every explosion: a noise blast whose brightness closes down,
// a crackle on top and a sinking thump underneath.
Signal Blast(double seconds, uint32_t seed, double thumpHz, double brightHz, double tau) {
    Signal body = NoiseLayer(seconds, NoiseKind::White, seed, Decay(0.002, tau));
    Biquad(body, Filter::LowPass, Sweep(brightHz, 250, seconds * 0.8), 0.9);
    Signal crackle = NoiseLayer(seconds, NoiseKind::Held, seed + 1, Decay(0.001, tau * 0.35), Sweep(3500, 900, seconds));
    LowPass1(crackle, Const(5000));
    Signal thump = Tone(seconds, Wave::Sine, Sweep(thumpHz, thumpHz * 0.35, seconds * 0.6), Decay(0.003, tau * 0.8));
    Signal out = body;
    Mix(out, crackle, 0.35);
    Mix(out, thump, 0.6);
    Drive(out, 1.6);
    return out;
}

// ---- Easter eggs -----------------------------------------------------------

// The hard seeds: a chunky pump-and-blast, the way an 8-bit shotgun sounds.
Signal EeShotty() {
    const double len = 0.45;
    Signal out = Silence(len);
    for (int i = 0; i < 2; ++i) {
        const double at = 0.07 * i;
        Mix(out, Tone(0.05, Wave::Square, Const(i == 0 ? 620 : 480), Decay(0.001, 0.006)), 0.5, at);
        Mix(out, NoiseLayer(0.05, NoiseKind::Metallic, 11 + i, Decay(0.001, 0.008), Const(6000)), 0.35, at);
    }
    Signal blast = NoiseLayer(0.3, NoiseKind::Held, 13, Decay(0.002, 0.07), Const(9000));
    Biquad(blast, Filter::LowPass, Sweep(4500, 300, 0.25), 0.8);
    Mix(blast, Tone(0.3, Wave::Square, Sweep(320, 70, 0.2), Decay(0.002, 0.06)), 0.6);
    Mix(out, blast, 1.0, 0.15);
    Bitcrush(out, 6, 2);
    LowPass1(out, Const(6500));
    return out;
}

// The pogo seeds: a bright PC-speaker fanfare of stepped square notes.
Signal EeKeen() {
    const double len = 0.34;
    Signal out = Tone(len, Wave::Square, Arpeggio(523.25, {0, 12, 7, 19, 12, 24}, 0.05),
                      Times(Adsr(0.003, 0.02, 0.8, 0.06, len), [](double t) { return 0.55 + 0.45 * std::exp(-std::fmod(t, 0.05) / 0.02); }));
    LowPass1(out, Const(5000));
    return out;
}

// The pogo walls: a springy boing that wobbles out.
Signal EePogo() {
    const double len = 0.55;
    Curve pitch = [](double t) {
        const double base = 300 * std::pow(2.0, std::min(1.0, t / 0.45));
        return base * (1 + 0.32 * std::sin(2 * kPi * 11 * t) * std::exp(-t / 0.2));
    };
    Signal out = Tone(len, Wave::Sine, pitch, Decay(0.002, 0.2));
    Mix(out, Tone(len, Wave::Triangle, [pitch](double t) { return 2 * pitch(t); }, Decay(0.002, 0.15)), 0.45);
    Mix(out, Tone(len, Wave::Square, pitch, Decay(0.002, 0.05)), 0.15);
    return out;
}

// ---- Menus and screens -----------------------------------------------------

// The cursor touches a menu item: a tiny soft tick.
Signal MenuHover() {
    const double len = 0.045;
    Signal out = Tone(len, Wave::Sine, Sweep(1900, 1500, len), Decay(0.002, 0.01));
    Mix(out, Tone(len, Wave::Triangle, Sweep(950, 750, len), Decay(0.002, 0.008)), 0.3);
    return out;
}

// A menu choice is taken: a crisp short click with a little body.
Signal MenuClick() {
    const double len = 0.07;
    Signal out = Tone(len, Wave::Square, Sweep(1300, 700, 0.025), Decay(0.001, 0.012));
    Mix(out, Tone(len, Wave::Sine, Const(880), Decay(0.002, 0.02)), 0.9);
    Signal tick = NoiseLayer(len, NoiseKind::White, 21, Decay(0.0005, 0.003));
    Biquad(tick, Filter::BandPass, Const(3500), 1.0);
    Mix(out, tick, 0.5);
    LowPass1(out, Const(6000));
    return out;
}

// A refused choice: a low double "nuh-uh".
Signal MenuNo() {
    const double len = 0.22;
    Signal out = Silence(len);
    const double freqs[2] = {440.0, 349.23};
    for (int i = 0; i < 2; ++i) {
        Curve env = Decay(0.003, 0.015);
        Signal blip = Tone(0.1, Wave::Triangle, Sweep(freqs[i], freqs[i] * 0.94, 0.1), env);
        Mix(blip, Tone(0.1, Wave::Square, Sweep(freqs[i], freqs[i] * 0.94, 0.1), env), 0.3);
        Mix(out, blip, 1.0, 0.1 * i);
    }
    LowPass1(out, Const(2500));
    out.resize(static_cast<size_t>(len * kSampleRate + 0.5));
    return out;
}

// A run begins: a rising major arpeggio that rings out.
Signal GameStart() {
    const double len = 0.8;
    Curve notes = Arpeggio(261.63, {0, 4, 7, 12, 16, 19, 24}, 0.055);
    Signal out = Tone(len, Wave::Square, Vibrato(notes, 6, 0.15), Adsr(0.004, 0.05, 0.75, 0.35, len), Const(0.25));
    Mix(out, Tone(len, Wave::Triangle, [notes](double t) { return notes(t) * 0.5; }, Adsr(0.004, 0.05, 0.8, 0.35, len)),
        0.6);
    Echo(out, 0.09, 0.3, 0.35);
    LowPass1(out, Const(5500));
    return out;
}

// The double-score frenzy: a fast arpeggio climbing two octaves, then a
// shimmering held top note.
Signal GameFrenzy() {
    const double len = 1.0;
    Curve notes = Arpeggio(392.0, {0, 3, 7, 12, 3, 7, 12, 15, 7, 12, 15, 19, 12, 15, 19, 24}, 0.045);
    Curve pitch = Vibrato(notes, 7, 0.2);
    Curve env = Times(Adsr(0.004, 0.05, 0.85, 0.25, len), Tremolo(14, 0.25));
    Signal out = Tone(len, Wave::Saw, pitch, env);
    Mix(out, Tone(len, Wave::Square, [pitch](double t) { return pitch(t) * 1.006; }, env), 0.6);
    Biquad(out, Filter::LowPass, Const(4500), 0.8);
    Echo(out, 0.07, 0.25, 0.25);
    return out;
}

// A new multiplier: four quick rising notes, the last one held.
Signal GameMultiplier() {
    const double len = 0.5;
    Curve notes = Arpeggio(523.25, {0, 4, 7, 12}, 0.07);
    Signal out = Tone(len, Wave::Square, Vibrato(notes, 8, 0.1), Adsr(0.003, 0.06, 0.7, 0.2, len));
    Mix(out, Tone(len, Wave::Triangle, [notes](double t) { return notes(t) * 0.5; }, Adsr(0.003, 0.06, 0.7, 0.2, len)),
        0.7);
    LowPass1(out, Const(5000));
    Echo(out, 0.08, 0.25, 0.25);
    return out;
}

// The intro's flickering static (and sparks of lightning and hurt minelayers):
// a short burst of crackling interference that swells in softly.
Signal GamePresents() {
    const double len = 0.2;
    Curve env = Times(Adsr(0.04, 0.05, 0.7, 0.09, len), Crackle(31, 0.006, 0.7, len));
    Signal out = NoiseLayer(len, NoiseKind::Held, 32, env, Const(7000));
    Biquad(out, Filter::BandPass, Const(2400), 0.7);
    Mix(out, Tone(len, Wave::Saw, Const(100), Times(Adsr(0.04, 0.05, 0.7, 0.09, len), Const(0.25))), 1.0);
    HighPass1(out, Const(150));
    return out;
}

// The intro logo lights up: an electric arc buzzing and sizzling.
Signal GameLogoSizzle() {
    const double len = 1.1;
    Curve env = Adsr(0.05, 0.2, 0.7, 0.4, len);
    Signal sizzle = NoiseLayer(len, NoiseKind::Held, 41, Times(env, Crackle(42, 0.004, 0.8, len)), Const(9000));
    Biquad(sizzle, Filter::BandPass, [](double t) { return 1800 + 1600 * std::sin(kPi * std::min(1.0, t / 1.1)); }, 0.9);
    Signal buzz = Tone(len, Wave::Saw, Vibrato(Const(110), 5, 0.3), Times(env, Tremolo(50, 0.5)));
    Mix(buzz, Tone(len, Wave::Square, Const(165), Times(env, Const(0.4)), Const(0.3)), 1.0);
    Biquad(buzz, Filter::BandPass, Const(900), 1.5);
    Signal arc = NoiseLayer(len, NoiseKind::Metallic, 43, Times(env, Crackle(44, 0.02, 0.5, len)), Const(2200));
    LowPass1(arc, Const(4000));
    Signal out = sizzle;
    Mix(out, buzz, 1.2);
    Mix(out, arc, 0.25);
    Drive(out, 1.8);
    return out;
}

// ---- The player's ship -----------------------------------------------------

// One volley of the cannon; fires many times a second, so short and clean.
Signal PlayerShot() {
    const double len = 0.09;
    Signal out = Tone(len, Wave::Square, Sweep(1500, 420, len), Decay(0.002, 0.03), Line(0.25, 0.5, len));
    Mix(out, Tone(len, Wave::Triangle, Sweep(750, 210, len), Decay(0.002, 0.04)), 0.5);
    Signal snap = NoiseLayer(len, NoiseKind::White, 51, Decay(0.001, 0.006));
    LowPass1(snap, Const(5000));
    Mix(out, snap, 0.3);
    LowPass1(out, Const(7000));
    return out;
}

// A volley of the super cannon: fatter, detuned and growling.
Signal PlayerShotSuper() {
    const double len = 0.13;
    Signal out = Tone(len, Wave::Saw, Sweep(1100, 260, len), Decay(0.002, 0.045));
    Mix(out, Tone(len, Wave::Saw, Sweep(1111, 262, len), Decay(0.002, 0.045)), 0.8);
    Mix(out, Tone(len, Wave::Square, Sweep(550, 130, len), Decay(0.002, 0.05)), 0.6);
    Drive(out, 1.8);
    Biquad(out, Filter::LowPass, Sweep(6500, 1500, len), 0.9);
    return out;
}

// A shot fizzling out: a short falling hiss.
Signal PlayerShotFizzle() {
    const double len = 0.11;
    Signal out = NoiseLayer(len, NoiseKind::White, 61, Decay(0.002, 0.03));
    Biquad(out, Filter::BandPass, Sweep(3500, 900, len), 1.5);
    Signal buzz = NoiseLayer(len, NoiseKind::Metallic, 62, Decay(0.002, 0.02), Sweep(7000, 2500, len));
    LowPass1(buzz, Const(5000));
    Mix(out, buzz, 0.25);
    return out;
}

// A shot that hurts but does not kill: a dry metallic tick.
Signal PlayerShotHit() {
    const double len = 0.09;
    Signal out = NoiseLayer(len, NoiseKind::Metallic, 71, Decay(0.001, 0.02), Sweep(12000, 4000, len));
    Mix(out, Tone(len, Wave::Square, Sweep(900, 300, len), Decay(0.001, 0.025)), 0.8);
    LowPass1(out, Const(6000));
    return out;
}

// A power-up collected: a bright rising sparkle.
Signal PlayerPickup() {
    const double len = 0.36;
    const std::vector<double> freqs = {880.0, Semitones(880, 7), Semitones(880, 12), Semitones(880, 19)};
    Signal out = Notes(Wave::Sine, freqs, 0.04, 0.06, len);
    Mix(out, Notes(Wave::Square, freqs, 0.04, 0.03, len, 0.125), 0.25);
    Echo(out, 0.07, 0.3, 0.4);
    return out;
}

// A power-up collected when it is already at its maximum: the same figure,
// lower, softer and duller.
Signal PlayerPickupMaxedOut() {
    const double len = 0.3;
    const std::vector<double> freqs = {440.0, Semitones(440, 7), Semitones(440, 12)};
    Signal out = Notes(Wave::Triangle, freqs, 0.045, 0.05, len);
    LowPass1(out, Const(1800));
    Echo(out, 0.07, 0.2, 0.25);
    return out;
}

// A shield level lost: a warbling fall with a broken crunch.
Signal PlayerShieldDie() {
    const double len = 0.5;
    Signal out = Tone(len, Wave::Square, Vibrato(Sweep(800, 110, 0.45), 30, 1.0), Decay(0.003, 0.15));
    Signal crunch = NoiseLayer(len, NoiseKind::Held, 81, Decay(0.002, 0.08), Sweep(8000, 1000, 0.3));
    Mix(out, crunch, 0.6);
    Bitcrush(out, 7, 2);
    LowPass1(out, Const(5500));
    return out;
}

// The ship thrown back by an arena wall: a rubbery thud.
Signal PlayerRebound() {
    const double len = 0.25;
    Signal out = Tone(len, Wave::Sine, Sweep(440, 160, 0.12), Decay(0.002, 0.07));
    Mix(out, Tone(len, Wave::Triangle, Sweep(880, 320, 0.12), Decay(0.002, 0.05)), 0.45);
    Signal thump = NoiseLayer(len, NoiseKind::White, 91, Decay(0.001, 0.015));
    LowPass1(thump, Const(900));
    Mix(out, thump, 0.5);
    return out;
}

// The smart bomb: a bright crack, a deep whoomp and a rolling tail.
Signal PlayerBomb() {
    const double len = 1.5;
    Signal out = Blast(len, 101, 110, 6000, 0.35);
    Signal whoomp = Tone(len, Wave::Sine, Sweep(120, 32, 0.8), Decay(0.005, 0.35));
    Mix(out, whoomp, 0.9);
    Signal growl = Tone(len, Wave::Saw, Sweep(220, 45, 0.7), Decay(0.004, 0.2));
    LowPass1(growl, Const(900));
    Mix(out, growl, 0.5);
    Signal rush = NoiseLayer(len, NoiseKind::Pink, 102, Adsr(0.01, 0.3, 0.5, 0.9, len));
    Biquad(rush, Filter::BandPass, Sweep(2500, 300, len), 0.8);
    Mix(out, rush, 0.5);
    Drive(out, 2.0);
    Echo(out, 0.12, 0.3, 0.25);
    return out;
}

// ---- Enemies arriving ------------------------------------------------------

// The snake: a slithering wiggle over a hiss.
Signal EnmSnakeBorn() {
    const double len = 0.55;
    Curve env = Adsr(0.02, 0.1, 0.7, 0.15, len);
    Signal out = Tone(len, Wave::Square, Vibrato(Sweep(300, 500, 0.5), 9, 3), Times(env, Const(0.6)), Const(0.3));
    Signal hiss = NoiseLayer(len, NoiseKind::White, 111, Times(env, Tremolo(9, 0.8)));
    Biquad(hiss, Filter::BandPass, Const(4200), 2.0);
    Mix(out, hiss, 0.7);
    LowPass1(out, Const(6000));
    return out;
}

// The spinner: a rising whirr with a fast rotor flutter.
Signal EnmSpinnerBorn() {
    const double len = 0.45;
    Curve env = Times(Adsr(0.02, 0.05, 0.8, 0.15, len), Tremolo(18, 0.6));
    Curve pitch = Vibrato(Sweep(400, 900, 0.4), 18, 4);
    Signal out = Tone(len, Wave::Triangle, pitch, env);
    Mix(out, Tone(len, Wave::Square, [pitch](double t) { return pitch(t) * 0.5; }, env, Const(0.4)), 0.3);
    LowPass1(out, Const(5000));
    return out;
}

// The erratic spinner: the whirr broken into random jumps of pitch.
Signal EnmSpinnerErraticBorn() {
    const double len = 0.45;
    Curve pitch = RandomSteps(121, 0.03, 300, 1400, len);
    Curve env = Times(Adsr(0.01, 0.05, 0.8, 0.12, len), Tremolo(33.3, 0.5));
    Signal out = Tone(len, Wave::Square, pitch, env, Const(0.35));
    Mix(out, Tone(len, Wave::Triangle, [pitch](double t) { return pitch(t) * 1.5; }, env), 0.4);
    LowPass1(out, Const(4500));
    return out;
}

// The plain invader: a descending four-step march, the oldest tune there is.
Signal EnmInvaderBorn() {
    const double len = 0.45;
    Signal out = Notes(Wave::Square, {392.0, 349.23, 311.13, 293.66}, 0.1, 0.05, len);
    Mix(out, Notes(Wave::Saw, {784.0, 698.46, 622.25, 587.33}, 0.1, 0.03, len), 0.3);
    LowPass1(out, Const(3000));
    return out;
}

// The cautious invaders (evader, panicer): a thin questioning "oo-ee?".
Signal EnmInvaderCautiousBorn() {
    const double len = 0.45;
    Curve pitch = [](double t) {
        if (t < 0.12) return 440 * std::pow(587.33 / 440, t / 0.12);
        if (t < 0.2) return 587.33;
        return 554.37 * (1 + 0.02 * std::sin(2 * kPi * 7 * (t - 0.2)));
    };
    Curve gate = [](double t) { return (t > 0.19 && t < 0.23) ? 0.35 : 1.0; };
    Curve env = Times(Adsr(0.02, 0.05, 0.8, 0.15, len), gate);
    Signal out = Tone(len, Wave::Square, pitch, env, Const(0.125));
    Mix(out, Tone(len, Wave::Sine, pitch, env), 0.8);
    LowPass1(out, Const(4000));
    LowPass1(out, Const(8000));
    return out;
}

// The weaving wasp invader: a whining buzz that passes by.
Signal EnmInvaderWaspBorn() {
    const double len = 0.5;
    Curve pitch = Vibrato(Sweep(150, 210, len), 35, 0.6);
    Curve env = Times(Adsr(0.03, 0.1, 0.8, 0.15, len), Tremolo(28, 0.5));
    Signal out = Tone(len, Wave::Saw, pitch, env);
    Mix(out, Tone(len, Wave::Saw, [pitch](double t) { return pitch(t) * 1.02; }, env), 0.8);
    Biquad(out, Filter::BandPass, Sweep(900, 2400, len), 3.0);
    Drive(out, 1.5);
    return out;
}

// The data fragment: a burst of digital chatter, crushed to a few bits.
Signal EnmDatafragmentBorn() {
    const double len = 0.45;
    Curve pitch = RandomSteps(131, 0.02, 800, 3000, len);
    Curve env = Times(Decay(0.005, 0.18), Tremolo(50, 0.6));
    Signal out = Tone(len, Wave::Square, pitch, env);
    Bitcrush(out, 5, 3);
    LowPass1(out, Const(6000));
    LowPass1(out, Const(9000));
    return out;
}

// The chaser: an aggressive growling rise.
Signal EnmChaserBorn() {
    const double len = 0.45;
    Curve env = Times(Adsr(0.01, 0.05, 0.8, 0.1, len), Tremolo(40, 0.4));
    Signal out = Tone(len, Wave::Saw, Sweep(260, 1100, 0.35), env);
    Mix(out, Tone(len, Wave::Square, Sweep(130, 550, 0.35), env), 0.5);
    Drive(out, 3.0);
    Biquad(out, Filter::LowPass, Const(4000), 0.9);
    return out;
}

// The chaser bounced off the front shield: a startled "huh!?".
Signal EnmChaserSurprised() {
    const double len = 0.22;
    Curve pitch = [](double t) {
        if (t < 0.08) return 350 * std::pow(1100.0 / 350, t / 0.08);
        return 1100 * std::pow(1000.0 / 1100, std::min(1.0, (t - 0.08) / 0.14));
    };
    Signal out = Tone(len, Wave::Square, Vibrato(pitch, 25, 0.3), Adsr(0.003, 0.02, 0.8, 0.08, len), Const(0.25));
    LowPass1(out, Const(5000));
    return out;
}

// The minelayer: three heavy mechanical clanks over a low hum.
Signal EnmMinelayerBorn() {
    const double len = 0.65;
    Signal out = Tone(len, Wave::Saw, Const(110), Adsr(0.05, 0.1, 0.6, 0.2, len));
    Biquad(out, Filter::BandPass, Const(550), 1.2);
    for (int i = 0; i < 3; ++i) {
        const double at = 0.18 * i;
        Signal clank = NoiseLayer(0.28, NoiseKind::Metallic, 141 + i, Decay(0.001, 0.05), Const(3000 - 400 * i));
        LowPass1(clank, Const(5000));
        Mix(clank, Tone(0.28, Wave::Square, Const(330 - 30 * i), Decay(0.002, 0.06)), 0.6);
        Mix(out, clank, 1.0, at);
    }
    out.resize(static_cast<size_t>(len * kSampleRate + 0.5));
    return out;
}

// The boids (the net mind): a small flock of chirps arriving together.
Signal EnmBoidBorn() {
    const double len = 0.5;
    Noise noise(151);
    Signal out = Silence(len);
    for (int i = 0; i < 5; ++i) {
        const double at = 0.05 * i + 0.02 * (0.5 + 0.5 * noise.White());
        const double from = 1800 + 600 * (0.5 + 0.5 * noise.White());
        const double to = from * (1.25 + 0.2 * noise.White());
        Mix(out, Tone(0.06, Wave::Sine, Sweep(from, to, 0.05), Adsr(0.004, 0.01, 0.7, 0.03, 0.06)), 0.8, at);
    }
    Echo(out, 0.06, 0.3, 0.35);
    out.resize(static_cast<size_t>(len * kSampleRate + 0.5));
    return out;
}

// A pestilence node: a sickly, sagging drone with a bubbling underneath.
Signal EnmPestilenceBorn() {
    const double len = 0.75;
    Curve env = Adsr(0.06, 0.15, 0.7, 0.3, len);
    Signal out = Silence(len);
    for (double f : {277.18, 293.66, 329.63})
        Mix(out, Tone(len, Wave::Saw, Sweep(f, f * 0.92, len), env), 0.5);
    Biquad(out, Filter::LowPass, Sweep(2500, 500, len), 1.2);
    Signal bubbles = NoiseLayer(len, NoiseKind::Held, 161, Times(env, Const(0.6)), Const(40));
    Signal carrier = Tone(len, Wave::Sine, Const(600), Const(1.0));
    for (size_t i = 0; i < bubbles.size(); ++i) bubbles[i] *= carrier[i];
    Biquad(bubbles, Filter::BandPass, Const(700), 1.0);
    Mix(out, bubbles, 0.6);
    return out;
}

// Pestilence spreading to an invader: a wet squelch.
Signal EnmPestilenceInfect() {
    const double len = 0.3;
    Signal out = NoiseLayer(len, NoiseKind::White, 171, Decay(0.004, 0.08));
    Biquad(out, Filter::BandPass, Sweep(2500, 300, 0.25), 5.0);
    Mix(out, Tone(len, Wave::Sine, Sweep(600, 150, 0.2), Decay(0.004, 0.07)), 0.4);
    Drive(out, 2.0);
    return out;
}

// The thief: a sneaky chromatic tiptoe.
Signal EnmThiefBorn() {
    const double len = 0.45;
    Signal out = Notes(Wave::Triangle, {587.33, 622.25, 587.33, 440.0}, 0.08, 0.04, len, 0.5, {0.8, 0.8, 0.8, 1.0});
    Mix(out, Notes(Wave::Square, {587.33, 622.25, 587.33, 440.0}, 0.08, 0.015, len, 0.2), 0.25);
    LowPass1(out, Const(4500));
    return out;
}

// The thief snatching a power-up from the ship: a quick swoop and swish.
Signal EnmThiefSteal() {
    const double len = 0.3;
    Signal out = Tone(len, Wave::Square, Sweep(1800, 300, 0.2), Decay(0.003, 0.08), Const(0.25));
    Signal swish = NoiseLayer(len, NoiseKind::White, 181, Decay(0.003, 0.06));
    Biquad(swish, Filter::BandPass, Sweep(5500, 1000, 0.2), 1.2);
    Mix(out, swish, 0.8);
    LowPass1(out, Const(6000));
    return out;
}

// A mine laid: an "armed" beep-beep.
Signal EnmMineBorn() {
    const double len = 0.26;
    Signal out = Silence(len);
    const double freqs[2] = {1318.51, 1567.98};
    for (int i = 0; i < 2; ++i) {
        Curve env = Adsr(0.003, 0.01, 0.8, 0.02, 0.055);
        Signal beep = Tone(0.055, Wave::Sine, Const(freqs[i]), env);
        Mix(beep, Tone(0.055, Wave::Square, Const(freqs[i]), env, Const(0.125)), 0.25);
        Mix(out, beep, 1.0, 0.11 * i);
    }
    LowPass1(out, Const(6000));
    out.resize(static_cast<size_t>(len * kSampleRate + 0.5));
    return out;
}

// The data probe: a sonar ping with its echoes.
Signal EnmProbeBorn() {
    const double len = 0.65;
    Signal out = Tone(len, Wave::Sine, Const(1480), Decay(0.002, 0.08));
    Mix(out, Tone(len, Wave::Sine, Const(2960), Decay(0.002, 0.03)), 0.2);
    Echo(out, 0.14, 0.45, 0.6);
    return out;
}

// The data probe launching: a thruster roaring up.
Signal EnmProbeBoost() {
    const double len = 0.5;
    Curve env = Adsr(0.01, 0.1, 0.7, 0.2, len);
    Signal out = NoiseLayer(len, NoiseKind::Pink, 191, env);
    Biquad(out, Filter::BandPass, Sweep(400, 2500, 0.4), 1.2);
    Signal drone = Tone(len, Wave::Saw, Sweep(110, 330, 0.4), Times(env, Const(0.6)));
    Biquad(drone, Filter::LowPass, Const(1500), 0.8);
    Mix(out, drone, 0.5);
    Drive(out, 1.5);
    return out;
}

// ---- Neutral things --------------------------------------------------------

// A power-up appears: a shimmering run of rising bell notes.
Signal NtPowerupBorn() {
    const double len = 0.55;
    std::vector<double> freqs;
    for (double s : {0, 4, 7, 11, 12, 16, 19, 23, 24}) freqs.push_back(Semitones(659.25, s));
    Signal out = Notes(Wave::Sine, freqs, 0.03, 0.06, len);
    Mix(out, Notes(Wave::Triangle, freqs, 0.03, 0.03, len), 0.3);
    Shape(out, Tremolo(12, 0.3));
    Echo(out, 0.06, 0.4, 0.4);
    return out;
}

// A power-up about to vanish: descending blips, each fainter.
Signal NtPowerupTimeout() {
    const double len = 0.4;
    Signal out = Notes(Wave::Square, {880.0, 739.99, 622.25, 523.25}, 0.09, 0.03, len, 0.25, {1.0, 0.8, 0.6, 0.45});
    LowPass1(out, Const(3000));
    return out;
}

// A rock breaking: crunchy grains over a short body.
Signal NtShatter() {
    const double len = 0.4;
    Signal out = NoiseLayer(len, NoiseKind::Pink, 201, Decay(0.002, 0.08));
    LowPass1(out, Const(2500));
    Noise noise(202);
    for (int i = 0; i < 7; ++i) {
        const double at = 0.25 * (0.5 + 0.5 * noise.White()) * (i == 0 ? 0 : 1);
        Signal grain = NoiseLayer(0.08, NoiseKind::Held, 203 + i, Decay(0.0005, 0.018), Const(6000));
        Biquad(grain, Filter::BandPass, Const(2000 + 1500 * (1 + noise.White())), 1.5);
        Mix(out, grain, 1.2 / (1 + 0.3 * i), at);
    }
    out.resize(static_cast<size_t>(len * kSampleRate + 0.5));
    return out;
}

// An ordinary enemy dies.
Signal NtExplosion() { return Blast(0.65, 211, 170, 5000, 0.14); }

// A minelayer or a mine goes up: a heavier blast with a second burst.
Signal NtExplosionBig() {
    const double len = 1.1;
    Signal out = Blast(len, 221, 110, 4500, 0.25);
    Mix(out, Blast(len - 0.08, 223, 80, 3000, 0.2), 0.6, 0.08);
    out.resize(static_cast<size_t>(len * kSampleRate + 0.5));
    Echo(out, 0.1, 0.25, 0.2);
    return out;
}

// The ship is destroyed: a chain of blasts over a long low rumble.
Signal NtExplosionHuge() {
    const double len = 1.8;
    Signal out = Blast(len, 231, 95, 5500, 0.4);
    Mix(out, Blast(len - 0.12, 233, 70, 3500, 0.3), 0.7, 0.12);
    Mix(out, Blast(len - 0.3, 235, 60, 2500, 0.35), 0.5, 0.3);
    Signal rumble = NoiseLayer(len, NoiseKind::Pink, 237, Times(Decay(0.02, 0.6), Tremolo(7, 0.4)));
    Biquad(rumble, Filter::LowPass, Const(220), 0.9);
    Mix(out, rumble, 2.5);
    Signal sub = Tone(len, Wave::Sine, Sweep(70, 38, 1.5), Decay(0.01, 0.5));
    Mix(out, sub, 0.8);
    out.resize(static_cast<size_t>(len * kSampleRate + 0.5));
    Drive(out, 1.5);
    Echo(out, 0.15, 0.35, 0.3);
    return out;
}

// The laser fence between linked mines: an electric hum with crackle.
// It plays on its own channel again each time the last one ends, so both
// ends are soft and the repeats join into a pulsing hum.
Signal NtLaserBarrier() {
    const double len = 0.4;
    Curve env = Adsr(0.04, 0.05, 0.9, 0.1, len);
    Signal out = Tone(len, Wave::Saw, Const(120), env);
    Mix(out, Tone(len, Wave::Saw, Const(180.5), env), 0.7);
    Mix(out, Tone(len, Wave::Square, Const(240), env, Const(0.3)), 0.5);
    Biquad(out, Filter::BandPass, Const(900), 1.5);
    Signal crackle = NoiseLayer(len, NoiseKind::Held, 241, Times(env, Crackle(242, 0.005, 0.4, len)), Const(7000));
    Biquad(crackle, Filter::BandPass, Const(3000), 0.8);
    Mix(out, crackle, 0.5);
    return out;
}

// Slow motion starts: everything winds down.
Signal NtTimeSlow() {
    const double len = 1.3;
    Curve env = Adsr(0.02, 0.1, 0.9, 0.3, len);
    Signal out = Tone(len, Wave::Saw, Sweep(1400, 90, 1.2), env);
    Mix(out, Tone(len, Wave::Square, Sweep(700, 45, 1.2), env), 0.5);
    Biquad(out, Filter::LowPass, Sweep(6000, 400, 1.2), 2.0);
    Echo(out, 0.11, 0.35, 0.3);
    return out;
}

// Slow motion ends: everything winds back up.
Signal NtTimeFast() {
    const double len = 1.0;
    Curve env = Adsr(0.05, 0.1, 0.9, 0.2, len);
    Signal out = Tone(len, Wave::Saw, Sweep(90, 1400, 0.9), env);
    Mix(out, Tone(len, Wave::Square, Sweep(45, 700, 0.9), env), 0.5);
    Biquad(out, Filter::LowPass, Sweep(400, 6000, 0.9), 2.0);
    Echo(out, 0.09, 0.3, 0.25);
    return out;
}

// ---- The list --------------------------------------------------------------

struct Recipe {
    const char* name;
    Signal (*make)();
    double fadeIn;   // seconds
    double fadeOut;  // seconds
};

// In the game's load order.
const Recipe kRecipes[] = {
    {"ee_shotty", EeShotty, 0.002, 0.03},
    {"ee_keen", EeKeen, 0.003, 0.02},
    {"menu_hover", MenuHover, 0.002, 0.01},
    {"menu_click", MenuClick, 0.002, 0.015},
    {"menu_no", MenuNo, 0.003, 0.02},
    {"game_start", GameStart, 0.003, 0.08},
    {"game_frenzy", GameFrenzy, 0.003, 0.1},
    {"game_multiplier", GameMultiplier, 0.003, 0.06},
    {"game_presents", GamePresents, 0.01, 0.03},
    {"game_logosizzle", GameLogoSizzle, 0.02, 0.1},
    {"player_shot", PlayerShot, 0.003, 0.015},
    {"player_shot_super", PlayerShotSuper, 0.003, 0.02},
    {"player_shot_fizzle", PlayerShotFizzle, 0.003, 0.02},
    {"player_shot_hit", PlayerShotHit, 0.003, 0.015},
    {"player_pickup", PlayerPickup, 0.003, 0.05},
    {"player_pickup_maxedout", PlayerPickupMaxedOut, 0.003, 0.05},
    {"player_shield_die", PlayerShieldDie, 0.003, 0.06},
    {"player_rebound", PlayerRebound, 0.003, 0.04},
    {"player_bomb", PlayerBomb, 0.003, 0.2},
    {"enm_snake_born", EnmSnakeBorn, 0.005, 0.05},
    {"enm_spinner_born", EnmSpinnerBorn, 0.005, 0.05},
    {"enm_spinner_erratic_born", EnmSpinnerErraticBorn, 0.005, 0.05},
    {"enm_invader_born", EnmInvaderBorn, 0.003, 0.04},
    {"enm_invader_cautious_born", EnmInvaderCautiousBorn, 0.005, 0.05},
    {"enm_invader_wasp_born", EnmInvaderWaspBorn, 0.005, 0.05},
    {"enm_datafragment_born", EnmDatafragmentBorn, 0.003, 0.05},
    {"enm_chaser_born", EnmChaserBorn, 0.005, 0.05},
    {"enm_chaser_surprised", EnmChaserSurprised, 0.003, 0.03},
    {"enm_minelayer_born", EnmMinelayerBorn, 0.005, 0.06},
    {"enm_boid_born", EnmBoidBorn, 0.003, 0.06},
    {"enm_pestilence_born", EnmPestilenceBorn, 0.01, 0.08},
    {"enm_pestilence_infect", EnmPestilenceInfect, 0.003, 0.04},
    {"enm_thief_born", EnmThiefBorn, 0.003, 0.05},
    {"enm_thief_steal", EnmThiefSteal, 0.003, 0.04},
    {"enm_mine_born", EnmMineBorn, 0.003, 0.03},
    {"enm_probe_born", EnmProbeBorn, 0.003, 0.08},
    {"enm_probe_boost", EnmProbeBoost, 0.005, 0.06},
    {"nt_powerup_born", NtPowerupBorn, 0.003, 0.08},
    {"nt_powerup_timeout", NtPowerupTimeout, 0.003, 0.05},
    {"nt_shatter", NtShatter, 0.002, 0.05},
    {"nt_explosion", NtExplosion, 0.002, 0.1},
    {"nt_explosion_big", NtExplosionBig, 0.002, 0.15},
    {"nt_explosion_huge", NtExplosionHuge, 0.003, 0.3},
    {"nt_laser_barrier", NtLaserBarrier, 0.02, 0.04},
    {"nt_time_slow", NtTimeSlow, 0.005, 0.15},
    {"nt_time_fast", NtTimeFast, 0.005, 0.1},
    {"ee_pogo", EePogo, 0.003, 0.06},
};

// The last steps every effect shares: no DC, soft ends, one peak level.
std::vector<uint8_t> Finish(Signal s, const Recipe& recipe) {
    HighPass1(s, Const(25));
    Fade(s, recipe.fadeIn, recipe.fadeOut);
    Normalise(s, kPeakDb);
    return EncodeWav(s);
}

}  // namespace

AssetList BuildSounds() {
    AssetList list;
    for (const Recipe& r : kRecipes) list.push_back({std::string("sounds/") + r.name + ".wav", Finish(r.make(), r)});
    return list;
}

}  // namespace assets
