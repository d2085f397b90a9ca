// song4, "Deep Orbit": brooding half-time piece in C minor.
#include "tools/assets/music_composer.h"
#include "tools/assets/music_patches.h"
#include "tools/assets/music_songs.h"

namespace assets {
namespace music {

namespace {

// Over Cm Ab Eb Bb, two bars each.
const char* const kTheme =
    "g4:6 c5:2 eb5:8 | d5:4 c5:4 bb4:4 g4:4 | ab4:6 c5:2 eb5:8 | f5:4 eb5:4 c5:8 | "
    "bb4:6 eb5:2 g5:8 | f5:4 eb5:4 d5:4 bb4:4 | d5:6 f5:2 bb5:8 | ab5:4 g5:4 f5:4 d5:4";

// Over Fm Ab Bb G, two bars each.
const char* const kRise =
    "c5:6 f5:2 ab5:8 | g5:4 f5:4 eb5:4 c5:4 | eb5:6 ab5:2 c6:8 | bb5:4 ab5:4 g5:8 | "
    "f5:6 bb5:2 d6:8 | c6:4 bb5:4 ab5:4 f5:4 | g5:8 b5:8 | d6:12 r:4";

// Bell figure over the theme's chords.
const char* const kBells =
    "c6:2 g5:2 eb5:2 g5:2 c6:8 | r:16 | c6:2 ab5:2 eb5:2 ab5:2 c6:8 | r:16 | "
    "bb5:2 g5:2 eb5:2 g5:2 bb5:8 | r:16 | bb5:2 f5:2 d5:2 f5:2 d6:8 | r:16";

}  // namespace

// Builds the whole piece in three stages: mix settings, then one Add per instrument, then the
// score section by section. The score below uses only the int handles that Add returns, so a patch
// has to be adjusted before its Add. Positions are in bars of 16 steps, except Note and Finish,
// which take steps, hence the "* 16". Sections begin on multiples of eight bars, the length of
// both progressions and of the three melodies, so a section moved by another amount would lose
// that alignment.
Song SongDeepOrbit() {
    Composer c("Deep Orbit", 100.0, 0x4F52424904ull);
    c.SetSwing(0.14f);
    MixSettings& m = c.Mix();
    // Counted in steps, so the echo follows the tempo: a sixteenth at 100 bpm lasts 0.15 s, and
    // three of them give 0.45 s.
    m.delaySteps = 3.0;
    m.delayFeedback = 0.5f;
    m.delayTone = 2400.0f;
    m.reverbRoom = 0.9f;
    m.reverbDamp = 0.4f;
    m.duckSteps = 4.0;
    m.targetRmsDb = -14.0f;
    m.tailSeconds = 7.0;

    Patch k = patch::BoomKick();
    k.decay = 0.2f;
    k.gain = 1.0f;
    const int kick = c.Add(k);
    Patch sn = patch::Snare();
    sn.f0 = 170.0f;
    sn.decay = 0.08f;
    sn.noiseDecay = 0.12f;
    sn.rev = 0.6f;
    sn.gain = 0.65f;
    const int snare = c.Add(sn);
    Patch cl = patch::Clap();
    cl.gain = 0.35f;
    cl.rev = 0.5f;
    const int clap = c.Add(cl);
    Patch hh = patch::HatClosed();
    hh.humanVel = 0.18f;
    hh.humanTimeMs = 4.0f;
    hh.gain = 0.45f;
    const int hat = c.Add(hh);
    const int ohat = c.Add(patch::HatOpen());
    Patch sh = patch::HatClosed();
    sh.kind = Kind::Hat;
    sh.noiseLevel = 0.95f;
    sh.noiseHz = 5500.0f;
    sh.decay = 0.04f;
    sh.gain = 0.14f;
    sh.pan = 0.4f;
    // The shaker starts from the closed-hat preset, so choke is set here explicitly instead of
    // keeping whatever value the hat carries.
    sh.choke = 0;
    const int shaker = c.Add(sh);
    const int crash = c.Add(patch::Cymbal());
    Patch tm = patch::Tom();
    tm.f0 = 180.0f;
    tm.f1 = 80.0f;
    tm.decay = 0.15f;
    tm.rev = 0.4f;
    const int tom = c.Add(tm);
    Patch rs = patch::ReeseBass();
    rs.gain = 0.3f;
    const int bass = c.Add(rs);
    // This layer doubles the reese bass note for note in the A and B sections, and carries the low
    // end by itself in the intro and the breakdown.
    Patch sub = patch::SubBass();
    sub.gain = 0.35f;
    sub.duck = 0.3f;
    const int subb = c.Add(sub);
    Patch pd = patch::Pad();
    pd.a = 1.5f;
    pd.r = 0.8f;
    pd.cutoff = 1100.0f;
    pd.gain = 0.07f;
    pd.rev = 0.6f;
    pd.duck = 0.25f;
    const int pad = c.Add(pd);
    const int bell = c.Add(patch::Bell());
    Patch ld = patch::Lead();
    ld.glide = 0.09f;
    ld.cutoff = 2000.0f;
    ld.vibDepth = 0.22f;
    ld.vibRate = 4.8f;
    ld.gain = 0.36f;
    ld.rev = 0.45f;
    ld.dly = 0.35f;
    const int lead = c.Add(ld);
    Patch pl = patch::Pluck();
    pl.cutoff = 600.0f;
    pl.dly = 0.45f;
    pl.gain = 0.15f;
    pl.pan = -0.2f;
    const int arp = c.Add(pl);
    const int riser = c.Add(patch::Riser());
    const int down = c.Add(patch::Downer());
    const int boom = c.Add(patch::Impact());

    // Eight beats per chord is two bars, so each progression fills eight bars and lines up with
    // the eight-bar melodies.
    const Prog A("Cm:8 Ab:8 Eb:8 Bb:8");
    const Prog B("Fm:8 Ab:8 Bb:8 G:8");
    const char* const kBass = "r-------r-----n-";
    const char* const kArp = "0.2.4.2.3.2.4.20";

    auto beat = [&](int bar, int bars, bool busy) {
        // The kick pattern is two bars long, while the snare and clap strike once a bar on step 8;
        // that single backbeat gives the half-time feel.
        c.Drums(kick, bar, bars, "X.........x.....|X.....x...x.....");
        c.Drums(snare, bar, bars, "........X.......");
        c.Drums(clap, bar, bars, "........x.......", 0.8f);
        c.Drums(hat, bar, bars, busy ? "x.oxx.ogx.oxx.og" : "x.o.x.o.x.o.x.o.");
        c.Drums(ohat, bar, bars, "..............x.", 0.7f);
        c.Drums(shaker, bar, bars, "..x...x...x...x.", 0.8f);
    };
    // Takes the place of the beat in a section's last bar, which is why the beats before it run 7
    // bars: bars 8 to 14, then the fill in 15. Overlapping the two would double the kick and
    // snare.
    auto fill = [&](int bar) {
        c.Drums(kick, bar, 1, "X.........x.....");
        c.Drums(snare, bar, 1, "........X.....xo");
        // Two passes let the toms differ in level and pitch argument; they share step 12. The hat
        // stops after step 8 to leave them room.
        c.Drums(tom, bar, 1, "..........x.x...", 1.0f, 60.0f);
        c.Drums(tom, bar, 1, "............x.x.", 0.9f, 53.0f);
        c.Drums(hat, bar, 1, "x.o.x.o.x.......");
    };
    auto accent = [&](int bar) {
        c.Drums(crash, bar, 1, "X...............", 0.8f);
        c.Drums(boom, bar, 1, "x...............", 0.9f);
    };

    // Intro: the pad and the bells in the dark.
    c.Chords(pad, 0, 8, A, "x---------------", 55);
    c.Melody(bell, 0, kBells, 0, 0.8f);
    c.Bass(subb, 4, 4, A, "r---------------", 36, 0.7f);
    // Starts at step 96 and lasts 32, so it ends exactly where the beat enters at bar 8.
    c.Note(riser, 6 * 16, 32, 60, 0.5f);

    // A: the half-time beat and the bass.
    accent(8);
    beat(8, 7, false);
    fill(15);
    beat(16, 7, false);
    fill(23);
    c.Bass(bass, 8, 16, A, kBass, 36);
    c.Bass(subb, 8, 16, A, kBass, 36);
    c.Chords(pad, 8, 16, A, "x---------------", 55);
    c.Melody(bell, 8, kBells, 0, 0.6f);
    // The arpeggio waits until bar 16, just as the eight-bar bell figure runs out, so the
    // section's second half gains a new voice.
    c.Arp(arp, 16, 8, A, kArp, 55, 0.8f);
    c.Automate(arp, 16, 8, 0.5f, 1.2f);

    // B: the lead rises.
    accent(24);
    beat(24, 7, true);
    fill(31);
    c.Bass(bass, 24, 8, B, kBass, 36);
    c.Bass(subb, 24, 8, B, kBass, 36);
    c.Chords(pad, 24, 8, B, "x---------------", 55);
    c.Melody(lead, 24, kRise);
    c.Arp(arp, 24, 8, B, kArp, 55, 0.7f);

    // Breakdown: no drums, filtered arpeggio and bells, then the build.
    c.Note(down, 32 * 16, 32, 60, 0.7f);
    c.Chords(pad, 32, 8, A, "x---------------", 55);
    c.Automate(pad, 32, 8, 0.5f, 1.4f);
    c.Melody(bell, 32, kBells, 12, 0.6f);
    c.Arp(arp, 32, 8, A, kArp, 55, 0.8f);
    c.Automate(arp, 32, 8, 0.3f, 1.3f);
    c.Bass(subb, 32, 8, A, "r---------------", 36, 0.6f);
    c.Drums(shaker, 36, 4, "..x...x...x...x.", 0.7f);
    c.Drums(snare, 38, 1, "o.......o.......", 0.6f);
    c.Drums(snare, 39, 1, "o...o...o.o.xxXX", 0.8f);
    // 64 steps from bar 36 reach bar 40, ending together with the snare build on the returning
    // accent.
    c.Note(riser, 36 * 16, 64, 60, 0.8f);

    // A again with the theme on the lead.
    accent(40);
    beat(40, 7, false);
    fill(47);
    beat(48, 7, true);
    fill(55);
    c.Bass(bass, 40, 16, A, kBass, 36);
    c.Bass(subb, 40, 16, A, kBass, 36);
    c.Chords(pad, 40, 16, A, "x---------------", 55);
    c.Melody(lead, 40, kTheme);
    // The second pass of the theme is shifted up by 12 and slightly softer, over the busier hats.
    c.Melody(lead, 48, kTheme, 12, 0.85f);
    c.Arp(arp, 40, 16, A, kArp, 55, 0.85f);
    c.Melody(bell, 48, kBells, 0, 0.5f);

    // Outro: the rise once more, then the drums leave for the intro's dark.
    accent(56);
    beat(56, 4, false);
    c.Bass(bass, 56, 4, B, kBass, 36);
    // The sub holds one note per bar through all eight bars, so it still supports the pad after
    // drums and reese stop at bar 60.
    c.Bass(subb, 56, 8, B, "r---------------", 36, 0.7f);
    c.Chords(pad, 56, 8, B, "x---------------", 55);
    c.Melody(lead, 56, kRise, 0, 0.8f);
    c.Arp(arp, 56, 8, B, kArp, 55, 0.7f);
    c.Automate(arp, 56, 8, 1.0f, 0.3f);
    c.Note(down, 60 * 16, 32, 60, 0.5f);
    // 64 bars make 1024 steps, about 153.6 s at 100 bpm. Any added section has to move this end as
    // well.
    return c.Finish(64 * 16);
}

}  // namespace music
}  // namespace assets
