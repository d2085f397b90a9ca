// One prototype instance of every game type, made at start-up and never put
// in its type's list; the type-level operations are called through them.
#pragma once

#include <memory>

#include "world/bomb_hud.h"
#include "frontend/high_score.h"
#include "frontend/main_menu.h"
#include "frontend/online_high_score.h"
#include "frontend/score_server.h"
#include "shell/fixed_rate.h"
#include "world/asteroid.h"
#include "world/boid.h"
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
#include "world/effects/score_register.h"
#include "world/effects/shock_wave.h"
#include "world/effects/shot_ghost.h"
#include "world/effects/spawn_effect.h"
#include "world/effects/squared.h"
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
#include "world/world_types.h"

extern std::unique_ptr<TFixedRateLogic> FixedRateLogicProto;
extern std::shared_ptr<TShot> ShotProto;
extern std::shared_ptr<TPlayerBomb> PlayerBombProto;
extern std::shared_ptr<TInvader> InvaderProto;
extern std::shared_ptr<TSpinner> SpinnerProto;
extern std::shared_ptr<TSnake> SnakeProto;
extern std::shared_ptr<TChaser> ChaserProto;
extern std::shared_ptr<TMineLayer> MineLayerProto;
extern std::shared_ptr<TMine> MineProto;
extern std::shared_ptr<TAsteroid> AsteroidProto;
extern std::shared_ptr<TBoid> BoidProto;
extern std::shared_ptr<TThief> ThiefProto;
extern std::shared_ptr<TDataProbe> DataProbeProto;
extern std::shared_ptr<TPestilence> PestilenceProto;
extern std::shared_ptr<TPestilenceNode> PestilenceNodeProto;
extern std::shared_ptr<TPestilentInvader> PestilentInvaderProto;
extern std::shared_ptr<TPowerUp> PowerUpProto;
extern std::shared_ptr<TScoreRegister> ScoreRegisterProto;
extern std::shared_ptr<TBombHud> BombHudProto;
extern std::shared_ptr<TThrust> ThrustProto;
extern std::shared_ptr<TShotGhost> ShotGhostProto;
extern std::shared_ptr<TFlash> FlashProto;
extern std::shared_ptr<TExplosion> ExplosionProto;
extern std::shared_ptr<TShockWave> ShockWaveProto;
extern std::shared_ptr<TLightning> LightningProto;
extern std::shared_ptr<TGlow> GlowProto;
extern std::shared_ptr<TSpawnEffect> SpawnEffectProto;
extern std::shared_ptr<TSpawnQueue> SpawnQueueProto;
extern std::shared_ptr<TMotionBlur> MotionBlurProto;
extern std::shared_ptr<TBackground> BackgroundProto;
extern std::shared_ptr<TBoxedIn> BoxedInProto;
extern std::shared_ptr<TSquared> SquaredProto;
extern std::shared_ptr<TUpRising> UpRisingProto;
extern std::shared_ptr<TGridHit> GridHitProto;
extern std::shared_ptr<TMainMenu> MainMenuProto;
extern std::shared_ptr<TScoreServer> ScoreServerProto;

// The score service's defaults.
extern const char* const kClientVersion;
extern const char* const kScoreScript;
std::string ScoreServiceHost();
int ScoreServicePort();

// Creates every prototype in the fixed order, and connects the calls the
// screens and the world make to the top of the program.
void CreatePrototypes();
// Releases them again (program end).
void ReleasePrototypes();
