// The sound effects of data.big: names, WAV format, lengths that suit how
// each effect is played, clean levels and edges, and byte-identical builds.
#include "tools/assets/assets.h"
#include "tools/assets/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using assets::synth::Signal;

// What a game loader sees in one WAV file.
struct Wav {
    // Stays false unless both a usable fmt chunk and a data chunk were read, so check it before
    // relying on the other fields; a parse that stops early can leave some of them filled.
    bool ok = false;
    std::string error;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0, byteRate = 0;
    std::vector<int16_t> samples;
};

// Little-endian read without a bounds check: the caller must know that at + 3 lies inside b. The
// top byte is cast first because a byte of 128 or more, promoted to int, would not fit once
// shifted by 24. Bytes 44 AC 00 00 in hex give 44100.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
// Compares exactly four bytes, so tags shorter than that carry their padding, as in "fmt " with
// its space.
bool Tag(const std::vector<uint8_t>& b, size_t at, const char* tag) { return std::memcmp(&b[at], tag, 4) == 0; }

// Walks the RIFF chunks the way a strict loader would.
Wav ParseWav(const std::vector<uint8_t>& b) {
    Wav w;
    // The size test must come first: it is what keeps both tag reads inside the buffer.
    if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) {
        w.error = "not RIFF/WAVE";
        return w;
    }
    // The RIFF size leaves out the tag and the size field themselves, so a 44-byte file has to say
    // 36.
    if (U32(b, 4) != b.size() - 8) {
        w.error = "RIFF size does not match the file";
        return w;
    }
    bool haveFmt = false, haveData = false;
    // The condition guarantees a whole chunk header; a tail of fewer than 8 bytes ends the walk
    // without an error.
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = U32(b, at + 4);
        const size_t body = at + 8;
        // Checked before the body is touched, so the reads below need no bounds tests of their
        // own.
        if (body + size > b.size()) {
            w.error = "chunk runs past the end";
            return w;
        }
        // A fmt chunk under 16 bytes is passed over like an unknown chunk and ends up reported as
        // missing.
        if (Tag(b, at, "fmt ") && size >= 16) {
            w.format = U16(b, body);
            w.channels = U16(b, body + 2);
            w.rate = U32(b, body + 4);
            w.byteRate = U32(b, body + 8);
            w.blockAlign = U16(b, body + 12);
            w.bits = U16(b, body + 14);
            haveFmt = true;
        } else if (Tag(b, at, "data")) {
            // Samples are taken as 16-bit whatever the fmt chunk says. With an odd size the last
            // read would reach one byte beyond the chunk.
            if (size % 2 != 0) {
                w.error = "odd data size";
                return w;
            }
            // The cast brings the sign back: 0x8001 is read as 32769 and becomes -32767.
            for (size_t i = 0; i < size; i += 2) w.samples.push_back(static_cast<int16_t>(U16(b, body + i)));
            haveData = true;
        }
        // RIFF pads odd chunks to an even length without counting the pad byte, so a size of 5
        // advances by 6.
        at = body + size + (size & 1);
    }
    // An empty data chunk still counts as present, so a file without samples can be ok.
    w.ok = haveFmt && haveData;
    if (!w.ok) w.error = "fmt or data chunk missing";
    return w;
}

// How long each effect may last, from how the game plays it.
struct Use {
    const char* name;
    double minSeconds, maxSeconds;
};

