/*
 * Loads the effects and music, plays effects by position, and runs a song channel and a jingle
 * channel from module-wide state. Effects load on the caller's thread; the music tracks are read
 * on a worker, and the first TMusicPlayer::UpdateAll waits for them and fills the banks. Request
 * and Resume only change a flag, which later updates turn into cross-fades between the two
 * channels. BuildPitchTable has to run before an effect asks for a random pitch, since the table
 * starts as zeros.
 */
#include "shell/sound.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/loaders.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/text.h"

plat::SoundSamplePtr SndEeShotty, SndEeKeen, SndMenuHover, SndMenuClick, SndMenuNo, SndGameStart, SndGameFrenzy,
    SndGameMultiplier, SndGamePresents, SndGameLogosizzle, SndPlayerShot, SndPlayerShotSuper, SndPlayerShotFizzle,
    SndPlayerShotHit, SndPlayerPickup, SndPlayerPickupMaxedout, SndPlayerShieldDie, SndPlayerRebound,
    SndPlayerBomb, SndEnmSnakeBorn, SndEnmSpinnerBorn, SndEnmSpinnerErraticBorn, SndEnmInvaderBorn,
    SndEnmInvaderCautiousBorn, SndEnmInvaderWaspBorn, SndEnmDatafragmentBorn, SndEnmChaserBorn,
    SndEnmChaserSurprised, SndEnmMinelayerBorn, SndEnmBoidBorn, SndEnmPestilenceBorn, SndEnmPestilenceInfect,
    SndEnmThiefBorn, SndEnmThiefSteal, SndEnmMineBorn, SndEnmProbeBorn, SndEnmProbeBoost, SndNtPowerupBorn,
    SndNtPowerupTimeout, SndNtShatter, SndNtExplosion, SndNtExplosionBig, SndNtExplosionHuge, SndNtLaserBarrier,
    SndNtTimeSlow, SndNtTimeFast, SndEePogo;

plat::BankPtr MusicGameover, MusicSong1, MusicSong2, MusicSong3, MusicSong4, MusicSong5, MusicSpaceInv;

std::shared_ptr<TMusicPlayer> MusicPlayerProto;

uint8_t Muted = 0;
float PitchTable[9] = {};
plat::Channel SharedSfxChannel;
plat::Channel MusicChannel;
plat::Channel JingleChannel;

std::unique_ptr<plat::TList<TMusicPlayer>> TMusicPlayer::List;
int32_t TMusicPlayer::Requested = 0;
int32_t TMusicPlayer::Playing = 0;
float TMusicPlayer::FadeVolume = 0.0f;
// Set from the clock during static initialization, so the first song waits at least 1250 ms from
// then. Because it isn't -1, StartNextTrack doesn't add its usual gap before that first song.
int32_t TMusicPlayer::NextTrackTime = plat::MilliSecs() + 1250;
int32_t TMusicPlayer::Playlist[TMusicPlayer::TrackList + 1] = {};
int32_t TMusicPlayer::PlaylistIndex = 0;
uint8_t TMusicPlayer::SpecialTrack = 0;
uint8_t TMusicPlayer::BopPlayed = 0;

