/*
 * Renders sound effects as vectors of float samples. Curves are closures from seconds to a value;
 * Tone and NoiseLayer evaluate them while filling a new Signal, and the processing functions then
 * change a Signal in place, reading any curve at i * kDt from that signal's own first sample. Mix
 * adds layers together and EncodeWav turns the result into 16-bit bytes. Samples may exceed 1
 * between steps, because only EncodeWav clamps, so Normalise belongs after the last step that
 * changes the level. Oscillator phase, filter memory and noise state start afresh in each call.
 */
#include "tools/assets/synth.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace assets {
namespace synth {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDt = 1.0 / kSampleRate;

// Rounds to the nearest sample, so 0.01 s gives 441. Zero and negative times give 0, which keeps a
// negative double out of the unsigned conversion.
size_t SamplesFor(double seconds) {
    return seconds <= 0 ? 0 : static_cast<size_t>(std::floor(seconds * kSampleRate + 0.5));
}

double Clamp(double v, double lo, double hi) { return std::min(hi, std::max(lo, v)); }

// Band-limiting correction around a waveform step (phase t in 0..1, step dt).
double Blep(double t, double dt) {
    // A standing phase has no step to smooth, and dt is a divisor below.
    if (dt <= 0) return 0;
    // Just after the step: the correction runs from -1 at t = 0 back to 0 at t = dt.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    // Just before the step: it climbs from 0 at 1 - dt to 1 at the wrap. The saw subtracts this,
    // so its fall from 1 to -1 passes through 0 instead of jumping.
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double OscSample(Wave wave, double phase, double dt, double duty) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(2 * kPi * phase);
    case Wave::Triangle:
        // Starts at 1, reaches -1 at phase 0.5 and returns. It has corners but no jumps, so it
        // needs no Blep.
        return 4 * std::fabs(phase - 0.5) - 1;
    case Wave::Saw:
        return 2 * phase - 1 - Blep(phase, dt);
    case Wave::Square: {
        double v = phase < duty ? 1.0 : -1.0;
        v += Blep(phase, dt);
        // The falling edge sits at phase == duty; the shift moves it to 0, where Blep expects a
        // step. With duty 0.25, phase 0.25 maps to 0.
        v -= Blep(std::fmod(phase + 1 - duty, 1.0), dt);
        // The plain wave averages 2 * duty - 1. At duty 0.25 that is -0.5, so the output swings
        // between 1.5 and -0.5 and can peak above 1.
        return v - (2 * duty - 1);  // no DC at narrow duties
    }
    }
    return 0;
}

}  // namespace

// ---- Curves ----------------------------------------------------------------

Curve Const(double value) {
    return [value](double) { return value; };
}

Curve Line(double a, double b, double seconds) {
    // With seconds at 0, any t from 0 on takes the first branch, so the division is not reached.
    return [=](double t) { return t >= seconds ? b : a + (b - a) * (t / seconds); };
}

Curve Sweep(double a, double b, double seconds) {
    // Equal times give equal ratios: from 100 to 400 Hz the halfway value is 200, not 250. The
    // logarithm needs a and b to be non-zero and of the same sign.
    const double ratio = std::log(b / a);
    return [=](double t) { return t >= seconds ? b : a * std::exp(ratio * (t / seconds)); };
}

Curve Adsr(double attack, double decay, double sustain, double release, double length) {
    return [=](double t) {
        if (t < 0 || t >= length) return 0.0;
        double level;
        // A zero attack or decay makes its test fail for every t that gets here, so neither
        // division sees a zero.
        if (t < attack)
            level = t / attack;
        else if (t < attack + decay)
            level = 1 - (1 - sustain) * ((t - attack) / decay);
        else
            level = sustain;
        const double releaseStart = length - release;
        // The release scales the current level rather than replacing it, so it stays continuous
        // even when it begins during the attack or decay. With length 1 and release 0.2, t = 0.9
        // halves the level. A zero release never enters, as t is below length.
        if (t > releaseStart) level *= (length - t) / release;
        return level;
    };
}

Curve Decay(double attack, double tau) {
    return [=](double t) {
        if (t < 0) return 0.0;
        if (t < attack) return t / attack;
        return std::exp(-(t - attack) / tau);
    };
}

Curve Arpeggio(double baseHz, std::vector<double> semitones, double step) {
    std::vector<double> freqs;
    for (double s : semitones) freqs.push_back(baseHz * std::pow(2.0, s / 12.0));
    return [freqs = std::move(freqs), step](double t) {
        // With a step of 0.1 s, t = 0.25 picks note 2. Times at or before zero pick the first
        // note, and the next line holds the last one.
        size_t i = t <= 0 ? 0 : static_cast<size_t>(t / step);
        return freqs[std::min(i, freqs.size() - 1)];
    };
}

Curve Vibrato(Curve pitch, double rateHz, double depthSemitones) {
    return [=](double t) {
        // The swing is in semitones, so it is a ratio: a depth of 12 moves between half and double
        // the pitch.
        return pitch(t) * std::pow(2.0, depthSemitones * std::sin(2 * kPi * rateHz * t) / 12.0);
    };
}

