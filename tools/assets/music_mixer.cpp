/*
 * Renders a whole song offline into two float channels and then masters them. RenderMix walks the
 * song in blocks of up to 128 samples through one Mixer, which turns due notes into voices, sums
 * and ducks each part, feeds the dry sum and two sends, then adds reverb and echo. Voices, effects
 * and cursors carry state between blocks, so blocks must be rendered once each and in rising
 * order. Voices point into the Song, which must stay alive and unchanged during the render.
 * MasterBus runs last because it measures the complete signal before choosing a gain.
 */
#include "tools/assets/music_mixer.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

#include "tools/assets/music_dsp.h"

namespace assets {
namespace music {

// ---------------------------------------------------------------------------
// Voices

namespace {

constexpr int kBlock = 128;
// Pitch, filter and modulation updates run once per this many samples. It must stay a power of
// two, because the renderers test the age with a bit mask.
constexpr int kControl = 16;
// Must not go below 6, because hats keep the phases of their six oscillators in the unison phase
// array.
constexpr int kMaxUnison = 8;

// Playing state of one note, shared by all sound kinds; each renderer uses only the fields it
// needs. StartVoice must fill it first, since the unison arrays and metal have no defaults. The
// song pointers refer to patches and notes, not to other voices, so a vector may move voices
// freely.
struct Voice {
    const Patch* p = nullptr;
    const NoteEv* ev = nullptr;
    int32_t age = 0;
    float pitch = 60.0f, target = 60.0f, glideK = 1.0f;
    int bendIdx = 0;
    float ampL = 0.0f, ampR = 0.0f;
    Adsr amp, fenv;
    int n = 0;
    bool stereo = false;
    float phase[kMaxUnison], inc[kMaxUnison], ratio[kMaxUnison], gl[kMaxUnison], gr[kMaxUnison];
    float basePhase = 0.0f, baseInc = 0.0f, subPhase = 0.0f;
    float lfoPhase = 0.0f, pwmPhase = 0.0f, pwNow = 0.5f;
    float pe = 0.0f, peCoef = 0.0f;
    // FM
    float modPhase = 0.0f, modInc = 0.0f, fmIdx = 0.0f, fmCoef = 0.0f;
    // Drums
    float e1 = 0.0f, c1 = 0.0f, e2 = 0.0f, c2 = 0.0f, e3 = 0.0f, c3 = 0.0f;
    float ph2 = 0.0f, metal[6];
    uint32_t lfsr = 1;
    float lfsrAcc = 0.0f, lfsrInc = 0.0f;
    // Chip arpeggio
    float arpAcc = 0.0f;
    int arpIdx = 0;
    Svf f[4];
    Noise nz, nz2;
    bool done = false;
};

// Equal-power pan: the squares of the two gains add up to 1 at every position. Centre gives about
// 0.707 on both sides, and a pan beyond -1 or 1 is clamped before the square root.
void PanGains(float pan, float& l, float& r) {
    float x = std::min(1.0f, std::max(-1.0f, pan));
    l = std::sqrt(0.5f * (1.0f - x));
    r = std::sqrt(0.5f * (1.0f + x));
}

void StartVoice(Voice& v, const Patch& p, const NoteEv& ev, uint32_t seed) {
    v = Voice();
    v.p = &p;
    v.ev = &ev;
    // The seed is the note's index, so the same song starts each note with the same noise state.
    // Neither state is left at zero.
    v.nz.s = seed * 2654435761u + 12345u;
    if (v.nz.s == 0) v.nz.s = 1;
    v.nz2.s = v.nz.s ^ 0x9E3779B9u;
    if (v.nz2.s == 0) v.nz2.s = 7;
    // A negative glideFrom means no portamento: the voice starts on its own pitch.
    v.pitch = ev.glideFrom >= 0.0f ? ev.glideFrom : ev.pitch;
    v.target = ev.pitch;
    // Bends move through the same smoothing as portamento, so a patch without glide still needs a
    // rate here; its bends approach their target with a 50 ms time constant.
    float gt = p.glide > 0.0f ? p.glide : 0.05f;
    v.glideK = 1.0f - std::exp(-static_cast<float>(kControl) / (gt * kRate));
    PanGains(p.pan, v.ampL, v.ampR);
    float level = p.gain * ev.vel;
    v.ampL *= level;
    v.ampR *= level;
    v.amp.Setup(p.a, p.d, p.s, p.r);
    v.fenv.Setup(p.fA, p.fD, p.fS, p.fR);
    v.pe = p.pitchEnv;
    // CurrentPitch applies this once per control step, so the per-sample coefficient is raised to
    // the 16 samples that a step covers.
    v.peCoef = std::pow(DecayCoef(p.pitchDecay), static_cast<float>(kControl));
    for (float& m : v.phase) m = 0.0f;
    switch (p.kind) {
    case Kind::Synth: {
        // Without saw or pulse there are no unison voices, and RenderSynth skips that loop.
        v.n = (p.saw != 0.0f || p.pulse != 0.0f) ? std::min(p.unison, kMaxUnison) : 0;
        v.stereo = v.n > 1 && p.spread > 0.0f;
        // Dividing by the square root of the count keeps the power of detuned voices roughly level
        // as more are added.
        float norm = v.n > 0 ? 1.0f / std::sqrt(static_cast<float>(v.n)) : 0.0f;
        for (int u = 0; u < v.n; ++u) {
            float x = v.n > 1 ? static_cast<float>(u) / (v.n - 1) * 2.0f - 1.0f : 0.0f;
            // x runs from -1 to 1 across the voices, so detune is the full width: 20 cents over
            // three voices gives -10, 0 and +10 cents.
            v.ratio[u] = std::exp2(p.detune * 0.5f * x / 1200.0f);
            float l, r;
            PanGains(x * p.spread, l, r);
            // The factor of root two undoes the 0.707 of a centred pan, so a single voice has gain
            // 1 on both sides before the patch's own pan.
            v.gl[u] = l * 1.41421356f * norm;
            v.gr[u] = r * 1.41421356f * norm;
            // Random start phases keep stacked voices from beginning in step; a lone voice starts
            // at zero, so its onset is the same each time.
            v.phase[u] = v.n > 1 ? (v.nz.Next() * 0.5f + 0.5f) : 0.0f;
        }
        break;
    }
    case Kind::Fm:
        v.fmIdx = p.fmIndex;
        v.fmCoef = DecayCoef(p.fmDecay);
        break;
    case Kind::Kick:
    case Kind::Tom:
        v.e1 = 1.0f;  // pitch sweep
        v.c1 = DecayCoef(p.pitchTime);
        v.e2 = 1.0f;  // body
        v.c2 = DecayCoef(p.decay);
        v.e3 = p.click;
        v.c3 = DecayCoef(0.0025f);
        v.f[0].Set(p.noiseHz, 0.7f);
        break;
    case Kind::Snare:
        v.e1 = 1.0f;
        v.c1 = DecayCoef(p.decay);
        v.e2 = p.noiseLevel;
        v.c2 = DecayCoef(p.noiseDecay);
        v.f[0].Set(p.noiseHz, 0.6f);
        v.f[1].Set(p.noiseHz * 2.2f, 0.5f);
        break;
    case Kind::Clap:
        // The tail level stays at zero here because RenderClap sets it to 1 during the bursts.
        v.c2 = DecayCoef(p.decay);
        v.f[0].Set(p.noiseHz, 1.4f);
        v.f[1].Set(p.noiseHz * 1.1f, 1.4f);
        break;
    case Kind::Hat: {
        static const float kRatios[6] = {1.0f, 1.4471f, 1.6170f, 1.9265f, 2.5028f, 2.6637f};
        for (int i = 0; i < 6; ++i) v.metal[i] = p.f0 * kRatios[i] / kRate;
        v.e1 = 1.0f;
        v.c1 = DecayCoef(p.decay);
        v.f[0].Set(p.noiseHz, 0.7f);
        v.f[1].Set(p.noiseHz, 0.7f);
        v.f[2].Set(p.noiseHz * 1.4f, 0.9f);
        break;
    }
    case Kind::Sweep:
        break;
    case Kind::ChipNoise:
        v.e1 = 1.0f;
        v.c1 = DecayCoef(p.decay);
        // Pitch 60 clocks the noise register f0 times a second, and each octave above doubles
        // that.
        v.lfsrInc = p.f0 * std::exp2((ev.pitch - 60.0f) / 12.0f) / kRate;
        v.lfsr = 1;
        break;
    }
    // Drums are cut only by a choke, their own decays end them.
    if (p.kind != Kind::Synth && p.kind != Kind::Fm && p.kind != Kind::Sweep) v.amp.Setup(0.0005f, 1.0f, 1.0f, 1.0f);
}

// Control-rate update of a pitched voice: glide, bends, vibrato, arpeggio.
float CurrentPitch(Voice& v) {
    // Each call moves the glide, pitch envelope, vibrato and arpeggio on by one control step, so
    // it must be called just once per 16 samples of a voice.
    const Patch& p = *v.p;
    const NoteEv& ev = *v.ev;
    while (v.bendIdx < ev.bendCount && v.age >= ev.bends[v.bendIdx].at) v.target = ev.bends[v.bendIdx++].pitch;
    v.pitch += (v.target - v.pitch) * v.glideK;
    // The pitch envelope is added before it decays, so the first step gets the full offset.
    float pitch = v.pitch + p.transpose + v.pe;
    v.pe *= v.peCoef;
    if (p.vibDepth > 0.0f) {
        float t = static_cast<float>(v.age) / kRate;
        float depth = p.vibDepth;
        // Vibrato fades in after its delay: with 0.2 s it starts at 0.2 s and reaches full depth
        // at 0.45 s.
        if (p.vibDelay > 0.0f) depth *= std::min(1.0f, std::max(0.0f, (t - p.vibDelay) / (p.vibDelay + 0.05f)));
        v.lfoPhase += p.vibRate * kControl / kRate;
        if (v.lfoPhase >= 1.0f) v.lfoPhase -= 1.0f;
        pitch += depth * SinTurns(SineTable(), v.lfoPhase);
    }
    if (ev.arpCount > 0 && p.arpRate > 0.0f) {
        v.arpAcc += p.arpRate * kControl / kRate;
        while (v.arpAcc >= 1.0f) {
            v.arpAcc -= 1.0f;
            // Index 0 is the written note and the rest are the extra tones: two extras cycle
            // through offset 0, arp[0] and arp[1].
            v.arpIdx = (v.arpIdx + 1) % (ev.arpCount + 1);
        }
        if (v.arpIdx > 0) pitch += ev.arp[v.arpIdx - 1];
    }
    return pitch;
}

// Adds the voice to the buffers rather than overwriting them, as the other renderers do, so that
// voices of a part sum up.
void RenderSynth(Voice& v, float* outL, float* outR, int from, int to) {
    const Patch& p = *v.p;
    const NoteEv& ev = *v.ev;
    const float* sine = SineTable();
    const float saw = p.saw, pulse = p.pulse, sub = p.sub, tri = p.tri, sn = p.sine, noise = p.noise;
    const bool extras = sub != 0.0f || tri != 0.0f || sn != 0.0f || noise != 0.0f;
    for (int i = from; i < to; ++i) {
        // The step follows the voice's age, not its place in the block. Sample 0 of a note
        // therefore sets increments and filters before they are used, whatever offset the note
        // starts at.
        if ((v.age & (kControl - 1)) == 0) {
            float pitch = CurrentPitch(v);
            float hz = MidiToHz(pitch);
            // The cap at 0.45 cycles per sample stays below Nyquist, and with increments under 1 a
            // single subtraction is enough to wrap a phase.
            v.baseInc = std::min(0.45f, hz / kRate);
            for (int u = 0; u < v.n; ++u) v.inc[u] = std::min(0.45f, v.baseInc * v.ratio[u]);
            if (p.pwmDepth > 0.0f) {
                v.pwmPhase += p.pwmRate * kControl / kRate;
                if (v.pwmPhase >= 1.0f) v.pwmPhase -= 1.0f;
                v.pwNow = p.pw + p.pwmDepth * SinTurns(sine, v.pwmPhase);
            } else {
                v.pwNow = p.pw;
            }
            if (p.poles > 0) {
                // The cutoff shift is summed in octaves: with keyTrack 1, pitch 72 doubles the
                // cutoff. Velocity 0.8 is the neutral point.
                float oct = p.keyTrack * (pitch - 60.0f) / 12.0f + p.envAmt * v.fenv.level + p.velCutoff * (ev.vel - 0.8f);
                float fc = p.cutoff * ev.cutoffMul * std::exp2(oct);
                v.f[0].Set(fc, p.reso);
                // The right filter takes over the left one's coefficients but keeps its own two
                // state values, so both channels share a cutoff while their signals stay separate.
                v.f[1] = Svf{v.f[1].ic1, v.f[1].ic2, v.f[0].a1, v.f[0].a2, v.f[0].a3, v.f[0].k};
                if (p.poles == 4) {
                    v.f[2].Set(fc, 0.6f);
                    v.f[3] = Svf{v.f[3].ic1, v.f[3].ic2, v.f[2].a1, v.f[2].a2, v.f[2].a3, v.f[2].k};
                }
            }
        }
        // Age passes the gate once, so the release is triggered a single time. A gate of 0
        // releases on the first sample.
        if (v.age == ev.gate) {
            v.amp.Release();
            v.fenv.Release();
        }
        float e = v.amp.Next();
        v.fenv.Next();
        float l = 0.0f, r = 0.0f;
        for (int u = 0; u < v.n; ++u) {
            float ph = v.phase[u], dt = v.inc[u];
            float s = saw * BlepSaw(ph, dt);
            if (pulse != 0.0f) s += pulse * BlepPulse(ph, dt, v.pwNow);
            ph += dt;
            if (ph >= 1.0f) ph -= 1.0f;
            v.phase[u] = ph;
            l += s * v.gl[u];
            r += s * v.gr[u];
        }
        if (extras) {
            float c = 0.0f;
            float ph = v.basePhase;
            if (sub != 0.0f) {
                // The sub is a square at half the base increment, one octave down, and needs its
                // own phase because it wraps half as often.
                c += sub * BlepPulse(v.subPhase, v.baseInc * 0.5f, 0.5f);
                v.subPhase += v.baseInc * 0.5f;
                if (v.subPhase >= 1.0f) v.subPhase -= 1.0f;
            }
            if (tri != 0.0f) {
                float t = 4.0f * std::fabs(ph - 0.5f) - 1.0f;
                // Rounds to multiples of 2 / triSteps: with 16 steps, 0.3 becomes floor(2.9) / 8 =
                // 0.25.
                if (p.triSteps > 0.0f) t = std::floor(t * p.triSteps * 0.5f + 0.5f) / (p.triSteps * 0.5f);
                c += tri * t;
            }
            if (sn != 0.0f) c += sn * SinTurns(sine, ph);
            if (noise != 0.0f) c += noise * v.nz.Next();
            ph += v.baseInc;
            if (ph >= 1.0f) ph -= 1.0f;
            v.basePhase = ph;
            // These sources follow the undetuned pitch and enter both channels equally, so they
            // stay in the middle of the unison spread.
            l += c;
            r += c;
        }
        if (p.poles > 0) {
            l = v.f[0].Low(l);
            if (p.poles == 4) l = v.f[2].Low(l);
            if (v.stereo) {
                r = v.f[1].Low(r);
                if (p.poles == 4) r = v.f[3].Low(r);
            } else {
                // Without stereo spread both channels carry the same signal, so the right one
                // reuses the filtered left and saves its filters.
                r = l;
            }
        }
        outL[i] += l * e * v.ampL;
        outR[i] += r * e * v.ampR;
        ++v.age;
        if (v.amp.stage == Adsr::kDone) {
            // Marks the voice for removal by MixPart; the rest of the block keeps what other
            // voices added.
            v.done = true;
            return;
        }
    }
}

void RenderFm(Voice& v, float* outL, float* outR, int from, int to) {
    const Patch& p = *v.p;
    const NoteEv& ev = *v.ev;
    const float* sine = SineTable();
    // The index is in radians while the sine lookup takes turns: an index of 2 shifts the carrier
    // by up to 0.318 turns.
    const float depth = 1.0f / (2.0f * kPi);
    for (int i = from; i < to; ++i) {
        if ((v.age & (kControl - 1)) == 0) {
            float hz = MidiToHz(CurrentPitch(v));
            v.baseInc = std::min(0.45f, hz / kRate);
            v.modInc = std::min(0.45f, v.baseInc * p.fmRatio);
        }
        if (v.age == ev.gate) v.amp.Release();
        float e = v.amp.Next();
        float m = SinTurns(sine, v.modPhase) * v.fmIdx * depth;
        // Only the distance to fmSustain decays, so the index settles there instead of at zero.
        v.fmIdx = p.fmSustain + (v.fmIdx - p.fmSustain) * v.fmCoef;
        float s = SinTurns(sine, v.basePhase + m);
        v.basePhase += v.baseInc;
        if (v.basePhase >= 1.0f) v.basePhase -= 1.0f;
        v.modPhase += v.modInc;
        if (v.modPhase >= 1.0f) v.modPhase -= 1.0f;
        outL[i] += s * e * v.ampL;
        outR[i] += s * e * v.ampR;
        ++v.age;
        if (v.amp.stage == Adsr::kDone) {
            v.done = true;
            return;
        }
    }
}

void RenderKick(Voice& v, float* outL, float* outR, int from, int to) {
    const Patch& p = *v.p;
    const float* sine = SineTable();
    const float attack = 1.0f / (0.0012f * kRate);
    for (int i = from; i < to; ++i) {
        // The sweep starts at f0 and approaches f1: from 150 to 50 Hz it passes 100 Hz when e1 has
        // fallen to 0.5.
        float hz = p.f1 + (p.f0 - p.f1) * v.e1;
        v.e1 *= v.c1;
        v.basePhase += hz / kRate;
        if (v.basePhase >= 1.0f) v.basePhase -= 1.0f;
        // A rise over 1.2 ms softens the onset. Counting from age + 1 makes the first sample
        // slightly above zero.
        float ramp = std::min(1.0f, static_cast<float>(v.age + 1) * attack);
        float s = SinTurns(sine, v.basePhase) * v.e2 * ramp;
        v.e2 *= v.c2;
        // Once the click is inaudible, its noise and filter work is skipped.
        if (v.e3 > 1.0e-5f) {
            s += v.f[0].Band(v.nz.Next()) * v.e3;
            v.e3 *= v.c3;
        }
        // Squaring the body level makes a tom's noise fade faster than its tone.
        if (p.kind == Kind::Tom && p.noiseLevel > 0.0f) s += v.nz.Next() * p.noiseLevel * v.e2 * v.e2;
        float e = v.amp.Next();
        s *= e;
        outL[i] += s * v.ampL;
        outR[i] += s * v.ampR;
        ++v.age;
        if (v.e2 < 1.0e-4f || v.amp.stage == Adsr::kDone) {
            v.done = true;
            return;
        }
    }
}

void RenderSnare(Voice& v, float* outL, float* outR, int from, int to) {
    const Patch& p = *v.p;
    const float* sine = SineTable();
    for (int i = from; i < to; ++i) {
        // Both tones start at 1.5 times their frequency and fall to normal with a 10 ms time
        // constant.
        float drop = 1.0f + 0.5f * std::exp(-static_cast<float>(v.age) / (0.01f * kRate));
        v.basePhase += p.f0 * drop / kRate;
        if (v.basePhase >= 1.0f) v.basePhase -= 1.0f;
        v.ph2 += p.f1 * drop / kRate;
        if (v.ph2 >= 1.0f) v.ph2 -= 1.0f;
        float tone = (SinTurns(sine, v.basePhase) * 0.65f + SinTurns(sine, v.ph2) * 0.35f) * v.e1;
        v.e1 *= v.c1;
        float n = v.nz.Next();
        float hi = v.f[0].High(n);
        float air = v.f[1].Band(n);
        float s = tone + (hi * 0.7f + air * 0.5f) * v.e2;
        v.e2 *= v.c2;
        float ramp = std::min(1.0f, static_cast<float>(v.age + 1) / (0.0008f * kRate));
        s *= ramp * v.amp.Next();
        outL[i] += s * v.ampL;
        outR[i] += s * v.ampR;
        ++v.age;
        // Tone and noise decay separately, so the voice ends only when both are 80 dB down, or
        // when a choke has finished.
        if ((v.e1 < 1.0e-4f && v.e2 < 1.0e-4f) || v.amp.stage == Adsr::kDone) {
            v.done = true;
            return;
        }
    }
}

void RenderClap(Voice& v, float* outL, float* outR, int from, int to) {
    const int burst = static_cast<int>(0.0085f * kRate);
    const float burstDecay = 1.0f / (0.0032f * kRate);
    for (int i = from; i < to; ++i) {
        float env;
        // Three bursts of 8.5 ms come first, the modulo restarting the envelope at 1 for each.
        // Holding e2 at 1 meanwhile lets the tail begin at full level right after them.
        if (v.age < burst * 3) {
            env = std::exp(-static_cast<float>(v.age % burst) * burstDecay);
            v.e2 = 1.0f;
        } else {
            env = v.e2;
            v.e2 *= v.c2;
        }
        float n = v.nz.Next();
        float l = v.f[0].Band(n) * env;
        // Each side has its own noise source and a slightly different band, which gives the clap
        // its width.
        float r = v.f[1].Band(v.nz2.Next()) * env;
        float e = v.amp.Next();
        outL[i] += l * e * v.ampL;
        outR[i] += r * e * v.ampR;
        ++v.age;
        if ((v.age > burst * 3 && v.e2 < 1.0e-4f) || v.amp.stage == Adsr::kDone) {
            v.done = true;
            return;
        }
    }
}

void RenderHat(Voice& v, float* outL, float* outR, int from, int to) {
    const Patch& p = *v.p;
    for (int i = from; i < to; ++i) {
        float m = 0.0f;
        float* ph = v.phase;
        for (int k = 0; k < 6; ++k) {
            ph[k] += v.metal[k];
            if (ph[k] >= 1.0f) ph[k] -= 1.0f;
            m += ph[k] < 0.5f ? 1.0f : -1.0f;
        }
        // Six squares of height 1 are scaled back to the range -1 to 1, then crossfaded with
        // noise: noiseLevel 0 is all metal, 1 all noise.
        float x = m * (1.0f / 6.0f) * (1.0f - p.noiseLevel) + v.nz.Next() * p.noiseLevel;
        x = v.f[1].High(v.f[0].High(x));
        x = x * 0.6f + v.f[2].Band(x) * 0.6f;
        float ramp = std::min(1.0f, static_cast<float>(v.age + 1) / (0.0006f * kRate));
        float s = x * v.e1 * ramp * v.amp.Next();
        v.e1 *= v.c1;
        outL[i] += s * v.ampL;
        outR[i] += s * v.ampR;
        ++v.age;
        if (v.e1 < 1.0e-4f || v.amp.stage == Adsr::kDone) {
            v.done = true;
            return;
        }
    }
}

void RenderSweep(Voice& v, float* outL, float* outR, int from, int to) {
    const Patch& p = *v.p;
    const NoteEv& ev = *v.ev;
    // The floor of 1 avoids dividing by zero for a note with no gate.
    const float len = static_cast<float>(std::max(1, ev.gate));
    const bool rising = p.f1 > p.f0;
    for (int i = from; i < to; ++i) {
        float u = std::min(1.0f, static_cast<float>(v.age) / len);
        if ((v.age & (kControl - 1)) == 0) {
            // Moves by equal ratios in equal times: from 200 to 3200 Hz it stands at 800 Hz
            // halfway. Both frequencies must be above zero.
            float fc = p.f0 * std::pow(p.f1 / p.f0, u);
            v.f[0].Set(fc, p.reso);
            v.f[1] = Svf{v.f[1].ic1, v.f[1].ic2, v.f[0].a1, v.f[0].a2, v.f[0].a3, v.f[0].k};
        }
        if (v.age == ev.gate) v.amp.Release();
        // A rising sweep swells to full level at the gate and then rings out through the release.
        // A falling one, which includes equal frequencies, reaches zero at the gate and so can end
        // there.
        float shape = rising ? u * u : (1.0f - u) * (1.0f - u);
        float e = v.amp.Next() * shape;
        float l = v.f[0].Band(v.nz.Next());
        float r = v.f[1].Band(v.nz2.Next());
        outL[i] += l * e * v.ampL;
        outR[i] += r * e * v.ampR;
        ++v.age;
        if (v.amp.stage == Adsr::kDone || (!rising && v.age >= ev.gate)) {
            v.done = true;
            return;
        }
    }
}

void RenderChipNoise(Voice& v, float* outL, float* outR, int from, int to) {
    const Patch& p = *v.p;
    const int tap = p.metallic ? 6 : 1;
    for (int i = from; i < to; ++i) {
        v.lfsrAcc += v.lfsrInc;
        // At high pitches the register may advance several times within one output sample, hence a
        // loop rather than a single test.
        while (v.lfsrAcc >= 1.0f) {
            v.lfsrAcc -= 1.0f;
            uint32_t bit = (v.lfsr ^ (v.lfsr >> tap)) & 1u;
            // The feedback bit enters at bit 14, making a 15-bit register. It must never start at
            // zero, as it would then stay there and give no noise.
            v.lfsr = (v.lfsr >> 1) | (bit << 14);
        }
        float s = ((v.lfsr & 1u) ? 1.0f : -1.0f) * v.e1 * v.amp.Next();
        v.e1 *= v.c1;
        outL[i] += s * v.ampL;
        outR[i] += s * v.ampR;
        ++v.age;
        if (v.e1 < 1.0e-4f || v.amp.stage == Adsr::kDone) {
            v.done = true;
            return;
        }
    }
}

void RenderVoice(Voice& v, float* l, float* r, int from, int to) {
    // There is no default case: a new kind needs an entry here, or its voices would stay silent
    // and never be marked done.
    switch (v.p->kind) {
    case Kind::Synth: RenderSynth(v, l, r, from, to); break;
    case Kind::Fm: RenderFm(v, l, r, from, to); break;
    case Kind::Kick:
    case Kind::Tom: RenderKick(v, l, r, from, to); break;
    case Kind::Snare: RenderSnare(v, l, r, from, to); break;
    case Kind::Clap: RenderClap(v, l, r, from, to); break;
    case Kind::Hat: RenderHat(v, l, r, from, to); break;
    case Kind::Sweep: RenderSweep(v, l, r, from, to); break;
    case Kind::ChipNoise: RenderChipNoise(v, l, r, from, to); break;
    }
}

// Sidechain shape: 1 at full duck, back to 0 after `release` samples.
float DuckShape(int64_t since, float attack, float release) {
    if (since < 0) return 0.0f;
    float x = static_cast<float>(since);
    if (x < attack) return x / attack;
    // The release is counted from the end of the attack, so a duck lasts attack + release samples
    // in all.
    float u = (x - attack) / release;
    if (u >= 1.0f) return 0.0f;
    float w = 1.0f - u;
    // Averages a smoothstep and a square, both 1 at the start and 0 at the end. Halfway through, w
    // = 0.5 gives 0.25 + 0.125 = 0.375.
    return w * w * (3.0f - 2.0f * w) * 0.5f + w * w * 0.5f;
}

// The offline mixer of one track: voices per part, the sidechain, the send
// effects and the master sum, block by block.
class Mixer {
public:
    explicit Mixer(const Song& song);
    // Renders samples [b0, b0 + n) of the mix into left/right.
    void Block(int64_t b0, int n, float* left, float* right);

private:
    void StartNotes(int64_t end);
    void Sidechain(int64_t b0, int n);
    void MixPart(size_t k, int64_t b0, int n);