namespace {

std::string SfxSource(const char* name) { return DataPath(std::string("sounds/") + name + ".wav"); }

plat::SoundSamplePtr LoadSfx(const char* name) { return LoadSoundOrDie(SfxSource(name), 0); }

// Holds the address of the bank variable, so one table serves to clear the variables, name the
// files and fill the banks later.
struct MusicTrack {
    plat::BankPtr* var;
    const char* name;
};
// The order is also the order of the reader's results: FinishMusicLoad pairs bank i with row i.
const MusicTrack kMusicTracks[] = {
    {&MusicGameover, "gameover"}, {&MusicSong1, "song1"}, {&MusicSong2, "song2"},      {&MusicSong3, "song3"},
    {&MusicSong4, "song4"},       {&MusicSong5, "song5"}, {&MusicSpaceInv, "spaceinv"},
};
constexpr size_t kMusicTrackCount = sizeof(kMusicTracks) / sizeof(kMusicTracks[0]);

std::string MusicSource(const MusicTrack& track) { return DataPath(std::string("music/") + track.name + ".ogg"); }

// The start of every Ogg page.
bool StartsAsOgg(const std::vector<uint8_t>& head) {
    // The size test comes first, so a head shorter than four bytes is rejected instead of being
    // read past its end.
    return head.size() >= 4 && head[0] == 'O' && head[1] == 'g' && head[2] == 'g' && head[3] == 'S';
}

// The tracks being read in the background; joined before the program ends.
class MusicReader {
public:
    // Destroying a std::thread that is still joinable ends the program with std::terminate, so the
    // worker is waited for here.
    ~MusicReader() { Join(); }
    void Start(std::vector<std::string> sources) {
        // An earlier worker must be done first: it still uses the two vectors replaced below, and
        // assigning to a joinable std::thread would terminate the program.
        Join();
        sources_ = std::move(sources);
        // Sized before the thread starts, so the worker only fills existing elements and the
        // vector never reallocates under it.
        results_.assign(sources_.size(), nullptr);
        pending_ = true;
        // The worker captures this and uses the members without a lock. That holds as long as the
        // reader doesn't move and nobody touches sources_ or results_ before Join.
        worker_ = std::thread([this] {
            for (size_t i = 0; i < sources_.size(); ++i) results_[i] = plat::LoadBank(sources_[i]);
        });
    }
    // True from Start until Finish has handed the banks over, even when the worker is already
    // done. The worker never touches the flag.
    bool Pending() const { return pending_; }
    // Waits for the reads; the banks in the order given (null where a read
    // failed) with their sources.
    void Finish(std::vector<plat::BankPtr>& banks, std::vector<std::string>& sources) {
        // The join makes the worker's writes visible to this thread, so it has to come before the
        // vectors are moved out.
        Join();
        pending_ = false;
        banks = std::move(results_);
        sources = std::move(sources_);
        // Moved-from vectors are valid but of unspecified content; clearing leaves the reader
        // empty for another Start.
        results_.clear();
        sources_.clear();
    }

private:
    void Join() {
        if (worker_.joinable()) worker_.join();
    }
    std::thread worker_;
    std::vector<std::string> sources_;
    std::vector<plat::BankPtr> results_;
    bool pending_ = false;
};

MusicReader& Reader() {
    // A function-local static is built on first use and destroyed at normal program exit, where
    // its destructor joins the worker.
    static MusicReader reader;
    return reader;
}

}  // namespace

namespace {

// The sound effects loaded after the seed screen's, in their order.
struct Entry {
    plat::SoundSamplePtr* var;
    const char* name;
};
// Drives both LoadRemainingSounds and SoundSources, so a row added here reaches the loader and the
// source list together. An effect variable without a row stays null unless it is loaded elsewhere.
const Entry kSounds[] = {
    {&SndMenuHover, "menu_hover"},
    {&SndMenuClick, "menu_click"},
    {&SndMenuNo, "menu_no"},
    {&SndGameStart, "game_start"},
    {&SndGameFrenzy, "game_frenzy"},
    {&SndGameMultiplier, "game_multiplier"},
    {&SndGamePresents, "game_presents"},
    {&SndGameLogosizzle, "game_logosizzle"},
    {&SndPlayerShot, "player_shot"},
    {&SndPlayerShotSuper, "player_shot_super"},
    {&SndPlayerShotFizzle, "player_shot_fizzle"},
    {&SndPlayerShotHit, "player_shot_hit"},
    {&SndPlayerPickup, "player_pickup"},
    {&SndPlayerPickupMaxedout, "player_pickup_maxedout"},
    {&SndPlayerShieldDie, "player_shield_die"},
    {&SndPlayerRebound, "player_rebound"},
    {&SndPlayerBomb, "player_bomb"},
    {&SndEnmSnakeBorn, "enm_snake_born"},
    {&SndEnmSpinnerBorn, "enm_spinner_born"},
    {&SndEnmSpinnerErraticBorn, "enm_spinner_erratic_born"},
    {&SndEnmInvaderBorn, "enm_invader_born"},
    {&SndEnmInvaderCautiousBorn, "enm_invader_cautious_born"},
    {&SndEnmInvaderWaspBorn, "enm_invader_wasp_born"},
    {&SndEnmDatafragmentBorn, "enm_datafragment_born"},
    {&SndEnmChaserBorn, "enm_chaser_born"},
    {&SndEnmChaserSurprised, "enm_chaser_surprised"},
    {&SndEnmMinelayerBorn, "enm_minelayer_born"},
    {&SndEnmBoidBorn, "enm_boid_born"},
    {&SndEnmPestilenceBorn, "enm_pestilence_born"},
    {&SndEnmPestilenceInfect, "enm_pestilence_infect"},
    {&SndEnmThiefBorn, "enm_thief_born"},
    {&SndEnmThiefSteal, "enm_thief_steal"},
    {&SndEnmMineBorn, "enm_mine_born"},
    {&SndEnmProbeBorn, "enm_probe_born"},
    {&SndEnmProbeBoost, "enm_probe_boost"},
    {&SndNtPowerupBorn, "nt_powerup_born"},
    {&SndNtPowerupTimeout, "nt_powerup_timeout"},
    {&SndNtShatter, "nt_shatter"},
    {&SndNtExplosion, "nt_explosion"},
    {&SndNtExplosionBig, "nt_explosion_big"},
    {&SndNtExplosionHuge, "nt_explosion_huge"},
    {&SndNtLaserBarrier, "nt_laser_barrier"},
    {&SndNtTimeSlow, "nt_time_slow"},
    {&SndNtTimeFast, "nt_time_fast"},
    {&SndEePogo, "ee_pogo"},
};

const char* const kSeedScreenSounds[] = {"ee_shotty", "ee_keen"};

}  // namespace

