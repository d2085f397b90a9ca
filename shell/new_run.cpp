/*
 * Empties the world's object lists and puts the globals of a run back to their start values.
 * Clearing and resetting are separate steps: ResetGame clears the world itself only after a seed
 * change, so a caller that restarts in a used arena runs ClearGameObjects first, as CheckRetryKey
 * does. Objects leave a list in two stages, taken out by DestroyEvery and let go by
 * CollectGarbage. ResetGame also leaves the ship not alive, and whoever starts play sets Alive
 * afterwards.
 */
#include "shell/new_run.h"

#include <algorithm>
#include <vector>

#include "frontend/game_over.h"
#include "frontend/hud.h"
#include "frontend/intro.h"
#include "frontend/main_menu.h"
#include "frontend/score_server.h"
#include "frontend/seed_entry.h"
#include "platform/core/clock.h"
#include "shell/bindings.h"
#include "shell/bitmap_font.h"
#include "shell/fixed_rate.h"
#include "shell/hotkeys.h"
#include "shell/input.h"
#include "shell/loaders.h"
#include "shell/main_loop.h"
#include "shell/prototypes.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "world/director.h"
#include "world/effects/particles.h"
#include "world/effects/screen_shake.h"


namespace {

// Both delays are added to the clock in ResetGame: the wipe-out cooldown ends 10.5 seconds after a
// reset, and LevelUpTime lies 2.5 seconds ahead.
constexpr int32_t kWipeOutGraceMs = 10500;
constexpr int32_t kFirstLevelDelayMs = 2500;
constexpr uint8_t kJoyPortsAtReset = 4;
// A snake counts per complete group of this many segments.
constexpr int kSnakeGroup = 20;
// From this seed difficulty on, snakes and Pestilence nodes weigh less.
constexpr float kHardSeedDifficulty = 75.0f;

// Destroys every object of a type's list through its own Destroy; an object
// whose Destroy keeps it listed leaves the list all the same.
template <class T>
void DestroyEvery(plat::TList<T>& list) {
    // Remove is called while ForEach walks the same list, so the list has to bear removal during
    // the walk, also of an object that its own Destroy has already taken out.
    if (list.Empty()) return;
    list.ForEach([&list](const std::shared_ptr<T>& obj) {
        obj->Destroy();
        list.Remove(obj.get());
    });
}

// Particles need their own overload because their list hands out plain references instead of
// shared pointers.
void DestroyEvery(ParticleList& list) {
    if (list.Empty()) return;
    list.ForEach([&list](ParticleManager& spark) {
        spark.Destroy();
        list.Remove(&spark);
    });
}

// Empties entries 0 to count of a generated sprite table.
void ReleaseVariants(std::vector<plat::ImagePtr>& images, int32_t count) {
    // The count is the last index, not a size: 4 empties entries 0 to 4, or just 0 to 2 in a table
    // of three. A negative count is caught before the cast, since -2 would turn into a huge number
    // and empty the whole table. The table keeps its length; its entries become null.
    const size_t end = count < 0 ? 0 : std::min(images.size(), static_cast<size_t>(count) + 1);
    for (size_t i = 0; i < end; ++i) images[i].reset();
}

// Drops every generated enemy sprite, so that a re-seed generates them anew.
void ReleaseSpriteImages() {
    // All tables of one type are emptied up to the same SpriteCount, so a new table of a type
    // needs its own line here or it keeps the old sprites.
    ReleaseVariants(TSpinner::Images, TSpinner::SpriteCount);
    ReleaseVariants(TSpinner::GlowImages, TSpinner::SpriteCount);
    ReleaseVariants(TPestilenceNode::Images, TPestilenceNode::SpriteCount);
    ReleaseVariants(TPestilenceNode::GlowImages, TPestilenceNode::SpriteCount);
    ReleaseVariants(TInvader::Images, TInvader::SpriteCount);
    ReleaseVariants(TInvader::GlowImages, TInvader::SpriteCount);
    ReleaseVariants(TAsteroid::Images, TAsteroid::SpriteCount);
    ReleaseVariants(TAsteroid::GlowImages, TAsteroid::SpriteCount);
    ReleaseVariants(TAsteroid::SmallImages, TAsteroid::SpriteCount);
    ReleaseVariants(TAsteroid::SmallGlowImages, TAsteroid::SpriteCount);
    ReleaseVariants(TMineLayer::Images, TMineLayer::SpriteCount);
    ReleaseVariants(TMineLayer::GlowImages, TMineLayer::SpriteCount);
    ReleaseVariants(TMineLayer::FlashImages, TMineLayer::SpriteCount);
    ReleaseVariants(TMine::Images, TMine::SpriteCount);
    ReleaseVariants(TMine::GlowImages, TMine::SpriteCount);
    ReleaseVariants(TChaser::Images, TChaser::SpriteCount);
    ReleaseVariants(TChaser::GlowImages, TChaser::SpriteCount);
    ReleaseVariants(TThief::Images, TThief::SpriteCount);
    ReleaseVariants(TThief::GlowImages, TThief::SpriteCount);
    ReleaseVariants(TThief::FlashImages, TThief::SpriteCount);
    ReleaseVariants(TSnake::BodyImages, TSnake::SpriteCount);
    ReleaseVariants(TSnake::BodyGlowImages, TSnake::SpriteCount);
    ReleaseVariants(TSnake::HeadImages, TSnake::SpriteCount);
    ReleaseVariants(TSnake::HeadGlowImages, TSnake::SpriteCount);
    ReleaseVariants(TBoid::Images, TBoid::SpriteCount);
    ReleaseVariants(TBoid::GlowImages, TBoid::SpriteCount);
    ReleaseVariants(TBoid::FlashImages, TBoid::SpriteCount);
    ReleaseVariants(TPestilentInvader::Images, TPestilentInvader::SpriteCount);
    ReleaseVariants(TPestilentInvader::GlowImages, TPestilentInvader::SpriteCount);
    ReleaseVariants(TPestilence::Images, TPestilence::SpriteCount);
    ReleaseVariants(TPestilence::GlowImages, TPestilence::SpriteCount);
    ReleaseVariants(TDataProbe::Images, TDataProbe::SpriteCount);
    ReleaseVariants(TDataProbe::GlowImages, TDataProbe::SpriteCount);
    ReleaseVariants(TDataProbe::FlashImages, TDataProbe::SpriteCount);
}

// The explicit collection points of a new run: every world list lets go of
// the objects taken out of it, while the player sees nothing move.
void CollectGarbage() {
    // These are the same lists that ClearGameObjects empties; a new type with a list belongs in
    // both places.
    ParticleManager::List.Collect();
    TLightning::List.Collect();
    TPestilence::List.Collect();
    TPestilenceNode::List.Collect();
    TDataProbe::List.Collect();
    TPestilentInvader::List.Collect();
    TInvader::List.Collect();
    TSpinner::List.Collect();
    TSnake::List.Collect();
    TChaser::List.Collect();
    TMineLayer::List.Collect();
    TMine::List.Collect();
    TAsteroid::List.Collect();
    TBoid::List.Collect();
    TThief::List.Collect();
    TSpawnQueue::List.Collect();
    TMotionBlur::List.Collect();
    TPlayerBomb::List.Collect();
    TSpawnEffect::List.Collect();
    TShot::List.Collect();
    TPlayerShip::List.Collect();
    TScoreRegister::List.Collect();
    TExplosion::List.Collect();
    TThrust::List.Collect();
    TShotGhost::List.Collect();
    TGlow::List.Collect();
    TFlash::List.Collect();
    TShockWave::List.Collect();
    TPowerUp::List.Collect();
}

// Joysticks get their rest positions again; without one, a joypad input
// method falls back to the mouse for good.
void ResetInputDevices() {
    if (JoyCount() > 0) {
        // The result is dropped on purpose: with hit set, the call uses up a pending press of a
        // bomb control bound to a joystick button, so a press made before the run does not count
        // in it.
        JoyControlDown(Bindings[kBindShootBomb], 1);
        for (uint8_t port = 0; port < kJoyPortsAtReset; ++port) InitJoystick(port);
    } else if (InputMethod == kInputJoypad || InputMethod == kInputDualAnalog) {
        InputMethod = kInputMouse;
        // The last row is included. Each binding is overwritten with the mouse column of
        // BindingTable, so no joypad code stays bound without a pad.
        for (int row = 0; row <= kLastBindingRow; ++row) Bindings[row] = BindingTable[row][kInputMouse];
    }
}

// Every type's run state, in the order the types depend on each other.
void ResetTypes(uint8_t flag) {
    TBombHud::Init();
    TPestilence::Init();
    TGridHit::Reset();
    if (Water) Water->Clear();
    TSpawnQueue::Init();
    TPowerUp::FieldCount = 0;
    TPlayerShip::Create();
    TShot::Init();
    TFlash::Init();
    TShockWave::Init();
    TExplosion::Init();
    // Comes after TPlayerShip::Create and is skipped while there is no ship. This is the one step
    // here that receives the flag.
    if (Player) Player->Reset(flag);
    TScoreRegister::Init();
    TPowerUp::Init();
    TBackground::Init();
    TSquared::Init();
    TSquared::Reset();
    TSpawnEffect::Init();
    TPlayerBomb::Init();
}

// The game speed back to full and the tick clock restarted.
void ResetTiming() {
    // FixedRateLogic is used without a null test, unlike Player or Highscore, so it has to exist
    // before the first ResetGame.
    FixedRateLogic->ResetFPS();
    FixedRateLogic->CalcMS();
    TargetLogicRate = 200.0f;
    LogicRate = 200.0f;
    FixedRateLogic->Init();
}

// The director's and the score's start values, then no input left over.
void ResetRunScore() {
    SpecialPatternQueued = 0;
    Kills = 0;
    Multiplier = 1;
    AnnouncedMultiplier = 1;
    EnemyBudget = 0;
    Level = 0;
    TickCount = 0;
    TScoreServer::SubmitState = 0;
    CannonPityPending = 0;
    KilledBy.clear();
    NearMissID.clear();
    BestKillAward = 0;
    Score = 0;
    // ResetGame has just loaded this table anew, so the highlight is cleared on the new one; that
    // load has to stay ahead of this call.
    if (Highscore) Highscore->HighLightID = -1;
    PauseStartTime = 0;
    ProximityMeter = 0.0f;
    DropLuckUntilTick = 0;
    DropLuck = 0;
    // Key hits and clicks made before or during the reset would otherwise be read as input of the
    // new run.
    FlushKeys();
    FlushMouse();
}

void ResetHudAndFrenzy() {
    ScoreHudFade = 0.0f;
    BombHudFade = 0.0f;
    FrenzyHudFade = 0.0f;
    FrenzyPoints = 0;
    FrenzyUntil = 0;
    ScreenShake::ShakeStrength = 0.0f;
    // Not zero like its neighbours: the run starts with the bonus that belongs to the seed.
    SpeedBonus = SeedSpeedBonus;
    BombStepBackUntil = 0;
    TMusicPlayer::Resume();
}

void ResetRunStatistics() {
    // The one flag here that starts set; the counters below start at zero.
    OpeningWavePending = 1;
    DropLuckTicksGranted = 0;
    DropLuckRenew = 0;
    InvincibleTime = 0;
    InvincibleSince = 0;
    BombsUsed = 0;
    BombsCollected = 0;
    DeathCannonLevel = 0;
    CannonsCollected = 0;
    FrenziesTriggered = 0;
    FrenzyPointsEarned = 0;
    HitsTaken = 0;
    RunStats.clear();
}

}  // namespace

