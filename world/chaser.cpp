#include "world/chaser.h"

void TChaser::Generate(int count) {}
