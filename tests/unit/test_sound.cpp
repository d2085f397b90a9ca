// PlaySfx and the music player against a recording channel layer: what
// plays, how loud, where and how fast, which random numbers are drawn, how
// the songs are dealt, and how the jingles, gaps and the special track follow
// each other on a fake clock.
#include "platform/audio.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "shell/fixed_rate.h"
#include "app/main_loop.h"
#include "world/world_types.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "app/startup.h"
#include "shell/text.h"
#include "world/player_ship.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The state one fake channel was last given. panSet and rateSet tell "set to the default value"
// apart from "not set at all", which pan and rate alone can't show.
struct FakeChannel : plat::ChannelObject {
    int id = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    float rate = 1.0f;
    bool panSet = false;
    bool rateSet = false;
    bool paused = false;
    bool playing = false;
    plat::SoundSamplePtr sound;
    plat::BankPtr bank;
};

// Records every call; a channel plays from PlaySound or StreamMusic until
// it is stopped or the test ends it.
class RecordingLayer : public plat::AudioLayer {
public:
    // One entry for each allocation, play and stream, for a stop of a playing channel and for a
    // resume of a paused one. Volume, pan, rate and pausing change the channel's fields without an
    // entry, so a test can demand an empty log while volumes are still being set.
    std::vector<std::string> log;
    // Keyed by the bank's address, so each track needs a bank object of its own, even though the
    // banks hold no music.
    std::map<const plat::Bank*, std::string> trackNames;
    std::map<int, std::string> channelNames;

    // The cast is unchecked. It holds because the channels passed in come from AllocChannel below,
    // which makes nothing but FakeChannel objects.
    static FakeChannel* Of(const plat::Channel& c) { return static_cast<FakeChannel*>(c.get()); }
    // Gives the name a test registered for the channel's id, or "#" and the id. Sound effect tests
    // register none, so the first channel made logs as "play #1".
    std::string Name(const plat::Channel& c) {
        if (!c) return "none";
        auto it = channelNames.find(Of(c)->id);
        return it != channelNames.end() ? it->second : "#" + std::to_string(Of(c)->id);
    }

    plat::Channel AllocChannel() override {
        auto c = std::make_shared<FakeChannel>();
        // Ids count from 1 in order of creation: channels[0] has id 1. The vector also holds a
        // reference, so a channel can still be inspected after the code that asked for it has let
        // go.
        c->id = static_cast<int>(channels.size()) + 1;
        channels.push_back(c);
        log.push_back("alloc");
        return c;
    }
    void PlaySound(const plat::SoundSamplePtr& sound, const plat::Channel& channel) override {
        if (!channel) return;
        Of(channel)->sound = sound;
        Of(channel)->playing = true;
        log.push_back("play " + Name(channel));
    }
    void SetChannelVolume(const plat::Channel& channel, float volume) override {
        if (channel) Of(channel)->volume = volume;
    }
    void SetChannelPan(const plat::Channel& channel, float pan) override {
        if (!channel) return;
        Of(channel)->pan = pan;
        Of(channel)->panSet = true;
    }
    void SetChannelRate(const plat::Channel& channel, float rate) override {
        if (!channel) return;
        Of(channel)->rate = rate;
        Of(channel)->rateSet = true;
    }
    bool ChannelPlaying(const plat::Channel& channel) override { return channel && Of(channel)->playing; }
    void StopChannel(const plat::Channel& channel) override {
        if (!channel) return;
        // Stopping an idle channel leaves no entry, so "stop music" in the log proves that
        // something was playing at that moment.
        if (Of(channel)->playing) log.push_back("stop " + Name(channel));
        Of(channel)->playing = false;
    }
    void PauseChannel(const plat::Channel& channel) override {
        if (channel) Of(channel)->paused = true;
    }
    void ResumeChannel(const plat::Channel& channel) override {
        if (!channel) return;
        // Logged just for a channel that was paused, so the entry shows a real change from paused
        // to running.
        if (Of(channel)->paused) log.push_back("resume " + Name(channel));
        Of(channel)->paused = false;
    }
    void StreamMusic(const plat::BankPtr& bank, const plat::Channel& channel, bool startPaused) override {
        if (!channel) return;
        FakeChannel* c = Of(channel);
        c->bank = bank;
        // A stream that starts paused counts as playing too, so ChannelPlaying returns true for it
        // before ResumeChannel is called. A null bank leaves the channel idle.
        c->playing = bank != nullptr;
        c->paused = startPaused;
        log.push_back("stream " + Name(channel) + " " + (bank ? trackNames[bank.get()] : "null") +
                      (startPaused ? " paused" : ""));
    }

