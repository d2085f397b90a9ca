// The player's ship. Its prototype is the live ship, Player, which every enemy
// reads: the fields below are the run's ship state. player_ship.cpp holds
// the controls and the tick (the volleys, bombs, timers, walls and the
// mobility bonuses, and the wreck after the death), the reset at the start
// of a run, the death and its explosion; player_ship_drawing.cpp the drawing
// of the ship with its shield, muzzle flash and aim cursor;
// player_ship_sprites.cpp the seeded ship sprites.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

// Distance from a whole-pixel position to the live ship, Player (the origin
// when there is none).
float DistanceToPlayer(int32_t x, int32_t y);
// Steers an enemy at the live ship: half a unit vector toward it, d from
// the whole-pixel distance with e = 0.02 (SteerAt, world/enemy_moves.h).
void SteerAtShip(TObject& e);
// Hands the live ship's position to the sound layer, which fades effects
// with their distance from it.
void TellSoundWhereTheShipIs();

// Run statistics of the ship's death, shown after the run.
extern int32_t HitsTaken;        // lethal contacts while no bomb wave was alive
extern float DeathTime;          // clock time (ms) of the death
extern int32_t AverageTickRate;  // logic ticks per second over the run
extern int32_t DeathLevel;       // the director's level at the death
extern int32_t DeathCannonLevel; // HasShot at the death

// The player's controls as one tick of the ship reads them.
struct ShipControls {
    bool up = false, down = false, left = false, right = false;
    bool fire = false;
    bool bombPressed = false;     // the bomb control was pushed since the last reading
    bool bombOnJoystick = false;  // ... through a joystick code
    bool bomb = false;            // a bomb goes off this tick
    float strength = 0.0f;        // analog strength of a stick on a move row; 0 = none
};

// Reads the move, fire and bomb rows of the active bindings. bombAxisHeld
// keeps whether a bomb bound to a joystick axis was held at the last reading,
// so that holding it counts as one push.
ShipControls ReadShipControls(uint8_t& bombAxisHeld);
// Reads the aim rows of the dual-analog pad into the aim vector; rows without
// input leave their component as it is.
void ReadAim(float& aimX, float& aimY);

class TPlayerShip : public TObject {
public:
    float BlurSteps = 0.0f;        // ticks since the last motion-blur after-image
    int32_t Invincible = 0;        // 1 while a released bomb protects the ship
    float TurnSpeed = 0.0f;        // unused by the game's rules
    float i = 0.0f;                // thrust-blob accumulator; ring angle of an immolation
    float j = 0.0f;                // advances by Delta every tick; no rule reads it
    int32_t Alive = 1;             // 1 while the ship is in play
    int32_t Dying = 0;             // 1 from the death until the game-over state
    int32_t LastShotFired = 0;     // ms of the last volley
    int32_t PrevShotFired = 0;     // ms of the volley before it
    int32_t BounceTime = 0;        // end (ms) of the wall-rebound window; 0 = none
    float MuzzleAlpha = 0.0f;      // age of the muzzle flash; shows below kMuzzleFlashAge
    uint8_t SpeedUpSoundMute = 0;  // 1 = no speed-up sound when slow motion ends
    int32_t HasBounce = 0;         // end (ms) of bouncy shots; 0 = none
    int32_t HasShot = 0;           // extra cannons, 0 to 3
    int32_t HasSuper = 0;          // end (ms) of super shots; 0 = none
    int32_t HasShield = 0;         // shield level 0, 1 or 2
    int32_t HasSlowmotion = 0;     // end (ms) of slow motion; -1 none, 0 ended
    float ShotSpeed = 0.0f;        // px per tick
    int32_t ShotInterval = 0;      // ms between volleys of the single cannon
    int32_t HasBomb = 0;           // bombs in stock, 0 to 3
    float EngineBoost = 0.0f;      // thrust upgrade
    uint8_t Immolation = 0;        // 1 = fire an immolation ring next tick
    float ShieldRot = 0.0f;        // degrees
    float ShieldPulse = 0.0f;      // cos(ShieldRot / 4) / 16
    float ShieldOffset = 0.0f;     // pattern row of the level-2 shield's scan line
    float CursorX = 0.0f;          // the dual-analog aim vector
    float CursorY = 0.0f;
    float CursorXD = 0.0f;         // where the aim cursor is drawn
    float CursorYD = 0.0f;
    float AimDirection = 0.0f;     // degrees
    int32_t MoveStartTime = 0;     // ms the current stretch of movement began; 0 = still
    int32_t MobilityLevel = 0;     // the mobility bonus that comes next, 0 to 2