// Sprites are dropped before the objects, and only for the value 1. The lists are collected at the
// end, once every type has been emptied.
void ClearGameObjects(uint8_t releaseImages) {
    if (releaseImages == 1) ReleaseSpriteImages();

    DestroyEvery(ParticleManager::List);
    DestroyEvery(TLightning::List);
    // Pestilence is cleared through its type-wide Reset instead of a Destroy for each object, and
    // only when one is listed.
    if (!TPestilence::List.Empty()) TPestilence::Reset();
    DestroyEvery(TPestilenceNode::List);
    DestroyEvery(TDataProbe::List);
    DestroyEvery(TPestilentInvader::List);
    DestroyEvery(TInvader::List);
    DestroyEvery(TSpinner::List);
    DestroyEvery(TSnake::List);
    DestroyEvery(TChaser::List);
    DestroyEvery(TMineLayer::List);
    DestroyEvery(TMine::List);
    DestroyEvery(TAsteroid::List);
    DestroyEvery(TBoid::List);
    DestroyEvery(TThief::List);
    DestroyEvery(TSpawnQueue::List);
    DestroyEvery(TMotionBlur::List);
    DestroyEvery(TPlayerBomb::List);
    DestroyEvery(TSpawnEffect::List);
    DestroyEvery(TShot::List);
    DestroyEvery(TPlayerShip::List);
    DestroyEvery(TScoreRegister::List);
    DestroyEvery(TExplosion::List);
    DestroyEvery(TThrust::List);
    DestroyEvery(TShotGhost::List);
    DestroyEvery(TGlow::List);
    DestroyEvery(TFlash::List);
    DestroyEvery(TShockWave::List);
    DestroyEvery(TPowerUp::List);

    CollectGarbage();
}

