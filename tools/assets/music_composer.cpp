/*
 * Turns short text patterns and chord progressions into a list of timed notes for a Song. The
 * pattern methods walk their text in sixteenth steps, pick pitches from a Prog where harmony is
 * needed, and pass each new note to Note, which converts steps to sample positions at once through
 * StepSample. Tempo changes must therefore be in place before the notes they should affect.
 * Patches are added first, because their returned index names the part in later calls. Finish
 * comes last: it trims, sorts, applies the filter ramps and links glides.
 */
#include "tools/assets/music_composer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace assets {
namespace music {

// ---------------------------------------------------------------------------
// Chords and note names

namespace {

// Semitone offsets above the root. The order matters because Bass reads index 1 as its third and
// index 3 as its seventh, so on a "6" chord the step 's' plays the sixth, 9 semitones up.
std::vector<int> ChordTones(const std::string& q) {
    if (q.empty()) return {0, 4, 7};
    if (q == "m") return {0, 3, 7};
    if (q == "7") return {0, 4, 7, 10};
    if (q == "maj7") return {0, 4, 7, 11};
    if (q == "m7") return {0, 3, 7, 10};
    if (q == "m9") return {0, 3, 7, 10, 14};
    if (q == "sus2") return {0, 2, 7};
    if (q == "sus4") return {0, 5, 7};
    if (q == "add9") return {0, 4, 7, 14};
    if (q == "madd9") return {0, 3, 7, 14};
    if (q == "dim") return {0, 3, 6};
    if (q == "aug") return {0, 4, 8};
    if (q == "5") return {0, 7};
    if (q == "6") return {0, 4, 7, 9};
    if (q == "m6") return {0, 3, 7, 9};
    throw std::runtime_error("music: unknown chord quality '" + q + "'");
}

int PitchClass(char letter) {
    switch (letter) {
    case 'c': case 'C': return 0;
    case 'd': case 'D': return 2;
    case 'e': case 'E': return 4;
    case 'f': case 'F': return 5;
    case 'g': case 'G': return 7;
    case 'a': case 'A': return 9;
    case 'b': case 'B': return 11;
    default: return -1;
    }
}

// Pitch classes of a chord within one octave, ascending from the root.
std::vector<int> Stack(const Chord& c) {
    // Ninths are stored as 14 and fold down to 2 here, so madd9 {0, 3, 7, 14} becomes {0, 2, 3,
    // 7}.
    std::vector<int> t;
    for (int x : c.tones) t.push_back(x % 12);
    std::sort(t.begin(), t.end());
    t.erase(std::unique(t.begin(), t.end()), t.end());
    return t;
}

// The lowest pitch of pitch class pc at or above `lowest`.
int PlaceAbove(int pc, int lowest) {
    // The remainder is taken twice because C++ gives a negative one for negative operands. For pc
    // 0 and lowest 45, -45 % 12 is -9, plus 12 is 3, giving 48.
    int p = lowest + ((pc - lowest) % 12 + 12) % 12;
    return p;
}

}  // namespace

// Reads one note such as "f#3" and returns its MIDI number, or -1 if the text is no note. On
// success `used` receives the characters consumed, which lets Melody step through joined notes.
// "bb3" is the letter b, a flat and octave 3: (3 + 1) * 12 + 10 = 58.
int ParseNote(const char* text, int* used) {
    int pc = PitchClass(text[0]);
    if (pc < 0) return -1;
    int i = 1;
    if (text[i] == '#') {
        ++pc;
        ++i;
    } else if (text[i] == 'b' && text[i + 1] >= '0' && text[i + 1] <= '9') {
        --pc;
        ++i;
    }
    if (text[i] < '0' || text[i] > '9') return -1;
    int octave = 0;
    while (text[i] >= '0' && text[i] <= '9') octave = octave * 10 + (text[i++] - '0');
    if (used) *used = i;
    return (octave + 1) * 12 + pc;
}

// Parses chords separated by spaces, each with an optional length in beats. "F#m7:2" gives root 6,
// the m7 tones and 8 steps; without a length a chord lasts 4 beats, or 16 steps. A '|' is skipped
// only where a token would begin, so it needs a space before it.
Prog::Prog(const char* text) {
    const char* p = text;
    while (*p) {
        while (*p == ' ' || *p == '|') ++p;
        if (!*p) break;
        const char* b = p;
        while (*p && *p != ' ') ++p;
        std::string tok(b, p);
        int beats = 4;
        size_t colon = tok.find(':');
        if (colon != std::string::npos) {
            beats = std::atoi(tok.c_str() + colon + 1);
            tok = tok.substr(0, colon);
        }
        Chord c;
        c.root = PitchClass(tok[0]);
        if (c.root < 0) throw std::runtime_error("music: bad chord '" + tok + "'");
        size_t q = 1;
        if (q < tok.size() && tok[q] == '#') {
            c.root = (c.root + 1) % 12;
            ++q;
        } else if (q < tok.size() && tok[q] == 'b') {
            // Adding 11 lowers the root by a semitone without going negative, so Cb becomes 11.
            c.root = (c.root + 11) % 12;
            ++q;
        }
        c.tones = ChordTones(tok.substr(q));
        starts_.push_back(total_);
        chords_.push_back(c);
        total_ += beats * 4;
    }
    if (chords_.empty()) throw std::runtime_error("music: empty progression");
}

// Steps wrap around the progression in both directions. upper_bound finds the first chord starting
// after s, and the one before it is sounding: with starts 0, 16 and 24, step 20 finds index 2 and
// returns chord 1. The result refers to the stored chord, and ForEachChordHit relies on that
// address.
const Chord& Prog::At(int step) const {
    int s = ((step % total_) + total_) % total_;
    size_t i = std::upper_bound(starts_.begin(), starts_.end(), s) - starts_.begin() - 1;
    return chords_[i];
}

// Same search as At without stepping back, so it yields the following entry; during the last chord
// the index wraps to the first.
const Chord& Prog::After(int step) const {
    int s = ((step % total_) + total_) % total_;
    size_t i = std::upper_bound(starts_.begin(), starts_.end(), s) - starts_.begin();
    return chords_[i % chords_.size()];
}

// ---------------------------------------------------------------------------
// Composer

Composer::Composer(std::string title, double bpm, uint64_t seed) : rng_(seed), bpm_(bpm) {
    song_.title = std::move(title);
    // A step is a quarter of a beat, so at 120 bpm it lasts 0.125 seconds.
    song_.samplesPerStep = 60.0 / bpm / 4.0 * kRate;
}

int Composer::Add(const Patch& patch) {
    song_.patches.push_back(patch);
    return static_cast<int>(song_.patches.size()) - 1;
}

void Composer::SetTempoMap(const std::vector<double>& bpmPerStep) {
    // Holds the running start time of each step in seconds plus one final end time, so any step's
    // duration is the difference of two neighbours. 15 / bpm is the length of a quarter beat.
    stepTime_.assign(bpmPerStep.size() + 1, 0.0);
    for (size_t i = 0; i < bpmPerStep.size(); ++i) stepTime_[i + 1] = stepTime_[i] + 15.0 / bpmPerStep[i];
}

int64_t Composer::StepSample(double step) const {
    if (step < 0.0) step = 0.0;
    double s = std::floor(step);
    double frac = step - s;
    long is = static_cast<long>(s);
    double t0, dur;
    if (stepTime_.empty()) {
        dur = 15.0 / bpm_;
        t0 = s * dur;
    } else {
        long last = static_cast<long>(stepTime_.size()) - 2;
        // Beyond the end of the map, the last step's tempo carries on.
        long i = std::min(is, last);
        dur = stepTime_[i + 1] - stepTime_[i];
        t0 = stepTime_[i] + static_cast<double>(is - i) * dur;
    }
    double t = t0 + frac * dur;
    // Swing delays odd steps, and the delay shrinks to nothing by the next even step, so even
    // steps stay on the grid. At 120 bpm with swing 0.2, step 1 moves from 0.125 to 0.150 seconds,
    // step 1.5 from 0.1875 to 0.200, and step 2 remains at 0.250.
    if (is % 2 == 1) t += static_cast<double>(swing_) * dur * (1.0 - frac);
    return static_cast<int64_t>(std::llround(t * kRate));
}

// A zero amount draws no random number, so giving a patch some variation also shifts the random
// sequence for the notes added after it.
float Composer::Human(float amount) { return amount > 0.0f ? amount * rng_.Bipolar() : 0.0f; }

// Adds one note and returns its index in song_.notes, which holds until Finish removes and sorts
// notes. The gate is measured between the swung start and end, then scaled by the patch; the
// random time shift moves the start but leaves the gate length alone.
int Composer::Note(int inst, double step, double lenSteps, float pitch, float vel) {
    const Patch& p = song_.patches[inst];
    NoteEv ev;
    ev.inst = static_cast<uint16_t>(inst);
    int64_t a = StepSample(step);
    int64_t b = StepSample(step + lenSteps);
    ev.gate = static_cast<int32_t>(std::max<int64_t>(1, static_cast<int64_t>((b - a) * p.gateFrac)));
    int64_t shift = static_cast<int64_t>(Human(p.humanTimeMs) * 0.001f * kRate);
    ev.start = std::max<int64_t>(0, a + shift);
    ev.pitch = pitch;
    ev.vel = std::max(0.05f, vel * (1.0f + Human(p.humanVel)));
    song_.notes.push_back(ev);
    return static_cast<int>(song_.notes.size()) - 1;
}

namespace {

float HitLevel(char c) {
    switch (c) {
    case 'X': return 1.0f;
    case 'x': return 0.78f;
    case 'o': return 0.55f;
    case 'g': return 0.32f;
    default: return 0.0f;
    }
}

std::string Compact(const char* pattern) {
    std::string s;
    for (const char* p = pattern; *p; ++p)
        if (*p != ' ' && *p != '|') s += *p;
    // Callers index with i % s.size(), so an empty pattern would divide by zero.
    if (s.empty()) throw std::runtime_error("music: empty pattern");
    return s;
}

// Length of the note starting at step i of a pattern: itself plus holds.
int HeldSteps(const std::string& s, size_t i) {
    // Holds stop at the end of the pattern and don't continue into its next repeat.
    int len = 1;
    while (i + len < s.size() && s[i + len] == '-') ++len;
    return len;
}

}  // namespace

void Composer::Drums(int inst, int bar, int bars, const char* pattern, float vel, float pitch,
                     int stepsPerBar) {
    std::string s = Compact(pattern);
    // Fits any number of pattern steps into a 16-step bar. With stepsPerBar 12, hits fall 1.333
    // steps apart, which gives triplets.
    double scale = 16.0 / stepsPerBar;
    int total = bars * stepsPerBar;
    for (int i = 0; i < total; ++i) {
        float level = HitLevel(s[i % s.size()]);
        // Silent steps must be skipped here, because Note raises every velocity to at least 0.05
        // and would make them audible.
        if (level <= 0.0f) continue;
        Note(inst, bar * 16 + i * scale, scale, pitch, level * vel);
    }
}

void Composer::Bass(int inst, int bar, int bars, const Prog& prog, const char* pattern, int lowest,
                    float vel) {
    std::string s = Compact(pattern);
    int total = bars * 16;
    for (int i = 0; i < total; ++i) {
        char c = s[i % s.size()];
        if (c == '.' || c == '-') continue;
        // Both pattern and progression count from the start of this call, not from the start of
        // the song, so each section begins on the first chord.
        const Chord& ch = prog.At(i);
        int root = PlaceAbove(ch.root, lowest);
        int third = ch.tones.size() > 1 ? ch.tones[1] : 12;
        // Chords with fewer than four tones get a minor seventh for 's' and 'S'.
        int seventh = ch.tones.size() > 3 ? ch.tones[3] : 10;
        int pitch;
        switch (c) {
        case 'r': pitch = root; break;
        case 'R': pitch = root + 12; break;
        case 'f': pitch = root + 7; break;
        case 'F': pitch = root + 19; break;
        case 't': pitch = root + third; break;
        case 'T': pitch = root + third + 12; break;
        case 's': pitch = root + seventh; break;
        case 'S': pitch = root + seventh + 12; break;
        case 'l': pitch = root - 12; break;
        case 'n': {
            // Leads into the next chord's root by the shorter way, even below `lowest`. From A at
            // 33 with lowest 33, G is first placed at 43; that is 10 above, so it drops an octave
            // to 31.
            int nr = PlaceAbove(prog.After(i).root, lowest);
            if (nr - root > 6) nr -= 12;
            if (root - nr > 6) nr += 12;
            pitch = nr;
            break;
        }
        default: throw std::runtime_error(std::string("music: bad bass step '") + c + "'");
        }
        int len = HeldSteps(s, i % s.size());
        Note(inst, bar * 16 + i, len, static_cast<float>(pitch), vel);
    }
}

void Composer::Arp(int inst, int bar, int bars, const Prog& prog, const char* pattern, int lowest,
                   float vel) {
    std::string s = Compact(pattern);
    int total = bars * 16;
    for (int i = 0; i < total; ++i) {
        char c = s[i % s.size()];
        if (c == '.' || c == '-') continue;
        if (c < '0' || c > '9') throw std::runtime_error(std::string("music: bad arp step '") + c + "'");
        const Chord& ch = prog.At(i);
        std::vector<int> st = Stack(ch);
        int idx = c - '0';
        int root = PlaceAbove(ch.root, lowest);
        // Digits past the number of chord tones continue in the next octave. On a minor triad {0,
        // 3, 7}, digit 4 takes tone 4 % 3 = 1 and one octave, giving root + 15.
        int pitch = root + st[idx % st.size()] + 12 * static_cast<int>(idx / st.size());
        int len = HeldSteps(s, i % s.size());
        Note(inst, bar * 16 + i, len, static_cast<float>(pitch), vel);
    }
}

namespace {

// Walks a chord rhythm over `bars` bars: calls hit(step, mark, chord, length)
// for every struck step, a hold ending at the next chord change.
template <class Hit>
void ForEachChordHit(int bars, const Prog& prog, const std::string& s, Hit hit) {
    const int total = bars * 16;
    for (int i = 0; i < total; ++i) {
        const char c = s[i % s.size()];
        if (c == '.' || c == '-') continue;
        const Chord& ch = prog.At(i);
        int len = HeldSteps(s, i % s.size());
        for (int k = 1; k < len; ++k) {
            // Chords are compared by address, so two neighbouring entries with the same name still
            // count as a change. Given an 'x' with 15 holds over two-beat chords, the hit lasts 8
            // steps and the other 8 stay silent until the next mark.
            if (&prog.At(i + k) != &ch) {
                len = k;
                break;
            }
        }
        hit(i, c, ch, len);
    }
}

}  // namespace

// Places each tone separately in the octave starting at `lowest`, so chords invert to stay in one
// register instead of jumping with the root. With lowest 55, C major becomes 55, 60, 64. Any
// positive extraOctave adds one root an octave below that range.
void Composer::Chords(int inst, int bar, int bars, const Prog& prog, const char* rhythm, int lowest,
                      float vel, int extraOctave) {
    ForEachChordHit(bars, prog, Compact(rhythm), [&](int i, char c, const Chord& ch, int len) {
        const float level = c == 'x' ? 1.0f : HitLevel(c);
        for (int t : Stack(ch))
            Note(inst, bar * 16 + i, len, static_cast<float>(PlaceAbove((ch.root + t) % 12, lowest)), vel * level);
        if (extraOctave > 0)
            Note(inst, bar * 16 + i, len, static_cast<float>(PlaceAbove(ch.root, lowest) - 12), vel * level);
    });
}

void Composer::ChipChords(int inst, int bar, int bars, const Prog& prog, const char* rhythm,
                          int lowest, float vel) {
    ForEachChordHit(bars, prog, Compact(rhythm), [&](int i, char c, const Chord& ch, int len) {
        const std::vector<int> st = Stack(ch);
        const int root = PlaceAbove(ch.root, lowest);
        const int n = Note(inst, bar * 16 + i, len, static_cast<float>(root), vel * (c == 'x' ? 1.0f : HitLevel(c)));
        // The chord is one note carrying up to three offsets above its root, so it uses one note
        // event instead of several. Larger chords lose their top: m9 stacks to {0, 2, 3, 7, 10}
        // and the 10 is left out. The reference into the vector is good only until another note is
        // added.
        NoteEv& ev = song_.notes[n];
        ev.arpCount = 0;
        for (size_t k = 1; k < st.size() && ev.arpCount < 3; ++k) ev.arp[ev.arpCount++] = static_cast<float>(st[k]);
    });
}

// Places note tokens one after another and returns the steps covered, rounded. A length after ':'
// stays in force for later tokens, so "c4:4 e4 g4:2" lasts 4, 4 and 2 steps; the initial length is
// 2, and all are multiplied by stretch. '+' joins the notes of a chord, and 'r' or '.' rests.
int Composer::Melody(int inst, int bar, const char* tokens, int transpose, float vel, double stepOffset,
                     double stretch) {
    double pos = bar * 16 + stepOffset;
    double len = 2.0 * stretch;
    int last = -1;
    const char* p = tokens;
    while (*p) {
        while (*p == ' ' || *p == '\n' || *p == '|') ++p;
        if (!*p) break;
        const char* b = p;
        while (*p && *p != ' ' && *p != '\n') ++p;
        std::string tok(b, p);
        bool accent = false, slide = false;
        // Marks are stripped from the end before the length is read, so they follow it, as in
        // "e4:4~!", in either order.
        while (!tok.empty() && (tok.back() == '!' || tok.back() == '~')) {
            if (tok.back() == '!') accent = true;
            else slide = true;
            tok.pop_back();
        }
        size_t colon = tok.find(':');
        if (colon != std::string::npos) {
            len = std::atof(tok.c_str() + colon + 1) * stretch;
            tok = tok.substr(0, colon);
        }
        if (tok == "r" || tok == ".") {
            pos += len;
            // A rest breaks the line, so a slide after it starts a fresh note.
            last = -1;
            continue;
        }
        std::vector<int> pitches;
        size_t q = 0;
        while (q < tok.size()) {
            int used = 0;
            int n = ParseNote(tok.c_str() + q, &used);
            if (n < 0) throw std::runtime_error("music: bad melody token '" + tok + "'");
            pitches.push_back(n + transpose);
            q += used;
            if (q < tok.size() && tok[q] == '+') ++q;
        }
        float v = vel * (accent ? 1.25f : 1.0f);
        // A slide adds no note: it lengthens the previous one and gives it a bend. `last` is kept,
        // so slides can chain. After a chord, only its last listed note bends. A slide with
        // nothing before it, or onto a chord, is struck normally.
        if (slide && last >= 0 && pitches.size() == 1) {
            NoteEv& prev = song_.notes[last];
            // Measured from the note's real start, including its random shift, so the bend itself
            // lands on the grid.
            int64_t at = StepSample(pos) - prev.start;
            int64_t end = StepSample(pos + len);
            const Patch& pp = song_.patches[inst];
            prev.gate = static_cast<int32_t>(std::max<int64_t>(prev.gate, at + static_cast<int64_t>((end - StepSample(pos)) * pp.gateFrac)));
            if (prev.bendCount < 6) {
                prev.bends[prev.bendCount].at = static_cast<int32_t>(at);
                prev.bends[prev.bendCount].pitch = static_cast<float>(pitches[0]);
                ++prev.bendCount;
            }
        } else {
            last = -1;
            for (int n : pitches) {
                last = Note(inst, pos, len, static_cast<float>(n), v);
                if (accent) song_.notes[last].cutoffMul = 1.6f;
            }
        }
        pos += len;
    }
    return static_cast<int>(pos - (bar * 16 + stepOffset) + 0.5);
}

// Only stores the ramp, so it may come before or after the notes it affects, but its ends are
// fixed with the tempo known now.
void Composer::Automate(int inst, int bar, int bars, float from, float to) {
    ramps_.push_back({inst, static_cast<double>(StepSample(bar * 16)), static_cast<double>(StepSample((bar + bars) * 16)), from, to});
}

// Call it once, after everything is added: a second call would multiply the ramps into cutoffMul
// again.
Song Composer::Finish(double steps) {
    song_.length = StepSample(steps);
    std::vector<NoteEv>& notes = song_.notes;
    notes.erase(std::remove_if(notes.begin(), notes.end(), [&](const NoteEv& n) { return n.start >= song_.length; }), notes.end());
    // The glide pass below needs time order, and the stable sort keeps notes that start together
    // in the order they were added.
    std::stable_sort(notes.begin(), notes.end(), [](const NoteEv& a, const NoteEv& b) { return a.start < b.start; });
    for (NoteEv& n : notes) {
        for (const Ramp& r : ramps_) {
            if (r.inst != n.inst) continue;
            double t = static_cast<double>(n.start);
            // The end is exclusive, so back-to-back ramps don't both act on a note at the seam;
            // overlapping ramps multiply. The value is taken at the note's start and applies to
            // the whole note: a ramp from 0.5 to 1.5 gives 1.0 halfway through.
            if (t < r.from || t >= r.to) continue;
            double u = (t - r.from) / (r.to - r.from);
            n.cutoffMul *= static_cast<float>(r.a + (r.b - r.a) * u);
        }
    }
    // Portamento: a note that follows closely on the same part glides in.
    std::vector<int> prev(song_.patches.size(), -1);
    for (size_t i = 0; i < notes.size(); ++i) {
        NoteEv& n = notes[i];
        const Patch& p = song_.patches[n.inst];
        if (p.glide > 0.0f) {
            int j = prev[n.inst];
            if (j >= 0) {
                const NoteEv& q = notes[j];
                int64_t end = q.start + q.gate;
                // Gaps of up to 50 ms still count as connected, and so do overlaps. The glide
                // starts from the pitch the earlier note ended on, which is its last bend if it
                // has one.
                if (end + static_cast<int64_t>(0.05 * kRate) >= n.start)
                    n.glideFrom = q.bendCount ? q.bends[q.bendCount - 1].pitch : q.pitch;
            }
        }
        prev[n.inst] = static_cast<int>(i);
    }
    return song_;
}

}  // namespace music
}  // namespace assets