// The game's load order.
const Use kUses[] = {
    {"ee_shotty", 0.25, 0.7},                  // seed screen, hard seeds
    {"ee_keen", 0.2, 0.6},                     // seed screen, pogo seeds
    {"menu_hover", 0.02, 0.08},                // every item the cursor touches
    {"menu_click", 0.03, 0.12},
    {"menu_no", 0.1, 0.3},
    {"game_start", 0.4, 1.0},
    {"game_frenzy", 0.5, 1.4},
    {"game_multiplier", 0.3, 0.8},
    {"game_presents", 0.08, 0.3},              // replays every 110-140 ms on static
    {"game_logosizzle", 0.6, 1.5},             // the logo shows for about half a second
    {"player_shot", 0.06, 0.15},               // many volleys a second
    {"player_shot_super", 0.06, 0.18},
    {"player_shot_fizzle", 0.04, 0.15},
    {"player_shot_hit", 0.04, 0.15},
    {"player_pickup", 0.15, 0.5},
    {"player_pickup_maxedout", 0.15, 0.5},
    {"player_shield_die", 0.25, 0.7},
    {"player_rebound", 0.1, 0.35},
    {"player_bomb", 0.9, 2.0},
    {"enm_snake_born", 0.2, 0.8},
    {"enm_spinner_born", 0.2, 0.8},
    {"enm_spinner_erratic_born", 0.2, 0.8},
    {"enm_invader_born", 0.2, 0.8},
    {"enm_invader_cautious_born", 0.2, 0.8},
    {"enm_invader_wasp_born", 0.2, 0.8},
    {"enm_datafragment_born", 0.2, 0.8},
    {"enm_chaser_born", 0.2, 0.8},
    {"enm_chaser_surprised", 0.1, 0.35},
    {"enm_minelayer_born", 0.2, 0.8},
    {"enm_boid_born", 0.2, 0.8},
    {"enm_pestilence_born", 0.2, 0.9},
    {"enm_pestilence_infect", 0.15, 0.45},
    {"enm_thief_born", 0.2, 0.8},
    {"enm_thief_steal", 0.15, 0.45},
    {"enm_mine_born", 0.15, 0.4},
    {"enm_probe_born", 0.2, 0.8},
    {"enm_probe_boost", 0.3, 0.7},
    {"nt_powerup_born", 0.3, 0.8},
    {"nt_powerup_timeout", 0.2, 0.6},
    {"nt_shatter", 0.2, 0.6},
    {"nt_explosion", 0.35, 0.9},
    {"nt_explosion_big", 0.7, 1.4},
    {"nt_explosion_huge", 1.4, 2.2},
    {"nt_laser_barrier", 0.2, 0.6},            // replays whenever its channel is free
    {"nt_time_slow", 0.8, 1.6},
    {"nt_time_fast", 0.6, 1.4},
    {"ee_pogo", 0.3, 0.8},
};

constexpr int kRate = 44100;

// Divides by the expected rate and not by the one in the header, so the result holds only while
// the format test confirms 44100 Hz.
double Seconds(const Wav& w) { return static_cast<double>(w.samples.size()) / kRate; }

Signal ToSignal(const Wav& w) {
    Signal s;
    for (int16_t v : w.samples) s.push_back(static_cast<float>(v / 32767.0));
    return s;
}

// A plain sum of squares, not an average: at equal level, twice the length gives twice the energy.
double Energy(const Signal& s) {
    double e = 0;
    for (float v : s) e += static_cast<double>(v) * v;
    return e;
}

// Share of the effect's energy that a two-pole filter lets through.
double EnergyShare(const Wav& w, assets::synth::Filter kind, double cutoffHz) {
    Signal s = ToSignal(w);
    // Has to be taken before the filter runs, since Biquad overwrites the signal in place.
    const double total = Energy(s);
    assets::synth::Biquad(s, kind, assets::synth::Const(cutoffHz), 0.707);
    // Silence gives 0 instead of a division by zero; that satisfies an upper limit but fails a
    // lower one.
    return total > 0 ? Energy(s) / total : 0;
}

class SoundsTest : public ::testing::Test {
protected:
    // The effects are built and parsed once for the whole suite. The tests share the result, so
    // they must leave it unchanged.
    static void SetUpTestSuite() {
        built_ = new assets::AssetList(assets::BuildSounds());
        wavs_ = new std::map<std::string, Wav>();
        for (const auto& f : *built_) (*wavs_)[f.name] = ParseWav(f.data);
    }
    static void TearDownTestSuite() {
        delete built_;
        delete wavs_;
    }
    // at() throws for an unknown name, where operator[] would quietly add an empty Wav to the
    // shared map.
    static const Wav& Get(const std::string& name) { return wavs_->at("sounds/" + name + ".wav"); }

    static assets::AssetList* built_;
    static std::map<std::string, Wav>* wavs_;
};

assets::AssetList* SoundsTest::built_ = nullptr;
std::map<std::string, Wav>* SoundsTest::wavs_ = nullptr;

TEST_F(SoundsTest, AllFortySevenNamesInLoadOrder) {
    ASSERT_EQ(std::size(kUses), 47u);
    // Must stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(built_->size(), std::size(kUses));
    for (size_t i = 0; i < built_->size(); ++i)
        EXPECT_EQ((*built_)[i].name, std::string("sounds/") + kUses[i].name + ".wav") << "entry " << i;
}

