// Sound effects and the music player. Every effect of the game goes through
// PlaySfx; TMusicPlayer deals the five songs, plays the two jingles over them
// and the special track of one core seed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/core/list.h"
#include "platform/core/sound_data.h"
#include "platform/core/stream.h"

// The 47 effects, in load order.
extern plat::SoundSamplePtr SndEeShotty, SndEeKeen, SndMenuHover, SndMenuClick, SndMenuNo, SndGameStart,
    SndGameFrenzy, SndGameMultiplier, SndGamePresents, SndGameLogosizzle, SndPlayerShot, SndPlayerShotSuper,
    SndPlayerShotFizzle, SndPlayerShotHit, SndPlayerPickup, SndPlayerPickupMaxedout, SndPlayerShieldDie,
    SndPlayerRebound, SndPlayerBomb, SndEnmSnakeBorn, SndEnmSpinnerBorn, SndEnmSpinnerErraticBorn,
    SndEnmInvaderBorn, SndEnmInvaderCautiousBorn, SndEnmInvaderWaspBorn, SndEnmDatafragmentBorn,
    SndEnmChaserBorn, SndEnmChaserSurprised, SndEnmMinelayerBorn, SndEnmBoidBorn, SndEnmPestilenceBorn,
    SndEnmPestilenceInfect, SndEnmThiefBorn, SndEnmThiefSteal, SndEnmMineBorn, SndEnmProbeBorn,
    SndEnmProbeBoost, SndNtPowerupBorn, SndNtPowerupTimeout, SndNtShatter, SndNtExplosion, SndNtExplosionBig,
    SndNtExplosionHuge, SndNtLaserBarrier, SndNtTimeSlow, SndNtTimeFast, SndEePogo;

// The seven music tracks, whole in memory once FinishMusicLoad has run
// (null before).
extern plat::BankPtr MusicGameover, MusicSong1, MusicSong2, MusicSong3, MusicSong4, MusicSong5, MusicSpaceInv;

// 1 while sound effects and music are silenced (F11, the pause).
extern uint8_t Muted;
// Playback rates from four semitones down (entry 0) to four up (entry 8).
extern float PitchTable[9];
// The one channel of the effect that must never overlap itself (the mines'
// laser fence); made on its first use.
extern plat::Channel SharedSfxChannel;
// The song (or the special track) and the jingle.
extern plat::Channel MusicChannel;
extern plat::Channel JingleChannel;

// The two sounds the seed screen plays, loaded before it.
void LoadSeedScreenSounds();
// The other 45 effects, then LoadMusicTracks.
void LoadRemainingSounds();
// Every sound effect start-up loads, in the order it loads them.
std::vector<std::string> SoundSources();
// The 7 music tracks: each is checked now (the entry is there, its record is
// sound, the password fits and the data starts as Ogg; a failure stops the
// program with the bank message), and all are read on a worker thread while
// the intro runs, so that their decryption stays off the way to the first
// frame.
void LoadMusicTracks();
// Waits for the tracks read in the background and puts them into the Music
// banks; a track whose whole read failed (damaged data, a failed CRC) stops
// the program here with the bank message. The music player runs it before
// its first update; it does nothing when no read is pending.
void FinishMusicLoad();
void BuildPitchTable();

// Where the ship is, for the distance fading of PlaySfx. The world hands it
// over at every tick and whenever the ship moves; without a ship (or before
// the first) the distance is taken from the origin.
void SetSoundListener(float x, float y);
void ClearSoundListener();

// Plays an effect for an event at (x, y) on the virtual screen: muted,
// faded with the distance to the ship and panned by x in stereo, and with a
// random pitch on request. onlyWhilePlaying keeps it silent outside a run
// in progress; shared plays it on SharedSfxChannel, and not at all while
// that channel still plays.
void PlaySfx(const plat::SoundSamplePtr& sound, float x, float y, int32_t randomPitch, int32_t onlyWhilePlaying,
             int32_t shared);

class TMusicPlayer : public plat::ListNode {
public:
    static constexpr int32_t TrackList = 5;

    static std::unique_ptr<plat::TList<TMusicPlayer>> List;
    static int32_t Requested;     // 0 none, 1 game over, 2 hiscore bop
    static int32_t Playing;       // the jingle last started: 1 game over, 2 hiscore bop
    static float FadeVolume;      // 0 songs only .. MusicGain jingle only
    static int32_t NextTrackTime; // clock time the next song may start; -1 none
    static int32_t Playlist[TrackList + 1];  // entries 1 to 5; 0 before the first deal
    static int32_t PlaylistIndex;
    static uint8_t SpecialTrack;  // 1 once the special track has started
    static uint8_t BopPlayed;     // 1 once the hiscore bop has played in this run of the program

    // Once per drawn frame: starts, fades and follows up the music.
    int Update();

    static int UpdateAll();
    // Makes the list (when there is none) and one player in it.
    static void Init();
    // "GAMEOVER" or "HISCORE-BOP", in any case; other names are ignored.
    static void Request(const std::string& name);
    // Back to the songs.
    static void Resume();
    // Stops both channels and drops the player and the list: program end.
    static void Destroy();

    // Deals a new order of the five songs; the song that ended the old deal
    // never stands among the first three of the new one.
    static void DealPlaylist();
    // Whether the core seed is the one that plays the special track.
    static bool SpecialSeedActive();
};
extern std::shared_ptr<TMusicPlayer> MusicPlayerProto;

// Selects the music output driver by name: "MaxMod RtAudio" is the sound
// card, any other name plays silently.
void SelectMusicDriver(const char* name);
// Allocates MusicChannel and JingleChannel and sets the music volume.
void AllocateMusicChannels();
