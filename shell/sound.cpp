#include "shell/sound.h"

#include <string>

#include "shell/loaders.h"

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

namespace {

plat::SoundSamplePtr LoadSfx(const char* name) {
    return LoadSoundOrDie(DataPath(std::string("sounds/") + name + ".wav"), 0);
}

plat::BankPtr LoadMusic(const char* name) { return LoadBankOrDie(DataPath(std::string("music/") + name + ".ogg")); }

}  // namespace

void LoadSeedScreenSounds() {
    SndEeShotty = LoadSfx("ee_shotty");
    SndEeKeen = LoadSfx("ee_keen");
}

void LoadRemainingSounds() {
    struct Entry {
        plat::SoundSamplePtr* var;
        const char* name;
    };
    static const Entry kSounds[] = {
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
    for (const Entry& e : kSounds) *e.var = LoadSfx(e.name);

    MusicGameover = LoadMusic("gameover");
    MusicSong1 = LoadMusic("song1");
    MusicSong2 = LoadMusic("song2");
    MusicSong3 = LoadMusic("song3");
    MusicSong4 = LoadMusic("song4");
    MusicSong5 = LoadMusic("song5");
    MusicSpaceInv = LoadMusic("spaceinv");
}

void BuildPitchTable() {}

void TMusicPlayer::Init() {}

void TMusicPlayer::Destroy() {}

void SelectMusicDriver(const char* name) {}

void AllocateMusicChannels() {}