    const Song& song_;
    // Live voices, one list per patch and indexed like song.patches.
    std::vector<std::vector<Voice>> voices_;
    std::vector<int64_t> kicks_;
    // Both cursors only move forward, which is why blocks cannot be repeated or rendered out of
    // order.
    size_t next_ = 0, kickIdx_ = 0;
    float duckAttack_, duckRelease_;
    Reverb reverb_;
    Echo echo_;
    OnePole dc_[2];
    float bufL_[kBlock], bufR_[kBlock], dryL_[kBlock], dryR_[kBlock];
    float revL_[kBlock], revR_[kBlock], dlyL_[kBlock], dlyR_[kBlock];
    float wetL_[kBlock], wetR_[kBlock], echoL_[kBlock], echoR_[kBlock], duck_[kBlock];
};

Mixer::Mixer(const Song& song) : song_(song), voices_(song.patches.size()) {
    const MixSettings& mix = song.mix;
    reverb_.Setup(mix.reverbRoom, mix.reverbDamp, mix.reverbWidth);
    // Adding 0.5 before the cast rounds the echo time to the nearest sample.
    echo_.Setup(static_cast<int>(mix.delaySteps * song.samplesPerStep + 0.5), mix.delayFeedback, mix.delayTone);
    // Kick times inherit the order of the notes, and Sidechain needs them sorted. Each note's inst
    // must be a valid patch index.
    for (const NoteEv& n : song.notes)
        if (song.patches[n.inst].duckSource) kicks_.push_back(n.start);
    duckAttack_ = 0.002f * kRate;
    duckRelease_ = static_cast<float>(mix.duckSteps * song.samplesPerStep);
    // High-pass filters this low remove a constant offset from the sum while leaving the bass
    // mostly intact.
    dc_[0].SetHz(18.0f);
    dc_[1].SetHz(18.0f);
}

// Notes starting before `end` become voices; a note of a choke group cuts
// the group's older voices.
void Mixer::StartNotes(int64_t end) {
    // Notes must be sorted by start time, because the loop stops at the first one that lies beyond
    // the block.
    while (next_ < song_.notes.size() && song_.notes[next_].start < end) {
        const NoteEv& ev = song_.notes[next_];
        const Patch& p = song_.patches[ev.inst];
        if (p.choke != 0) {
            // A choke group may span several patches, so every part is searched. The strict start
            // comparison lets notes struck together sound together.
            for (size_t j = 0; j < voices_.size(); ++j) {
                if (song_.patches[j].choke != p.choke) continue;
                for (Voice& v : voices_[j])
                    if (v.ev->start < ev.start) v.amp.Choke();
            }
        }
        voices_[ev.inst].emplace_back();
        StartVoice(voices_[ev.inst].back(), p, ev, static_cast<uint32_t>(next_));
        ++next_;
    }
}

// The pump of the kick: how far ducked each sample of the block is.
void Mixer::Sidechain(int64_t b0, int n) {
    for (int i = 0; i < n; ++i) {
        int64_t t = b0 + i;
        while (kickIdx_ < kicks_.size() && kicks_[kickIdx_] <= t) ++kickIdx_;
        float d = 0.0f;
        if (kickIdx_ > 0) d = DuckShape(t - kicks_[kickIdx_ - 1], duckAttack_, duckRelease_);
        // A new kick's duck starts from 0, so the previous one is kept until overtaken. If it
        // still stands near 0.4, the new 2 ms attack passes it after about 0.8 ms, and the gain
        // does not jump up in between.
        if (kickIdx_ > 1) d = std::max(d, DuckShape(t - kicks_[kickIdx_ - 2], duckAttack_, duckRelease_));
        duck_[i] = d;
    }
}

// One part's voices, saturated and ducked, into the dry sum and the sends.
void Mixer::MixPart(size_t k, int64_t b0, int n) {
    std::vector<Voice>& vs = voices_[k];
    // Skipping a silent part loses no tail, since reverb and echo keep their own state outside the
    // parts.
    if (vs.empty()) return;
    const Patch& p = song_.patches[k];
    std::memset(bufL_, 0, sizeof bufL_);
    std::memset(bufR_, 0, sizeof bufR_);
    for (Voice& v : vs) {
        int from = 0;
        // A new voice begins inside the block: with b0 = 1280 and a start at 1300, its first
        // sample goes to index 20. Older voices continue from index 0.
        if (v.age == 0 && v.ev->start >= b0) from = static_cast<int>(v.ev->start - b0);
        RenderVoice(v, bufL_, bufR_, from, n);
    }
    vs.erase(std::remove_if(vs.begin(), vs.end(), [](const Voice& v) { return v.done; }), vs.end());
    if (p.drive > 0.0f) {
        float pre = 1.0f + p.drive;
        // Compensates part of the drive: drive 3 multiplies by 4 going in and by 0.5 coming out.
        // The clipper sees the sum, so chords saturate as a whole.
        float post = 1.0f / std::sqrt(pre);
        for (int i = 0; i < n; ++i) {
            bufL_[i] = SoftClip(bufL_[i] * pre) * post;
            bufR_[i] = SoftClip(bufR_[i] * pre) * post;
        }
    }
    for (int i = 0; i < n; ++i) {
        // The patch scales the shared curve: with duck 0.6, a full duck leaves a gain of 0.4.
        float g = 1.0f - p.duck * duck_[i];
        float l = bufL_[i] * g, r = bufR_[i] * g;
        dryL_[i] += l;
        dryR_[i] += r;
        // The sends are taken after ducking, so what enters reverb and echo pumps along with the
        // dry sound.
        revL_[i] += l * p.rev;
        revR_[i] += r * p.rev;
        dlyL_[i] += l * p.dly;
        dlyR_[i] += r * p.dly;
    }
}

// The ducking curve and the voices must be ready before any part is mixed, and the effects need
// the finished sends. n may not exceed kBlock.
void Mixer::Block(int64_t b0, int n, float* left, float* right) {
    const MixSettings& mix = song_.mix;
    for (float* b : {dryL_, dryR_, revL_, revR_, dlyL_, dlyR_}) std::memset(b, 0, sizeof(float) * kBlock);
    Sidechain(b0, n);
    StartNotes(b0 + n);
    for (size_t k = 0; k < voices_.size(); ++k) MixPart(k, b0, n);
    // The effects run even when no voice sounds, so their tails keep ringing.
    reverb_.Process(revL_, revR_, wetL_, wetR_, n);
    echo_.Process(dlyL_, dlyR_, echoL_, echoR_, n);
    for (int i = 0; i < n; ++i) {
        float l = dryL_[i] + wetL_[i] * mix.reverbLevel + echoL_[i] * mix.delayLevel;
        float r = dryR_[i] + wetR_[i] * mix.reverbLevel + echoR_[i] * mix.delayLevel;
        left[i] = dc_[0].High(l);
        right[i] = dc_[1].High(r);
    }
}

}  // namespace

void RenderMix(const Song& song, std::vector<float>& left, std::vector<float>& right) {
    const MixSettings& mix = song.mix;
    // Only a looping song renders past its length; otherwise whatever still rings at the end is
    // cut and faded below.
    const int64_t tail = mix.loop ? static_cast<int64_t>(mix.tailSeconds * kRate) : 0;
    const int64_t total = song.length + tail;
    left.assign(static_cast<size_t>(total), 0.0f);
    right.assign(static_cast<size_t>(total), 0.0f);
    std::unique_ptr<Mixer> mixer(new Mixer(song));
    for (int64_t b0 = 0; b0 < total; b0 += kBlock) {
        // The last block may be shorter than the others.
        const int n = static_cast<int>(std::min<int64_t>(kBlock, total - b0));
        mixer->Block(b0, n, &left[b0], &right[b0]);
    }

    if (mix.loop) {
        // The tail that rings past the loop point sounds over the start.
        for (int64_t i = 0; i < tail; ++i) {
            // The modulo folds a tail longer than the song over it repeatedly: with length 100,
            // tail sample 249 lands on 49. A looping song must have a length above zero.
            left[i % song.length] += left[song.length + i];
            right[i % song.length] += right[song.length + i];
        }
        left.resize(song.length);
        right.resize(song.length);
    } else {
        // A short fade so the jingle ends on silence.
        const int64_t fade = std::min<int64_t>(total, static_cast<int64_t>(0.08 * kRate));
        for (int64_t i = 0; i < fade; ++i) {
            // Runs backwards from the end, so the very last sample gets gain 0. A track shorter
            // than 80 ms is faded over its whole length.
            float g = static_cast<float>(i) / static_cast<float>(fade);
            left[total - 1 - i] *= g;
            right[total - 1 - i] *= g;
        }
    }
}

void RenderSong(const Song& song, std::vector<float>& left, std::vector<float>& right) {
    // Mastering follows the loop wrap, so the limiter sees the start with the tail already added.
    RenderMix(song, left, right);
    MasterBus(left, right, song.mix);
}

// Works in place and in several passes; both channels must have the same length. They share one
// gain throughout, which keeps the stereo image still.
void MasterBus(std::vector<float>& left, std::vector<float>& right, const MixSettings& mix) {
    const size_t n = left.size();
    if (n == 0) return;
    double sum = 0.0;
    float peak = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        sum += 0.5 * (static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i]);
        peak = std::max(peak, std::max(std::fabs(left[i]), std::fabs(right[i])));
    }
    // Silence is left alone, as the peak is a divisor below.
    if (peak <= 0.0f) return;
    const float ceiling = std::pow(10.0f, mix.peakDb / 20.0f);
    float rms = static_cast<float>(std::sqrt(sum / static_cast<double>(n)));
    float gain = std::pow(10.0f, mix.targetRmsDb / 20.0f) / std::max(rms, 1.0e-9f);
    // Caps the loudness gain by how far the peak may pass the ceiling. With the default -1.3 dB
    // and 4 dB, the loudest peak may be lifted to +2.7 dB before limiting.
    float most = ceiling * std::pow(10.0f, mix.maxReductionDb / 20.0f) / peak;
    gain = std::min(gain, most);

