// song3, "Pixel Rush": fast chiptune-flavoured track in E major.
#include "tools/assets/music_composer.h"
#include "tools/assets/music_patches.h"
#include "tools/assets/music_songs.h"

namespace assets {
namespace music {

namespace {

// Theme over E B C#m A, twice (written an octave above where it first plays).
const char* const kTheme =
    "e5:2 g#5:2 b5:2 g#5:2 e6:4 d#6:2 b5:2 | d#6:2 c#6:2 b5:2 f#5:2 b5:4 a5:2 g#5:2 | "
    "g#5:2 e5:2 c#5:2 e5:2 g#5:4 c#6:4 | b5:2 a5:2 e5:2 c#5:2 e5:6 r:2 | "
    "e5:2 g#5:2 b5:2 g#5:2 e6:4 f#6:2 g#6:2 | f#6:4 d#6:2 b5:2 f#5:4 d#6:4 | "
    "e6:3 d#6:3 c#6:2 g#5:4 e5:4 | f#5:2 g#5:2 a5:2 b5:2 c#6:2 b5:2 a5:2 g#5:2";

// Second theme over A B G#m C#m, twice.
const char* const kSecond =
    "c#5:4 e5:4 a5:4 g#5:2 f#5:2 | f#5:4 d#5:4 b4:4 d#5:2 f#5:2 | g#5:6 f#5:2 d#5:4 b4:4 | "
    "c#5:8 e5:4 g#5:4 | a5:4 g#5:2 f#5:2 e5:4 c#5:4 | d#5:4 f#5:4 b5:4 a5:2 g#5:2 | "
    "g#5:4 b5:4 d#6:4 c#6:2 b5:2 | c#6:12 r:4";

// Long notes for the minor bridge over C#m A F#m G#.
const char* const kBridge = "g#5:8 e5:8 | e5:8 c#5:8 | c#5:8 a4:8 | b#4:8 d#5:8";

}  // namespace

// Lays out intro, theme, second theme, bridge, solo, build, both themes again and an outro over
// 104 bars. Two pulse leads carry the tunes: one plays the melody, the other doubles it 12
// semitones lower in the repeats. Melodies are fixed strings placed by bar and shifted by
// semitones, while bass, chords and arpeggios are made from the chord progressions, so a new
// progression also needs a melody that fits it.
Song SongPixelRush() {
    Composer c("Pixel Rush", 160.0, 0x5049584C03ull);
    MixSettings& m = c.Mix();
    m.delaySteps = 3.0;
    m.delayFeedback = 0.3f;
    m.delayTone = 5000.0f;
    m.reverbRoom = 0.7f;
    m.reverbDamp = 0.3f;
    m.duckSteps = 2.0;
    m.targetRmsDb = -14.0f;

    Patch k = patch::Kick();
    k.decay = 0.1f;
    k.f0 = 220.0f;
    k.gain = 0.85f;
    const int kick = c.Add(k);
    const int snare = c.Add(patch::ChipSnare());
    // A softer noise layer that beat() puts on the same steps as the chip snare.
    Patch sn = patch::Snare();
    sn.gain = 0.3f;
    sn.rev = 0.15f;
    const int snare2 = c.Add(sn);
    Patch hh = patch::ChipHat();
    const int hat = c.Add(hh);
    // Both hats come from ChipHat and keep its choke number 2, as the open and closed hats of the
    // other songs share 1.
    Patch oh = patch::ChipHat();
    oh.decay = 0.07f;
    oh.gain = 0.09f;
    const int ohat = c.Add(oh);
    const int crash = c.Add(patch::Cymbal());
    const int bass = c.Add(patch::ChipBass());
    const int lead = c.Add(patch::ChipLead());
    Patch dbl = patch::ChipLead();
    dbl.pw = 0.125f;
    dbl.gain = 0.1f;
    // ChipLead comes with choke 30, and the two leads sound together. The separate number keeps
    // the second out of the first one's group.
    dbl.choke = 31;
    dbl.pan = -0.3f;
    dbl.vibDepth = 0.12f;
    const int lead2 = c.Add(dbl);
    Patch ar = patch::ChipArp();
    ar.pan = 0.3f;
    const int chip = c.Add(ar);
    Patch pl = patch::Pluck();
    pl.saw = 0.0f;
    pl.pulse = 1.0f;
    pl.pw = 0.5f;
    pl.gain = 0.12f;
    pl.pan = 0.25f;
    const int arp = c.Add(pl);
    // Turns the saw pad into a pulse pad: saw must be cleared because Pad sets it to 1. The gain
    // is half of Pad's 0.07.
    Patch pd = patch::Pad();
    pd.saw = 0.0f;
    pd.pulse = 1.0f;
    pd.pwmDepth = 0.2f;
    pd.pwmRate = 0.4f;
    pd.unison = 3;
    pd.cutoff = 1400.0f;
    pd.gain = 0.035f;
    const int pad = c.Add(pd);
    const int riser = c.Add(patch::Riser());

    const Prog A("E B C#m A");
    const Prog B("A B G#m C#m");
    const Prog C("C#m A F#m G#");
    const char* const kBass = "r-R-r-R-r-R-r-R-";
    const char* const kRun = "r.rRr.rRr.rRrRfR";

    // Used for 7 bars at a time, with the eighth left to fill().
    auto beat = [&](int bar, int bars) {
        c.Drums(kick, bar, bars, "X.....x.X.....x.");
        c.Drums(snare, bar, bars, "....X.......X...");
        c.Drums(snare2, bar, bars, "....x.......x...");
        c.Drums(hat, bar, bars, "x.o.x.o.x.o.x.oo");
        c.Drums(ohat, bar, bars, "..x...x...x...x.", 0.7f);
    };
    auto fill = [&](int bar) {
        c.Drums(kick, bar, 1, "X.....x.X.......");
        c.Drums(snare, bar, 1, "....X.....x.xxXX");
        c.Drums(snare2, bar, 1, "....x.......xxxx", 0.7f);
        c.Drums(hat, bar, 1, "x.o.x.o.x.o.....");
    };

    // Intro: the flickering chords and the bass.
    c.ChipChords(chip, 0, 8, A, "x-------x-------", 64);
    c.Bass(bass, 0, 8, A, kBass, 33, 0.9f);
    c.Drums(hat, 0, 8, "x.o.x.o.x.o.x.o.", 0.8f);
    // Stops after bar 6, since fill(7) brings its own kick.
    c.Drums(kick, 4, 3, "X.......X.......", 0.8f);
    fill(7);

    // A: the theme, then again with the echo voice an octave below.
    c.Drums(crash, 8, 1, "X...............");
    beat(8, 7);
    fill(15);
    beat(16, 7);
    fill(23);
    c.Bass(bass, 8, 16, A, kBass, 33);
    c.ChipChords(chip, 8, 16, A, "x.x.x.x.x.x.x.x.", 64, 0.8f);
    // Shifted down an octave, so the first note sounds as e4, not the written e5. This keeps the
    // top octave in reserve for the return at bar 64.
    c.Melody(lead, 8, kTheme, -12);
    c.Melody(lead, 16, kTheme, -12);
    // Enters only in the second pass, at -24 against the lead's -12, which keeps the doubling one
    // octave below.
    c.Melody(lead2, 16, kTheme, -24);

    // B: the second theme.
    c.Drums(crash, 24, 1, "X...............");
    beat(24, 7);
    fill(31);
    beat(32, 7);
    fill(39);
    c.Bass(bass, 24, 16, B, kRun, 33);
    // Groups of three across sixteen steps: five groups make 15 and a single 1 fills the last
    // step, so the accents drift against the beat.
    c.Arp(arp, 24, 16, B, "0120120120120121", 57, 0.8f);
    c.Chords(pad, 24, 16, B, "x---------------", 57);
    c.Melody(lead, 24, kSecond);
    c.Melody(lead, 32, kSecond);
    c.Melody(lead2, 32, kSecond, -12);

    // Bridge in the relative minor, half-time.
    c.Drums(crash, 40, 1, "X...............");
    // A two-bar pattern, one hit and then two, which runs four times in the eight bars.
    c.Drums(kick, 40, 8, "X...............|X.......X.......");
    c.Drums(snare, 40, 8, "........X.......");
    c.Drums(hat, 40, 8, "x...x...x...x...", 0.8f);
    c.Bass(bass, 40, 8, C, "r-------R-------", 33);
    c.ChipChords(chip, 40, 8, C, "x-------x-------", 64);
    c.Chords(pad, 40, 8, C, "x---------------", 57);
    c.Melody(lead, 40, kBridge);
    // The bridge melody is only four bars long, so it is placed twice. This time the lead is an
    // octave up and the second lead takes the written pitch.
    c.Melody(lead, 44, kBridge, 12, 0.8f);
    c.Melody(lead2, 44, kBridge, 0);

    // Solo: the lead runs arpeggios over the theme's chords.
    c.Drums(crash, 48, 1, "X...............");
    beat(48, 7);
    fill(55);
    c.Bass(bass, 48, 8, A, kRun, 33);
    // Arp runs on the lead instrument here, so no Melody call may use it in bars 48 to 55. The
    // second lead plays every other step from 52, which is 12 below the 64 used here.
    c.Arp(lead, 48, 8, A, "0123456543210123", 64, 0.9f);
    c.Arp(lead2, 48, 8, A, "0.2.4.2.0.2.4.6.", 52, 0.8f);
    c.ChipChords(chip, 48, 8, A, "x...x...x...x...", 64, 0.7f);

    // Build: arpeggios climb over the roll.
    c.Drums(kick, 56, 4, "X...X...X...X...");
    c.Drums(hat, 56, 8, "x.o.x.o.x.o.x.o.");
    // The roll doubles every two bars, from 4 hits a bar to 8 to 16, while the level climbs from
    // 0.7 to 0.9.
    c.Drums(snare, 58, 2, "x...x...x...x...", 0.7f);
    c.Drums(snare, 60, 2, "x.x.x.x.x.x.x.x.", 0.8f);
    c.Drums(snare, 62, 2, "xxxxxxxxxxxxxxxx", 0.9f);
    c.Drums(snare2, 62, 2, "....x...x.x.xxxx", 0.6f);
    c.Bass(bass, 56, 8, A, "r.r.r.r.r.r.r.r.", 33);
    c.Arp(arp, 56, 4, A, "0123012301230123", 57, 0.8f);
    // Reaches up to index 7, where the first four bars turned around at 3.
    c.Arp(arp, 60, 4, A, "0123456701234567", 57, 0.9f);
    // One ramp across both arpeggio calls, so the opening does not restart at bar 60.
    c.Automate(arp, 56, 8, 0.5f, 1.8f);
    c.Chords(pad, 56, 8, A, "x---------------", 57);
    // From step 960 for 64 steps, ending at 1024, the first step of bar 64.
    c.Note(riser, 60 * 16, 64, 60, 0.8f);

    // A again, an octave up, with the echo voice.
    c.Drums(crash, 64, 1, "X...............");
    beat(64, 7);
    fill(71);
    beat(72, 7);
    fill(79);
    c.Bass(bass, 64, 16, A, kRun, 33);
    c.ChipChords(chip, 64, 16, A, "x.x.x.x.x.x.x.x.", 64, 0.8f);
    c.Chords(pad, 64, 16, A, "x---------------", 57);
    // No shift now, and -12 for the second lead, so both voices sit an octave above the first
    // time.
    c.Melody(lead, 64, kTheme);
    c.Melody(lead2, 64, kTheme, -12);
    c.Melody(lead, 72, kTheme);
    c.Melody(lead2, 72, kTheme, -12);

    // B again.
    c.Drums(crash, 80, 1, "X...............");
    beat(80, 7);
    fill(87);
    beat(88, 7);
    fill(95);
    c.Bass(bass, 80, 16, B, kRun, 33);
    c.Arp(arp, 80, 16, B, "0120120120120121", 57, 0.8f);
    c.Chords(pad, 80, 16, B, "x---------------", 57);
    // The second theme is also raised by 12 here, at 0.9, with the second lead on the written
    // pitch in both passes.
    c.Melody(lead, 80, kSecond, 12, 0.9f);
    c.Melody(lead2, 80, kSecond);
    c.Melody(lead, 88, kSecond, 12, 0.9f);
    c.Melody(lead2, 88, kSecond);

    // Outro: back to chords, bass and hats.
    c.Drums(crash, 96, 1, "X...............");
    // Chords, bass and hats repeat the intro's patterns and levels exactly. Only the kick differs:
    // it plays in the first four bars here and came in at the fifth there.
    c.ChipChords(chip, 96, 8, A, "x-------x-------", 64);
    c.Bass(bass, 96, 8, A, kBass, 33, 0.9f);
    c.Drums(hat, 96, 8, "x.o.x.o.x.o.x.o.", 0.8f);
    c.Drums(kick, 96, 4, "X.......X.......", 0.8f);
    // Step 1664 closes the eight bars that start at 96; keep it in line with the outro's length.
    return c.Finish(104 * 16);
}

}  // namespace music
}  // namespace assets
