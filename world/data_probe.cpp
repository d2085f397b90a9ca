#include "world/data_probe.h"

plat::TList<TDataProbe> TDataProbe::List;

void TDataProbe::Generate(int count) {}

void TDataProbe::UpdateAll() {}

void TDataProbe::DrawAll() {}

void TDataProbe::DrawAllGlow() {}