    std::vector<std::shared_ptr<FakeChannel>> channels;  // every channel made, in order
};

FakeChannel* Of(const plat::Channel& c) { return RecordingLayer::Of(c); }


// The calls logged since `from`.
std::vector<std::string> Since(const RecordingLayer& layer, size_t from) {
    // Copies the tail of the log, so the result stays valid when later calls add entries. `from`
    // is the log size taken before the calls of interest; equal sizes give an empty vector.
    return std::vector<std::string>(layer.log.begin() + static_cast<std::ptrdiff_t>(from), layer.log.end());
}

// Matches whole entries, not prefixes: "stop jingle" is found, "stop" is not.
bool Contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// --- PlaySfx --------------------------------------------------------------------------

class PlaySfxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The layer goes in before any channel is made, so that every channel the test sees comes
        // from it. The sound code works on globals, so the rest of SetUp puts each one a test may
        // have changed back to a known value.
        plat::SetAudioLayerForTests(&layer_);
        BuildPitchTable();
        Player = std::make_shared<TPlayerShip>();
        ClearSoundListener();
        SharedSfxChannel.reset();
        Muted = 0;
        AudioMode = 1;
        SoundGain = 0.85f;
        GameState = STATE_PLAYING;
        TargetLogicRate = 200.0f;
        VirtualWidth = 1024;
        sound_ = std::make_shared<plat::SoundSample>();
    }
    void TearDown() override {
        // layer_ dies with the fixture, so the global pointer to it has to be cleared first. The
        // shared channel is dropped as well, or the next test would start with a channel from this
        // layer.
        plat::SetAudioLayerForTests(nullptr);
        SharedSfxChannel.reset();
        Player.reset();
    }

    // How many numbers were drawn since the generator was seeded with 7.
    static int DrawsSinceSeed7() {
        // Draws the next number from the game's generator and looks for it in a fresh sequence
        // with the same seed. If PlaySfx drew once, the number found here is the second of the
        // sequence, index 1, so the result is 1. Up to three draws are recognised, more give -1.
        // The call itself uses up a number, so it can be made once per seeding.
        const uint64_t next = plat::Rand64();
        plat::Sfmt19937 ref;
        ref.Seed(7);
        for (int n = 0; n < 4; ++n)
            if (ref.Next64() == next) return n;
        return -1;
    }

    RecordingLayer layer_;
    plat::SoundSamplePtr sound_;
};

