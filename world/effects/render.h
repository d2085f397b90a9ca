// Render-to-texture: the glow back-buffer.
#pragma once

#include "platform/graphics.h"

// Defined in render.cpp, where it starts out null until some code assigns it.
extern plat::ImagePtr BackbufferImage;

class tRender {
public:
    static plat::ImagePtr Create(int width, int height, int flags);
    static void Cls(int a, int r, int g, int b);
};
