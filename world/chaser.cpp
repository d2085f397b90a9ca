#include "world/chaser.h"

plat::TList<TChaser> TChaser::List;

void TChaser::Generate(int count) {}

void TChaser::UpdateAll() {}

void TChaser::DrawAll() {}

void TChaser::DrawAllGlow() {}
