// What the local table and the online score screens share: the difficulty
// read from a run's statistics, the seed tooltips, and adopting a row's
// core seed with a click.
#pragma once

#include <cstdint>
#include <string>

// The difficulty of a row comes from DifficultyOfTracking (high_score.h).

// A row's seed as adopting it would take it ("" when it cannot be adopted).
std::string AdoptableSeed(const std::string& seed);

// The tooltip of a hovered row with this seed; `online` picks the online
// lists' wording.
std::string SeedTooltip(const std::string& seed, const std::string& difficulty, bool online);

// The hovered seed of the frame, "" when none; set by the tables' rows.
extern std::string HoveredSeed;

// Back to the menu from a run or a score screen: the ship gone, the clock
// and the game speed reset, the score 0, every input hit discarded.
void ReturnToMenu();

// Mouse button 1 on a hovered row whose seed can be adopted and is not the
// current one: the seed is applied and the game returns to the menu. True
// when it was adopted.
bool AdoptHoveredSeed();

// The rank label of an online row: rank + ". " + name, an empty name read
// as the view's stand-in (which is also written back).
std::string OnlineRowLabel(int32_t rank, std::string& name, bool ranking);

// The heading of the online results and the y it is drawn at (y is the
// screen's own); the monthly heading limits TScoreServer::RowCount to 20.
std::string OnlineResultsHeading(int32_t ranking, float y, float& headingY);
