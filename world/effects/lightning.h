// Lightning: jittered bolts between two objects, or scattered around a
// point, that crackle and fade.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "shell/object.h"

class TLightning : public TListed<TLightning> {
public:
    static constexpr float Jitter = 10.0f;  // largest sideways kink of a bend, px
    static constexpr int kPoints = 14;

    int32_t Steps = 0;  // segments + 1
    float Transparency = 0.0f;
    // The two ends of a bolt between objects; none for a scattered bolt.
    std::shared_ptr<TObject> Origin;
    std::shared_ptr<TObject> Target;
    float Tick = 0.0f;  // ticks since the shape was last rebuilt
    // Segment i runs from (TargetX[i], TargetY[i]) to (OriginX[i], OriginY[i]).
    std::array<float, kPoints> TargetX{}, TargetY{}, OriginX{}, OriginY{}, JitterX{}, JitterY{};
    int32_t ColorR = 0, ColorG = 0, ColorB = 0;  // unused
    int32_t CoreR = 0, CoreG = 0, CoreB = 0;     // the bolt's colour
    // End points of a scattered bolt.
    int32_t StartX = 0, StartY = 0, EndX = 0, EndY = 0;
    int32_t FireTime = 0;  // clock time (ms) the bolt starts; 0 = at once

    static void Init();
    // A bolt from origin to target; nothing unless both exist.
    static void Fire(const std::shared_ptr<TObject>& origin, const std::shared_ptr<TObject>& target);
    // count bolts (times the particle density) scattered within spread of
    // (x, y), starting at random within the next 1.1 seconds.
    static void MassFire(float x, float y, int32_t spread, int32_t count, bool white);

    static void DrawAll();
    static void DrawAllGlow();

    int Update() override;
    // The thin bolt, and the thick one of the glow texture; one line call per
    // segment and colour.
    void Draw();
    void DrawGlow();
    // The same into the open batch of raw lines.
    void DrawGL();
    void DrawGlowGL();

private:
    // The bolt into the open line batch, segment by segment: the core colour
    // at each of its offsets, then the grey at each of its offsets.
    void EmitBolt(std::initializer_list<float> coreShifts, std::initializer_list<float> greyShifts);
    // Not yet fired, or fired but not yet given a shape: nothing to show.
    bool Shaped = false;
};
