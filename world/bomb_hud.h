// The bomb stock shown on the HUD: one icon per bomb, bottom right, growing
// in when a bomb is gained and growing out when one is used. The world
// update moves the icons every tick; the HUD draws them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TBombHud : public TObject {
public:
    // Icons shown at most: a fourth bomb adds none.
    static constexpr int32_t kMaxIcons = 3;

    int32_t ID = 0;         // 1-based slot from the right
    float Scale = 0.0f;
    float Alpha = 0.0f;
    uint8_t Spawn = 0;      // 1 while growing in
    uint8_t Disappear = 0;  // 1 while growing out

    static plat::TList<TBombHud> List;
    static plat::ImagePtr Image;  // graphics/bombicon.png, centred handle
    static int32_t Shown;         // icons counted as shown

    // Queues the archive images this type loads to be read ahead (start-up,
    // while the window opens).
    static void ReadAhead();
    // Loads the icon once; an existing list and image are kept.
    static void Init();
    // Uploads the bomb icon again.
    static void ReCache();
    // Rebuilds the icons at the new screen width.
    static void AspectChange();
    // One tick: follows the ship's bomb stock by at most one icon, then
    // moves every icon.
    static int UpdateAll();
    // Every icon, its alpha less `fade`; with keepAlpha the alpha in force
    // is used instead (the whole HUD fading out after the death).
    static void DrawAll(float fade, uint8_t keepAlpha);
    static void DestroyAll();

    int Update() override;
    void Draw(float fade, uint8_t keepAlpha);
    int Destroy() override;
};
