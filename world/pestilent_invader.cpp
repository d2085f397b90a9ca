#include "world/pestilent_invader.h"

void TPestilentInvader::Generate(int count) {}
