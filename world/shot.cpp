#include "world/shot.h"

plat::TList<TShot> TShot::List;
plat::ImagePtr TShot::Image;
plat::ImagePtr TShot::GlowImage;

void TShot::Generate() {}

void TShot::UpdateAll() {}

void TShot::DrawAll() {}

void TShot::DrawAllGlow() {}

void TShot::Init() {}

void TShot::ReCache() {}
