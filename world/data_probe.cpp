#include "world/data_probe.h"

void TDataProbe::Generate(int count) {}
