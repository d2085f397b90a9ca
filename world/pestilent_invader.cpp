#include "world/pestilent_invader.h"

plat::TList<TPestilentInvader> TPestilentInvader::List;

void TPestilentInvader::Generate(int count) {}

void TPestilentInvader::UpdateAll() {}

void TPestilentInvader::DrawAll() {}

void TPestilentInvader::DrawAllGlow() {}
