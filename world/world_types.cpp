/*
 * Drives the world through a table: a game type has a row of operations (tick, draws, clear, image
 * upload, generation), and ordered walks say which of them run and when. Templates fill the rows
 * of enemies and effects from the static members of the type, and single rows then replace what
 * differs. The table is built once and only read afterwards, since the walks hold addresses of
 * rows and operations inside it. The prototypes must exist before the seeded generation, which
 * uses them unchecked. Steps take no arguments, so the run reset and the generation leave theirs
 * in two file-level variables first.
 */
#include "world/world_types.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/random.h"
#include "shell/game_state.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "world/seed.h"
#include "world/asteroid.h"
#include "world/boid.h"
#include "world/bomb_hud.h"
#include "world/chaser.h"
#include "world/data_probe.h"
#include "world/effects/background.h"
#include "world/effects/boxed_in.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/game_of_life.h"
#include "world/effects/glow.h"
#include "world/effects/grid_hit.h"
#include "world/effects/lightning.h"
#include "world/effects/motion_blur.h"
#include "world/effects/particles.h"
#include "world/effects/score_register.h"
#include "world/effects/screen_shake.h"
#include "world/effects/shock_wave.h"
#include "world/effects/shot_ghost.h"
#include "world/effects/spawn_effect.h"
#include "world/effects/squared.h"
#include "world/effects/star_field.h"
#include "world/effects/thrust.h"
#include "world/effects/up_rising.h"
#include "world/effects/water.h"
#include "world/invader.h"
#include "world/mine.h"
#include "world/mine_layer.h"
#include "world/pestilence.h"
#include "world/pestilence_node.h"
#include "world/pestilent_invader.h"
#include "world/player_bomb.h"
#include "world/player_ship.h"
#include "world/power_up.h"
#include "world/shot.h"
#include "world/snake.h"
#include "world/spawn_queue.h"
#include "world/spinner.h"
#include "world/thief.h"

// Null until CreateWorldPrototypes makes them and again after ReleaseWorldPrototypes. The run
// reset checks Water before use, but the generation steps of both dereference them directly.
std::shared_ptr<TWater> Water;
std::shared_ptr<TGameOfLife> GameOfLife;

// Starts as an empty function because the generation calls it without a null check; whoever
// replaces it must keep it callable.
void (*ScreenTextsSetUp)() = [] {};

