// song2, "Iron Pulse": dark minor techno in F minor with a squelching line.
#include "tools/assets/music_composer.h"
#include "tools/assets/music_patches.h"
#include "tools/assets/music_songs.h"

namespace assets {
namespace music {

namespace {

// Two bars of the squelch line over F minor.
const char* const kAcid =
    "f2:1 r f3! f2 r f2 c3~ f2 | eb3! r f2 c3 r ab2~ bb2 f2 | "
    "f2 f3! r f2 c3 f2 ab2! r | g2 f2 c3~ db3 c3 r eb3! f2";

// A harder variation for the drop.
const char* const kAcidDrop =
    "f2:1 f3! f2 f2 eb3~ f3 r f2 | c3! f2 ab2 f2 bb2! r f2 f3~ | "
    "f2 r ab3! f2 g3~ f3 eb3 f2 | c3! r db3~ c3 ab2! f2 eb3 f3!";

// Haunting high line for the second half.
const char* const kCall =
    "c6:6 ab5:2 g5:8 | f5:6 g5:2 ab5:8 | c6:6 db6:2 c6:4 ab5:4 | g5:12 r:4";

}  // namespace

// Works like a plan of blocks: intro from bar 0, A from 8, B from 24, breakdown from 40, drop from
// 48, B from 64 and outro from 72 to 80. The bass stays on its rolling pattern while the acid
// instrument changes source, playing written two-bar lines over F minor and a chord-following
// pattern where the harmony moves. Its Automate ramps must cover the same bars as its notes, so
// both need changing together.
Song SongIronPulse() {
    Composer c("Iron Pulse", 132.0, 0x49524F4E02ull);
    MixSettings& m = c.Mix();
    m.delaySteps = 3.0;
    m.delayFeedback = 0.45f;
    m.delayTone = 2800.0f;
    m.reverbRoom = 0.88f;
    m.reverbDamp = 0.45f;
    m.duckSteps = 2.5;
    m.targetRmsDb = -13.0f;

    // Starts from BoomKick, so duckSource stays on and this is the song's duck source.
    Patch k = patch::BoomKick();
    k.decay = 0.18f;
    k.drive = 1.4f;
    k.gain = 1.0f;
    const int kick = c.Add(k);
    Patch cl = patch::Clap();
    cl.rev = 0.4f;
    cl.decay = 0.09f;
    const int clap = c.Add(cl);
    Patch hc = patch::HatClosed();
    hc.decay = 0.028f;
    hc.humanVel = 0.2f;
    hc.pan = 0.15f;
    const int hat = c.Add(hc);
    Patch ho = patch::HatOpen();
    ho.decay = 0.09f;
    ho.pan = -0.1f;
    const int ohat = c.Add(ho);
    // A second instrument made from Cymbal, shorter and panned, so the ride pattern can run while
    // the untouched Cymbal below serves as the crash.
    Patch rd = patch::Cymbal();
    rd.f0 = 520.0f;
    rd.noiseLevel = 0.35f;
    rd.noiseHz = 6500.0f;
    rd.decay = 0.2f;
    rd.gain = 0.2f;
    rd.pan = 0.3f;
    const int ride = c.Add(rd);
    Patch pc = patch::Tom();
    pc.f0 = 620.0f;
    pc.f1 = 420.0f;
    pc.decay = 0.035f;
    pc.gain = 0.28f;
    pc.pan = -0.35f;
    pc.rev = 0.35f;
    pc.humanVel = 0.15f;
    const int perc = c.Add(pc);
    const int crash = c.Add(patch::Cymbal());
    Patch bs = patch::SawBass();
    bs.cutoff = 220.0f;
    bs.envAmt = 2.6f;
    bs.fD = 0.09f;
    bs.gateFrac = 0.6f;
    bs.duck = 0.6f;
    const int bass = c.Add(bs);
    const int acid = c.Add(patch::AcidBass());
    Patch st = patch::Stab();
    st.cutoff = 900.0f;
    st.dly = 0.45f;
    st.gain = 0.14f;
    const int stab = c.Add(st);
    Patch pd = patch::Pad();
    pd.cutoff = 900.0f;
    pd.a = 1.2f;
    pd.r = 0.6f;
    pd.gain = 0.07f;
    pd.rev = 0.6f;
    const int pad = c.Add(pd);
    Patch ld = patch::Lead();
    ld.saw = 0.5f;
    ld.pulse = 0.6f;
    ld.cutoff = 1800.0f;
    ld.glide = 0.08f;
    ld.vibDepth = 0.25f;
    ld.gain = 0.26f;
    ld.rev = 0.5f;
    ld.dly = 0.35f;
    const int lead = c.Add(ld);
    const int riser = c.Add(patch::Riser());
    const int down = c.Add(patch::Downer());
    const int boom = c.Add(patch::Impact());

    const Prog F("Fm");
    const Prog B("Fm Db Bbm C");
    // The same roots as B with sevenths and a ninth added. Stabs use this one while bass and pad
    // keep the plain triads, so a chord change has to be made in both.
    const Prog S("Fm9 Dbmaj7 Bbm7 C7");
    const char* const kRoll = "..rr..rr..rR..rr";

    // Without full, only kick and hats play. The intro and outro use that and add the percussion
    // themselves at 0.6 instead of 0.8.
    auto groove = [&](int bar, int bars, bool full) {
        c.Drums(kick, bar, bars, "X...X...X...X...");
        c.Drums(hat, bar, bars, "xgoxgxoxgxoxgxox", 0.9f);
        if (full) {
            c.Drums(clap, bar, bars, "....X.......X...");
            c.Drums(ohat, bar, bars, "..x...x...x...x.");
            // The bar sign splits a two-bar pattern. Over 15 bars it runs seven times and then
            // gives its first half once more, just before the fill.
            c.Drums(perc, bar, bars, "...x..x.......x.|.x....x..x.....x", 0.8f);
        }
    };
    // Takes the bar that a 15-bar groove leaves free, as in 8 + 15 = 23, and carries its own kick,
    // clap, hat and percussion.
    auto fill = [&](int bar) {
        c.Drums(kick, bar, 1, "X...X...X...X.X.");
        c.Drums(clap, bar, 1, "....X.......X.xx", 0.9f);
        c.Drums(hat, bar, 1, "xgoxgxoxgxoxxxxx", 0.9f);
        c.Drums(perc, bar, 1, "........x.x.xxxx", 0.7f);
    };
    auto accent = [&](int bar) {
        c.Drums(crash, bar, 1, "X...............", 0.8f);
        c.Drums(boom, bar, 1, "x...............", 0.8f);
    };

    // Intro: kick, hats and percussion; the rolling bass creeps in.
    groove(0, 8, false);
    c.Drums(perc, 0, 8, "...x..x.......x.|.x....x..x.....x", 0.6f);
    c.Bass(bass, 4, 4, F, kRoll, 29, 0.8f);
    c.Automate(bass, 4, 4, 0.5f, 1.0f);
    c.Note(riser, 6 * 16, 32, 60, 0.6f);

    // A: the groove with the squelch line opening up.
    accent(8);
    groove(8, 15, true);
    fill(23);
    c.Bass(bass, 8, 16, F, kRoll, 29);
    // The written line is 32 sixteenths long, four groups of eight, so it is placed every second
    // bar: 12, 14 and so on to 22. A step of 1 would overlap the copies.
    for (int bar = 12; bar < 24; bar += 2) c.Melody(acid, bar, kAcid);
    // Rises to 1.5 over the twelve bars of the loop. The ramps for B, the breakdown, the drop and
    // the second B each begin below where the one before ended, which leaves them room to open
    // again.
    c.Automate(acid, 12, 12, 0.35f, 1.5f);
    c.Drums(ride, 16, 8, "..x...x...x...x.", 0.8f);
    c.Note(riser, 22 * 16, 32, 60, 0.7f);

    // B: chords move; stabs echo over the line following them.
    accent(24);
    groove(24, 15, true);
    fill(39);
    c.Bass(bass, 24, 16, B, kRoll, 29);
    // Uses Bass on the acid instrument, because kAcid is fixed to F minor and would not follow Db,
    // Bbm and C. The 41 is 12 above the 29 of the real bass.
    c.Bass(acid, 24, 16, B, "r.Rr.fr.Rr.rf.Rr", 41);
    c.Automate(acid, 24, 16, 1.0f, 1.8f);
    c.Chords(stab, 24, 16, S, "x.....x.....x...", 60, 0.9f);
    // The pad waits until bar 32, so the second half of this section is fuller than the first.
    c.Chords(pad, 32, 8, B, "x---------------", 53);
    c.Drums(ride, 24, 16, "..x...x...x...x.", 0.9f);

    // Breakdown: no kick, a drone and the line alone in the echo.
    c.Note(down, 40 * 16, 32, 60, 0.8f);
    c.Drums(boom, 40, 1, "x...............", 0.8f);
    // Fm9 gets 16 against 8 and 8, as much as the other two chords together.
    c.Chords(pad, 40, 8, Prog("Fm9:16 Dbmaj7:8 C7:8"), "x---------------", 53);
    for (int bar = 40; bar < 48; bar += 2) c.Melody(acid, bar, kAcid, 0, 0.9f);
    c.Automate(acid, 40, 8, 0.6f, 2.2f);
    // Four bars long, so the call is over when the hats enter at bar 44.
    c.Melody(lead, 40, kCall);
    c.Drums(hat, 44, 4, "..o...o...o...o.");
    c.Drums(clap, 46, 1, "x...x...x...x...", 0.6f);
    // Twelve hits after the four of the bar before; the last eight fall on consecutive steps and
    // lead into the drop.
    c.Drums(clap, 47, 1, "x.x.x.x.xxxxXXXX", 0.8f);
    // Step 704 plus 64 is step 768, the start of bar 48.
    c.Note(riser, 44 * 16, 64, 60, 1.0f);

    // Drop: everything, the harder line.
    accent(48);
    groove(48, 15, true);
    fill(63);
    c.Bass(bass, 48, 16, F, kRoll, 29);
    // Eight passes of the harder line, at bars 48 to 62, fill the sixteen bars.
    for (int bar = 48; bar < 64; bar += 2) c.Melody(acid, bar, kAcidDrop);
    c.Automate(acid, 48, 16, 0.8f, 2.0f);
    c.Drums(ride, 48, 16, "..x...x...x...x.");
    c.Chords(stab, 56, 8, Prog("Fm9"), "x.....x.....x...", 60, 0.8f);
    c.Melody(lead, 56, kCall, 0, 0.8f);

    // B again, then the outro strips back to kick and hats.
    accent(64);
    groove(64, 7, true);
    fill(71);
    c.Bass(bass, 64, 8, B, kRoll, 29);
    c.Bass(acid, 64, 8, B, "r.Rr.fr.Rr.rf.Rr", 41);
    // Falls to 1.0 at bar 72, which is where the outro ramp picks up and goes on down to 0.3.
    c.Automate(acid, 64, 8, 1.6f, 1.0f);
    c.Chords(stab, 64, 8, S, "x.....x.....x...", 60, 0.9f);
    c.Chords(pad, 64, 8, B, "x---------------", 53);

    accent(72);
    groove(72, 8, false);
    c.Drums(perc, 72, 8, "...x..x.......x.|.x....x..x.....x", 0.6f);
    // Bass and acid line stop after bar 75, leaving the last four bars to kick, hats and
    // percussion.
    c.Bass(bass, 72, 4, F, kRoll, 29);
    c.Automate(bass, 72, 4, 1.0f, 0.5f);
    for (int bar = 72; bar < 76; bar += 2) c.Melody(acid, bar, kAcid, 0, 0.8f);
    c.Automate(acid, 72, 4, 1.0f, 0.3f);
    return c.Finish(80 * 16);
}

}  // namespace music
}  // namespace assets
