#include "world/effects/boxed_in.h"

plat::TList<TBoxedIn> TBoxedIn::List;

void TBoxedIn::Init() {}

void TBoxedIn::UpdateAll() {}

void TBoxedIn::DrawAll(uint8_t variant, uint8_t half) {}
