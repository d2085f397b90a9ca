#include "world/effects/boxed_in.h"


void TBoxedIn::Init() {}

void TBoxedIn::DrawAll(uint8_t variant, uint8_t half) {}