    // The muzzle flash shows while MuzzleAlpha is below this.
    static constexpr float kMuzzleFlashAge = 3.7f;
    // The highest engine boost.
    static constexpr float kEngineBoostCap = 0.01125f;
    // After the death the wreck coasts this long (ms) before it drifts, and
    // the game-over state comes this long after it.
    static constexpr double kWreckCoast = 450.0;
    static constexpr double kDeathToGameOver = 725.0;
    // Unbroken movement faster than this (px per tick) for kMobilityTime ms
    // earns a mobility bonus.
    static constexpr double kMovingSpeed = 0.04;
    static constexpr int32_t kMobilityTime = 32500;

    // The ms between volleys the interval stands for: 80 at 75 or less.
    static int32_t VolleyInterval(int32_t shotInterval);

    // Holds the ships made by Create (never the live ship).
    static plat::TList<TPlayerShip> List;
    // The ship colour from the core seed (red, green, blue); it tints the
    // shield, the exhaust, the explosion and several backdrops.
    static std::array<int32_t, 3> Color;
    static int32_t LastCannonPickup;  // ms of the last cannon upgrade
    static uint8_t& TwinExhaust;      // 1 = two exhaust flames (kept with the seed)
    static uint8_t AlternativeDesign;  // 1 when the seed flies the second ship design
    static plat::ImagePtr Image;      // the seeded sprite, nose down
    static plat::ImagePtr GlowImage;
    static plat::ImagePtr ShieldImage;
    static plat::ImagePtr ShieldMaskImage;
    static plat::ImagePtr ShieldPatternImage;  // the maze-textured shield, 102 x 102
    static plat::ImagePtr ShieldPatternGlowImage;
    static plat::ImagePtr MuzzleImage;  // handle at the middle of its top edge

    // --- type-level ---------------------------------------------------------

    // Update on every ship of List.
    static int UpdateAll();
    // Queues the archive images this type loads to be read ahead (start-up,
    // while the window opens).
    static void ReadAhead();
    // Loads the fixed ship images once, then builds the seeded sprite, its
    // glow, the ship colour and the shield pattern.
    static void Generate();
    // The standard design: an 11 x 11 grid mirrored into a 13 x 14 sprite.
    static void GeneratePlayer();
    // The alternative design: a 16 x 16 grid mirrored into a 17 x 17 sprite.
    static void GenerateAlternativePlayer();
    // Uploads the generated images again after the graphics mode changed.
    static void ReCache();
    // Makes List with one ship in it, the first time only.
    static void Create();
    // The ship enlarged, with its glow (variant unused).
    static void Preview(int32_t x, int32_t y, int32_t variant);
    // The ship on a help page at the given rotation (frame unused).
    static void HelpScreen(int32_t x, int32_t y, int32_t frame, int32_t rotation);
    // Uploads frame 0 and centres the handle.
    static void PrepareFrame(const plat::ImagePtr& image);
    // a << 24 | r << 16 | g << 8 | b, unclamped: a channel above 255 spills
    // into the next one.
    static uint32_t ToRGBA(int32_t r, int32_t g, int32_t b, int32_t a);
    // Whether the core seed is the one that flies the fixed ship.
    static bool FixedShipSeed();

    // --- the live ship ---------------------------------------------------------

    // One tick of the ship, from the world update and the game-over screens:
    // while alive (and for 450 ms after the death) the controls, firing,
    // bombs, timers, walls and movement; afterwards the wreck's drift and,
    // 725 ms after the death, the switch to the game-over state.
    int Update() override;
    // The wreck: drifts at 2 px per tick, turning now and then and off the
    // walls; hands over to the game-over state once the death has played.
    void UpdateWreck();
    // The normal tick.
    void UpdateNormal();
    // The shield's turn, pulse and scan line.
    void AnimateShield();
    // The ship is hit; a ship made by Create just leaves List.
    int Destroy() override;
    // The play values of a new run; flag shows the spawn mark.
    void Reset(uint8_t flag);
    // The death's flashes, explosions, shock wave, sparks and shake.
    void Explode();
    // The ship with shield, muzzle flash and aim cursor.
    void Draw();
    // The ship's glow pass.
    void DrawGlow();
    // Steps of the normal tick.
    void FireExhaust();
    void FireVolleyIfDue(int32_t now);
    void FireImmolationRing(int32_t now);
    void Steer(const ShipControls& in, float accel);
    void Rebound(int32_t now);
    void AwardMobility();

    // 1 while the bomb control, bound to a joystick axis, was held at the
    // last reading: an axis releases one bomb per push, like a key.
    uint8_t BombAxisHeld = 0;

private:
    static bool listMade_;
};

// The live ship: the prototype made at start-up (CreateWorldPrototypes,
// world/world_types.h), never put in TPlayerShip::List.
extern std::shared_ptr<TPlayerShip> Player;