void ResetGame(uint8_t flag) {
    // The mark is cleared first, so the work for one seed change is done once. The sprites are
    // kept (0), because ReCacheAll is about to upload them and would find nothing after a release.
    if (SeedChanged == 1) {
        SeedChanged = 0;
        ClearGameObjects(0);
        CollectGarbage();
        ReCacheAll();
        CollectGarbage();
    }
    // Also runs without a seed change, to let go of what the caller has just cleared.
    CollectGarbage();

    ResetInputDevices();

    GameOverInputFlushed = 0;
    WipeOutCooldownUntil = plat::MilliSecs() + kWipeOutGraceMs;

    ResetTypes(flag);

    // Must follow ResetTypes, which creates and resets the ship. A caller that starts play sets
    // Alive to 1 after ResetGame returns; set earlier, it would be lost here.
    GameOverFade = 0.0f;
    if (Player) Player->Alive = 0;

    ResetTiming();

    Highscore = THighscore::Load(HighscoreFile);

    ResetRunScore();

    if (GameOfLife) GameOfLife->Clear();
    TBackground::Reset();

    ResetHudAndFrenzy();
    ResetRunStatistics();

    // The clock is read again here, so the delay before the first level counts from the end of the
    // reset and is not shortened by loading the table.
    LevelUpTime = plat::MilliSecs() + kFirstLevelDelayMs;
    CollectGarbage();
}

