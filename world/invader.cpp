#include "world/invader.h"

void TInvader::Generate(int count) {}

void TInvader::Preview(float x, float y, int variant) {}
