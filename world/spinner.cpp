#include "world/spinner.h"

plat::TList<TSpinner> TSpinner::List;

void TSpinner::Generate(int count) {}

void TSpinner::UpdateAll() {}

void TSpinner::DrawAll() {}

void TSpinner::DrawAllGlow() {}
