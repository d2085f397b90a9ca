#include "world/effects/particles.h"

void ParticleManager::Init() {}
