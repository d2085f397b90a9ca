#include "world/effects/score_register.h"

plat::TList<TScoreRegister> TScoreRegister::List;
