#include "world/effects/shock_wave.h"

plat::TList<TShockWave> TShockWave::List;
