#include "world/chaser.h"

plat::TList<TChaser> TChaser::List;

void TChaser::Generate(int count) {}