// The names are tied to their variables by index alone. A further name in kSeedScreenSounds would
// be listed by SoundSources but needs its own assignment here.
void LoadSeedScreenSounds() {
    SndEeShotty = LoadSfx(kSeedScreenSounds[0]);
    SndEeKeen = LoadSfx(kSeedScreenSounds[1]);
}

std::vector<std::string> SoundSources() {
    std::vector<std::string> sources;
    for (const char* name : kSeedScreenSounds) sources.push_back(SfxSource(name));
    for (const Entry& e : kSounds) sources.push_back(SfxSource(e.name));
    return sources;
}

void LoadRemainingSounds() {
    for (const Entry& e : kSounds) *e.var = LoadSfx(e.name);
    LoadMusicTracks();
}

void LoadMusicTracks() {
    std::vector<std::string> sources;
    for (const MusicTrack& track : kMusicTracks) {
        const std::string source = MusicSource(track);
        // 64 bytes are enough for the signature test and keep the check short; the whole file is
        // left to the worker.
        const auto head = plat::ReadHead(source, 64);
        if (!head || !StartsAsOgg(*head)) FatalError(BankFailedMessage(source));
        *track.var = nullptr;
        sources.push_back(source);
    }
    Reader().Start(std::move(sources));
}

void FinishMusicLoad() {
    // UpdateAll calls this on every update, so the usual case has to return at once.
    if (!Reader().Pending()) return;
    std::vector<plat::BankPtr> banks;
    std::vector<std::string> sources;
    Reader().Finish(banks, sources);
    // All banks are tested before the first is handed over, so a failed read leaves every music
    // variable null.
    for (size_t i = 0; i < kMusicTrackCount && i < banks.size(); ++i)
        if (!banks[i]) FatalError(BankFailedMessage(sources[i]));
    for (size_t i = 0; i < kMusicTrackCount && i < banks.size(); ++i) *kMusicTracks[i].var = std::move(banks[i]);
}

void BuildPitchTable() {
    // Dividing by 12.0 keeps the exponent fractional. Entry 4 gives 2^0 = 1.0, the unchanged rate;
    // entry 0 gives about 0.794 and entry 8 about 1.260.
    for (int i = 0; i < 9; ++i) PitchTable[i] = static_cast<float>(std::pow(2.0, (i - 4) / 12.0));
}

