// song1, "Neon Drive": driving synthwave in A minor.
#include "tools/assets/music_composer.h"
#include "tools/assets/music_patches.h"
#include "tools/assets/music_songs.h"

namespace assets {
namespace music {

namespace {

// Main hook over Am F C G, twice.
const char* const kHook =
    "a4:3 c5:3 e5:2 d5:4 c5:4 | a4:3 c5:3 f5:2 e5:4 c5:4 | g4:3 c5:3 e5:2 g5:4 e5:2 d5:2 | "
    "d5:6 b4:2 g4:4 b4:4 | a4:3 c5:3 e5:2 a5:4 g5:4 | f5:3 e5:3 c5:2 a4:4 c5:4 | "
    "e5:3 d5:3 c5:2 g4:4 e5:4 | d5:4 e5:2 d5:2 b4:8";

// The lift over F G Em Am, twice.
const char* const kLift =
    "f5:2 g5:2 a5:4 c6:4 a5:4 | b5:2 a5:2 g5:4 d5:4 g5:4 | g5:2 a5:2 b5:4 g5:4 e5:4 | "
    "a5:8 e5:4 c5:4 | f5:2 g5:2 a5:4 c6:4 f6:4 | d6:4 b5:4 g5:4 b5:4 | "
    "e6:4 d6:2 b5:2 g5:4 e5:4 | a5:12 r:4";

}  // namespace

// Sets the mix, adds the patches, then lays parts on a bar grid and finishes at the last bar. Each
// Add returns an int that the later calls use to pick the instrument. Most calls take a start bar
// and often a bar count, but Note and Finish take steps, 16 to a bar, hence the factors of 16.
// Sections start at bars 8, 24, 32, 40, 56 and 64; moving one means moving every call that names
// its bars.
Song SongNeonDrive() {
    Composer c("Neon Drive", 118.0, 0x4E454F4E01ull);
    // A reference, so the assignments below reach the composer; a copy would lose them.
    MixSettings& m = c.Mix();
    m.delaySteps = 3.0;
    m.delayFeedback = 0.38f;
    m.reverbRoom = 0.85f;
    m.duckSteps = 3.0;

    const int kick = c.Add(patch::Kick());
    // The changes are made before Add, so that the patch handed over already carries them.
    Patch sn = patch::Snare();
    sn.rev = 0.5f;
    sn.decay = 0.09f;
    const int snare = c.Add(sn);
    Patch cl = patch::Clap();
    cl.gain = 0.35f;
    const int clap = c.Add(cl);
    const int hat = c.Add(patch::HatClosed());
    const int ohat = c.Add(patch::HatOpen());
    const int crash = c.Add(patch::Cymbal());
    const int tom = c.Add(patch::Tom());
    const int bass = c.Add(patch::SawBass());
    const int pad = c.Add(patch::Pad());
    const int arp = c.Add(patch::Pluck());
    Patch ld = patch::Lead();
    ld.gain = 0.45f;
    const int lead = c.Add(ld);
    const int bell = c.Add(patch::Bell());
    const int stab = c.Add(patch::Stab());
    const int riser = c.Add(patch::Riser());
    const int down = c.Add(patch::Downer());
    const int boom = c.Add(patch::Impact());

    const Prog A("Am F C G");
    const Prog B("F G Em Am");
    const char* const kArp = "0232423202325432";
    const char* const kBass = "r-R-r-R-r-R-r-RR";

    // Covers plain bars only. Callers ask for 7 bars and give the eighth to fill, which has its
    // own kick, snare and hat; asking for 8 would stack both patterns in that bar.
    auto beat = [&](int bar, int bars, bool open) {
        c.Drums(kick, bar, bars, "X...x...X...x...");
        c.Drums(snare, bar, bars, "....X.......X...");
        c.Drums(clap, bar, bars, "....x.......x...");
        c.Drums(hat, bar, bars, "x.o.x.o.x.o.x.og");
        if (open) c.Drums(ohat, bar, bars, "..x...x...x...x.", 0.8f);
    };
    // The tom falls in two steps: hits on steps 8 and 10 with 60, then on 10 and 12 with 55. The
    // hat stops after step 8 to leave room for the four closing snare hits.
    auto fill = [&](int bar) {
        c.Drums(kick, bar, 1, "X...x...X...x...");
        c.Drums(snare, bar, 1, "....X.......xoxX");
        c.Drums(tom, bar, 1, "........x.o.....", 1.0f, 60.0f);
        c.Drums(tom, bar, 1, "..........x.o...", 0.9f, 55.0f);
        c.Drums(hat, bar, 1, "x.o.x.o.x.......");
    };
    auto accent = [&](int bar) {
        c.Drums(crash, bar, 1, "X...............");
        c.Drums(boom, bar, 1, "x...............", 0.8f);
    };

    // Intro: pad and arpeggio open up, the beat arrives softly.
    c.Chords(pad, 0, 8, A, "x---------------", 55);
    c.Automate(pad, 0, 8, 0.5f, 1.0f);
    c.Arp(arp, 0, 8, A, kArp, 52, 0.8f);
    c.Automate(arp, 0, 8, 0.35f, 1.0f);
    c.Drums(hat, 4, 4, "..o...o...o...o.");
    // Three bars, 4 to 6, so the kick drops out in bar 7 under the snare roll.
    c.Drums(kick, 4, 3, "x...x...x...x...", 0.75f);
    c.Bass(bass, 4, 4, A, kBass, 33, 0.8f);
    c.Automate(bass, 4, 4, 0.5f, 1.0f);
    c.Drums(snare, 7, 1, "....o...o.o.xxXX", 0.8f);
    // Step 96 plus 32 is step 128, so the riser ends exactly on bar 8, where the accent lands.
    c.Note(riser, 6 * 16, 32, 60, 0.8f);

    // A: groove, then the hook.
    accent(8);
    beat(8, 7, false);
    fill(15);
    beat(16, 7, false);
    fill(23);
    c.Bass(bass, 8, 16, A, kBass, 33);
    c.Chords(pad, 8, 16, A, "x---------------", 55);
    c.Arp(arp, 8, 16, A, kArp, 52);
    // The stabs come in only for the second half of the first eight bars, before the lead takes
    // over at bar 16.
    c.Chords(stab, 12, 4, A, "x.....x.....x...", 60, 0.8f);
    // Each bar of kHook adds up to 16 steps, the first as 3+3+2+4+4. Its eight bars fill 16 to 23
    // and end where the lift begins.
    c.Melody(lead, 16, kHook);

    // B: the lift.
    accent(24);
    beat(24, 7, true);
    fill(31);
    c.Bass(bass, 24, 8, B, "r-R-r-R-r-R-f-R-", 33);
    c.Chords(pad, 24, 8, B, "x---------------", 57);
    c.Chords(stab, 24, 8, B, "x..x..x...x..x..", 60, 0.9f);
    c.Arp(arp, 24, 8, B, kArp, 52, 0.8f);
    c.Melody(lead, 24, kLift);
    c.Note(riser, 30 * 16, 32, 60, 0.7f);

    // Breakdown: the hook on bells over the pad, then the build.
    c.Note(down, 32 * 16, 32, 60, 0.8f);
    // Only the boom, not accent(), so the breakdown opens without a crash.
    c.Drums(boom, 32, 1, "x...............", 0.7f);
    c.Chords(pad, 32, 8, A, "x---------------", 55);
    c.Automate(pad, 32, 8, 0.45f, 1.4f);
    c.Bass(bass, 32, 8, A, "r---------------", 33, 0.6f);
    c.Melody(bell, 32, kHook, 0, 0.9f);
    c.Arp(arp, 36, 4, A, kArp, 52, 0.7f);
    c.Automate(arp, 36, 4, 0.3f, 1.0f);
    c.Drums(hat, 36, 4, "..o...o...o...o.");
    // The roll thickens from 4 hits in bar 38 to 12 in bar 39.
    c.Drums(snare, 38, 1, "o...o...o...o...", 0.6f);
    c.Drums(snare, 39, 1, "o.o.o.o.xxxxXXXX", 0.8f);
    // Starts at step 576 and lasts 64, reaching step 640, which is bar 40 and the return of the
    // hook.
    c.Note(riser, 36 * 16, 64, 60, 1.0f);

    // A again, fuller: the hook twice, bells doubling the second time.
    accent(40);
    beat(40, 7, true);
    fill(47);
    beat(48, 7, true);
    fill(55);
    c.Bass(bass, 40, 16, A, "r-R-r-R-r-R-rRr-", 33);
    c.Chords(pad, 40, 16, A, "x---------------", 55);
    c.Arp(arp, 40, 16, A, kArp, 52);
    c.Melody(lead, 40, kHook);
    // Starts right after the first pass ends. The bell line below it is the same melody shifted up
    // 12 semitones at half level.
    c.Melody(lead, 48, kHook, 0, 1.05f);
    c.Melody(bell, 48, kHook, 12, 0.5f);
    c.Chords(stab, 48, 8, A, "x..x..x...x..x..", 60, 0.8f);

    // B again.
    accent(56);
    beat(56, 7, true);
    fill(63);
    c.Bass(bass, 56, 8, B, "r-R-r-R-r-R-f-R-", 33);
    c.Chords(pad, 56, 8, B, "x---------------", 57);
    c.Chords(stab, 56, 8, B, "x..x..x...x..x..", 60, 0.9f);
    c.Arp(arp, 56, 8, B, kArp, 52, 0.8f);
    c.Melody(lead, 56, kLift);
    c.Melody(bell, 56, kLift, 0, 0.4f);

    // Outro: the beat thins out and the filters close back to the intro.
    accent(64);
    // Four bars with no fill; from bar 68 only the hat pattern is left of the drums.
    beat(64, 4, false);
    c.Bass(bass, 64, 4, A, kBass, 33, 0.9f);
    c.Automate(bass, 64, 4, 1.0f, 0.5f);
    c.Chords(pad, 64, 8, A, "x---------------", 55);
    // This ramp and the one for the arpeggio run the intro's values backwards: 1.0 to 0.5 here
    // against 0.5 to 1.0, and 1.0 to 0.35 against 0.35 to 1.0.
    c.Automate(pad, 64, 8, 1.0f, 0.5f);
    c.Arp(arp, 64, 8, A, kArp, 52, 0.8f);
    c.Automate(arp, 64, 8, 1.0f, 0.35f);
    c.Drums(hat, 68, 4, "..o...o...o...o.", 0.8f);
    c.Note(down, 68 * 16, 32, 60, 0.6f);
    // Step 1152 is the end of bar 71, where the pad and arpeggio parts stop. Lengthening the outro
    // means raising this too.
    return c.Finish(72 * 16);
}

}  // namespace music
}  // namespace assets
