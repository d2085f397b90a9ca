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
