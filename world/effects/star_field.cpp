#include "world/effects/star_field.h"


void TStarField::Init(int count) {}

void TStarField::DrawAll(float px, float py, float factor, uint8_t half) {}