namespace {

// The overload ClearList picks for the particle list, whose ForEach hands out plain references
// where the other lists hand out shared pointers.
void DestroyEvery(ParticleList& list) {
    if (list.Empty()) return;
    list.ForEach([&list](ParticleManager& spark) {
        // Destroyed first and then taken off by address, so the walk removes the very element it
        // stands on.
        spark.Destroy();
        list.Remove(&spark);
    });
}

// The list operations every listed type shares.
template <class T>
void ClearList() { DestroyEvery(T::List); }
// Kept apart from ClearList because CollectWorldGarbage also runs on its own, without clearing
// anything.
template <class T>
void CollectList() { T::List.Collect(); }
// Takes the live objects of one type out of play, or puts them back. Nothing is destroyed on the
// way: the objects keep their state and return in the order in which they left.
template <class T>
void SetAsideList(bool takeOut) {
    // One stash per type, as each instantiation has its own static. The shared pointers in it keep
    // the objects alive while they are off the list. Two take-outs in a row add up, and one return
    // brings back both.
    static std::vector<std::shared_ptr<T>> kept;
    if (takeOut) {
        // Walks a snapshot because Remove changes the list during the loop.
        for (const std::shared_ptr<T>& obj : T::List.Snapshot()) {
            T::List.Remove(obj.get());
            kept.push_back(obj);
        }
        T::List.Collect();
        return;
    }
    // With nothing set aside this loop does nothing, so an unmatched return is harmless. The stash
    // is emptied afterwards, or a second return would add the same objects twice.
    for (const std::shared_ptr<T>& obj : kept) T::List.Add(obj);
    kept.clear();
}

// The fingerprint of a list: each object's position, speed, heading and
// sprite variant, as far as its type has them.
#define ZK_FIELD_PROBE(field)                                                            \
    template <class O, class = void>                                                     \
    struct Has##field : std::false_type {};                                              \
    template <class O>                                                                   \
    struct Has##field<O, std::void_t<decltype(std::declval<O&>().field)>> : std::true_type {};
// Each use makes a test such as HasX<O>, true when an object of type O has a member of that name
// that can be reached from here. A missing or private member gives false instead of a compile
// error, so one AddObject serves types with different fields.
ZK_FIELD_PROBE(X)
ZK_FIELD_PROBE(Y)
ZK_FIELD_PROBE(XSpeed)
ZK_FIELD_PROBE(YSpeed)
ZK_FIELD_PROBE(Direction)
ZK_FIELD_PROBE(SpriteNumber)
#undef ZK_FIELD_PROBE

template <class O>
void AddObject(LiveFingerprint& f, const O& o) {
    // Counted even for a type with none of the probed fields, so a fingerprint still shows how
    // many objects there are.
    f.count += 1;
    // The raw bytes go in, not rounded values: a float that differs in its last bit changes the
    // hash, and 0.0 and -0.0 count as different. The order of these lines is part of the result,
    // so moving one changes every fingerprint of a type that has the fields.
    if constexpr (HasX<O>::value) f.Bytes(&o.X, sizeof o.X);
    if constexpr (HasY<O>::value) f.Bytes(&o.Y, sizeof o.Y);
    if constexpr (HasXSpeed<O>::value) f.Bytes(&o.XSpeed, sizeof o.XSpeed);
    if constexpr (HasYSpeed<O>::value) f.Bytes(&o.YSpeed, sizeof o.YSpeed);
    if constexpr (HasDirection<O>::value) f.Bytes(&o.Direction, sizeof o.Direction);
    if constexpr (HasSpriteNumber<O>::value) f.Bytes(&o.SpriteNumber, sizeof o.SpriteNumber);
}
// Lets FingerprintList use one lambda for both sorts of list. For a shared pointer this more
// specialised overload wins and passes on the object; without it the pointer itself would be
// probed, which has none of the fields.
template <class O>
void AddObject(LiveFingerprint& f, const std::shared_ptr<O>& o) { AddObject(f, *o); }

template <class T>
LiveFingerprint FingerprintList() {
    LiveFingerprint f;
    // Objects are hashed in list order, so the same objects in another order give another
    // fingerprint.
    T::List.ForEach([&f](const auto& o) { AddObject(f, o); });
    return f;
}

// The names of an enemy row's steps, made once from the type's name (held
// in a function so that they exist whenever the table is first built).
template <class T>
struct EnemyStepNames {
    // These strings own the text that the operations point to through c_str(), so they must
    // outlive the table and stay unchanged once a row is made. A second row for the same type
    // under another name would overwrite them and spoil the first row's names.
    std::string update, draw, glow, generate;
    static EnemyStepNames& Of() {
        // One object per type, shared by EnemyRowOf and EnemyRow, which each fill their part of
        // it.
        static EnemyStepNames names;
        return names;
    }
};

// The bank size each enemy type generates.
template <class T>
inline int g_bankSize = 0;

// The row of an enemy type without its generation: its tick, its three
// draws (the sharp pass draws as the plain path does), its sprite tables and
// its weight in the enemy count.
template <class T>
WorldType EnemyRowOf(const char* name) {
    EnemyStepNames<T>& names = EnemyStepNames<T>::Of();
    // The strings are filled before c_str() is taken below, because assigning to a string can move
    // its buffer.
    names.update = std::string(name) + ".UpdateAll";
    names.draw = std::string(name) + ".DrawAll";
    names.glow = std::string(name) + ".DrawAllGlow";
    WorldType row;
    row.name = name;
    row.enemy = true;
    row.update = {names.update.c_str(), [] { T::UpdateAll(); }};
    row.draw = {names.draw.c_str(), [] { T::DrawAll(); }};
    row.glow = {names.glow.c_str(), [] { T::DrawAllGlow(); }};
    row.sharp = row.draw;
    row.clear = &ClearList<T>;
    row.collect = &CollectList<T>;
    row.fingerprint = &FingerprintList<T>;
    row.reCache = &T::ReCache;
    row.releaseSprites = &T::ReleaseSprites;
    row.spriteTables = &T::SpriteTables;
    row.spriteCount = &T::SpriteCount;
    // Only enemy rows set a weight, and CountActiveEnemies skips rows without one; that keeps
    // shots and effects out of the enemy count.
    row.enemyWeight = &T::EnemyWeight;
    row.setAside = &SetAsideList<T>;
    return row;
}

// The row of an enemy type that generates a bank of `bankSize` variants.
template <class T>
WorldType EnemyRow(const char* name, int bankSize) {
    WorldType row = EnemyRowOf<T>(name);
    EnemyStepNames<T>& names = EnemyStepNames<T>::Of();
    // Only this fourth string is written here, so the three name pointers that EnemyRowOf has
    // already stored stay valid.
    names.generate = std::string(name) + ".Generate";
    // The generate lambda captures nothing and reads the size from here when it runs. The value is
    // per type, so the rows do not disturb each other.
    g_bankSize<T> = bankSize;
    row.generate = {names.generate.c_str(), [] { T::Generate(g_bankSize<T>); }};
    return row;
}

// Arguments of the walks: ResetWorldTypes sets the first for the Player.Reset step,
// GenerateSeededWorld the second for the effect set-up step. Each must be written before its walk
// starts.
uint8_t g_resetFlag = 0;
int32_t g_atStartup = 0;

// An effect type: a tick, one picture used in every pass unless given.
template <class T>
WorldType EffectRow(const char* name, WorldOp update, WorldOp draw) {
    // Sets neither a generation nor an image upload. A type that needs an upload adds reCache to
    // the returned row, and one whose passes differ overwrites glow or sharp there.
    WorldType row;
    row.name = name;
    row.update = update;
    row.draw = draw;
    row.glow = draw;
    row.sharp = draw;
    row.clear = &ClearList<T>;
    row.collect = &CollectList<T>;
    row.fingerprint = &FingerprintList<T>;
    return row;
}

// The table is built on first use, so that nothing depends on the order in
// which the program's globals are set up.
struct Table {
// --- the rows ---------------------------------------------------------------------------

const WorldType kInvader = EnemyRow<TInvader>("TInvader", 150);
const WorldType kSpinner = EnemyRow<TSpinner>("TSpinner", 150);
const WorldType kSnake = EnemyRow<TSnake>("TSnake", 65);
const WorldType kChaser = EnemyRow<TChaser>("TChaser", 55);
const WorldType kMineLayer = EnemyRow<TMineLayer>("TMineLayer", 30);
const WorldType kAsteroid = EnemyRow<TAsteroid>("TAsteroid", 45);
const WorldType kBoid = EnemyRow<TBoid>("TBoid", 40);
// The number is how many variants the type generates from random draws. A thief even draws its
// cells again until 19 to 27 of them are set, so another bank size changes what the later steps of
// the generation draw.
const WorldType kThief = EnemyRow<TThief>("TThief", 55);
const WorldType kDataProbe = EnemyRow<TDataProbe>("TDataProbe", 55);
const WorldType kPestilentInvader = EnemyRow<TPestilentInvader>("TPestilentInvader", 55);
const WorldType kPestilenceNode = EnemyRow<TPestilenceNode>("TPestilenceNode", 23);
// Mines draw their laser fences apart: into the glow texture with the mines,
// and sharp once more on the plain path.
const WorldType kMine = [] {
    WorldType row = EnemyRow<TMine>("TMine", 30);
    row.glow = {"TMine.DrawAllGlow(0)", [] { TMine::DrawAllGlow(0); }};
    // The only row with an extra draw. It appears only in the plain draw walk, directly after the
    // mines themselves.
    row.extra = {"TMine.DrawAllGlow(1)", [] { TMine::DrawAllGlow(1); }};
    return row;
}();
// The cells are one picture in every pass, are generated over the arena and
// go back to their start state instead of being destroyed one by one.
const WorldType kPestilence = [] {
    // Uses EnemyRowOf because Generate takes a width, a height and a third value here, not the
    // single count that EnemyRow passes.
    WorldType row = EnemyRowOf<TPestilence>("TPestilence");
    // Copies the whole operation, name included, so the glow walk also reports this step as
    // TPestilence.DrawAll.
    row.glow = row.draw;
    row.generate = {"TPestilence.Generate", [] { TPestilence::Generate(VirtualWidth, VirtualHeight, 35); }};
    row.clear = [] {
        // Reset is skipped while there are no cells, as when a clear comes before the first
        // generation.
        if (!TPestilence::List.Empty()) TPestilence::Reset();
    };
    return row;
}();

// The ship is the one object of its type's list and the type's prototype.
const WorldType kPlayerShip = [] {
    WorldType row;
    row.name = "TPlayerShip";
    // Each of these steps checks Player, so the walks can run while no ship exists.
    row.update = {"TPlayerShip.Update", [] { if (Player) Player->Update(); }};
    row.draw = {"TPlayerShip.Draw", [] { if (Player) Player->Draw(); }};
    row.glow = {"TPlayerShip.DrawGlow", [] { if (Player) Player->DrawGlow(); }};
    row.sharp = row.draw;
    // Needs CreateWorldPrototypes to have run, since Player is dereferenced without a check.
    row.generate = {"TPlayerShip.Generate", [] { Player->Generate(); }};
    row.clear = &ClearList<TPlayerShip>;
    row.collect = &CollectList<TPlayerShip>;
    // The live ship (what stands in the list is made once per program).
    row.fingerprint = [] {
        LiveFingerprint f;
        // Without a ship the count stays 0; with one it is 1.
        if (Player) {
            AddObject(f, *Player);
            f.Bytes(&Player->Alive, sizeof Player->Alive);
            // Equipment counts as well as movement: a thief that takes a shot, say from 3 down to
            // 2, changes the fingerprint even when the ship has not moved. A stolen level of shot
            // speed does not show, because ShotSpeed is not hashed.
            f.Bytes(&Player->HasShot, sizeof Player->HasShot);
            f.Bytes(&Player->HasShield, sizeof Player->HasShield);
        }
        return f;
    };
    row.reCache = &TPlayerShip::ReCache;
    return row;
}();

const WorldType kShot = [] {
    WorldType row;
    row.name = "TShot";
    row.update = {"TShot.UpdateAll", [] { TShot::UpdateAll(); }};
    row.draw = {"TShot.DrawAll", [] { TShot::DrawAll(); }};
    row.glow = {"TShot.DrawAllGlow", [] { TShot::DrawAllGlow(); }};
    row.sharp = row.draw;
    // Placed in the generation before the effect set-up, which hands TShot::GlowImage to the shot
    // ghosts.
    row.generate = {"TShot.Generate", [] { TShot::Generate(); }};
    row.clear = &ClearList<TShot>;
    row.collect = &CollectList<TShot>;
    row.fingerprint = &FingerprintList<TShot>;
    row.reCache = &TShot::ReCache;
    return row;
}();

const WorldType kPlayerBomb = [] {
    WorldType row;
    row.name = "TPlayerBomb";
    row.update = {"TPlayerBomb.UpdateAll", [] { TPlayerBomb::UpdateAll(); }};
    row.draw = {"TPlayerBomb.DrawAll", [] { TPlayerBomb::DrawAll(); }};
    row.sharp = row.draw;  // the ripple is drawn from the finished glow texture
    row.clear = &ClearList<TPlayerBomb>;
    row.collect = &CollectList<TPlayerBomb>;
    row.fingerprint = &FingerprintList<TPlayerBomb>;
    return row;
}();

const WorldType kPowerUp = [] {
    WorldType row;
    row.name = "TPowerUp";
    row.update = {"TPowerUp.UpdateAll", [] { TPowerUp::UpdateAll(); }};
    row.draw = {"TPowerUp.DrawAll", [] { TPowerUp::DrawAll(); }};
    row.glow = {"TPowerUp.DrawAllGlow", [] { TPowerUp::DrawAllGlow(); }};
    row.sharp = row.draw;
    row.clear = &ClearList<TPowerUp>;
    row.collect = &CollectList<TPowerUp>;
    row.fingerprint = &FingerprintList<TPowerUp>;
    row.reCache = &TPowerUp::ReCache;
    return row;
}();

const WorldType kSpawnQueue = [] {
    WorldType row;
    row.name = "TSpawnQueue";
    row.update = {"TSpawnQueue.UpdateAll", [] { TSpawnQueue::UpdateAll(); }};
    row.clear = &ClearList<TSpawnQueue>;
    row.collect = &CollectList<TSpawnQueue>;
    row.fingerprint = &FingerprintList<TSpawnQueue>;
    return row;
}();

const WorldType kBombHud = [] {
    WorldType row;
    // Has no list, so clear and collect stay unset. It must therefore stay out of the clear walk,
    // which calls both without a check.
    row.name = "TBombHud";
    row.update = {"TBombHud.UpdateAll", [] { TBombHud::UpdateAll(); }};
    row.reCache = &TBombHud::ReCache;
    return row;
}();

const WorldType kMotionBlur = [] {
    WorldType row = EffectRow<TMotionBlur>("TMotionBlur", {"TMotionBlur.UpdateAll", [] { TMotionBlur::UpdateAll(); }},
                                           {"TMotionBlur.DrawAll", [] { TMotionBlur::DrawAll(); }});
    // An empty operation has no function to run. The sharp walk leaves it out, and PlacesIn does
    // not report it.
    row.sharp = {};  // after-images show only through the glow texture
    return row;
}();
const WorldType kParticles = [] {
    WorldType row = EffectRow<ParticleManager>("ParticleManager",
                                               {"ParticleManager.UpdateAll", [] { ParticleManager::UpdateAll(); }},
                                               {"ParticleManager.DrawAll", [] { ParticleManager::DrawAll(); }});
    // Replaces only the glow pass; the plain and the sharp pass both keep DrawAll from EffectRow.
    row.glow = {"ParticleManager.DrawAllGlow", [] { ParticleManager::DrawAllGlow(); }};
    row.reCache = &ParticleManager::ReCache;
    return row;
}();
const WorldType kGlow = [] {
    WorldType row = EffectRow<TGlow>("TGlow", {"TGlow.UpdateAll", [] { TGlow::UpdateAll(); }},
                                     {"TGlow.DrawAll", [] { TGlow::DrawAll(); }});
    // No pass is replaced, so the same DrawAll serves the plain, glow and sharp walks.
    row.reCache = &TGlow::ReCache;
    return row;
}();
const WorldType kShotGhost = [] {
    WorldType row = EffectRow<TShotGhost>("TShotGhost", {"TShotGhost.UpdateAll", [] { TShotGhost::UpdateAll(); }},
                                          {"TShotGhost.DrawAll", [] { TShotGhost::DrawAll(); }});
    row.reCache = &TShotGhost::ReCache;
    return row;
}();
const WorldType kThrust = [] {
    WorldType row = EffectRow<TThrust>("TThrust", {"TThrust.UpdateAll", [] { TThrust::UpdateAll(); }},
                                       {"TThrust.DrawAll", [] { TThrust::DrawAll(); }});
    row.reCache = &TThrust::ReCache;
    return row;
}();
const WorldType kFlash = [] {
    WorldType row = EffectRow<TFlash>("TFlash", {"TFlash.UpdateAll", [] { TFlash::UpdateAll(); }},
                                      {"TFlash.DrawAll", [] { TFlash::DrawAll(); }});
    row.glow = {"TFlash.DrawAllGlow", [] { TFlash::DrawAllGlow(); }};
    row.sharp = {};  // flashes show only through the glow texture
    row.reCache = &TFlash::ReCache;
    return row;
}();
const WorldType kExplosion = [] {
    WorldType row = EffectRow<TExplosion>("TExplosion", {"TExplosion.UpdateAll", [] { TExplosion::UpdateAll(); }},
                                          {"TExplosion.DrawAll(1)", [] { TExplosion::DrawAll(true); }});
    // With glow and sharp both replaced, DrawAll(true) from the call above remains for the plain
    // path only.
    row.glow = {"TExplosion.DrawAllGlow", [] { TExplosion::DrawAllGlow(); }};
    row.sharp = {"TExplosion.DrawAll(0)", [] { TExplosion::DrawAll(false); }};
    row.reCache = &TExplosion::ReCache;
    return row;
}();
const WorldType kShockWave = [] {
    WorldType row = EffectRow<TShockWave>("TShockWave", {"TShockWave.UpdateAll", [] { TShockWave::UpdateAll(); }},
                                          {"TShockWave.DrawAll", [] { TShockWave::DrawAll(); }});
    row.reCache = &TShockWave::ReCache;
    return row;
}();
const WorldType kSpawnEffect = [] {
    WorldType row = EffectRow<TSpawnEffect>("TSpawnEffect",
                                            {"TSpawnEffect.UpdateAll", [] { TSpawnEffect::UpdateAll(); }},
                                            {"TSpawnEffect.DrawAll", [] { TSpawnEffect::DrawAll(); }});
    row.reCache = &TSpawnEffect::ReCache;
    return row;
}();
const WorldType kLightning = [] {
    WorldType row = EffectRow<TLightning>("TLightning", {"TLightning.UpdateAll", [] { TLightning::UpdateAll(); }},
                                          {"TLightning.DrawAll", [] { TLightning::DrawAll(); }});
    // No reCache is set, so this row must not be put into the upload walk, which calls it
    // unchecked.
    row.glow = {"TLightning.DrawAllGlow", [] { TLightning::DrawAllGlow(); }};
    return row;
}();
const WorldType kScoreRegister = [] {
    WorldType row = EffectRow<TScoreRegister>("TScoreRegister",
                                              {"TScoreRegister.UpdateAll", [] { TScoreRegister::UpdateAll(); }},
                                              {"TScoreRegister.DrawAll", [] { TScoreRegister::DrawAll(); }});
    row.glow = {"TScoreRegister.DrawAllGlow", [] { TScoreRegister::DrawAllGlow(); }};
    return row;
}();
const WorldType kScreenShake = [] {
    WorldType row;
    row.name = "ScreenShake";
    // Only a tick, and the last one of the update walk, so a shake started by an earlier step is
    // already seen in the same tick.
    row.update = {"ScreenShake.Update", [] { ScreenShake::Update(); }};
    return row;
}();

// The backdrops take part only in the generation and the run reset; the
// world pass picks the selected one itself.
const WorldType kBackground = [] {
    WorldType row;
    row.name = "TBackground";
    // The size is read when the step runs, not when the table is built, so a new generation
    // follows a changed arena size.
    row.generate = {"TBackground.Generate", [] { TBackground::Generate(VirtualWidth, VirtualHeight); }};
    return row;
}();
const WorldType kSquared = [] {
    WorldType row;
    row.name = "TSquared";
    row.generate = {"TSquared.Generate", [] { TSquared::Generate(VirtualWidth, VirtualHeight); }};
    return row;
}();
const WorldType kGameOfLife = [] {
    WorldType row;
    row.name = "TGameOfLife";
    // Needs the prototype from CreateWorldPrototypes; there is no null check.
    row.generate = {"TGameOfLife.Init", [] { GameOfLife->Init(); }};
    return row;
}();
const WorldType kStarField = [] {
    WorldType row;
    row.name = "TStarField";
    row.generate = {"TStarField.Init", [] { TStarField::Init(256); }};
    return row;
}();
const WorldType kGridHit = [] {
    WorldType row;
    row.name = "TGridHit";
    row.generate = {"TGridHit.Generate", [] { TGridHit::Generate(VirtualWidth, VirtualHeight); }};
    return row;
}();
const WorldType kWater = [] {
    WorldType row;
    row.name = "TWater";
    // As with the game of life, the object must have been created before the generation runs.
    row.generate = {"TWater.Init", [] { Water->Init(); }};
    return row;
}();

// --- the steps of the walks that are not one type's ---------------------------------

const WorldOp kDiscardedSpeedBonus = {"discarded speed bonus", [] { frnd(-0.08, 0.115); }};
// The value is thrown away, but the draw moves the random sequence on. Removing it would give the
// water and the backdrop style after it other numbers for the same seed.
const WorldOp kDiscardedPace = {"discarded pace", [] { frnd(0.82, 1.15); }};
// Both ends of irnd count, so 71 to 100 out of 0 to 100 give the twin exhaust: 30 cases of 101, a
// little under a third.
const WorldOp kTwinExhaust = {"twin exhaust", [] { TPlayerShip::TwinExhaust = irnd(0, 100) > 70 ? 1 : 0; }};
const WorldOp kScreenTextsAndEffects = {"input names, menu and effect set-up", [] {
                                            ScreenTextsSetUp();
                                            // Only the exact value 1 means start-up; any other
                                            // value takes the shorter branch.
                                            if (g_atStartup == 1) {
                                                TLightning::Init();
                                                TBombHud::Init();
                                                ParticleManager::Init();
                                                TGlow::Init();
                                                TShotGhost::Init(TShot::GlowImage);
                                                TMotionBlur::Init();
                                                TThrust::Init();
                                            } else {
                                                // The shots have just been generated again earlier
                                                // in this walk, so the ghosts must fetch the glow
                                                // image anew. Apart from the motion blur, the other
                                                // set-ups of the start-up branch are not repeated.
                                                TShotGhost::RegetImage(TShot::GlowImage);
                                                TMotionBlur::Init();
                                            }
                                        }};
const WorldOp kBoxedInInit = {"TBoxedIn.Init", [] { TBoxedIn::Init(); }};
const WorldOp kGridHitInit = {"TGridHit.Init", [] { TGridHit::Init(); }};
const WorldOp kUpRisingInit = {"TUpRising.Init", [] { TUpRising::Init(); }};
// Exactly one draw either way.
const WorldOp kBackdropStyle = {"backdrop style", [] {
                                    if (BackgroundRandom == 1) {
                                        // If the draw is 7, both the backdrop in use and the
                                        // seed's own backdrop become 7.
                                        BackgroundType = irnd(1, 15);
                                        BackgroundSeedType = BackgroundType;
                                    } else {
                                        // The chosen backdrop stays: with type 3 set and a draw of
                                        // 7, BackgroundType remains 3 and only BackgroundSeedType
                                        // becomes 7. The draw is still made, so the random
                                        // sequence does not depend on the setting.
                                        BackgroundSeedType = irnd(1, 15);
                                    }
                                }};

// --- the walks --------------------------------------------------------------------------

// Every type's tick after the backdrop. Objects made during the pass by a
// later type are updated in the same tick; the ship moves after the shots and
// before every enemy; due spawns appear after all enemies have moved.
const std::vector<const WorldOp*> kUpdateOrder = {
    &kMotionBlur.update, &kParticles.update,   &kGlow.update,        &kShot.update,
    &kShotGhost.update,  &kThrust.update,      &kBombHud.update,     &kPlayerShip.update,
    &kInvader.update,    &kPlayerBomb.update,  &kFlash.update,       &kExplosion.update,
    &kShockWave.update,  &kPowerUp.update,     &kSpawnEffect.update, &kSpinner.update,
    &kChaser.update,     &kMineLayer.update,   &kMine.update,        &kAsteroid.update,
    &kBoid.update,       &kThief.update,       &kPestilentInvader.update, &kLightning.update,
    &kPestilence.update, &kPestilenceNode.update, &kScoreRegister.update, &kDataProbe.update,
    &kSnake.update,      &kSpawnQueue.update,  &kScreenShake.update,
};

// The world straight onto the screen, back to front, after the backdrop.
const std::vector<const WorldOp*> kPlainDrawOrder = {
    &kPestilence.draw, &kMotionBlur.draw, &kPestilenceNode.draw, &kShot.draw,
    &kSpawnEffect.draw, &kInvader.draw,   &kSpinner.draw,        &kSnake.draw,
    &kChaser.draw,     &kMine.draw,       &kMine.extra,          &kMineLayer.draw,
    &kAsteroid.draw,   &kBoid.draw,       &kThief.draw,          &kPestilentInvader.draw,
    &kDataProbe.draw,  &kThrust.draw,     &kPlayerShip.draw,     &kPowerUp.draw,
    &kShotGhost.draw,  &kParticles.draw,  &kGlow.draw,           &kExplosion.draw,
    &kShockWave.draw,  &kFlash.draw,      &kLightning.draw,      &kScoreRegister.draw,
    &kPlayerBomb.draw,
};

// What goes into the glow texture after the backdrop: the glow images of the
// enemies, the lasers, the after-images, flashes and the soft effects.
const std::vector<const WorldOp*> kGlowDrawOrder = {
    &kPestilence.glow, &kMotionBlur.glow,  &kPestilenceNode.glow, &kShot.glow,
    &kSpawnEffect.glow, &kPowerUp.glow,    &kInvader.glow,        &kSpinner.glow,
    &kSnake.glow,      &kChaser.glow,      &kMine.glow,           &kMineLayer.glow,
    &kAsteroid.glow,   &kBoid.glow,        &kThief.glow,          &kDataProbe.glow,
    &kPestilentInvader.glow, &kThrust.glow, &kPlayerShip.glow,    &kShotGhost.glow,
    &kParticles.glow,  &kGlow.glow,        &kExplosion.glow,      &kShockWave.glow,
    &kFlash.glow,      &kLightning.glow,   &kScoreRegister.glow,
};

// The sharp picture under the glow. The backdrop, the after-images, the
// flashes and the mine lasers show only through the texture.
const std::vector<const WorldOp*> kSharpDrawOrder = {
    &kPestilence.sharp, &kPestilenceNode.sharp, &kShot.sharp,     &kSpawnEffect.sharp,
    &kInvader.sharp,    &kSpinner.sharp,        &kSnake.sharp,    &kChaser.sharp,
    &kMine.sharp,       &kMineLayer.sharp,      &kAsteroid.sharp, &kBoid.sharp,
    &kThief.sharp,      &kPestilentInvader.sharp, &kDataProbe.sharp, &kPowerUp.sharp,
    &kShotGhost.sharp,  &kThrust.sharp,         &kGlow.sharp,     &kExplosion.sharp,
    &kShockWave.sharp,  &kLightning.sharp,      &kScoreRegister.sharp, &kPlayerShip.sharp,
    &kParticles.sharp,  &kPlayerBomb.sharp,
};

// A new run empties the lists in this order and collects them in the same.
const std::vector<const WorldType*> kClearOrder = {
    &kParticles, &kLightning, &kPestilence, &kPestilenceNode, &kDataProbe, &kPestilentInvader,
    &kInvader,   &kSpinner,   &kSnake,      &kChaser,         &kMineLayer, &kMine,
    &kAsteroid,  &kBoid,      &kThief,      &kSpawnQueue,     &kMotionBlur, &kPlayerBomb,
    &kSpawnEffect, &kShot,    &kPlayerShip, &kScoreRegister,  &kExplosion, &kThrust,
    &kShotGhost, &kGlow,      &kFlash,      &kShockWave,      &kPowerUp,
};

// After a seed change every image is uploaded again in this order.
const std::vector<const WorldType*> kReCacheOrder = {
    &kShot,     &kShotGhost, &kSpawnEffect, &kPowerUp,  &kInvader,   &kSpinner,   &kSnake,
    &kChaser,   &kMine,      &kMineLayer,   &kAsteroid, &kBoid,      &kThief,     &kDataProbe,
    &kPestilence, &kPestilenceNode, &kPestilentInvader, &kParticles, &kThrust,  &kPlayerShip,
    &kGlow,     &kExplosion, &kShockWave,   &kFlash,    &kBombHud,
};

// The seeded generation, in the order of the seed contract.
const std::vector<const WorldOp*> kGenerationOrder = {
    &kBackground.generate, &kSquared.generate,   &kInvader.generate,   &kSpinner.generate,
    &kSnake.generate,      &kChaser.generate,    &kMineLayer.generate, &kMine.generate,
    &kAsteroid.generate,   &kBoid.generate,      &kPlayerShip.generate, &kThief.generate,
    &kShot.generate,       &kGameOfLife.generate, &kStarField.generate, &kGridHit.generate,
    &kPestilence.generate, &kPestilenceNode.generate, &kPestilentInvader.generate,
    &kDiscardedSpeedBonus, &kScreenTextsAndEffects, &kDataProbe.generate, &kBoxedInInit,
    &kGridHitInit,         &kUpRisingInit,       &kTwinExhaust,        &kDiscardedPace,
    &kWater.generate,      &kBackdropStyle,
};

// The run reset of every type, in the order the types depend on each other.
const std::vector<WorldOp> kResetOrder = {
    {"TBombHud.Init", [] { TBombHud::Init(); }},
    {"TPestilence.Init", [] { TPestilence::Init(); }},
    {"TGridHit.Reset", [] { TGridHit::Reset(); }},
    {"Water.Clear", [] { if (Water) Water->Clear(); }},
    {"TSpawnQueue.Init", [] { TSpawnQueue::Init(); }},
    {"TPowerUp.FieldCount", [] { TPowerUp::FieldCount = 0; }},
    {"TPlayerShip.Create", [] { TPlayerShip::Create(); }},
    {"TShot.Init", [] { TShot::Init(); }},
    {"TFlash.Init", [] { TFlash::Init(); }},
    {"TShockWave.Init", [] { TShockWave::Init(); }},
    {"TExplosion.Init", [] { TExplosion::Init(); }},
    {"Player.Reset", [] { if (Player) Player->Reset(g_resetFlag); }},
    {"TScoreRegister.Init", [] { TScoreRegister::Init(); }},
    {"TPowerUp.Init", [] { TPowerUp::Init(); }},
    {"TBackground.Init", [] { TBackground::Init(); }},
    {"TSquared.Init", [] { TSquared::Init(); }},
    {"TSquared.Reset", [] { TSquared::Reset(); }},
    {"TSpawnEffect.Init", [] { TSpawnEffect::Init(); }},
    {"TPlayerBomb.Init", [] { TPlayerBomb::Init(); }},
};

// Lists every row of the table. A new row must be added here too, or FindWorldType misses it, its
// sprites are not released and its enemies are not counted.
const std::vector<const WorldType*> kAllTypes = {
    &kInvader,    &kSpinner,    &kSnake,       &kChaser,     &kMineLayer,  &kMine,       &kAsteroid,
    &kBoid,       &kThief,      &kDataProbe,   &kPestilentInvader, &kPestilenceNode, &kPestilence,
    &kPlayerShip, &kShot,       &kPlayerBomb,  &kPowerUp,    &kSpawnQueue, &kBombHud,    &kMotionBlur,
    &kParticles,  &kGlow,       &kShotGhost,   &kThrust,     &kFlash,      &kExplosion,  &kShockWave,
    &kSpawnEffect, &kLightning, &kScoreRegister, &kScreenShake, &kBackground, &kSquared, &kGameOfLife,
    &kStarField,  &kGridHit,    &kWater,
};

};

// Returned by reference and never copied: the walks hold pointers to members of this one object,
// and in a copy they would still point into the original.
const Table& T() {
    static const Table table;
    return table;
}

SeededStepObserver g_seededStepObserver;

}  // namespace

