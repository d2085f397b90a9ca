// Small signal-processing pieces for the music tracks: the track renderer
// builds its instruments, drums and effects from these.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace assets {
namespace music {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;

// The music's own seeded generator (splitmix64), used for humanising the
// performance and for noise; each track owns its instances.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float Unit() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
    float Bipolar() { return Unit() * 2.0f - 1.0f; }

private:
    uint64_t state_;
};

// Cheap white noise for the voices: xorshift32, output in [-1, 1).
struct Noise {
    uint32_t s = 0x12345678u;
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(static_cast<int32_t>(s)) * (1.0f / 2147483648.0f);
    }
};

// One period of a sine, 4096 points plus a guard point.
const float* SineTable();

// Sine of a phase given in turns (any real value).
inline float SinTurns(const float* table, float phase) {
    float p = phase - std::floor(phase);
    float x = p * 4096.0f;
    int i = static_cast<int>(x);
    if (i > 4095) i = 4095;
    float f = x - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

// Band-limiting correction for a step in a naive oscillator.
inline float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

inline float BlepSaw(float ph, float dt) { return 2.0f * ph - 1.0f - PolyBlep(ph, dt); }

inline float BlepPulse(float ph, float dt, float pw) {
    float v = ph < pw ? 1.0f : -1.0f;
    v += PolyBlep(ph, dt);
    float q = ph - pw;
    if (q < 0.0f) q += 1.0f;
    v -= PolyBlep(q, dt);
    return v;
}

// Rounded saturation that keeps |x| below about 1.
inline float SoftClip(float x) {
    if (x > 3.0f) return 1.0f;
    if (x < -3.0f) return -1.0f;
    float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

inline float MidiToHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

// Time-constant coefficient for one-pole decays: after `seconds` the level
// has fallen to 1/e.
inline float DecayCoef(float seconds) {
    if (seconds <= 0.0f) return 0.0f;
    return std::exp(-1.0f / (seconds * static_cast<float>(kRate)));
}

// State-variable filter (trapezoidal), giving low, band and high outputs.
struct Svf {
    float ic1 = 0.0f, ic2 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, k = 1.0f;
    void Set(float hz, float q) {
        float nyq = 0.45f * static_cast<float>(kRate);
        if (hz > nyq) hz = nyq;
        if (hz < 10.0f) hz = 10.0f;
        float g = std::tan(kPi * hz / static_cast<float>(kRate));
        k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void Tick(float v0, float& low, float& band) {
        float v3 = v0 - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        low = v2;
        band = v1;
    }
    float Low(float x) {
        float l, b;
        Tick(x, l, b);
        return l;
    }
    float Band(float x) {
        float l, b;
        Tick(x, l, b);
        return b;
    }
    float High(float x) {
        float l, b;
        Tick(x, l, b);
        return x - k * b - l;
    }
};

// One-pole low-pass, also used as the base of a high-pass.
struct OnePole {
    float z = 0.0f, a = 0.0f;
    void SetHz(float hz) { a = 1.0f - std::exp(-2.0f * kPi * hz / static_cast<float>(kRate)); }
    float Low(float x) {
        z += a * (x - z);
        return z;
    }
    float High(float x) { return x - Low(x); }
};

// Attack-decay-sustain-release envelope; attack is linear, the rest are
// exponential approaches.
struct Adsr {
    enum Stage : uint8_t { kAttack, kDecay, kRelease, kDone };
    float level = 0.0f;
    float attackInc = 1.0f, decayCoef = 0.0f, sustain = 1.0f, releaseCoef = 0.0f;
    Stage stage = kAttack;
    void Setup(float a, float d, float s, float r) {
        attackInc = a > 0.0f ? 1.0f / (a * static_cast<float>(kRate)) : 1.0f;
        decayCoef = DecayCoef(d);
        sustain = s;
        releaseCoef = DecayCoef(r);
    }
    void Release() {
        if (stage < kRelease) stage = kRelease;
    }
    // Fast fade used when a voice is cut by the next note of its group.
    void Choke() {
        releaseCoef = DecayCoef(0.004f);
        stage = kRelease;
    }
    float Next() {
        switch (stage) {
        case kAttack:
            level += attackInc;
            if (level >= 1.0f) {
                level = 1.0f;
                stage = kDecay;
            }
            break;
        case kDecay:
            level = sustain + (level - sustain) * decayCoef;
            if (sustain <= 0.0f && level < 1.0e-4f) {
                level = 0.0f;
                stage = kDone;
            }
            break;
        case kRelease:
            level *= releaseCoef;
            if (level < 1.0e-4f) {
                level = 0.0f;
                stage = kDone;
            }
            break;
        case kDone:
            break;
        }
        return level;
    }
};

// Stereo room reverb: parallel damped combs into series all-passes.
class Reverb {
public:
    void Setup(float room, float damp, float width);
    void Process(const float* inL, const float* inR, float* outL, float* outR, int n);

private:
    struct Comb {
        std::vector<float> buf;
        int idx = 0;
        float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> buf;
        int idx = 0;
    };
    Comb combs_[2][8];
    Allpass allpasses_[2][4];
    float feedback_ = 0.8f, damp_ = 0.3f, wet1_ = 1.0f, wet2_ = 0.0f;
    OnePole lowCut_[2], highCut_[2];
};

// Tempo-synced ping-pong echo with a darkening feedback path.
class Echo {
public:
    void Setup(int delaySamples, float feedback, float toneHz);
    void Process(const float* inL, const float* inR, float* outL, float* outR, int n);

private:
    std::vector<float> bufL_, bufR_;
    int idx_ = 0;
    float feedback_ = 0.3f;
    OnePole tone_[2], lowCut_[2];
};

}  // namespace music
}  // namespace assets
