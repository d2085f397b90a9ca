// The music renderer: instruments, note events, the song they make, and the
// voices and offline mixer that render a whole track to stereo floats. The
// composer (tools/assets/music_composer.h) writes the songs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {
namespace music {

enum class Kind : uint8_t { Synth, Fm, Kick, Snare, Clap, Hat, Tom, Sweep, ChipNoise };

// One instrument: its sound and its place in the mix.
struct Patch {
    Kind kind = Kind::Synth;
    // Oscillator mix (Synth).
    float saw = 1.0f, pulse = 0.0f, tri = 0.0f, sine = 0.0f, sub = 0.0f, noise = 0.0f;
    int unison = 1;
    float detune = 0.0f;  // total spread of the unison voices, cents
    float spread = 0.0f;  // stereo spread of the unison voices, 0..1
    float pw = 0.5f, pwmDepth = 0.0f, pwmRate = 0.0f;
    float triSteps = 0.0f;  // >0: stepped triangle of that many levels
    float transpose = 0.0f;
    // Filter (Synth): 0 poles = none, 2 or 4 = low-pass.
    int poles = 2;
    float cutoff = 18000.0f, reso = 0.707f, keyTrack = 0.0f;
    float envAmt = 0.0f;     // octaves added by the filter envelope
    float velCutoff = 0.0f;  // octaves added per unit velocity above 0.8
    float fA = 0.001f, fD = 0.2f, fS = 0.0f, fR = 0.2f;
    // Amplitude envelope.
    float a = 0.002f, d = 0.2f, s = 1.0f, r = 0.05f;
    // Pitch.
    float vibDepth = 0.0f, vibRate = 5.0f, vibDelay = 0.0f;  // semitones, Hz, s
    float glide = 0.0f;                                      // portamento, s
    float pitchEnv = 0.0f, pitchDecay = 0.01f;               // semitones at onset
    float arpRate = 0.0f;  // Hz of the chip arpeggio over the note's extra tones
    // FM voice: a modulator at fmRatio, index decaying to fmSustain.
    float fmRatio = 1.0f, fmIndex = 0.0f, fmDecay = 0.3f, fmSustain = 0.0f;
    // Drums: tone sweep, decays, noise.
    float f0 = 150.0f, f1 = 50.0f, pitchTime = 0.04f, decay = 0.3f;
    float noiseLevel = 0.0f, noiseHz = 5000.0f, noiseDecay = 0.1f, click = 0.0f;
    bool metallic = false;  // chip noise: the short, tonal noise sequence
    // Mix.
    float gateFrac = 0.9f;  // share of the written length that the key is held
    float gain = 0.5f, pan = 0.0f, rev = 0.0f, dly = 0.0f;
    float duck = 0.0f;          // how far the kick's sidechain pumps this part
    bool duckSource = false;    // this part triggers the sidechain
    float drive = 0.0f;         // >0: saturation of the part's sum
    int choke = 0;              // voices of one group cut each other
    float humanVel = 0.0f, humanTimeMs = 0.0f;
};

struct Bend {
    int32_t at = 0;  // samples after the note's start
    float pitch = 0.0f;
};

// One note of the arrangement, in samples.
struct NoteEv {
    int64_t start = 0;
    int32_t gate = 0;
    uint16_t inst = 0;
    uint8_t bendCount = 0;
    uint8_t arpCount = 0;
    float pitch = 60.0f, vel = 1.0f;
    float glideFrom = -1.0f;
    float cutoffMul = 1.0f;
    Bend bends[6];
    float arp[3] = {0.0f, 0.0f, 0.0f};  // semitone offsets for the chip arpeggio
};

// Master bus settings of one track.
struct MixSettings {
    float reverbRoom = 0.82f, reverbDamp = 0.35f, reverbWidth = 1.0f, reverbLevel = 1.0f;
    double delaySteps = 3.0;
    float delayFeedback = 0.35f, delayTone = 3500.0f, delayLevel = 1.0f;
    double duckSteps = 3.0;  // sidechain recovery time
    float targetRmsDb = -13.5f;
    float maxReductionDb = 4.0f;  // most the limiter may take off the loudest peak
    float peakDb = -1.3f;  // leaves room for the codec's overshoot
    double tailSeconds = 5.0;
    bool loop = true;
};

// A finished arrangement ready for rendering.
struct Song {
    std::string title;
    std::vector<Patch> patches;
    std::vector<NoteEv> notes;
    int64_t length = 0;  // samples; a looping track wraps its tail onto its start
    double samplesPerStep = 0.0;
    MixSettings mix;
};

// Renders the song's raw mix to stereo floats: its length, with the tail of a
// looping track wrapped onto its start.
void RenderMix(const Song& song, std::vector<float>& left, std::vector<float>& right);

// The finished master: the raw mix, limited and normalised.
void RenderSong(const Song& song, std::vector<float>& left, std::vector<float>& right);

// Gentle look-ahead limiting and normalisation of a finished mix.
void MasterBus(std::vector<float>& left, std::vector<float>& right, const MixSettings& mix);

}  // namespace music
}  // namespace assets
