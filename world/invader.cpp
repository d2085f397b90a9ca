#include "world/invader.h"

plat::TList<TInvader> TInvader::List;

void TInvader::Generate(int count) {}

void TInvader::Preview(float x, float y, int variant) {}

void TInvader::UpdateAll() {}

void TInvader::DrawAll() {}

void TInvader::DrawAllGlow() {}