Curve Times(Curve a, Curve b) {
    return [=](double t) { return a(t) * b(t); };
}

Curve Tremolo(double rateHz, double depth) {
    // Starts at full level, since the cosine is 1 at t = 0, and is lowest half a cycle later.
    return [=](double t) { return 1 - depth * 0.5 * (1 - std::cos(2 * kPi * rateHz * t)); };
}

// ---- Noise -----------------------------------------------------------------

Noise::Noise(uint32_t seed) : state_(0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(seed) * 0xBF58476D1CE4E5B9ull)) {
    // Zero is a fixed point of the xorshift steps: the generator would return 0 for ever.
    if (state_ == 0) state_ = 0x2545F4914F6CDD1Dull;
    for (int i = 0; i < 8; ++i) NextU32();
}

uint32_t Noise::NextU32() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    // The multiplication scrambles only the output, not the stored state; the upper half is kept
    // because its bits are better mixed.
    return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

double Noise::White() { return NextU32() / 2147483648.0 - 1.0; }

double Noise::Pink() {
    const double w = White();
    // Three leaky sums with long, medium and short memory share one white draw, and together tilt
    // the spectrum towards the lows. The factors work per call, so call this once per sample.
    pink_[0] = 0.99765 * pink_[0] + w * 0.0990460;
    pink_[1] = 0.96300 * pink_[1] + w * 0.2965164;
    pink_[2] = 0.57000 * pink_[2] + w * 1.0526913;
    return (pink_[0] + pink_[1] + pink_[2] + w * 0.1848) * 0.25;
}

double Noise::Held(double rateHz) {
    heldPhase_ += rateHz * kDt;
    // The phase starts at 1, so the first call already draws a value. At 11025 Hz a new one
    // follows about every fourth call; rates above the sample rate still draw at most once per
    // call.
    if (heldPhase_ >= 1) {
        heldPhase_ -= std::floor(heldPhase_);
        heldValue_ = White();
    }
    return heldValue_;
}

double Noise::Metallic(double rateHz) {
    lfsrPhase_ += rateHz * kDt;
    // Unlike Held, this steps as often as the rate asks, several times per call if need be,
    // because skipped steps would change the register's pattern.
    while (lfsrPhase_ >= 1) {
        lfsrPhase_ -= 1;
        const uint32_t bit = (lfsr_ ^ (lfsr_ >> 6)) & 1u;
        lfsr_ = (lfsr_ >> 1) | (bit << 14);
    }
    return (lfsr_ & 1u) ? 1.0 : -1.0;
}

// ---- Sources ---------------------------------------------------------------

Signal Silence(double seconds) { return Signal(SamplesFor(seconds), 0.0f); }

Signal Tone(double seconds, Wave wave, const Curve& freqHz, const Curve& amp, const Curve& duty) {
    Signal s(SamplesFor(seconds));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = i * kDt;
        // dt is both the phase advance and the width of the Blep correction. The 0.45 cap stays
        // below half the sample rate and keeps the zones on either side of a step from
        // overlapping.
        const double dt = Clamp(freqHz(t), 0, 0.45 * kSampleRate) * kDt;
        const double d = Clamp(duty(t), 0.02, 0.98);
        s[i] = static_cast<float>(amp(t) * OscSample(wave, phase, dt, d));
        // Phase is accumulated instead of computed as frequency times t, so a changing pitch bends
        // the wave without jumps. At 441 Hz each sample adds 0.01. The wrap keeps phase in the
        // 0..1 range that OscSample needs.
        phase += dt;
        phase -= std::floor(phase);
    }
    return s;
}

Signal NoiseLayer(double seconds, NoiseKind kind, uint32_t seed, const Curve& amp, const Curve& rateHz) {
    Signal s(SamplesFor(seconds));
    Noise noise(seed);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = i * kDt;
        double v = 0;
        switch (kind) {
        case NoiseKind::White: v = noise.White(); break;
        case NoiseKind::Pink: v = noise.Pink(); break;
        case NoiseKind::Held: v = noise.Held(rateHz(t)); break;
        case NoiseKind::Metallic: v = noise.Metallic(rateHz(t)); break;
        }
        s[i] = static_cast<float>(amp(t) * v);
    }
    return s;
}

// ---- Processing ------------------------------------------------------------

void LowPass1(Signal& s, const Curve& cutoffHz) {
    double y = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double f = Clamp(cutoffHz(i * kDt), 1, 0.45 * kSampleRate);
        // The share of the gap to the input closed per sample: about 0.133 at 1000 Hz. The clamped
        // cutoff keeps it between 0 and 1, so the filter cannot run away.
        const double a = 1 - std::exp(-2 * kPi * f * kDt);
        y += a * (s[i] - y);
        s[i] = static_cast<float>(y);
    }
}

void HighPass1(Signal& s, const Curve& cutoffHz) {
    double low = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double f = Clamp(cutoffHz(i * kDt), 1, 0.45 * kSampleRate);
        const double a = 1 - std::exp(-2 * kPi * f * kDt);
        low += a * (s[i] - low);
        // Takes away what a one-pole low-pass lets through, so a constant offset fades to nothing.
        s[i] = static_cast<float>(s[i] - low);
    }
}

