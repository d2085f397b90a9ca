#include "world/spinner.h"

plat::TList<TSpinner> TSpinner::List;

void TSpinner::Generate(int count) {}
