// The two short tracks: the game-over jingle and the square-wave march.
#include "tools/assets/music_composer.h"
#include "tools/assets/music_patches.h"
#include "tools/assets/music_songs.h"

namespace assets {
namespace music {

// Falling arpeggios over Am G F E, slowing down, onto a last A minor chord.
Song JingleGameOver() {
    Composer c("Game Over", 150.0, 0x47414D4506ull);
    std::vector<double> tempo;
    // Dividing by 31 makes the last of the 32 steps land on 100 bpm, so the next loop carries on
    // without a jump. At four steps a beat, a step stretches from 0.1 s to 0.15 s.
    for (int i = 0; i < 32; ++i) tempo.push_back(150.0 - 50.0 * i / 31.0);
    for (int i = 0; i < 16; ++i) tempo.push_back(100.0);
    c.SetTempoMap(tempo);
    MixSettings& m = c.Mix();
    m.loop = false;
    m.reverbRoom = 0.86f;
    m.delaySteps = 2.0;
    m.delayFeedback = 0.3f;
    m.targetRmsDb = -15.0f;

    Patch ld = patch::Lead();
    ld.glide = 0.0f;
    ld.choke = 0;
    ld.gain = 0.22f;
    ld.r = 0.25f;
    // Each Patch is adjusted before Add, and the index Add returns is what later calls use to name
    // the part.
    const int lead = c.Add(ld);
    Patch bl = patch::Bell();
    bl.gain = 0.1f;
    bl.d = 0.8f;
    bl.r = 0.4f;
    const int bell = c.Add(bl);
    Patch pd = patch::Pad();
    pd.a = 0.02f;
    pd.r = 0.3f;
    pd.cutoff = 2000.0f;
    pd.duck = 0.0f;
    pd.gain = 0.14f;
    const int pad = c.Add(pd);
    Patch bs = patch::SawBass();
    bs.duck = 0.0f;
    bs.gateFrac = 0.95f;
    bs.s = 0.9f;
    bs.r = 0.2f;
    const int bass = c.Add(bs);
    Patch tm = patch::Tom();
    tm.decay = 0.16f;
    const int tom = c.Add(tm);
    Patch cy = patch::Cymbal();
    cy.decay = 0.45f;
    const int crash = c.Add(cy);
    Patch bm = patch::Impact();
    bm.decay = 0.4f;
    const int boom = c.Add(bm);
    Patch dn = patch::Downer();
    dn.f0 = 5000.0f;
    dn.f1 = 150.0f;
    const int down = c.Add(dn);

    // The length 2 carries over, so each group of four notes fills 8 steps. Four groups make 32
    // steps, and the 10-step chord ends at step 42.
    const char* const kFall =
        "e5:2 c5 a4 e4 | d5 b4 g4 d4 | c5 a4 f4 c4 | b4 g#4 e4 b3 | a3+c4+e4+a4:10";
    c.Melody(lead, 0, kFall);
    c.Melody(bell, 0, kFall, 12, 0.8f);
    // The rhythm spans 48 steps over three bars: four strikes held for 8 steps, one for 10, then 6
    // rests, so the pad changes and stops together with the melody.
    c.Chords(pad, 0, 3, Prog("Am:2 G:2 F:2 E:2 Am:4"), "x-------x-------x-------x-------x---------......", 55);
    c.Melody(bass, 0, "a2:8 g2 f2 e2 a1:10");
    c.Drums(tom, 0, 2, "x.......x.......|x.......x.......", 1.0f, 64.0f);
    c.Drums(crash, 0, 1, "X...............");
    c.Drums(boom, 0, 1, "x...............", 0.6f);
    // The weight shifts at bar 2, where the last chord starts: the boom takes the strong X and the
    // crash the lighter x, the reverse of bar 0.
    c.Drums(boom, 2, 1, "X...............");
    c.Drums(crash, 2, 1, "x...............");
    c.Note(down, 0, 32, 60, 0.6f);
    // Leaves four steps after the last chord's written end, 0.6 s at 100 bpm.
    return c.Finish(46);
}

// A four-note march falling over and over, faster and faster, with square
// melodies, zaps and a flying saucer; a short fanfare closes the loop.
Song TrackMarch() {
    Composer c("Saucer March", 80.0, 0x494E564107ull);
    std::vector<double> tempo;
    const int rampSteps = 96 * 4;
    // The ramp fills bars 0 to 23, and dividing by rampSteps - 1 makes its last step reach 250. A
    // step shrinks from 0.1875 s to 0.06 s.
    for (int i = 0; i < rampSteps; ++i) tempo.push_back(80.0 + 170.0 * i / (rampSteps - 1));
    for (int i = 0; i < 16 * 4; ++i) tempo.push_back(250.0);
    for (int i = 0; i < 16 * 4; ++i) tempo.push_back(140.0);
    c.SetTempoMap(tempo);
    MixSettings& m = c.Mix();
    m.reverbRoom = 0.6f;
    m.reverbLevel = 0.6f;
    m.delayLevel = 0.0f;
    m.targetRmsDb = -15.0f;
    m.tailSeconds = 2.0;

    // Built from a plain Patch, as are ufo and zp below, so fields left unset keep Patch's own
    // defaults.
    Patch mb;
    mb.saw = 0.0f;
    mb.pulse = 1.0f;
    mb.pw = 0.5f;
    mb.sub = 0.4f;
    mb.poles = 2;
    mb.cutoff = 3500.0f;
    mb.a = 0.001f;
    mb.d = 0.12f;
    mb.s = 0.55f;
    mb.r = 0.03f;
    mb.gateFrac = 0.5f;
    mb.gain = 0.32f;
    mb.rev = 0.1f;
    const int march = c.Add(mb);
    Patch ld = patch::ChipLead();
    ld.dly = 0.0f;
    ld.pw = 0.5f;
    const int lead = c.Add(ld);
    Patch hm = patch::ChipLead();
    hm.dly = 0.0f;
    hm.pw = 0.125f;
    hm.gain = 0.1f;
    hm.choke = 0;
    hm.pan = 0.3f;
    hm.arpRate = 30.0f;
    const int chords = c.Add(hm);
    Patch ufo;
    ufo.saw = 0.0f;
    ufo.pulse = 0.6f;
    ufo.pw = 0.5f;
    ufo.tri = 0.5f;
    ufo.poles = 2;
    ufo.cutoff = 2500.0f;
    ufo.vibDepth = 1.2f;
    ufo.vibRate = 7.0f;
    ufo.a = 0.2f;
    ufo.d = 0.5f;
    ufo.s = 0.8f;
    ufo.r = 0.2f;
    ufo.gateFrac = 0.95f;
    ufo.gain = 0.06f;
    ufo.pan = -0.35f;
    ufo.rev = 0.3f;
    const int saucer = c.Add(ufo);
    Patch zp;
    zp.saw = 0.0f;
    zp.pulse = 1.0f;
    zp.pw = 0.25f;
    zp.poles = 0;
    zp.pitchEnv = 26.0f;
    zp.pitchDecay = 0.05f;
    zp.a = 0.001f;
    zp.d = 0.09f;
    // With zero sustain, an Adsr ends the note by itself once the decay falls under 1e-4, about
    // 0.83 s in for a d of 0.09.
    zp.s = 0.0f;
    zp.r = 0.02f;
    zp.gain = 0.09f;
    zp.pan = 0.35f;
    zp.rev = 0.2f;
    const int zap = c.Add(zp);
    Patch bang = patch::ChipSnare();
    bang.f0 = 3000.0f;
    bang.decay = 0.14f;
    bang.gain = 0.18f;
    bang.rev = 0.2f;
    const int blast = c.Add(bang);
    Patch tk = patch::ChipHat();
    tk.gain = 0.08f;
    const int tick = c.Add(tk);

    // The march: one note a beat, four steps a beat.
    for (int bar = 0; bar < 24; ++bar) c.Melody(march, bar, "c3:4 bb2 ab2 g2");
    for (int bar = 24; bar < 28; ++bar) {
        c.Melody(march, bar, "c3:4 bb2 ab2 g2");
        c.Melody(march, bar, "c4:4 bb3 ab3 g3", 0, 0.6f);
    }
    c.Drums(tick, 4, 12, "..x...x...x...x.", 0.8f);
    // Takes over at the bar where the pattern above stops, adding soft g hits on beats two to four
    // between the off-beat ticks.
    c.Drums(tick, 16, 12, "..x.g.x.g.x.g.x.", 0.9f);

    // Zaps and blasts, sparse at first.
    c.Drums(zap, 8, 8, "..........x.....|................|......x.........|................", 1.0f, 84.0f);
    c.Drums(zap, 16, 12, "......x.....x...|..x.............", 1.0f, 88.0f);
    c.Drums(blast, 12, 16, "................|................|............x...|................");
    // Lands on top of the pattern above, which runs on through bar 27, so bars 24 to 27 get five
    // blasts where the four bars before had one.
    c.Drums(blast, 24, 4, "x...............|........x.......");

    // First tune, then the second, over the march.
    const char* const kTuneA = "c5:2 r:2 eb5:2 r:2 g5:4 f5:4 | eb5:2 r:2 d5:2 r:2 c5:4 r:4";
    const char* const kTuneB = "g5:2 r:2 ab5:2 r:2 g5:2 r:2 f5:2 r:2 | eb5:4 d5:4 c5:8";
    // Both tunes are 32 steps long, so advancing two bars at a time plays the copies end to end
    // without overlap.
    for (int bar = 4; bar < 16; bar += 2) c.Melody(lead, bar, kTuneA);
    for (int bar = 16; bar < 24; bar += 2) c.Melody(lead, bar, kTuneB);
    for (int bar = 16; bar < 24; bar += 2) c.Melody(chords, bar, kTuneA, -12);
    c.Melody(saucer, 12, "g6:32 r:32");
    c.Melody(saucer, 20, "ab6:32 g6:32");

    // The fastest stretch: a falling chromatic line climbing by steps.
    for (int k = 0; k < 4; ++k)
        c.Melody(lead, 24 + k, "c6:2 b5 bb5 a5 ab5 g5 gb5 f5", k, 0.9f);
    c.Melody(saucer, 24, "c7:64");

    // The fanfare closes the wave and leads back to the slow march.
    c.Melody(march, 28, "c3:4 g2 c3 g2 | eb3 bb2 eb3 bb2 | ab2 eb2 ab2 eb2 | g2 d3 g2:8");
    c.Melody(lead, 28, "c5:2 eb5:2 g5:2 c6:10 | bb5:2 g5:2 eb5:2 f5:2 g5:8 | ab5:4 g5:4 f5:4 eb5:4 | d5:4 b4:4 c5:8");
    // Strikes on every beat, with chord roots that match the first march note of each bar: c, eb,
    // ab, g.
    c.ChipChords(chords, 28, 4, Prog("Cm Eb Ab G"), "x---x---x---x---", 60, 0.9f);
    c.Drums(blast, 28, 1, "X...............");
    c.Drums(tick, 28, 4, "x...x...x...x...", 0.7f);
    // These 512 steps match the tempo map: 384 of ramp, 64 at 250 bpm and 64 at 140.
    return c.Finish(32 * 16);
}

}  // namespace music
}  // namespace assets
