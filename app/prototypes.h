// What start-up makes before the settings are read: the logic clock, the
// world's prototypes (world/world_types.h), the local table and the online
// client with its defaults, and the calls the screens and the world make to
// the top of the program. The type-level operations of the game types are
// their classes' static members, so a type needs no prototype of its own
// here. The header also brings in every game type for the code above the
// world.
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

// Owns the logic clock that FixedRateLogic points to.
extern std::unique_ptr<TFixedRateLogic> FixedRateLogicProto;
// The online client (OnlineHighScore, frontend/online_high_score.h) is made
// here with the client version, host, script and port; the exchange points
// it at the server of the settings before every request.

// The score service's defaults.
extern const char* const kClientVersion;
extern const char* const kScoreScript;
std::string ScoreServiceHost();
int ScoreServicePort();

// Creates them in the fixed order, and connects the calls the
// screens and the world make to the top of the program.
void CreatePrototypes();
// Releases them again (program end).
void ReleasePrototypes();
