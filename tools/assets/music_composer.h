// The music composer: note names, chord progressions, and the composer that
// turns text patterns placed on a grid of steps into a song's note events
// for the mixer (tools/assets/music_mixer.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/music_dsp.h"
#include "tools/assets/music_mixer.h"

namespace assets {
namespace music {

// A chord: pitch class of the root and the tones above it in semitones.
struct Chord {
    int root = 0;
    std::vector<int> tones;  // ascending, first is 0
};

// A chord progression: chords with their lengths in sixteenth steps,
// repeating.
class Prog {
public:
    explicit Prog(const char* text);
    const Chord& At(int step) const;
    const Chord& After(int step) const;  // the chord following the one at step
    int Steps() const { return total_; }

private:
    std::vector<Chord> chords_;
    std::vector<int> starts_;
    int total_ = 0;
};

// Parses a note name such as "c#4" or "bb2" into a MIDI note; -1 if invalid.
int ParseNote(const char* text, int* used);

// Builds a song from patterns placed on a grid of sixteenth steps
// (16 per bar).
class Composer {
public:
    Composer(std::string title, double bpm, uint64_t seed);

    int Add(const Patch& patch);
    Patch& Edit(int inst) { return song_.patches[inst]; }
    MixSettings& Mix() { return song_.mix; }
    void SetSwing(float swing) { swing_ = swing; }
    // Replaces the tempo with one that changes: bpm of every step.
    void SetTempoMap(const std::vector<double>& bpmPerStep);

    // Sample position of a (fractional) step, with swing.
    int64_t StepSample(double step) const;

    // A single note; returns its index.
    int Note(int inst, double step, double lenSteps, float pitch, float vel);
    // A drum line: one character per step, X x o g for hits of falling
    // strength, '.' rest. Repeats over the bars.
    void Drums(int inst, int bar, int bars, const char* pattern, float vel = 1.0f,
               float pitch = 60.0f, int stepsPerBar = 16);
    // A bass line over the progression: r/R root, f/F fifth, t/T third,
    // s/S seventh (lower/upper octave), l root an octave down, n the next
    // chord's root, '-' holds, '.' rests.
    void Bass(int inst, int bar, int bars, const Prog& prog, const char* pattern, int lowest,
              float vel = 1.0f);
    // An arpeggio: digits pick chord tones stacked upwards from `lowest`.
    void Arp(int inst, int bar, int bars, const Prog& prog, const char* pattern, int lowest,
             float vel = 1.0f);
    // Chords voiced inside [lowest, lowest + 12): 'x' strikes, '-' holds.
    void Chords(int inst, int bar, int bars, const Prog& prog, const char* rhythm, int lowest,
                float vel = 1.0f, int extraOctave = 0);
    // A written melody: tokens "c5:4" (note, length in steps; the length
    // carries over), "r:2" rest, "c5+e5+g5:8" several notes, suffix '!'
    // accent, '~' slide from the previous note. '|' is ignored. Returns the
    // steps used.
    int Melody(int inst, int bar, const char* tokens, int transpose = 0, float vel = 1.0f,
               double stepOffset = 0.0, double stretch = 1.0);
    // A chip arpeggio chord: the note flickers through the chord's tones.
    void ChipChords(int inst, int bar, int bars, const Prog& prog, const char* rhythm, int lowest,
                    float vel = 1.0f);
    // Cutoff automation of one part: multiplier ramped over the bars.
    void Automate(int inst, int bar, int bars, float from, float to);

    // Ends the arrangement after `steps` sixteenths.
    Song Finish(double steps);

private:
    float Human(float amount);
    struct Ramp {
        int inst;
        double from, to;
        float a, b;
    };
    Song song_;
    Rng rng_;
    double bpm_;
    float swing_ = 0.0f;
    std::vector<double> stepTime_;  // seconds at each step when the tempo changes
    std::vector<Ramp> ramps_;
};

}  // namespace music
}  // namespace assets
