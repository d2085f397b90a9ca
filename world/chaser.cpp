#include "world/chaser.h"

plat::TList<TChaser> TChaser::List;
int32_t TChaser::SpriteCount = 0;
std::vector<plat::ImagePtr> TChaser::Images;
std::vector<plat::ImagePtr> TChaser::GlowImages;

void TChaser::Generate(int count) {}

void TChaser::UpdateAll() {}

void TChaser::DrawAll() {}

void TChaser::DrawAllGlow() {}

void TChaser::ReCache() {}

// Refuses until the type's own placement rules are in: nothing is made.
int TChaser::Spawn(int32_t x, int32_t y, int32_t unused) { return 0; }
