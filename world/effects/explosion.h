// Explosions: an animated fireball from a sprite sheet, turned and scaled,
// drawn additively with a blurred glow copy for the glow pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TExplosion : public TListed<TExplosion> {
public:
    float FrameAge = 0.0f;      // ticks since the last frame step
    float StartAge = 0.0f;      // ticks to wait before showing
    float CurrentFrame = 0.0f;  // sheet frame
    float Size = 0.0f;          // scale
    float Transparency = 0.0f;
    float MaxAge = 0.0f;        // frame count of the sheet: 16, or 25 for the big one
    uint8_t Desaturated = 0;

    static plat::ImagePtr ColorImage, GreyImage, BigImage;
    static plat::ImagePtr ColorGlowImage, GreyGlowImage, BigGlowImage;

    // Loads the six sheets the first time.
    static void Init();
    // Queues the sheets and their glows to be read and blurred ahead, while
    // start-up opens the window; Init then takes them.
    static void ReadAhead();
    // Uploads every frame of every sheet again.
    static void ReCache();
    // One explosion at (x, y), slightly smaller than size, at a random turn.
    static void Fire(int32_t x, int32_t y, float size, bool desaturated);
    // count explosions scattered within spread of (x, y), small and big
    // mixed, each waiting up to maxStart ticks before it shows.
    static void MassFire(float x, float y, float spread, float size, float maxStart, float count);

    static void DrawAll(bool plain);
    static void DrawAllGlow();

    int Update() override;
    void Draw(bool plain);
    void DrawGlow();

private:
    // The sharp sheet this explosion plays, or its glow copy.
    plat::Image* Sheet(bool glow) const;
    bool Waiting() const { return FrameAge < StartAge; }
};
