// The music tracks of data.big: names, decodability, lengths, levels, loop
// seams, and the sequencer pieces they are made with. The tracks are the ones
// the build put in data.big (synthesising them is the slow part, done once).
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/core/stream.h"
#include "tests/support/built_assets.h"
#include "tests/support/test_paths.h"
#include "tools/assets/assets.h"
#include "tools/assets/music_composer.h"
#include "tools/assets/music_mixer.h"
#include "tools/assets/music_tracks.h"

namespace {

using assets::AssetFile;
using assets::AssetList;

// Vorbisfile reading straight from a byte vector.
struct MemoryFile {
    const std::vector<uint8_t>* data;
    size_t pos = 0;
};

size_t MemRead(void* ptr, size_t size, size_t count, void* source) {
    MemoryFile* f = static_cast<MemoryFile*>(source);
    size_t want = size * count;
    size_t left = f->data->size() - f->pos;
    size_t n = std::min(want, left);
    std::memcpy(ptr, f->data->data() + f->pos, n);
    f->pos += n;
    return size ? n / size : 0;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
    MemoryFile* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->pos)
                                                                   : static_cast<ogg_int64_t>(f->data->size());
    ogg_int64_t p = base + offset;
    if (p < 0 || p > static_cast<ogg_int64_t>(f->data->size())) return -1;
    f->pos = static_cast<size_t>(p);
    return 0;
}

long MemTell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->pos); }

struct Decoded {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    int64_t declaredFrames = 0;
    std::vector<float> left, right;
};

Decoded Decode(const std::vector<uint8_t>& bytes) {
    Decoded d;
    MemoryFile mf{&bytes};
    ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&mf, &vf, nullptr, 0, cb) != 0) return d;
    vorbis_info* vi = ov_info(&vf, -1);
    d.channels = vi->channels;
    d.rate = vi->rate;
    d.declaredFrames = ov_pcm_total(&vf, -1);
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return d;
        }
        if (n == 0) break;
        d.left.insert(d.left.end(), pcm[0], pcm[0] + n);
        d.right.insert(d.right.end(), pcm[d.channels > 1 ? 1 : 0], pcm[d.channels > 1 ? 1 : 0] + n);
    }
    ov_clear(&vf);
    d.ok = true;
    return d;
}

struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
    bool loops;
};

// What the music player needs of each track.
const Expected kTracks[] = {
    {"music/gameover.ogg", 4.0, 8.0, false},
    {"music/song1.ogg", 120.0, 200.0, true},
    {"music/song2.ogg", 120.0, 200.0, true},
    {"music/song3.ogg", 120.0, 200.0, true},
    {"music/song4.ogg", 120.0, 200.0, true},
    {"music/song5.ogg", 120.0, 200.0, true},
    {"music/spaceinv.ogg", 30.0, 60.0, true},
};

// The built tracks, read once for the whole suite; each is decoded when a
// test first asks for it.
class MusicTracks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        built_ = new AssetList(testsupport::BuiltAssets("music"));
        decoded_ = new std::map<std::string, Decoded>();
    }
    static void TearDownTestSuite() {
        delete built_;
        delete decoded_;
        built_ = nullptr;
        decoded_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(plat::FileExists(ZARNOK_DATA_BIG)) << "the build makes data.big"; }
    static const AssetFile* Find(const std::string& name) {
        for (const AssetFile& f : *built_)
            if (f.name == name) return &f;
        return nullptr;
    }
    // The track decoded (not ok when it is missing or does not decode).
    static const Decoded& Track(const std::string& name) {
        auto it = decoded_->find(name);
        if (it == decoded_->end()) {
            const AssetFile* f = Find(name);
            it = decoded_->emplace(name, f ? Decode(f->data) : Decoded()).first;
        }
        return it->second;
    }
    static AssetList* built_;
    static std::map<std::string, Decoded>* decoded_;
};

AssetList* MusicTracks::built_ = nullptr;
std::map<std::string, Decoded>* MusicTracks::decoded_ = nullptr;

TEST_F(MusicTracks, AllSevenTracksInOrder) {
    ASSERT_EQ(built_->size(), std::size(kTracks));
    for (size_t i = 0; i < std::size(kTracks); ++i) EXPECT_EQ((*built_)[i].name, kTracks[i].name);
}

TEST_F(MusicTracks, EachDecodesAsStereo44kWithItsLength) {
    for (const Expected& e : kTracks) {
        SCOPED_TRACE(e.name);
        const Decoded& d = Track(e.name);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.channels, 2);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_EQ(static_cast<int64_t>(d.left.size()), d.declaredFrames);
        double seconds = static_cast<double>(d.left.size()) / 44100.0;
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);
    }
}