TEST_F(PlaySfxTest, MuteDistancePanPitchAndTheSharedChannel) {
    // The defaults describe a sound at the ship in the middle of a 1024 px wide screen, in stereo
    // and at normal speed. Each case below changes just the inputs that matter to it and the
    // expectations that follow from them.
    struct Case {
        const char* name;
        int32_t audioMode = 1;
        uint8_t muted = 0;
        float gain = 0.85f;
        int32_t state = STATE_PLAYING;
        float targetRate = 200.0f;
        float shipX = 512;
        float x = 512;
        int32_t randomPitch = 1, onlyWhilePlaying = 1, shared = 0;
        bool sharedBusy = false;
        // Expected.
        bool plays = true;
        float volume = 0.85f;
        bool panSet = true;
        float pan = 0.0f;
        int draws = 1;
        // A set rate is expected to be the drawn pitch divided by this: 1 at normal speed, 2 in
        // slow motion.
        float rateDivisor = 1.0f;  // 0: no rate set
    };
    std::vector<Case> cases;
    // `change` is a generic parameter, so each lambda can edit a Case that already holds the
    // defaults.
    auto add = [&](const char* name, auto change) {
        Case c;
        c.name = name;
        change(c);
        cases.push_back(c);
    };
    add("at the ship, centred", [](Case&) {});
    add("1000 px from the ship", [](Case& c) {
        c.shipX = 0;
        c.x = 1000;
        // A distance of 1000 px leaves 88% of the gain, 0.85 * 0.88 = 0.748. The pan depends on
        // the screen position and not on the ship: 2 * 1000 / 1024 - 1 is about 0.953.
        c.volume = 0.85f * 0.88f;
        c.pan = 2.0f * 1000 / 1024 - 1;
    });
    // In the edge cases the ship moves along with the sound. The distance stays 0 and the volume
    // 0.85, so only the pan is under test.
    add("left edge", [](Case& c) { c.x = c.shipX = 0, c.pan = -1.0f; });
    add("right edge", [](Case& c) { c.x = c.shipX = 1024, c.pan = 1.0f; });
    // Unclamped, the pan would be 2 * 1100 / 1024 - 1, about 1.15; it has to stop at 1. The same
    // holds at -60, where about -1.12 becomes -1.
    add("beyond the right edge", [](Case& c) { c.x = c.shipX = 1100, c.pan = 1.0f; });
    add("beyond the left edge", [](Case& c) { c.x = c.shipX = -60, c.pan = -1.0f; });
    add("mono: no fall-off, no pan, pitch still drawn", [](Case& c) {
        c.audioMode = 0;
        c.shipX = 0;
        c.x = 1000;
        c.panSet = false;
    });
    // A sound that doesn't play must not draw a number either. An extra draw would shift every
    // later number of the generator, so the silent cases all expect 0 draws.
    add("muted", [](Case& c) { c.muted = 1, c.plays = false, c.draws = 0; });
    add("effects volume 0", [](Case& c) { c.gain = 0.0f, c.plays = false, c.draws = 0; });
    // The sound is 512 + 9000 = 9512 px from the ship.
    add("so far away the fall-off reaches 0", [](Case& c) { c.shipX = -9000, c.plays = false, c.draws = 0; });
    add("only while playing, on the menu", [](Case& c) { c.state = STATE_MENU, c.plays = false, c.draws = 0; });
    add("only while playing, in the pause", [](Case& c) { c.state = STATE_PAUSED, c.plays = false, c.draws = 0; });
    add("menu sound on the menu", [](Case& c) {
        c.state = STATE_MENU;
        c.onlyWhilePlaying = 0;
        c.randomPitch = 0;
        c.draws = 0;
        c.rateDivisor = 0;
    });
    add("slow motion halves the pitch", [](Case& c) { c.targetRate = 30.0f, c.rateDivisor = 2.0f; });
    add("easing out of slow motion is not slow motion", [](Case& c) { c.targetRate = 200.0f; });
    // Random pitch is still requested by the default of 1; the shared channel overrides it, so
    // there is neither a draw nor a rate.
    add("shared channel, idle: never pitched", [](Case& c) { c.shared = 1, c.draws = 0, c.rateDivisor = 0; });
    add("shared channel still playing: not restarted", [](Case& c) {
        c.shared = 1;
        c.sharedBusy = true;
        c.plays = false;
        c.draws = 0;
    });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedSfxChannel.reset();
        AudioMode = c.audioMode;
        Muted = c.muted;
        SoundGain = c.gain;
        GameState = c.state;
        TargetLogicRate = c.targetRate;
        // The ship gets the same height as the sound, so the distance is purely horizontal.
        SetSoundListener(c.shipX, 384);
        if (c.shared) {
            // Made before `from` is taken, so this "alloc" doesn't count among the calls of
            // PlaySfx.
            SharedSfxChannel = layer_.AllocChannel();
            Of(SharedSfxChannel)->playing = c.sharedBusy;
        }
        // Looks ahead at the table index PlaySfx should draw, 0 to 8, and then seeds again so that
        // PlaySfx meets the same number.
        plat::SeedRnd(7);
        const int32_t r = irnd(0, 8);
        plat::SeedRnd(7);

        const size_t from = layer_.log.size();
        PlaySfx(sound_, c.x, 384, c.randomPitch, c.onlyWhilePlaying, c.shared);
        // Has to come straight after PlaySfx, before anything else draws from the generator.
        EXPECT_EQ(DrawsSinceSeed7(), c.draws);
        const std::vector<std::string> calls = Since(layer_, from);
        // rfind with position 0 tests for the prefix "play ". The play has to be the last entry,
        // so a lone "alloc" would not pass as a played sound.
        const bool played = !calls.empty() && calls.back().rfind("play ", 0) == 0;
        ASSERT_EQ(played, c.plays);
        if (!played) continue;

        FakeChannel* ch = c.shared ? Of(SharedSfxChannel) : layer_.channels.back().get();
        if (!c.shared) {
            EXPECT_EQ(calls, (std::vector<std::string>{"alloc", "play #" + std::to_string(ch->id)}))
                << "a fresh channel for every sound";
        }
        EXPECT_EQ(calls.back(), "play #" + std::to_string(ch->id));
        EXPECT_EQ(ch->sound, sound_);
        EXPECT_NEAR(ch->volume, c.volume, 1e-5f);
        EXPECT_EQ(ch->panSet, c.panSet);
        if (c.panSet) {
            EXPECT_NEAR(ch->pan, c.pan, 1e-5f);
        }
        if (c.rateDivisor == 0) {
            EXPECT_FALSE(ch->rateSet);
        } else {
            ASSERT_TRUE(ch->rateSet);
            EXPECT_FLOAT_EQ(ch->rate, PitchTable[r] / c.rateDivisor);
        }
    }
}

