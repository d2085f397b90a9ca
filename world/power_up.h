// Power-ups: killed enemies drop them, a killed thief drops the level it
// stole. Spawn decides which kind is placed, or refuses, by a chain of rules
// that keep the supply balanced; a power-up floats in its colour-cycling
// marker ring, blinks before it times out, and is collected when the ship
// comes within 24 px.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TPowerUp : public TObject {
public:
    // Kinds; the kind is also the frame of the power-up image.
    enum : int32_t {
        SHOT = 0,          // one more cannon
        FASTERSHOT = 1,    // faster shots
        BOUNCE = 2,        // bouncy shots for a time
        SHOTINTERVAL = 3,  // 20 ms less between volleys
        SUPERSHOT = 4,     // super shots for a time
        SHIELD = 5,        // one more shield level
        BOMB = 6,          // one more bomb
        SLOW = 7,          // slow motion
        ENGINEBOOST = 8,   // stronger thrust
        IMMOLATION = 9,    // the ship fires a ring of shots
        EXTREME = 10,      // super and bouncy shots together
    };
    static constexpr int32_t KindCount = 11;

    float Size = 0.0f;           // drawing scale, pulsing between 0.85 and 1.25
    float Rotation = 0.0f;       // marker angle (degrees); the icon turns the other way
    float RotationSpeed = 0.0f;  // degrees per tick
    int32_t Kind = 0;
    int32_t DrawMode = 0;        // pulse: 1 shrinking, 2 growing
    float Age = 0.0f;            // remaining life in ticks
    int32_t IsVanishing = 0;     // 1 once Age is 685 or less: the icon blinks
    float BlinkInterval = 0.0f;  // blink phase in ticks, 0 to 31
    float RingAlpha = 0.0f;      // alpha of the marker ring
    int32_t PlayOnce = 0;        // 1 once the time-out warning has sounded
    uint8_t Stolen = 0;          // 1 = returned by a killed thief
    float PRCol = 250.0f, PGCol = 20.0f, PBCol = 20.0f;  // marker colour
    float PRColDelta = -4.5f, PGColDelta = 5.0f, PBColDelta = 7.0f;

    static plat::TList<TPowerUp> List;
    static plat::ImagePtr Image;        // 11 frames of 39 x 39, one per kind
    static plat::ImagePtr MarkerImage;  // the marker ring
    static int32_t LastSpawnTime;       // ms of the last spawn; -1 after Init
    static int32_t LastKind;            // kind of the last spawn
    // The SHOT power-ups on the field now.
    static int32_t FieldCount;
    // The integer draw the spawn rules roll with; irnd, or a script in tests.
    static int32_t (*Roll)(int32_t a, int32_t b);

    // --- type-level ---------------------------------------------------------

    // Queues the archive images this type loads to be read ahead (start-up,
    // while the window opens).
    static void ReadAhead();
    // Start of a run: no spawn yet; loads both images the first time.
    static void Init();
    // Uploads both images again.
    static void ReCache();
    static void PrepareFrame(const plat::ImagePtr& image);
    // A drop of `kind` at (x, y), or nothing when the rules refuse; a stolen
    // drop keeps its kind.
    static void Spawn(int32_t x, int32_t y, int32_t kind, uint8_t stolen);
    // One tick of every live power-up (from the world update).
    static void UpdateAll();
    // Every power-up with its marker ring.
    static void DrawAll();
    // The marker rings into the glow texture.
    static void DrawAllGlow();
    // A power-up icon on a help page, inside the marker tinted like the cursor.
    static void HelpScreen(int32_t x, int32_t y, int32_t frame, int32_t rotation);

    // --- one power-up --------------------------------------------------------

    int Update() override;
    int Destroy() override;
    void Draw();
    void DrawGlow();
    // The power-up expires unused.
    void TimeOut();
    // The pick-up: true when the ship collected it this tick.
    bool Collision();
    // The marker colour bounces through its ranges.
    void PowerupCycleColors(float step);

private:
    // The effect of the kind on the ship and the run, with its text.
    void PickUp();
};