// Fonts and shared images that are not loaded are skipped, while the types are called
// unconditionally.
void ReCacheAll() {
    TShot::ReCache();
    TShotGhost::ReCache();
    TSpawnEffect::ReCache();
    TPowerUp::ReCache();
    TInvader::ReCache();
    TSpinner::ReCache();
    TSnake::ReCache();
    TChaser::ReCache();
    TMine::ReCache();
    TMineLayer::ReCache();
    TAsteroid::ReCache();
    TBoid::ReCache();
    TThief::ReCache();
    TDataProbe::ReCache();
    TPestilence::ReCache();
    TPestilenceNode::ReCache();
    TPestilentInvader::ReCache();
    ParticleManager::ReCache();
    TThrust::ReCache();
    TPlayerShip::ReCache();
    TGlow::ReCache();
    TExplosion::ReCache();
    TShockWave::ReCache();
    TFlash::ReCache();
    TBombHud::ReCache();

    for (const auto& font : {MainFont, PopupFont, ScoreFont, TitleFont})
        if (font) font->Precache();
    for (const plat::ImagePtr& image : {ImgCursor, ImgFrenzyBar, ImgFrenzyMeter})
        if (image) PrecacheImageFrames(*image);
}

// Asking with hit set uses up the press, so one press starts one run. The world is cleared before
// ResetGame, which would leave old objects in place when the seed is unchanged, and Alive is set
// after it because ResetGame puts it to 0.
void CheckRetryKey() {
    if (ControlActive(Bindings[kBindShootBomb], 1) == 0) return;
    TooltipText.clear();
    ClearGameObjects(0);
    ResetGame(1);
    if (Player) Player->Alive = 1;
    GameState = STATE_GET_READY;
    ScoreScreen = 0;
    PlaySfx(SndGameStart, static_cast<float>(ArenaWidth / 2), static_cast<float>(ArenaHeight / 2), 0, 0, 0);
}

// Most enemies count one each; mines and TPestilence itself are left out. Snake segments count per
// full 20, so fewer than 20 add nothing. With 45 segments and 3 nodes there are 2 groups: below
// seed difficulty 75 they add 2 * 3 + 3 * 2 = 12, from 75 on 2 + 3 = 5.
int CountActiveEnemies() {
    const bool hard = SeedDifficulty >= kHardSeedDifficulty;
    int count = static_cast<int>(TInvader::List.Count() + TSpinner::List.Count() + TThief::List.Count() +
                                 TMineLayer::List.Count() + TChaser::List.Count() + TBoid::List.Count() +
                                 TAsteroid::List.Count() + TDataProbe::List.Count() +
                                 TPestilentInvader::List.Count());
    const int segments = static_cast<int>(TSnake::List.Count());
    const int snakeGroups = (segments - segments % kSnakeGroup) / kSnakeGroup;
    count += hard ? snakeGroups : snakeGroups * 3;
    const int nodes = static_cast<int>(TPestilenceNode::List.Count());
    count += hard ? nodes : nodes * 2;
    return count;
}