// The fall-off is measured from where the ship last told the sound layer it
// is: its reset at the start of a run tells it, and without a ship the
// distance runs from the origin.
TEST_F(PlaySfxTest, TheShipTellsTheSoundLayerWhereItIs) {
    // Plays without random pitch, in any game state and on a fresh channel, so the last channel
    // made is the one this call used.
    const auto volumeAt = [this](float x, float y) {
        PlaySfx(sound_, x, y, 0, 0, 0);
        return layer_.channels.back()->volume;
    };
    // Starts with the listener far out of earshot. The full volume below can then come only from
    // Reset passing on the new position.
    SetSoundListener(-9000.0f, 384.0f);
    Player->Reset(0);  // the middle of the screen
    const float x = Player->X, y = Player->Y;
    EXPECT_NEAR(volumeAt(x, y), 0.85f, 1e-5f);
    // The same 1000 px as in the table above, but downwards, gives the same factor 0.88: both axes
    // count for the distance.
    EXPECT_NEAR(volumeAt(x, y + 1000), 0.85f * 0.88f, 1e-5f);

    Player.reset();
    TellSoundWhereTheShipIs();
    EXPECT_NEAR(volumeAt(0, 1000), 0.85f * 0.88f, 1e-5f);
}

TEST_F(PlaySfxTest, SharedChannelIsMadeOnceAndKept) {
    EXPECT_FALSE(SharedSfxChannel);
    PlaySfx(sound_, 512, 384, 0, 1, 1);
    ASSERT_TRUE(SharedSfxChannel);
    const plat::Channel first = SharedSfxChannel;
    // Without this the second PlaySfx would find the channel busy and leave it alone, and the test
    // would not show that an idle one is used again.
    Of(first)->playing = false;  // the fence sound ended
    PlaySfx(sound_, 512, 384, 0, 1, 1);
    EXPECT_EQ(SharedSfxChannel, first);
    EXPECT_EQ(layer_.channels.size(), 1u);
}

TEST_F(PlaySfxTest, PitchTableSpansFourSemitonesEachWayAndSlowMotionHalvesIt) {
    EXPECT_FLOAT_EQ(PitchTable[4], 1.0f);
    // Index 4 is the unchanged pitch and each step is one semitone: index 0 is 2^(-4/12), about
    // 0.794, and index 8 is 2^(4/12), about 1.260.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(PitchTable[i], std::pow(2.0, (i - 4) / 12.0), 1e-6) << i;

    TargetLogicRate = 30.0f;
    std::set<float> rates;
    plat::SeedRnd(1234);
    for (int i = 0; i < 400; ++i) {
        PlaySfx(sound_, 512, 384, 1, 1, 0);
        const float rate = layer_.channels.back()->rate;
        // The bounds are half of the table's ends: 0.7937 / 2 = 0.39685 and 1.2599 / 2 = 0.62996.
        EXPECT_GE(rate, 0.3968f);
        EXPECT_LE(rate, 0.6300f);
        rates.insert(rate);
    }
    // All nine entries must turn up, the first and the last included. The fixed seed makes the 400
    // draws the same on every run.
    EXPECT_EQ(rates.size(), 9u);
}

