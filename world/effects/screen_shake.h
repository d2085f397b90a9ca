// Screen shake: a random offset of the drawing origin, rolled every tick
// while a strength decays. Large explosions and the bomb raise it by
// assigning ScreenShake::ShakeStrength (only while ScreenShakeOn is set); a
// new value replaces the old one.
#pragma once

class ScreenShake {
public:
    ScreenShake() = delete;

    static float ShakeX;  // the current origin offset, pixels
    static float ShakeY;
    static float ShakeStrength;  // pixels; 0 at rest

    // Last step of each world tick: rolls the offset and lowers the strength.
    static void Update();
    // First step of each world frame: moves the drawing origin to the offset,
    // or back to (0, 0) once the shake has died down.
    static void Draw();
};