TEST_F(MusicTracks, LoudButBelowFullScale) {
    for (const Expected& e : kTracks) {
        SCOPED_TRACE(e.name);
        const Decoded& d = Track(e.name);
        float peak = 0.0f;
        double sum = 0.0;
        for (size_t i = 0; i < d.left.size(); ++i) {
            peak = std::max(peak, std::max(std::fabs(d.left[i]), std::fabs(d.right[i])));
            sum += 0.5 * (d.left[i] * d.left[i] + d.right[i] * d.right[i]);
        }
        double rmsDb = 10.0 * std::log10(sum / std::max<size_t>(1, d.left.size()));
        EXPECT_LT(peak, 1.0f);
        EXPECT_GT(peak, 0.7f);       // mastered near -1 dBFS
        EXPECT_GT(rmsDb, -24.0);      // real music, not near-silence
        EXPECT_LT(rmsDb, -8.0);       // and not squashed flat
    }
}

TEST_F(MusicTracks, TogetherMoreThanTenPointFourMegabytes) {
    size_t total = 0;
    for (const AssetFile& f : *built_) total += f.data.size();
    EXPECT_GT(total, 10400000u);
}

// Largest step between neighbouring samples that is still ordinary around
// the loop point: the 99th percentile over the last and first 0.1 s.
float OrdinaryStep(const std::vector<float>& x) {
    const size_t w = 4410;
    std::vector<float> steps;
    for (size_t i = x.size() - w + 1; i < x.size(); ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
    for (size_t i = 1; i < w; ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
    std::sort(steps.begin(), steps.end());
    return steps[steps.size() * 99 / 100];
}

// A looping track must not click at the loop point: the jump from its last
// frame to its first is no larger than the ordinary steps around it.
TEST_F(MusicTracks, LoopingTracksJoinWithoutAClick) {
    for (const Expected& e : kTracks) {
        if (!e.loops) continue;
        SCOPED_TRACE(e.name);
        const Decoded& d = Track(e.name);
        ASSERT_GT(d.left.size(), 44100u);
        EXPECT_LE(std::fabs(d.left.front() - d.left.back()), OrdinaryStep(d.left));
        EXPECT_LE(std::fabs(d.right.front() - d.right.back()), OrdinaryStep(d.right));
        // And the music is still playing at the seam: no silent tail.
        double tail = 0.0;
        const size_t n = 4410;
        for (size_t i = d.left.size() - n; i < d.left.size(); ++i) tail += d.left[i] * d.left[i];
        EXPECT_GT(10.0 * std::log10(tail / n + 1e-20), -45.0);
    }
}

TEST_F(MusicTracks, GameOverJingleEndsInSilence) {
    const Decoded& d = Track("music/gameover.ogg");
    ASSERT_GT(d.left.size(), 4410u);
    double tail = 0.0;
    for (size_t i = d.left.size() - 441; i < d.left.size(); ++i) tail += d.left[i] * d.left[i] + d.right[i] * d.right[i];
    EXPECT_LT(10.0 * std::log10(tail / 882.0 + 1e-20), -50.0);
}

int RunOgginfo(const std::string& path) {
    pid_t pid = fork();
    if (pid == 0) {
        FILE* devnull = std::fopen("/dev/null", "w");
        if (devnull) {
            dup2(fileno(devnull), 1);
            dup2(fileno(devnull), 2);
        }
        execl("/usr/bin/ogginfo", "ogginfo", "-q", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(MusicTracks, OgginfoAcceptsEveryTrack) {
    if (access("/usr/bin/ogginfo", X_OK) != 0) GTEST_SKIP() << "ogginfo (vorbis-tools) is not installed";
    testsupport::TempDir dir;
    for (const AssetFile& f : *built_) {
        SCOPED_TRACE(f.name);
        std::string path = dir.File(f.name.substr(f.name.find('/') + 1));
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(f.data.data()), static_cast<std::streamsize>(f.data.size()));
        }
        EXPECT_EQ(RunOgginfo(path), 0);
    }
}

// The build's threaded run must give the same bytes as a build on its own.
// Only the short jingle is built again here, twice, to keep the test quick.
TEST_F(MusicTracks, JingleBytesAreTheSameOnEveryBuild) {
    std::vector<uint8_t> first = assets::music::BuildTrack("music/gameover.ogg");
    std::vector<uint8_t> second = assets::music::BuildTrack("music/gameover.ogg");
    const AssetFile* threaded = Find("music/gameover.ogg");
    ASSERT_NE(threaded, nullptr);
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(first == threaded->data);
}

TEST(MusicBuilder, UnknownTrackIsRefused) {
    EXPECT_THROW(assets::music::BuildTrack("music/song9.ogg"), std::out_of_range);
}

// ---------------------------------------------------------------------------
// Sequencer pieces

TEST(MusicNotation, NoteNames) {
    struct Case {
        const char* text;
        int midi;
    };
    const Case cases[] = {{"a4", 69}, {"c4", 60}, {"c#5", 73}, {"bb3", 58}, {"b#4", 72}, {"e1", 28}, {"h4", -1}, {"c", -1}};
    for (const Case& c : cases) EXPECT_EQ(assets::music::ParseNote(c.text, nullptr), c.midi) << c.text;
}

TEST(MusicNotation, ProgressionsCycleWithTheirLengths) {
    assets::music::Prog p("Am F:8 G7");
    EXPECT_EQ(p.Steps(), 16 * 4);
    EXPECT_EQ(p.At(0).root, 9);
    EXPECT_EQ(p.At(0).tones, (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(p.At(16).root, 5);
    EXPECT_EQ(p.At(47).root, 5);
    EXPECT_EQ(p.At(48).tones, (std::vector<int>{0, 4, 7, 10}));
    EXPECT_EQ(p.At(64).root, 9);  // wraps around
    EXPECT_EQ(p.After(48).root, 9);
    EXPECT_THROW(assets::music::Prog("Hm"), std::runtime_error);
    EXPECT_THROW(assets::music::Prog("Cxyz"), std::runtime_error);
}

TEST(MusicComposer, PatternsLandOnTheGrid) {
    assets::music::Composer c("grid", 120.0, 1);
    assets::music::Patch drum;
    drum.kind = assets::music::Kind::Kick;
    int k = c.Add(drum);
    c.Drums(k, 1, 1, "X...x... ....o...");
    assets::music::Song s = c.Finish(32);
    ASSERT_EQ(s.notes.size(), 3u);
    // 120 bpm: a sixteenth is 5512.5 samples, a bar 88200.
    EXPECT_EQ(s.notes[0].start, 88200);
    EXPECT_EQ(s.notes[1].start, 88200 + 22050);
    EXPECT_EQ(s.notes[2].start, 88200 + 66150);
    EXPECT_FLOAT_EQ(s.notes[0].vel, 1.0f);
    EXPECT_LT(s.notes[2].vel, s.notes[1].vel);
    EXPECT_EQ(s.length, 176400);
}

TEST(MusicComposer, MelodySlidesBendTheHeldNote) {
    assets::music::Composer c("slide", 120.0, 1);
    int lead = c.Add(assets::music::Patch());
    int used = c.Melody(lead, 0, "c3:2 g3~ | r:4 e3+g3:8!");
    assets::music::Song s = c.Finish(16);
    EXPECT_EQ(used, 16);
    ASSERT_EQ(s.notes.size(), 3u);  // the slide joins the first note
    EXPECT_FLOAT_EQ(s.notes[0].pitch, 48.0f);
    ASSERT_EQ(s.notes[0].bendCount, 1);
    EXPECT_FLOAT_EQ(s.notes[0].bends[0].pitch, 55.0f);
    EXPECT_EQ(s.notes[1].start, s.notes[2].start);  // a two-note chord
    EXPECT_GT(s.notes[1].cutoffMul, 1.0f);          // accented
}

// The master never passes its ceiling, and a mix far below it is raised to it.
TEST(MusicMaster, LimitsPeaksToTheCeiling) {
    assets::music::MixSettings mix;
    std::vector<float> l(44100), r(44100);
    for (size_t i = 0; i < l.size(); ++i) {
        l[i] = 0.2f * std::sin(static_cast<float>(i) * 0.05f);
        r[i] = l[i];
    }
    l[20000] = 3.0f;  // one wild spike
    assets::music::MasterBus(l, r, mix);
    const float ceiling = std::pow(10.0f, mix.peakDb / 20.0f);
    float peak = 0.0f;
    for (size_t i = 0; i < l.size(); ++i) peak = std::max(peak, std::max(std::fabs(l[i]), std::fabs(r[i])));
    EXPECT_NEAR(peak, ceiling, 1e-4f);
    // Away from the spike the music keeps its shape (no pumping).
    EXPECT_NEAR(l[5000] / r[5000], 1.0f, 1e-6f);
    EXPECT_GT(std::fabs(l[10000 + 31]), 0.05f);
}

}  // namespace