// --- the music player ---------------------------------------------------------------

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetAudioLayerForTests(&layer_);
        // Time stands still unless a test changes now_, which makes the gaps exact to the
        // millisecond. The lambda holds `this`, so TearDown has to remove it.
        plat::SetClockSource([this] { return now_; });
        struct Track {
            plat::BankPtr* var;
            const char* name;
        };
        for (const Track& t : {Track{&MusicGameover, "gameover"}, Track{&MusicSong1, "song1"},
                               Track{&MusicSong2, "song2"}, Track{&MusicSong3, "song3"},
                               Track{&MusicSong4, "song4"}, Track{&MusicSong5, "song5"},
                               Track{&MusicSpaceInv, "spaceinv"}}) {
            *t.var = std::make_shared<plat::Bank>();
            layer_.trackNames[t.var->get()] = t.name;
        }
        Muted = 0;
        MusicGain = 0.45f;
        // The fade steps the tests expect, 0.015 up and 0.1 down per frame, belong to this value.
        Delta = 1.0;
        RandomSeed = "TESTSEED";
        TMusicPlayer::Requested = 0;
        TMusicPlayer::Playing = 0;
        TMusicPlayer::FadeVolume = 0.0f;
        TMusicPlayer::NextTrackTime = now_ + 1250;
        // Zeros mean that no deal has been made yet, so the first deal has no previous last song
        // to keep away from. Songs sit at indexes 1 to 5.
        std::fill(std::begin(TMusicPlayer::Playlist), std::end(TMusicPlayer::Playlist), 0);
        TMusicPlayer::PlaylistIndex = 0;
        TMusicPlayer::SpecialTrack = 0;
        TMusicPlayer::BopPlayed = 0;
        // The channels must exist before they can be named, and Init comes after them because it
        // already sets the volume of the music channel.
        AllocateMusicChannels();
        layer_.channelNames[Of(MusicChannel)->id] = "music";
        layer_.channelNames[Of(JingleChannel)->id] = "jingle";
        TMusicPlayer::Init();
        plat::SeedRnd(99);
    }
    void TearDown() override {
        // Destroy stops both channels, so it runs while they and the layer are still there. After
        // the test that calls Destroy itself, this is a second call on an emptied player.
        TMusicPlayer::Destroy();
        MusicChannel.reset();
        JingleChannel.reset();
        for (plat::BankPtr* b : {&MusicGameover, &MusicSong1, &MusicSong2, &MusicSong3, &MusicSong4, &MusicSong5,
                                 &MusicSpaceInv})
            b->reset();
        plat::SetAudioLayerForTests(nullptr);
        plat::SetClockSource(nullptr);
    }

    // One drawn frame; the calls it made.
    std::vector<std::string> Frame() {
        const size_t from = layer_.log.size();
        TMusicPlayer::UpdateAll();
        return Since(layer_, from);
    }
    // The track streamed into the channel during the calls, or "".
    static std::string Streamed(const std::vector<std::string>& calls, const std::string& channel) {
        // The trailing space keeps the channel name whole, and what follows it is returned as
        // logged, so a paused start yields "song3 paused" and not "song3".
        const std::string prefix = "stream " + channel + " ";
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) return c.substr(prefix.size());
        return "";
    }
    // Runs frames 1 ms apart until a song starts on the music channel.
    std::string WaitForSong(int limitMs = 5000) {
        // The clock moves only after a frame without a song. On return now_ is therefore the exact
        // time the song started, which the gap checks rely on. The default limit is well above the
        // 1250 ms start and the 1150 ms gap.
        for (int i = 0; i <= limitMs; ++i) {
            const std::string track = Streamed(Frame(), "music");
            if (!track.empty()) return track;
            ++now_;
        }
        return "";
    }
    // The volume of a channel that has the whole music gain to itself: 0.45 / 1.35, about 0.333.
    static float Full() { return MusicGain / 1.35f; }
    FakeChannel* Music() { return Of(MusicChannel); }
    FakeChannel* Jingle() { return Of(JingleChannel); }

    RecordingLayer layer_;
    int32_t now_ = 3000000;
};