// Mixes raw bytes into the running hash. No length goes in, so eight bytes in one call give the
// same hash as two calls of four, and a size of 0 changes nothing.
void LiveFingerprint::Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        // The byte goes in before the multiplication, which spreads it over the higher bits and
        // makes the order of bytes count. The product is unsigned, so overflow simply wraps.
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
}

const std::vector<const WorldType*>& WorldTypes() { return T().kAllTypes; }

// Compares whole names, upper and lower case included, and gives null when no row matches. The
// result points into the table and stays valid for the rest of the program.
const WorldType* FindWorldType(const std::string& name) {
    for (const WorldType* row : T().kAllTypes)
        if (name == row->name) return row;
    return nullptr;
}

// These accessors build the table if it does not exist yet. The returned walks are the table's own
// and must not be changed.
const std::vector<const WorldOp*>& WorldUpdateOrder() { return T().kUpdateOrder; }
const std::vector<const WorldOp*>& WorldPlainDrawOrder() { return T().kPlainDrawOrder; }
const std::vector<const WorldOp*>& WorldGlowDrawOrder() { return T().kGlowDrawOrder; }
const std::vector<const WorldOp*>& WorldSharpDrawOrder() { return T().kSharpDrawOrder; }
const std::vector<const WorldType*>& WorldClearOrder() { return T().kClearOrder; }
const std::vector<const WorldType*>& WorldReCacheOrder() { return T().kReCacheOrder; }

