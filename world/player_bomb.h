// The player's bomb: a ring that grows from the ship, destroys every enemy it
// reaches (each enemy reads the waves' Radius), slows the game, protects the
// ship until it has grown past 98 px, eases the director once past 88 px, and
// makes the glow image ripple sideways.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TPlayerBomb : public TObject {
public:
    static constexpr float MaxAge = 175.0f;  // a wave's life in ticks

    float Size = 0.0f;           // kept at 0
    float Radius = 0.0f;         // ring radius in px
    float Age = 0.0f;            // ticks lived
    float Transparency = 0.0f;   // alpha of the ring image
    int32_t ParticlesFired = 0;  // 1 once the burst at 32 px went off
    int32_t FlashFired = 0;      // 1 once the opening flash went off
    float Waves = 16.0f;         // sine periods of the ripple over the screen height
    float MaxOffset = 11.5f;     // ripple amplitude in px
    double Scroll = 0.0;         // ripple phase in turns
    int32_t Decrease = 1;        // kept at 1
    // 1 once this wave has passed 98 px and had its one chance to end the
    // ship's invincibility.
    int32_t ShieldDone = 0;

    static plat::TList<TPlayerBomb> List;
    static plat::ImagePtr Image;  // the ring

    // Queues the archive images this type loads to be read ahead (start-up,
    // while the window opens).
    static void ReadAhead();
    // Start of a run: loads the ring image the first time.
    static void Init();
    // Uploads every frame of an image.
    static void PrepareFrame(const plat::ImagePtr& image);
    // A new wave at (x, y), which slows the game down.
    static void Fire(float x, float y);
    // One tick of every live wave (from the world update, after the ship).
    static void UpdateAll();
    // Every wave's ring and ripple (last in both drawing paths).
    static void DrawAll();

    int Update() override;
    int Destroy() override;
    void Draw();
    // The director's relief once the ring is past 88 px: the level steps back
    // (guarded by BombStepBackUntil), the drop luck and the proximity meter
    // are cleared.
    static void EaseDirector();
    // The rows of the ripple: source row k of a back-buffer of `res` rows
    // covers [Top(k), Top(k + 1)) of the virtual screen.
    static float RowTop(int32_t k, int32_t res, int32_t virtualHeight);
};
