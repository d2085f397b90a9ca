// Fixed-rate logic: turns the wall-clock time between two passes of the main
// loop into whole and fractional logic ticks, and eases the game speed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A counter with a label and a readout.
class TTrackingVar {
public:
    virtual ~TTrackingVar() = default;
    int32_t Current = 0;
    int32_t maximum = 0;
    int32_t displayLimit = 999;
    int32_t displayLimitChars = 3;
    std::string Label;

    virtual void Init();
    void Display(float x, float y);
    std::string GetDisplay() const;
};

// The game's two logic rates, in ticks per second: full speed, and the slow
// motion that the ship's death, the slow-motion and immolation power-ups, a
// bomb and a frenzy ask for.
constexpr float kFullLogicRate = 200.0f;
constexpr float kSlowLogicRate = 30.0f;

class TFixedRateLogic : public TTrackingVar {
public:
    int32_t FramerateDefault = static_cast<int32_t>(kFullLogicRate);
    float Framerate = kFullLogicRate;  // ticks per second; 0 while paused
    double LastTime = 0;       // clock (ms) of the last Calc
    double TmpMS = 0;          // clamped time since the last Calc
    double NumTicks = 0;       // ticks to run this pass
    double LastNumTicks = 0;
    float MS = 0.0f;           // length of one tick in ms
    float DeltaMultiplier = 1.0f;
    float FullDelta = 0.0f;
    int32_t Fast = 0;
    int32_t Threshold = 60;  // most ms one pass may count
    int32_t JitterCorrection = 1;
    int32_t HistorySize = 1;
    int32_t HistorySizeMax = 50;
    std::vector<int32_t> History;
    int32_t HistoryCounter = 0;
    int32_t First = 0;
    int32_t FirstMax = 15;
    int32_t IgnoreHistoryOnSpeedChange = 1;

    // Restarts the timing after a pause, a mode change, a seed change.
    void Init() override;
    void Create();
    void SetFPS(float rate);
    void ResetFPS();
    void CalcMS();
    void SetThreshold(int32_t ms);
    void Calc();
    void SetDelta(float step);
    void SetDefaultFramerate(int32_t rate);
    void HistoryClear();
    static float FPSToMS(int32_t rate);
};

// The time step of the current tick (written only by SetDelta).
extern double Delta;
// The rate UpdateGameSpeed eases, and the rate it eases toward.
extern float LogicRate;
extern float TargetLogicRate;
// True while slow motion is the rate the game eases toward.
inline bool InSlowMotion() { return TargetLogicRate == kSlowLogicRate; }
// Extra brightness of the world drawing in slow motion.
extern float SlowMotionGlow;

extern TFixedRateLogic* FixedRateLogic;

// Once per tick: eases LogicRate toward TargetLogicRate in game time.
void UpdateGameSpeed();
