// Sound effects and the music player.
#pragma once

#include <cstdint>
#include <memory>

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

// The seven music tracks, whole in memory.
extern plat::BankPtr MusicGameover, MusicSong1, MusicSong2, MusicSong3, MusicSong4, MusicSong5, MusicSpaceInv;

// The two sounds the seed screen plays, loaded before it.
void LoadSeedScreenSounds();
// The other 45 effects and the 7 music banks.
void LoadRemainingSounds();
void BuildPitchTable();

class TMusicPlayer {
public:
    static void Init();
    static void Destroy();
};
extern std::shared_ptr<TMusicPlayer> MusicPlayerProto;

// Selects the music output driver by name.
void SelectMusicDriver(const char* name);
// Allocates MusicChannel and JingleChannel and sets the music volume.
void AllocateMusicChannels();
