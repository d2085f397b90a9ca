// What start-up makes before the settings are read: the logic clock, the
// world's prototypes (world/world_types.h), the local table and the online
// client with its defaults, and the calls the screens and the world make to
// the top of the program. The type-level operations of the game types are
// their classes' static members, so a type needs no prototype of its own
// here.
#pragma once

#include <string>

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
