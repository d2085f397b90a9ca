#include "world/effects/star_field.h"

plat::TList<TStarField> TStarField::List;

void TStarField::Init(int count) {}