void Biquad(Signal& s, Filter kind, const Curve& cutoffHz, double q) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double lastF = -1;
    for (size_t i = 0; i < s.size(); ++i) {
        const double f = Clamp(cutoffHz(i * kDt), 10, 0.45 * kSampleRate);
        // Coefficients are recomputed only when the cutoff moves; lastF starts below the clamp
        // range to force the first pass. The four history values carry on across changes, so a
        // sweep does not restart the filter.
        if (f != lastF) {
            lastF = f;
            const double w0 = 2 * kPi * f * kDt;
            const double cw = std::cos(w0);
            // q must be above zero. At the cutoff the low-pass and high-pass gain equals q, while
            // the band-pass peaks at 1.
            const double alpha = std::sin(w0) / (2 * q);
            const double a0 = 1 + alpha;
            switch (kind) {
            case Filter::LowPass:
                b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2;
                break;
            case Filter::HighPass:
                b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2;
                break;
            case Filter::BandPass:
                b0 = alpha; b1 = 0; b2 = -alpha;
                break;
            }
            b0 /= a0; b1 /= a0; b2 /= a0;
            a1 = -2 * cw / a0;
            a2 = (1 - alpha) / a0;
        }
        const double x = s[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x;
        y2 = y1; y1 = y;
        s[i] = static_cast<float>(y);
    }
}

void Drive(Signal& s, double drive) {
    // Makes an input of 1 come out as 1, while quiet samples gain more: about 3 times at drive 3.
    // Drive must not be 0, as its tanh is the divisor.
    const double norm = 1.0 / std::tanh(drive);
    for (float& v : s) v = static_cast<float>(std::tanh(v * drive) * norm);
}

void Bitcrush(Signal& s, int bits, int holdSamples) {
    const double levels = std::ldexp(1.0, bits - 1);
    const int hold = std::max(1, holdSamples);
    double held = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // With 4 bits there are 8 levels per unit, so 0.3 becomes 0.25.
        if (i % hold == 0) held = std::floor(s[i] * levels + 0.5) / levels;
        s[i] = static_cast<float>(held);
    }
}

void Echo(Signal& s, double delaySeconds, double feedback, double wet) {
    const size_t d = std::max<size_t>(1, SamplesFor(delaySeconds));
    std::vector<double> tap(s.size(), 0.0);
    // tap collects the repeats apart from s, so the dry input is still intact while it is read.
    // With feedback 0.5 and wet 0.4, a click of 1 returns as 0.4, then 0.2. A delay of at least
    // one sample keeps tap from reading itself.
    for (size_t i = d; i < s.size(); ++i) tap[i] = s[i - d] + feedback * tap[i - d];
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(s[i] + wet * tap[i]);
}

void Shape(Signal& s, const Curve& amp) {
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(s[i] * amp(i * kDt));
}

void Mix(Signal& dst, const Signal& src, double gain, double offsetSeconds) {
    const size_t start = SamplesFor(offsetSeconds);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] = static_cast<float>(dst[start + i] + gain * src[i]);
}

void Fade(Signal& s, double inSeconds, double outSeconds) {
    const size_t n = s.size();
    const size_t in = std::min(n, SamplesFor(inSeconds));
    const size_t out = std::min(n, SamplesFor(outSeconds));
    for (size_t i = 0; i < in; ++i) {
        // Squared sine: exactly 0 on the first sample, close to 1 on the last. If the two fades
        // overlap on a short signal, both gains apply.
        const double g = std::sin(0.5 * kPi * i / in);
        s[i] = static_cast<float>(s[i] * g * g);
    }
    for (size_t j = 0; j < out; ++j) {
        const double g = std::sin(0.5 * kPi * j / out);
        s[n - 1 - j] = static_cast<float>(s[n - 1 - j] * g * g);
    }
}

double PeakOf(const Signal& s) {
    double peak = 0;
    for (float v : s) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    return peak;
}

void Normalise(Signal& s, double peakDb) {
    const double peak = PeakOf(s);
    // Silence has no peak to scale by and would divide by zero.
    if (peak <= 0) return;
    const double gain = std::pow(10.0, peakDb / 20.0) / peak;
    for (float& v : s) v = static_cast<float>(v * gain);
}

// ---- Output ----------------------------------------------------------------

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> EncodeWav(const Signal& s, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: 4 bytes of tag, 24 of format chunk and 8 of data header,
    // then the samples.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, static_cast<uint32_t>(sampleRate));
    PutU32(out, static_cast<uint32_t>(sampleRate) * 2);
    PutU16(out, 2);   // block align
    PutU16(out, 16);  // bits per sample
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float v : s) {
        // The limits are symmetric, so -32768 is not produced: -1 becomes -32767, stored as bytes
        // 01 80.
        const double scaled = Clamp(std::floor(v * 32767.0 + 0.5), -32767, 32767);
        PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(scaled)));
    }
    return out;
}

}  // namespace synth
}  // namespace assets
