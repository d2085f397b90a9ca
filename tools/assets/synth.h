// A small sound-effect synthesiser in the manner of the old arcade sound
// chips: oscillators, noise, envelopes, sweeps, filters and a few effects,
// all rendered into float signals at one sample rate and written as 16-bit
// PCM WAV. Every source of randomness is a seeded generator of our own, so a
// recipe renders the same bytes on every build.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace assets {
namespace synth {

constexpr int kSampleRate = 44100;

// Mono samples, nominally in -1..1, at kSampleRate.
using Signal = std::vector<float>;

// A value that changes over time (seconds from the start of the layer):
// frequency in Hz, amplitude, cutoff, duty cycle.
using Curve = std::function<double(double)>;

// ---- Curves ----------------------------------------------------------------

Curve Const(double value);
// Straight line from a to b over the given time, then holds b.
Curve Line(double a, double b, double seconds);
// Exponential glide from a to b (both > 0) over the given time, then holds b;
// sounds even to the ear, unlike a straight line in Hz.
Curve Sweep(double a, double b, double seconds);
// Attack to 1, decay to the sustain level, hold, release to 0 at `length`.
Curve Adsr(double attack, double decay, double sustain, double release, double length);
// A short linear attack, then an exponential fall with time constant tau.
Curve Decay(double attack, double tau);
// Notes one after another: base × 2^(semitone / 12), each lasting `step`
// seconds; the last note holds.
Curve Arpeggio(double baseHz, std::vector<double> semitones, double step);
// Wobbles a pitch curve by ± depth semitones at rateHz.
Curve Vibrato(Curve pitch, double rateHz, double depthSemitones);
// Pointwise product, e.g. an envelope times a tremolo.
Curve Times(Curve a, Curve b);
// Amplitude tremolo between 1 - depth and 1 at rateHz.
Curve Tremolo(double rateHz, double depth);

// ---- Sources ---------------------------------------------------------------

// Our own seeded noise: xorshift white noise, a pink-ish filtered version,
// a sample-and-hold crunch and a short-loop shift-register "metallic" buzz.
class Noise {
public:
    explicit Noise(uint32_t seed);
    double White();                           // uniform in -1..1
    double Pink();                            // warmer, about -3 dB per octave
    double Held(double rateHz);               // white, held for 1/rate seconds
    double Metallic(double rateHz);           // 93-step shift-register loop
    uint32_t NextU32();

private:
    uint64_t state_;
    double pink_[3] = {0, 0, 0};
    double heldValue_ = 0;
    double heldPhase_ = 1;
    uint32_t lfsr_ = 1;
    double lfsrPhase_ = 1;
};

enum class Wave { Square, Saw, Triangle, Sine };
enum class NoiseKind { White, Pink, Held, Metallic };

Signal Silence(double seconds);
// An oscillator layer of the given length; square and saw are band-limited so
// fast sweeps stay clean. Duty applies to the square only (0..1).
Signal Tone(double seconds, Wave wave, const Curve& freqHz, const Curve& amp,
            const Curve& duty = Const(0.5));
// A noise layer; rateHz drives the held and metallic kinds.
Signal NoiseLayer(double seconds, NoiseKind kind, uint32_t seed, const Curve& amp,
                  const Curve& rateHz = Const(8000));

// ---- Processing (in place) -------------------------------------------------

enum class Filter { LowPass, HighPass, BandPass };

void LowPass1(Signal& s, const Curve& cutoffHz);
void HighPass1(Signal& s, const Curve& cutoffHz);
// Resonant two-pole filter; q around 0.707 is flat, higher rings.
void Biquad(Signal& s, Filter kind, const Curve& cutoffHz, double q);
// Soft saturation: tanh(x × drive), loudness kept roughly level.
void Drive(Signal& s, double drive);
// Fewer bits and a held sample rate, for the lo-fi digital sounds.
void Bitcrush(Signal& s, int bits, int holdSamples);
// Feedback echo; the signal keeps its length (size it with a tail).
void Echo(Signal& s, double delaySeconds, double feedback, double wet);
// Multiplies by an envelope.
void Shape(Signal& s, const Curve& amp);
// Adds src × gain starting at offsetSeconds; dst grows when needed.
void Mix(Signal& dst, const Signal& src, double gain, double offsetSeconds = 0);
// Raised-cosine fades at both ends, so the effect never starts or ends on a
// step.
void Fade(Signal& s, double inSeconds, double outSeconds);
// Scales so that the largest sample sits at peakDb (dBFS); silence stays.
void Normalise(Signal& s, double peakDb);
double PeakOf(const Signal& s);

// ---- Output ----------------------------------------------------------------

// A RIFF/WAVE file: PCM, mono, 16-bit, the given rate; rounded, clamped.
std::vector<uint8_t> EncodeWav(const Signal& s, int sampleRate = kSampleRate);

}  // namespace synth
}  // namespace assets
