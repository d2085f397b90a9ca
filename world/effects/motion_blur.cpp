#include "world/effects/motion_blur.h"

plat::TList<TMotionBlur> TMotionBlur::List;

void TMotionBlur::Init() {}