namespace {

// Compares addresses, not names, so a step is found only through the table's own object; a copied
// row or operation gives -1.
template <class Step>
int IndexIn(const std::vector<const Step*>& walk, const Step* step) {
    for (size_t i = 0; i < walk.size(); ++i)
        if (walk[i] == step) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Tells where the operations of a row stand in a walk, for checking the table. An operation the
// row has but the walk does not list gets index -1, while one the row lacks gives no entry at all.
// The row must be one from the table, not a copy.
std::vector<WorldPlace> PlacesIn(WorldWalk walk, const WorldType& row) {
    std::vector<WorldPlace> places;
    // The operations of the row that a walk of operations runs.
    auto ops = [&](const std::vector<const WorldOp*>& order, std::initializer_list<const WorldOp*> wanted) {
        for (const WorldOp* op : wanted)
            if (op->run) places.push_back({op->name, IndexIn(order, op)});
    };
    // A walk of rows takes the row when it has the operation the walk calls.
    auto rows = [&](const std::vector<const WorldType*>& order, bool asks) {
        // The row itself is listed in these walks, so the entry carries the type's name and not
        // the name of a step.
        if (asks) places.push_back({row.name, IndexIn(order, &row)});
    };
    switch (walk) {
        case WorldWalk::Update: ops(T().kUpdateOrder, {&row.update}); break;
        // The only walk that can give two places: for the mines, 9 for the draw and 10 for the
        // fences right behind it.
        case WorldWalk::PlainDraw: ops(T().kPlainDrawOrder, {&row.draw, &row.extra}); break;
        case WorldWalk::GlowDraw: ops(T().kGlowDrawOrder, {&row.glow}); break;
        case WorldWalk::SharpDraw: ops(T().kSharpDrawOrder, {&row.sharp}); break;
        case WorldWalk::Clear: rows(T().kClearOrder, row.clear != nullptr); break;
        case WorldWalk::ReCache: rows(T().kReCacheOrder, row.reCache != nullptr); break;
        // Steps that belong to no row, such as the twin exhaust, never appear in a result, and the
        // run reset has no case here because its steps are not part of rows.
        case WorldWalk::Generation: ops(T().kGenerationOrder, {&row.generate}); break;
    }
    return places;
}

// Sets only the first element of each colour; the others keep their values. CreateWorldPrototypes
// does this too before it makes its objects.
void ForgetBackdropColours() {
    TUpRising::ColorA[0] = 0;
    TBoxedIn::ColorA[0] = 0;
    TGridHit::Color[0] = 0;
}

// Must come before GenerateSeededWorld, which uses all three objects unchecked. A repeated call
// replaces them, and an old one lives on only while something else still holds it.
void CreateWorldPrototypes() {
    ForgetBackdropColours();
    Player = std::make_shared<TPlayerShip>();
    Water = std::make_shared<TWater>();
    GameOfLife = std::make_shared<TGameOfLife>();
}

// Releases in the reverse order of creation. Afterwards the ship's tick and draws do nothing, but
// a new generation needs the prototypes created again first.
void ReleaseWorldPrototypes() {
    GameOfLife.reset();
    Water.reset();
    Player.reset();
}

void ClearGameObjects(uint8_t releaseImages) {
    // Only the value 1 releases the sprites. This goes over all types, and only enemy rows have
    // sprites to release, hence the check.
    if (releaseImages == 1)
        for (const WorldType* row : T().kAllTypes)
            if (row->releaseSprites) row->releaseSprites();
    // The whole walk is cleared before the first list is collected. Neither call is checked, so
    // every row in the clear walk must have both clear and collect.
    for (const WorldType* row : T().kClearOrder) row->clear();
    CollectWorldGarbage();
}

void CollectWorldGarbage() {
    for (const WorldType* row : T().kClearOrder) row->collect();
}

void ResetWorldTypes(uint8_t flag) {
    // Stored before the loop because the Player.Reset step reads it. That step comes after
    // TPlayerShip.Create and is skipped when there is no ship.
    g_resetFlag = flag;
    for (const WorldOp& step : T().kResetOrder) step.run();
}

void ReCacheWorldTypes() {
    // Called without a check, so only rows with a reCache may stand in this walk.
    for (const WorldType* row : T().kReCacheOrder) row->reCache();
}

int CountActiveEnemies() {
    // From this seed difficulty on, snakes and Pestilence nodes weigh less.
    const bool hard = SeedDifficulty >= 75.0f;
    int count = 0;
    // Each enemy type works out its own weight from the same flag: a seed difficulty of 74.9 still
    // counts as easy, exactly 75 as hard.
    for (const WorldType* row : T().kAllTypes)
        if (row->enemyWeight) count += row->enemyWeight(hard);
    return count;
}

// Replaces the observer set before; an empty one turns the reports off.
void SetSeededStepObserver(SeededStepObserver observer) { g_seededStepObserver = std::move(observer); }

// Does nothing while no observer is set, so steps can be reported unconditionally.
void SeededStepDone(const char* step) {
    if (g_seededStepObserver) g_seededStepObserver(step);
}

void GenerateSeededWorld(int32_t atStartup) {
    // Set before the loop, since the effect set-up step reads it to choose between the full set-up
    // and the short one.
    g_atStartup = atStartup;
    for (const WorldOp* step : T().kGenerationOrder) {
        // Runs unchecked, so each entry of the generation walk needs a function. The observer is
        // told only after the step is done and so sees its result.
        step->run();
        SeededStepDone(step->name);
    }
}
