#include "world/shot.h"

plat::TList<TShot> TShot::List;

void TShot::Generate() {}

void TShot::UpdateAll() {}

void TShot::DrawAll() {}

void TShot::DrawAllGlow() {}

void TShot::Init() {}

void TShot::ReCache() {}
