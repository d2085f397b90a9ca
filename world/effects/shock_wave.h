// Shock waves: a ring that grows (or, with negative growth, implodes) and fades.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TShockWave : public TListed<TShockWave> {
public:
    float MaxAge = 0.0f;  // ticks
    float Age = 0.0f;
    float Size = 0.0f;    // scale
    float Transparency = 0.0f;
    float Growth = 0.0f;  // scale change per tick
    uint8_t IsGreyScale = 0;
    uint8_t PowerUpEnd = 0;

    static plat::ImagePtr Image;
    static plat::ImagePtr GreyImage;  // the same ring in grey

    // Queues the archive images this type loads to be read ahead (start-up,
    // while the window opens).
    static void ReadAhead();
    // Loads the ring and makes its grey copy the first time.
    static void Init();
    static void ReCache();
    // A ring at (x, y); size and growth are in thirtieths of the ring's scale.
    static void Fire(float x, float y, float size, float growth, bool greyScale, bool powerUpEnd);

    static void DrawAll();

    int Update() override;
    void Draw();
};