TEST_F(MusicPlayerTest, FirstSongWaitsForTheStartThenEachFollowsAfterTheGap) {
    EXPECT_NEAR(Music()->volume, Full(), 1e-6f) << "start-up sets the music volume";
    const int32_t start = now_;
    now_ = start + 1249;
    EXPECT_EQ(Streamed(Frame(), "music"), "");
    now_ = start + 1250;
    std::vector<std::string> calls = Frame();
    EXPECT_EQ(TMusicPlayer::PlaylistIndex, 1);
    const std::string first = "song" + std::to_string(TMusicPlayer::Playlist[1]);
    EXPECT_EQ(Streamed(calls, "music"), first + " paused");
    // The song is streamed paused and let go in the same frame, with the resume as the last logged
    // call.
    EXPECT_EQ(calls.back(), "resume music");
    EXPECT_NEAR(Music()->volume, Full(), 1e-6f);
    // -1 means that no start is scheduled, as long as a song is playing.
    EXPECT_EQ(TMusicPlayer::NextTrackTime, -1);

    for (int index = 2; index <= 5; ++index) {
        SCOPED_TRACE(index);
        Music()->playing = false;  // the song ends
        const int32_t ended = now_ += 40;
        EXPECT_EQ(Streamed(Frame(), "music"), "");
        // The gap runs from the frame that finds the channel idle. That frame only schedules the
        // next song; it starts 1150 ms later, not at 1149.
        EXPECT_EQ(TMusicPlayer::NextTrackTime, ended + 1150);
        now_ = ended + 1149;
        EXPECT_EQ(Streamed(Frame(), "music"), "");
        now_ = ended + 1150;
        EXPECT_EQ(Streamed(Frame(), "music"), "song" + std::to_string(TMusicPlayer::Playlist[index]) + " paused");
        EXPECT_EQ(TMusicPlayer::PlaylistIndex, index);
    }
}

TEST_F(MusicPlayerTest, SongsPlayInDealsAndTheLastOfADealWaitsThreePlaces) {
    std::vector<int> played;
    for (int n = 0; n < 60; ++n) {
        const std::string track = WaitForSong();
        ASSERT_EQ(track.substr(0, 4), "song") << "after " << n << " songs";
        // Takes the digit out of a name such as "song3 paused".
        played.push_back(track[4] - '0');
        Music()->playing = false;
    }
    for (size_t deal = 0; deal < played.size() / 5; ++deal) {
        std::vector<int> order(played.begin() + 5 * deal, played.begin() + 5 * deal + 5);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5})) << "deal " << deal;
        if (deal > 0) {
            // The closing song of the deal before: for deal 1 that is played[4], compared with
            // played[5] to played[7]. At least three other songs come between two plays of the
            // same one.
            const int last = played[5 * deal - 1];
            EXPECT_NE(order[0], last);
            EXPECT_NE(order[1], last);
            EXPECT_NE(order[2], last);
        }
    }
}

TEST_F(MusicPlayerTest, DealingOverManyDeals) {
    int fourthPlace = 0;
    for (int deal = 0; deal < 5000; ++deal) {
        // Read before DealPlaylist overwrites the list. It is 0 before the first deal, which is
        // why that deal is exempt from the check on the last song.
        const int last = TMusicPlayer::Playlist[5];
        TMusicPlayer::DealPlaylist();
        std::vector<int> order(TMusicPlayer::Playlist + 1, TMusicPlayer::Playlist + 6);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5})) << "deal " << deal;
        if (last != 0) {
            ASSERT_TRUE(order[0] != last && order[1] != last && order[2] != last) << "deal " << deal;
            fourthPlace += order[3] == last ? 1 : 0;
        }
    }
    EXPECT_GT(fourthPlace, 0) << "the fourth place stays open to the last song";
}

TEST_F(MusicPlayerTest, HiscoreBopPlaysOncePerRunWithACrossFade) {
    WaitForSong();
    // Request just records the wish, here as 2; the jingle starts with the next frame.
    TMusicPlayer::Request("HISCORE-BOP");
    EXPECT_EQ(TMusicPlayer::Requested, 2);
    std::vector<std::string> calls = Frame();
    EXPECT_EQ(Streamed(calls, "jingle"), "spaceinv") << "the jingle starts at once, not paused";
    EXPECT_EQ(TMusicPlayer::BopPlayed, 1);
    EXPECT_EQ(TMusicPlayer::Playing, 2);
    EXPECT_NEAR(TMusicPlayer::FadeVolume, 0.015f, 1e-6f);
    // One fade value drives both channels: the jingle gets it and the song gets the rest of the
    // gain, so the two volumes add up to Full(). At 0.015 a frame the fade takes 0.45 / 0.015 = 30
    // frames, and the 40 below also show that it stops at the gain.
    EXPECT_NEAR(Music()->volume, (0.45f - 0.015f) / 1.35f, 1e-6f);
    EXPECT_NEAR(Jingle()->volume, 0.015f / 1.35f, 1e-6f);

    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_FLOAT_EQ(TMusicPlayer::FadeVolume, MusicGain);
    EXPECT_NEAR(Music()->volume, 0.0f, 1e-6f);
    EXPECT_NEAR(Jingle()->volume, Full(), 1e-6f);
    EXPECT_TRUE(Music()->playing) << "the song keeps running under the jingle";

    Jingle()->playing = false;  // the bop ends
    calls = Frame();
    EXPECT_EQ(Streamed(calls, "jingle"), "");
    EXPECT_EQ(TMusicPlayer::Requested, 0) << "the bop request ends by itself";
    // After a jingle that ended by itself there is nothing left to fade out, so the song is back
    // at full volume one frame later instead of in steps.
    Frame();
    EXPECT_NEAR(Music()->volume, Full(), 1e-6f);
    EXPECT_NEAR(Jingle()->volume, 0.0f, 1e-6f);

    TMusicPlayer::Request("hiscore-bop");
    // The lower case name is understood as well, but BopPlayed is still 1 from the first bop, so
    // the frame clears the request without streaming.
    EXPECT_EQ(Streamed(Frame(), "jingle"), "");
    EXPECT_EQ(TMusicPlayer::Requested, 0) << "a second bop in the same run is dropped at once";
}

