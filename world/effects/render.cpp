/*
 * Holds the shared back-buffer image handle and wraps the platform's image creation.
 */
#include "world/effects/render.h"

plat::ImagePtr BackbufferImage;

plat::ImagePtr tRender::Create(int width, int height, int flags) { return plat::CreateImage(width, height, 1, flags); }

void tRender::Cls(int a, int r, int g, int b) {}
