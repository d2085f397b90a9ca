#include "frontend/high_score.h"

plat::TList<THighscore> THighscore::List;
std::string HighscoreFile = "hiscores.dat";

std::shared_ptr<THighscore> THighscore::Load(const std::string& path) { return std::make_shared<THighscore>(); }