    // Gain each sample needs, held over the look-ahead window, with a slow
    // release, then smoothed by a moving average of the window's width.
    const int w = static_cast<int>(0.003 * kRate);
    std::vector<float> need(n);
    for (size_t i = 0; i < n; ++i) {
        float a = std::max(std::fabs(left[i]), std::fabs(right[i])) * gain;
        need[i] = a > ceiling ? ceiling / a : 1.0f;
    }
    std::vector<float> held(n);
    std::deque<size_t> q;
    // Finds the lowest gain within w samples either side of each position. The queue holds indices
    // whose gains rise from front to back, so the front is the minimum. The loop runs w samples
    // past the end because each result waits for its look-ahead.
    for (size_t i = 0; i < n + static_cast<size_t>(w); ++i) {
        if (i < n) {
            while (!q.empty() && need[q.back()] >= need[i]) q.pop_back();
            q.push_back(i);
        }
        if (i >= static_cast<size_t>(w)) {
            size_t c = i - w;
            while (!q.empty() && q.front() + 2 * static_cast<size_t>(w) < i) q.pop_front();
            // The queue cannot be empty here: the newest index is never more than w behind i, well
            // within the window.
            held[c] = need[q.front()];
        }
    }
    const float rel = 1.0f - std::exp(-1.0f / (0.12f * kRate));
    float g = 1.0f;
    for (size_t i = 0; i < n; ++i) {
        // Drops to a lower gain at once but recovers towards 1 with a 120 ms time constant,
        // without exceeding the held value.
        g = std::min(held[i], g + (1.0f - g) * rel);
        held[i] = g;
    }
    double run = 0.0;
    const int span = 2 * w + 1;
    // Positions outside the track count as gain 1, so the average needs no special case at the
    // ends.
    auto at = [&](long i) -> double { return (i < 0 || i >= static_cast<long>(n)) ? 1.0 : held[i]; };
    // Preloads the window one step early, from -w - 1 to w - 1; the first pass of the loop then
    // slides it to -w to w.
    for (long i = -w - 1; i < w; ++i) run += at(i);
    float outPeak = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        long li = static_cast<long>(i);
        run += at(li + w) - at(li - w - 1);
        // Away from the ends, every value averaged here was held over a window containing this
        // sample, so the smoothed gain is no higher than the sample needs.
        float sm = static_cast<float>(run / span);
        float lg = gain * sm;
        left[i] *= lg;
        right[i] *= lg;
        outPeak = std::max(outPeak, std::max(std::fabs(left[i]), std::fabs(right[i])));
    }
    // Brings the measured peak onto the ceiling whether it landed above or below it.
    float norm = ceiling / outPeak;
    for (size_t i = 0; i < n; ++i) {
        left[i] *= norm;
        right[i] *= norm;
    }
}

}  // namespace music
}  // namespace assets