namespace {

float ListenerX = 0.0f;
float ListenerY = 0.0f;

// From a whole-pixel position to the ship, in the ship's float position.
float DistanceToListener(int32_t x, int32_t y) {
    const double dx = static_cast<double>(ListenerX) - x;
    const double dy = static_cast<double>(ListenerY) - y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

void SetSoundListener(float x, float y) {
    ListenerX = x;
    ListenerY = y;
}

void ClearSoundListener() { SetSoundListener(0.0f, 0.0f); }

void PlaySfx(const plat::SoundSamplePtr& sound, float x, float y, int32_t randomPitch, int32_t onlyWhilePlaying,
             int32_t shared) {
    // The early returns come before a channel is allocated or a random number drawn, so a
    // suppressed effect uses neither.
    if (Muted != 0) return;
    if (onlyWhilePlaying != 0 && GameState != STATE_PLAYING) return;

    plat::Channel channel;
    if (shared != 0) {
        if (!SharedSfxChannel) SharedSfxChannel = plat::AllocChannel();
        // A shared effect that is still sounding makes the new call drop out; it is neither
        // restarted nor queued.
        if (plat::ChannelPlaying(SharedSfxChannel)) return;
        channel = SharedSfxChannel;
    } else {
        channel = plat::AllocChannel();
    }

    const bool stereo = AudioMode == 1;
    float volume = SoundGain;
    float pan = 0.0f;
    if (stereo) {
        // 1.2 % quieter per 100 pixels between the event and the ship.
        const float d = DistanceToListener(static_cast<int32_t>(x), static_cast<int32_t>(y));
        // With SoundGain 0.8 and a distance of 500 pixels the factor is 1 - 500 * 0.012 / 100 =
        // 0.94, giving 0.752. Beyond about 8333 pixels the result is negative, which the test
        // below turns into silence.
        volume = static_cast<float>(SoundGain * (1.0 - d * (1.0 - 0.988) / 100.0));
        // Maps the left edge to -1, the middle to 0 and the right edge to 1: on a width of 800, x
        // = 200 gives -0.5. Events off the screen are clamped, and without a width the pan stays
        // centred, avoiding a division by zero.
        if (VirtualWidth > 0) pan = std::clamp(2.0f * x / static_cast<float>(VirtualWidth) - 1.0f, -1.0f, 1.0f);
    }
    // Written as a negation so that a NaN volume returns too, along with zero and negative ones.
    if (!(volume > 0.0f)) return;

    // Slow motion halves the rate only in this branch: a shared effect, or one without random
    // pitch, keeps its channel's rate.
    if (shared == 0 && randomPitch != 0) {
        float rate = PitchTable[irnd(0, 8)];
        if (InSlowMotion()) rate /= 2.0f;
        plat::SetChannelRate(channel, rate);
    }
    plat::SetChannelVolume(channel, volume);
    if (stereo) plat::SetChannelPan(channel, pan);
    plat::PlaySound(sound, channel);
}

namespace {

// The core seed that plays the special track, kept shifted down by 3:
// ShiftString(kSpecialSeedShifted, 0, 1) gives the seed back.
const char kSpecialSeedShifted[] = "FKPBOQ@LFK";

constexpr int32_t kFirstTrackDelayMs = 1250;
constexpr int32_t kTrackGapMs = 1150;

// Every music volume handed to a channel is scaled down by 1.35.
float ChannelMusicVolume(float volume) { return volume / 1.35f; }

void SetMusicVolumes(float song, float jingle) {
    plat::SetChannelVolume(MusicChannel, ChannelMusicVolume(song));
    plat::SetChannelVolume(JingleChannel, ChannelMusicVolume(jingle));
}

const plat::BankPtr& SongBank(int32_t song) {
    // The function returns a reference, so the null bank for a number outside 1 to 5 must outlive
    // the call.
    static const plat::BankPtr kNone;
    switch (song) {
        case 1: return MusicSong1;
        case 2: return MusicSong2;
        case 3: return MusicSong3;
        case 4: return MusicSong4;
        case 5: return MusicSong5;
        default: return kNone;
    }
}

std::string UpperCased(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// Cross-fade toward the jingle: the song gives way as the jingle comes up.
void FadeTowardJingle() {
    float& fade = TMusicPlayer::FadeVolume;
    if (fade < MusicGain) {
        // The two volumes add up to MusicGain during the fade. At a gain of 0.6 the fade takes 0.6
        // / 0.015 = 40 units of Delta.
        fade = static_cast<float>(fade + 0.015 * Delta);
        SetMusicVolumes(MusicGain - fade, fade);
    }
    // Tested separately, not as an else, so a step that overshoots the gain is pulled back in the
    // same update. It also follows a gain lowered while the jingle plays.
    if (fade >= MusicGain) {
        fade = MusicGain;
        SetMusicVolumes(0.0f, MusicGain);
    }
}

// Starts the requested jingle when none plays, fades toward it, and lets the
// bop give way to the game-over jingle.
void UpdateJingle() {
    // Runs again each time the jingle ends. A standing game-over request therefore starts its
    // jingle anew until Resume, while the bop finds BopPlayed set and falls through to the reset,
    // which brings the songs back from the next update.
    if (!plat::ChannelPlaying(JingleChannel)) {
        if (TMusicPlayer::Requested == 1) {
            plat::StreamMusic(MusicGameover, JingleChannel, false);
            TMusicPlayer::Playing = 1;
        } else if (TMusicPlayer::Requested == 2 && !TMusicPlayer::SpecialSeedActive() &&
                   TMusicPlayer::BopPlayed == 0) {
            plat::StreamMusic(MusicSpaceInv, JingleChannel, false);
            TMusicPlayer::BopPlayed = 1;
            TMusicPlayer::Playing = 2;
        } else {
            TMusicPlayer::Requested = 0;
            return;
        }
    }
    // Playing tells which jingle holds the channel, as Requested may have changed since it began.
    // The bop is stopped only once the fade is complete; the next update finds the channel idle
    // and starts the game-over jingle at full volume.
    const bool bopGivesWay =
        plat::ChannelPlaying(JingleChannel) && TMusicPlayer::Requested == 1 && TMusicPlayer::Playing == 2;
    FadeTowardJingle();
    if (bopGivesWay && TMusicPlayer::FadeVolume >= MusicGain) plat::StopChannel(JingleChannel);
}

// Without a request the jingle fades out and the song comes back.
void FadeBackToSongs() {
    float& fade = TMusicPlayer::FadeVolume;
    // Happens when the gain was lowered during a jingle. Without the clamp, MusicGain - fade would
    // give the song a negative volume.
    if (fade != 0.0f && fade > MusicGain) {
        fade = MusicGain;
        plat::SetChannelVolume(JingleChannel, ChannelMusicVolume(MusicGain));
    } else if (fade <= 0.0f) {
        plat::StopChannel(JingleChannel);
        plat::SetChannelVolume(JingleChannel, 0.0f);
        fade = 0.0f;
    }
    if (plat::ChannelPlaying(JingleChannel)) {
        if (fade > 0.0f) {
            // Fading out is faster than fading in: at a gain of 0.6 it takes about 6 units of
            // Delta. Once the value reaches zero or less, the next update stops the jingle and
            // resets it to 0.
            fade = static_cast<float>(fade - 0.1 * Delta);
            SetMusicVolumes(MusicGain - fade, fade);
        }
    } else {
        SetMusicVolumes(MusicGain, 0.0f);
    }
}

// The song channel is idle: after the gap, the special track once, else the
// next song of the deal.
void StartNextTrack(bool special) {
    plat::StopChannel(MusicChannel);
    if (TMusicPlayer::FadeVolume <= 0.0f) plat::SetChannelVolume(MusicChannel, 0.0f);

    const int32_t now = plat::MilliSecs();
    // The first idle update sets the deadline and later ones wait for it: idle seen at 50000 ms
    // means a start from 51150 ms on. Going back to -1 at the start lets the next idle period set
    // its own gap.
    if (TMusicPlayer::NextTrackTime == -1) TMusicPlayer::NextTrackTime = now + kTrackGapMs;
    if (now < TMusicPlayer::NextTrackTime) return;
    TMusicPlayer::NextTrackTime = -1;

    plat::BankPtr track;
    if (special && TMusicPlayer::SpecialTrack == 0) {
        track = MusicSpaceInv;
        TMusicPlayer::SpecialTrack = 1;
    } else {
        int32_t& index = TMusicPlayer::PlaylistIndex;
        // Entry 0 is never played. The index starts at 0 with an empty list, which forces a deal
        // and plays entry 1; after entry 5 the next call deals again. The special track leaves the
        // index alone, so the deal continues where it stood.
        if (index >= TMusicPlayer::TrackList || index < 0 || TMusicPlayer::Playlist[1] == 0) {
            TMusicPlayer::DealPlaylist();
            index = 1;
        } else {
            ++index;
        }
        track = SongBank(TMusicPlayer::Playlist[index]);
    }
    plat::StreamMusic(track, MusicChannel, true);
    // The volume is restored before the channel is resumed. While a jingle is still fading out,
    // FadeBackToSongs sets it instead.
    if (TMusicPlayer::FadeVolume <= 0.0f) plat::SetChannelVolume(MusicChannel, ChannelMusicVolume(MusicGain));
    plat::ResumeChannel(MusicChannel);
}

}  // namespace

bool TMusicPlayer::SpecialSeedActive() { return ShiftString(RandomSeed, 1, 0) == kSpecialSeedShifted; }

void TMusicPlayer::DealPlaylist() {
    // Saved before the loop overwrites the list; 0 means there was no earlier deal and nothing to
    // keep apart.
    const int32_t last = Playlist[TrackList];
    bool taken[TrackList + 1] = {};
    for (int32_t pos = 1; pos <= TrackList; ++pos) {
        int32_t song = 0;
        // Draws again until an untaken song comes up, so the result is a permutation of 1 to 5.
        // The range tests precede the array access and guard it.
        do {
            song = irnd(1, TrackList);
        } while (song < 1 || song > TrackList || taken[song]);
        taken[song] = true;
        Playlist[pos] = song;
    }
    if (last == 0) return;
    for (int32_t pos = 1; pos <= 3; ++pos) {
        if (Playlist[pos] == last) {
            // If the old deal ended with 3 and the new one is 4 3 1 5 2, the swap gives 4 2 1 5 3.
            // A match at position 4 or 5 is left as it is.
            std::swap(Playlist[pos], Playlist[TrackList]);
            break;
        }
    }
}

int TMusicPlayer::Update() {
    // Silencing sets only the volumes: the channels aren't stopped, and fades, requests and the
    // track gap stand still. Once sound is back, the fade functions write the volumes again.
    if (Muted != 0 || MusicGain <= 0.0f) {
        plat::SetChannelVolume(MusicChannel, 0.0f);
        plat::SetChannelVolume(JingleChannel, 0.0f);
        return 0;
    }
    if (Requested != 0) {
        UpdateJingle();
        return 0;
    }
    FadeBackToSongs();
    const bool special = SpecialSeedActive();
    // Repeated on every update until the special track has started, so it cuts off a running song
    // and keeps the channel idle during the gap.
    if (special && SpecialTrack == 0) plat::StopChannel(MusicChannel);
    if (!plat::ChannelPlaying(MusicChannel) && MusicGain > 0.0f) StartNextTrack(special);
    return 0;
}

int TMusicPlayer::UpdateAll() {
    // Must come before the players run, as they stream from the banks this fills. The first call
    // may block until the worker is done.
    FinishMusicLoad();
    if (List) List->ForEach([](const std::shared_ptr<TMusicPlayer>& player) { player->Update(); });
    return 0;
}

// Each call adds a player. Their state is all static, so a second player would step the fades
// twice per update.
void TMusicPlayer::Init() {
    if (!List) List = std::make_unique<plat::TList<TMusicPlayer>>();
    List->Add(std::make_shared<TMusicPlayer>());
}

void TMusicPlayer::Request(const std::string& name) {
    const std::string upper = UpperCased(name);
    if (upper == "GAMEOVER") Requested = 1;
    else if (upper == "HISCORE-BOP") Requested = 2;
}

void TMusicPlayer::Resume() { Requested = 0; }

void TMusicPlayer::Destroy() {
    plat::StopChannel(MusicChannel);
    plat::StopChannel(JingleChannel);
    if (List) {
        List->Clear();
        List.reset();
    }
}

void SelectMusicDriver(const char* name) {
    // The null test comes first because building a std::string from a null pointer is undefined.
    // The comparison is exact, including case.
    const bool card = name != nullptr && std::string(name) == "MaxMod RtAudio";
    plat::OpenAudio(card ? plat::AudioDriver::RtAudio : plat::AudioDriver::Silent);
}

void AllocateMusicChannels() {
    MusicChannel = plat::AllocChannel();
    JingleChannel = plat::AllocChannel();
    plat::SetChannelVolume(MusicChannel, ChannelMusicVolume(MusicGain));
}
