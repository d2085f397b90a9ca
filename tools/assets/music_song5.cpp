// song5, "Skyline": euphoric trance in B minor / D major.
#include "tools/assets/music_composer.h"
#include "tools/assets/music_patches.h"
#include "tools/assets/music_songs.h"

#include <string>

namespace assets {
namespace music {

namespace {

// Anthem over Bm G D A, twice: the question, then the answer.
const char* const kAnthemQ =
    "f#5:3 d5:3 b4:2 d5:3 f#5:3 b5:2 | a5:3 g5:3 d5:2 b4:4 d5:4 | "
    "f#5:3 e5:3 d5:2 a4:3 d5:3 f#5:2 | e5:6 c#5:2 a4:4 c#5:2 e5:2 | ";
// Continues kAnthemQ, whose text ends with a bar separator so that the two four-bar halves can be
// joined directly. The first half stays separate because the breakdown plays it without this one.
const char* const kAnthemA =
    "f#5:3 d5:3 b4:2 d5:3 f#5:3 b5:2 | d6:3 b5:3 g5:2 b5:4 a5:4 | "
    "a5:3 f#5:3 d5:2 f#5:4 a5:4 | e5:8 c#5:4 a5:4";

// Soaring answer, long notes.
const char* const kAnswer =
    "d6:8 c#6:8 | b5:8 d6:8 | a5:8 f#5:8 | e5:8 a5:8 | d6:8 e6:8 | f#6:8 d6:8 | a5:8 d6:8 | c#6:16";

}  // namespace

// Sets up the mix and the instruments, then writes the score with small lambdas for the recurring
// drum parts. Bars hold 16 steps; Note and Finish count in steps, the other score calls in bars.
// Risers and snare rolls are placed backwards from the section they lead into, so moving a drop
// means moving its build too.
Song SongSkyline() {
    Composer c("Skyline", 138.0, 0x534B594C05ull);
    MixSettings& m = c.Mix();
    m.delaySteps = 3.0;
    m.delayFeedback = 0.42f;
    m.delayTone = 4000.0f;
    m.reverbRoom = 0.9f;
    m.reverbDamp = 0.3f;
    m.duckSteps = 3.0;
    m.targetRmsDb = -13.0f;
    m.tailSeconds = 6.0;

    Patch k = patch::Kick();
    k.decay = 0.14f;
    k.f0 = 170.0f;
    k.f1 = 46.0f;
    const int kick = c.Add(k);
    const int clap = c.Add(patch::Clap());
    Patch sn = patch::Snare();
    sn.gain = 0.45f;
    sn.rev = 0.35f;
    const int snare = c.Add(sn);
    const int hat = c.Add(patch::HatClosed());
    const int ohat = c.Add(patch::HatOpen());
    // The ride is the crash's cymbal preset with its own pitch, a 0.22 decay and a gain of 0.15,
    // so that it can repeat every eighth note.
    Patch rd = patch::Cymbal();
    rd.f0 = 560.0f;
    rd.decay = 0.22f;
    rd.noiseLevel = 0.3f;
    rd.gain = 0.15f;
    rd.pan = -0.3f;
    const int ride = c.Add(rd);
    const int crash = c.Add(patch::Cymbal());
    Patch bs = patch::SawBass();
    bs.cutoff = 300.0f;
    bs.envAmt = 2.8f;
    bs.fD = 0.1f;
    bs.gateFrac = 0.7f;
    bs.duck = 0.7f;
    const int bass = c.Add(bs);
    Patch gp = patch::GatePad();
    gp.duck = 0.55f;
    const int gate = c.Add(gp);
    Patch pd = patch::Pad();
    pd.unison = 6;
    pd.cutoff = 2200.0f;
    pd.a = 0.8f;
    pd.r = 0.6f;
    pd.gain = 0.07f;
    pd.rev = 0.55f;
    const int pad = c.Add(pd);
    Patch pl = patch::Pluck();
    pl.gain = 0.17f;
    pl.pan = 0.2f;
    const int arp = c.Add(pl);
    const int lead = c.Add(patch::SuperLead());
    const int keys = c.Add(patch::EPiano());
    const int riser = c.Add(patch::Riser());
    const int down = c.Add(patch::Downer());
    const int boom = c.Add(patch::Impact());

    // kAnthem points into this string, so the string must stay alive and unchanged while the score
    // is written; being a const local, it does so until the function returns.
    const std::string anthem = std::string(kAnthemQ) + kAnthemA;
    const char* const kAnthem = anthem.c_str();
    const Prog A("Bm G D A");
    // The same four chords at two bars each instead of one, for the passage where the anthem runs
    // at half speed.
    const Prog W("Bm:8 G:8 D:8 A:8");
    // The bass rests on steps 0, 4, 8 and 12, exactly where the kick strikes, so the two never
    // start together.
    const char* const kRoll = ".rrr.rrr.rrr.rrr";
    // Hits fall on steps 0, 3, 6, 8, 11 and 14, the 3+3+2 grouping with which the anthem opens.
    const char* const kGate = "x-.x-.x-x-.x-.x-";
    const char* const kArp = "0121312101213121";

    // With full unset only kick and hats play, which is the thin groove that the intro and outro
    // share.
    auto beat = [&](int bar, int bars, bool full) {
        c.Drums(kick, bar, bars, "X...X...X...X...");
        c.Drums(hat, bar, bars, "xgxgxgxgxgxgxgxg", 0.8f);
        if (full) {
            c.Drums(clap, bar, bars, "....X.......X...");
            c.Drums(ohat, bar, bars, "..x...x...x...x.");
            c.Drums(ride, bar, bars, "x.x.x.x.x.x.x.x.", 0.8f);
        }
    };
    // Stands in for the last bar of a beat, so the beat before it must stop one bar early: bars 8
    // to 22, then the fill in 23.
    auto fill = [&](int bar) {
        c.Drums(kick, bar, 1, "X...X...X...X...");
        c.Drums(clap, bar, 1, "....X.......X...");
        c.Drums(snare, bar, 1, "........o.o.xxXX", 0.8f);
        c.Drums(hat, bar, 1, "xgxgxgxgxgxg....", 0.8f);
    };
    auto accent = [&](int bar) {
        c.Drums(crash, bar, 1, "X...............");
        c.Drums(boom, bar, 1, "x...............", 0.8f);
    };
    // The snare roll of a build: quarters, eighths, sixteenths, growing.
    auto roll = [&](int bar, int bars) {
        // Half the length goes to quarters and a quarter each to eighths and sixteenths. With 8
        // bars from 32, q is 2: quarters in 32 to 35, eighths in 36 and 37, sixteenths in 38 and
        // 39. Keep bars a multiple of four, since 6 would give q = 1 and fill only four bars.
        int q = bars / 4;
        c.Drums(snare, bar, 2 * q, "x...x...x...x...", 0.5f);
        c.Drums(snare, bar + 2 * q, q, "x.x.x.x.x.x.x.x.", 0.65f);
        c.Drums(snare, bar + 3 * q, q, "xxxxxxxxXXXXXXXX", 0.8f);
    };

    // Intro: kick, hats, rolling bass and a filtered arpeggio.
    beat(0, 8, false);
    c.Bass(bass, 0, 8, A, kRoll, 35, 0.85f);
    c.Automate(bass, 0, 8, 0.6f, 1.0f);
    c.Arp(arp, 0, 8, A, kArp, 62, 0.8f);
    c.Automate(arp, 0, 8, 0.35f, 0.8f);

    // A: the groove builds with gated chords.
    accent(8);
    beat(8, 15, true);
    fill(23);
    c.Bass(bass, 8, 16, A, kRoll, 35);
    c.Arp(arp, 8, 16, A, kArp, 62);
    c.Automate(arp, 8, 16, 0.8f, 1.2f);
    c.Chords(gate, 16, 8, A, kGate, 59, 0.8f);
    c.Automate(gate, 16, 8, 0.5f, 1.0f);
    c.Note(riser, 20 * 16, 64, 60, 0.7f);

    // Breakdown: keys play the anthem slowly, then the lead rises with the roll.
    c.Note(down, 24 * 16, 32, 60, 0.8f);
    c.Drums(boom, 24, 1, "x...............");
    c.Chords(pad, 24, 8, W, "x---------------", 57, 1.0f, 1);
    // The final 2.0 doubles every length, so the four-bar question spans the eight bars of W; its
    // opening 3-step note lasts 6 steps.
    c.Melody(keys, 24, kAnthemQ, 0, 0.9f, 0.0, 2.0);
    c.Chords(pad, 32, 8, A, "x---------------", 57, 0.9f, 1);
    c.Arp(arp, 32, 8, A, kArp, 62, 0.7f);
    c.Automate(arp, 32, 8, 0.4f, 1.0f);
    c.Melody(lead, 32, kAnthem, 0, 0.8f);
    // The lead opens gradually and reaches 1.0 at bar 40, where the drop starts.
    c.Automate(lead, 32, 8, 0.25f, 1.0f);
    roll(32, 8);
    c.Note(riser, 32 * 16, 128, 60, 1.0f);

    // Drop: the anthem in full, twice.
    accent(40);
    beat(40, 7, true);
    fill(47);
    beat(48, 7, true);
    fill(55);
    c.Bass(bass, 40, 16, A, kRoll, 35);
    c.Chords(gate, 40, 16, A, kGate, 59);
    c.Arp(arp, 40, 16, A, kArp, 62, 0.9f);
    c.Melody(lead, 40, kAnthem);
    c.Melody(lead, 48, kAnthem);
    // A half-strength copy shifted by 12 thickens the repeat, making the second eight bars bigger
    // than the first.
    c.Melody(lead, 48, kAnthem, 12, 0.5f);
    c.Chords(pad, 40, 16, A, "x---------------", 57, 0.8f);

    // B: the answer over the same chords.
    accent(56);
    beat(56, 7, true);
    fill(63);
    c.Bass(bass, 56, 8, A, kRoll, 35);
    c.Chords(gate, 56, 8, A, kGate, 59);
    c.Arp(arp, 56, 8, A, kArp, 62);
    c.Melody(lead, 56, kAnswer);
    c.Chords(pad, 56, 8, A, "x---------------", 57, 0.8f);

    // Second breakdown, short.
    c.Note(down, 64 * 16, 32, 60, 0.7f);
    c.Chords(pad, 64, 8, A, "x---------------", 57, 1.0f, 1);
    // Off-beat hats on steps 2, 6, 10 and 14 keep time here while the kick is away.
    c.Drums(hat, 64, 8, "..o...o...o...o.", 0.8f);
    c.Arp(arp, 64, 8, A, kArp, 62, 0.8f);
    c.Automate(arp, 64, 8, 0.5f, 1.2f);
    c.Melody(keys, 64, kAnswer, -12, 0.8f);
    // The shorter build: q is 1, so bars 68 and 69 have quarters, 70 eighths and 71 sixteenths,
    // ending with the riser at bar 72.
    roll(68, 4);
    c.Note(riser, 68 * 16, 64, 60, 0.9f);

    // Second drop.
    accent(72);
    beat(72, 7, true);
    fill(79);
    c.Bass(bass, 72, 8, A, kRoll, 35);
    c.Chords(gate, 72, 8, A, kGate, 59);
    c.Arp(arp, 72, 8, A, kArp, 62, 0.9f);
    c.Melody(lead, 72, kAnthem);
    c.Melody(lead, 72, kAnthem, 12, 0.5f);
    c.Chords(pad, 72, 8, A, "x---------------", 57, 0.8f);

    // Outro: back to the intro's groove, filters closing.
    accent(80);
    beat(80, 8, false);
    c.Bass(bass, 80, 8, A, kRoll, 35, 0.9f);
    // Reverses the intro's bass sweep, from 1.0 back to 0.6.
    c.Automate(bass, 80, 8, 1.0f, 0.6f);
    c.Arp(arp, 80, 8, A, kArp, 62, 0.8f);
    c.Automate(arp, 80, 8, 1.0f, 0.35f);
    c.Chords(pad, 80, 4, A, "x---------------", 57, 0.6f);
    // 88 bars are 1408 steps, roughly 153 s at 138 bpm.
    return c.Finish(88 * 16);
}

}  // namespace music
}  // namespace assets