TEST_F(MusicPlayerTest, GameOverInAnyCaseRepeatsUntilResumeThenFadesOut) {
    WaitForSong();
    TMusicPlayer::Request("gameover");
    EXPECT_EQ(TMusicPlayer::Requested, 1);
    EXPECT_EQ(Streamed(Frame(), "jingle"), "gameover");
    EXPECT_EQ(TMusicPlayer::Playing, 1);
    for (int i = 0; i < 40; ++i) Frame();
    Jingle()->playing = false;
    EXPECT_EQ(Streamed(Frame(), "jingle"), "gameover") << "it starts again while the request stands";

    // An unknown name leaves the standing request as it is.
    TMusicPlayer::Request("NOT-A-TRACK");
    EXPECT_EQ(TMusicPlayer::Requested, 1);
    TMusicPlayer::Resume();
    EXPECT_EQ(TMusicPlayer::Requested, 0);
    Frame();
    // Fading out takes 0.1 a frame, much faster than fading in: 0.45 - 0.1 = 0.35. It also shows
    // that the restarted jingle kept the full fade and did not begin again at 0.
    EXPECT_NEAR(TMusicPlayer::FadeVolume, 0.35f, 1e-6f);
    EXPECT_NEAR(Music()->volume, (0.45f - 0.35f) / 1.35f, 1e-6f);
    EXPECT_NEAR(Jingle()->volume, 0.35f / 1.35f, 1e-6f);
    for (int i = 0; i < 4; ++i) Frame();  // 0.25, 0.15, 0.05, then just below 0
    EXPECT_LT(TMusicPlayer::FadeVolume, 0.0f);
    EXPECT_TRUE(Jingle()->playing);
    // The frame that takes the fade below 0 doesn't stop the jingle; the next one does, and it
    // sets the fade to exactly 0 so that the song gets its full volume.
    const std::vector<std::string> calls = Frame();
    EXPECT_TRUE(Contains(calls, "stop jingle"));
    EXPECT_EQ(TMusicPlayer::FadeVolume, 0.0f);
    EXPECT_NEAR(Music()->volume, Full(), 1e-6f);
    EXPECT_NEAR(Jingle()->volume, 0.0f, 1e-6f);
}

TEST_F(MusicPlayerTest, BopGivesWayToGameOverOnceTheFadeIsComplete) {
    WaitForSong();
    TMusicPlayer::Request("HISCORE-BOP");
    // Five steps bring the fade to 0.075, so the new request arrives in the middle of it.
    for (int i = 0; i < 5; ++i) Frame();
    TMusicPlayer::Request("GAMEOVER");
    int frames = 0;
    std::vector<std::string> calls;
    // `calls` is filled in the condition, so after the loop it holds the frame that stopped the
    // bop. That frame isn't counted in `frames`: 25 steps are left and 24 of them pass through the
    // body. The limit of 100 ends the loop if the stop never comes.
    while (!Contains(calls = Frame(), "stop jingle")) {
        ASSERT_LT(++frames, 100);
        EXPECT_EQ(Streamed(calls, "jingle"), "");
    }
    EXPECT_FLOAT_EQ(TMusicPlayer::FadeVolume, MusicGain);
    EXPECT_NEAR(frames, 24, 1) << "30 steps of 0.015 in all, 5 of them before the request, the last one here";
    // Stopping the bop and starting the next jingle take two separate frames.
    EXPECT_EQ(Streamed(Frame(), "jingle"), "gameover");
    EXPECT_EQ(TMusicPlayer::Playing, 1);
}