TEST_F(SoundsTest, EveryEffectIsMono16BitPcm) {
    for (const auto& f : *built_) {
        SCOPED_TRACE(f.name);
        const Wav& w = (*wavs_)[f.name];
        ASSERT_TRUE(w.ok) << w.error;
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_EQ(w.rate, static_cast<uint32_t>(kRate));
        EXPECT_EQ(w.byteRate, static_cast<uint32_t>(kRate * 2));
        EXPECT_EQ(w.blockAlign, 2);
        // 44 is 12 bytes of RIFF header, 8 + 16 of fmt and 8 of data header; an extra chunk or a
        // longer fmt breaks the sum.
        EXPECT_EQ(f.data.size(), 44 + 2 * w.samples.size()) << "only fmt and data chunks expected";
    }
}

TEST_F(SoundsTest, LengthsSuitHowEachIsPlayed) {
    for (const Use& u : kUses) {
        SCOPED_TRACE(u.name);
        const double s = Seconds(Get(u.name));
        EXPECT_GE(s, u.minSeconds);
        EXPECT_LE(s, u.maxSeconds);
    }
    // The allowed ranges of the blasts overlap or touch, so their order by size needs its own
    // check.
    EXPECT_LT(Seconds(Get("nt_explosion")), Seconds(Get("nt_explosion_big")));
    EXPECT_LT(Seconds(Get("nt_explosion_big")), Seconds(Get("nt_explosion_huge")));
}

TEST_F(SoundsTest, PeaksSitAtMinusOneDbWithoutClipping) {
    for (const Use& u : kUses) {
        SCOPED_TRACE(u.name);
        int peak = 0;
        for (int16_t v : Get(u.name).samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        // The window admits peaks from about 27570 to 30934. A silent effect gives minus infinity
        // and fails the lower limit.
        const double db = 20 * std::log10(peak / 32767.0);
        EXPECT_GT(db, -1.5);
        EXPECT_LT(db, -0.5);
    }
}

TEST_F(SoundsTest, StartsAndEndsInSilenceWithoutOffset) {
    for (const Use& u : kUses) {
        SCOPED_TRACE(u.name);
        const std::vector<int16_t>& s = Get(u.name).samples;
        // Guards front(), back() and the unsigned index from the end, which would wrap on a very
        // short effect.
        ASSERT_GT(s.size(), 64u);
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_LE(std::abs(s[i]), 1000) << "sample " << i;
            EXPECT_LE(std::abs(s[s.size() - 1 - i]), 1000) << "sample " << i << " from the end";
        }
        EXPECT_LE(std::abs(s.front()), 16);
        EXPECT_LE(std::abs(s.back()), 16);
        double sum = 0;
        for (int16_t v : s) sum += v;
        // The mean may lie at most about 327 steps from zero, 1% of full scale.
        EXPECT_LT(std::fabs(sum / s.size()), 0.01 * 32767) << "DC offset";
    }
}

// Slow motion plays effects at half rate and the random pitch can lower them
// further, so little may live above 8 kHz (harsh, lost at half speed) and only
// the weighty blasts may put most of their energy below 300 Hz (150 Hz once
// halved).
TEST_F(SoundsTest, EnergyStaysInTheBandThatSurvivesHalfSpeed) {
    const std::vector<std::string> weighty = {"nt_explosion", "nt_explosion_big", "nt_explosion_huge", "player_bomb"};
    for (const Use& u : kUses) {
        SCOPED_TRACE(u.name);
        const Wav& w = Get(u.name);
        EXPECT_LT(EnergyShare(w, assets::synth::Filter::HighPass, 8000), 0.08);
        const bool isWeighty = std::find(weighty.begin(), weighty.end(), u.name) != weighty.end();
        if (!isWeighty) {
            // The blasts are exempt here and get a lower limit in the loop below instead.
            EXPECT_LT(EnergyShare(w, assets::synth::Filter::LowPass, 300), 0.45);
        }
    }
    for (const std::string& name : weighty) {
        SCOPED_TRACE(name);
        EXPECT_GT(EnergyShare(Get(name), assets::synth::Filter::LowPass, 300), 0.3) << "a blast needs its low end";
    }
}

