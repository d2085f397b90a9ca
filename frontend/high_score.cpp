#include "frontend/high_score.h"

plat::TList<THighscore> THighscore::List;
