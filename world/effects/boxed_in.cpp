#include "world/effects/boxed_in.h"

plat::TList<TBoxedIn> TBoxedIn::List;

void TBoxedIn::Init() {}