// The measuring filter itself: it must separate a low tone from a high one.
TEST(SoundsBandMeasure, FilterSeparatesLowAndHighTones) {
    using namespace assets::synth;
    // 1000 Hz lies three octaves under the cutoff, where two poles leave roughly 1/4000 of the
    // energy. 12000 Hz is only about half an octave above it and ideally keeps some 84%, hence the
    // looser limit of 0.6.
    Signal low = Tone(0.2, Wave::Sine, Const(1000), Const(1.0));
    Signal high = Tone(0.2, Wave::Sine, Const(12000), Const(1.0));
    const double lowEnergy = Energy(low), highEnergy = Energy(high);
    Biquad(low, Filter::HighPass, Const(8000), 0.707);
    Biquad(high, Filter::HighPass, Const(8000), 0.707);
    EXPECT_LT(Energy(low) / lowEnergy, 0.01);
    EXPECT_GT(Energy(high) / highEnergy, 0.6);
}

TEST_F(SoundsTest, MenuSoundsAreQuieterThanTheGame) {
    const double explosion = Energy(ToSignal(Get("nt_explosion")));
    for (const char* name : {"menu_hover", "menu_click", "menu_no"}) {
        SCOPED_TRACE(name);
        // -6 dB is about a quarter of the explosion's energy. All peaks are levelled alike, so the
        // gap has to come from length and shape: the same waveform at a quarter of the length
        // gives -6.02 dB.
        EXPECT_LT(10 * std::log10(Energy(ToSignal(Get(name))) / explosion), -6.0);
    }
}

TEST_F(SoundsTest, TwoBuildsGiveIdenticalBytesOfModestSize) {
    // The second build runs in the same process, so state carried over from the first, such as a
    // generator that is not reseeded, would show as a difference.
    const assets::AssetList again = assets::BuildSounds();
    ASSERT_EQ(again.size(), built_->size());
    size_t total = 0;
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].name, (*built_)[i].name);
        EXPECT_TRUE(again[i].data == (*built_)[i].data) << again[i].name;
        total += again[i].data.size();
    }
    // At 88200 bytes per second, 4 MiB holds about 47 seconds of sound for all effects together.
    EXPECT_LT(total, 4u * 1024 * 1024);
}

// The WAV writer and the noise generator under the recipes.
TEST(SoundsSynth, WavWriterRoundsAndClampsSamples) {
    const Signal s = {0.0f, 0.5f, -0.5f, 1.5f, -2.0f};
    const Wav w = ParseWav(assets::synth::EncodeWav(s));
    ASSERT_TRUE(w.ok) << w.error;
    // Halves round upward, not away from zero: 16383.5 becomes 16384 and -16383.5 becomes -16383.
    // Clamping is symmetric, so -32768 does not appear.
    EXPECT_EQ(w.samples, (std::vector<int16_t>{0, 16384, -16383, 32767, -32767}));
    const Wav empty = ParseWav(assets::synth::EncodeWav(Signal{}));
    ASSERT_TRUE(empty.ok) << empty.error;
    EXPECT_TRUE(empty.samples.empty());
}

TEST(SoundsSynth, NoiseIsSeededAndSpread) {
    assets::synth::Noise a(7), b(7), c(8);
    // lo and hi start at the opposite ends of the range so that the samples pull them apart.
    double sum = 0, sumSq = 0, lo = 1, hi = -1;
    bool differs = false;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double va = a.White();
        EXPECT_EQ(va, b.White());
        // The |= does not short-circuit, so c advances on every pass and stays in step with a and
        // b.
        differs |= va != c.White();
        sum += va;
        sumSq += va * va;
        lo = std::min(lo, va);
        hi = std::max(hi, va);
    }
    EXPECT_TRUE(differs);
    // The mean of 20000 uniform draws strays by about 0.004, so 0.02 is some five deviations; with
    // a fixed seed the outcome repeats from run to run.
    EXPECT_NEAR(sum / n, 0.0, 0.02);
    EXPECT_NEAR(sumSq / n, 1.0 / 3.0, 0.02);  // uniform on -1..1
    EXPECT_GE(lo, -1.0);
    // The range is half open: -1 may be drawn, 1 may not.
    EXPECT_LT(hi, 1.0);
}

}  // namespace