TEST_F(MusicPlayerTest, SpecialSeedPlaysItsTrackOnceThenThePlaylist) {
    EXPECT_EQ(ShiftString("FKPBOQ@LFK", 0, 1), "INSERTCOIN");
    // One letter off the special seed, so the playlist starts as usual and there is a song to
    // interrupt.
    RandomSeed = "INSERTCOIM";
    EXPECT_FALSE(TMusicPlayer::SpecialSeedActive());
    WaitForSong();
    ASSERT_TRUE(Music()->playing);

    RandomSeed = "insertcoin";  // a seed change on the menu
    EXPECT_TRUE(TMusicPlayer::SpecialSeedActive());
    EXPECT_TRUE(Contains(Frame(), "stop music"));
    const int32_t stopped = now_;
    EXPECT_EQ(WaitForSong(), "spaceinv paused");
    // The interrupted song is followed by the same gap as one that ended by itself, counted from
    // the frame that stopped it.
    EXPECT_EQ(now_, stopped + 1150);
    EXPECT_EQ(TMusicPlayer::SpecialTrack, 1);

    TMusicPlayer::Request("HISCORE-BOP");
    EXPECT_EQ(Streamed(Frame(), "jingle"), "");
    EXPECT_EQ(TMusicPlayer::Requested, 0) << "no bop with the special seed";

    Music()->playing = false;
    EXPECT_EQ(WaitForSong().substr(0, 4), "song") << "the special track plays once";
    // The seed is still the special one, but with SpecialTrack at 1 it no longer cuts off the
    // playlist's songs.
    EXPECT_FALSE(Contains(Frame(), "stop music"));
}

TEST_F(MusicPlayerTest, MutedOrSilentMusicStartsNothingUntilTheVolumeReturns) {
    for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode == 0 ? "muted" : "music volume 0");
        Muted = mode == 0 ? 1 : 0;
        MusicGain = mode == 0 ? 0.45f : 0.0f;
        // Moves the clock past the 1250 ms start time, so a song is due and only the silence holds
        // it back.
        now_ += 5000;
        const std::vector<std::string> calls = Frame();
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(Music()->volume, 0.0f);
        EXPECT_EQ(Jingle()->volume, 0.0f);
    }
    Muted = 0;
    MusicGain = 0.45f;
    WaitForSong();

    MusicGain = 0.0f;
    Music()->playing = false;  // the song ends while the music is off
    // Thirty frames 100 ms apart cover 3000 ms, far more than a gap, while the volume is 0.
    for (int i = 0; i < 3000; i += 100, now_ += 100) EXPECT_EQ(Streamed(Frame(), "music"), "");
    MusicGain = 0.3f;
    const int32_t raised = now_;
    EXPECT_EQ(WaitForSong().substr(0, 4), "song");
    // The gap starts when the volume returns. Time spent in silence doesn't count towards it, or
    // the song would start at once.
    EXPECT_EQ(now_, raised + 1150);
    EXPECT_NEAR(Music()->volume, 0.3f / 1.35f, 1e-6f);
}

TEST_F(MusicPlayerTest, DestroyStopsBothChannelsAndDropsTheList) {
    ASSERT_TRUE(TMusicPlayer::List);
    EXPECT_EQ(TMusicPlayer::List->Count(), 1u);
    WaitForSong();
    TMusicPlayer::Request("GAMEOVER");
    // The request needs a frame to take effect; without it the jingle channel would be idle and
    // there would be no "stop jingle" to find.
    Frame();
    ASSERT_TRUE(Music()->playing && Jingle()->playing);
    const size_t from = layer_.log.size();
    TMusicPlayer::Destroy();
    const std::vector<std::string> calls = Since(layer_, from);
    EXPECT_TRUE(Contains(calls, "stop music"));
    EXPECT_TRUE(Contains(calls, "stop jingle"));
    EXPECT_FALSE(TMusicPlayer::List);
    EXPECT_TRUE(Frame().empty()) << "no player is left to update";
}

}  // namespace
