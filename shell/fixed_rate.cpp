/*
 * Converts elapsed clock time into logic ticks and steers how long a tick lasts. Each pass
 * measures the time since the last one, clamps it, averages it with recent passes and divides by
 * the tick length; the fraction is kept in the tick count for the caller. The game speed is
 * changed by easing a rate and feeding it back in, which takes effect only once the tick length is
 * recomputed.
 */
#include "shell/fixed_rate.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/clock.h"
#include "shell/game_state.h"

double Delta = 1.0;
float LogicRate = kFullLogicRate;
float TargetLogicRate = kFullLogicRate;
float SlowMotionGlow = 0.0f;
TFixedRateLogic* FixedRateLogic = nullptr;

void TTrackingVar::Init() {
    Current = 0;
    maximum = 0;
    displayLimit = 999;
    displayLimitChars = 3;
}

std::string TTrackingVar::GetDisplay() const {
    char a[32], b[32];
    // Pads with zeros to displayLimitChars and never cuts longer numbers: 7 of 12 reads "007/012"
    // with three characters.
    std::snprintf(a, sizeof a, "%0*d", displayLimitChars, Current);
    std::snprintf(b, sizeof b, "%0*d", displayLimitChars, maximum);
    return Label + a + "/" + b;
}

void TTrackingVar::Display(float x, float y) {
    // Only a debugging readout; the game never shows it.
}

void TFixedRateLogic::Init() {
    CalcMS();
    LastTime = plat::MilliSecs();
    NumTicks = 0;
    LastNumTicks = 1.0;
    SetDelta(1.0f);
    TTrackingVar::Init();
    // The next FirstMax passes use their own time unaveraged, so timings from before the restart
    // do not weigh on them.
    First = FirstMax;
}

void TFixedRateLogic::Create() { History.assign(static_cast<size_t>(HistorySizeMax), 0); }

void TFixedRateLogic::SetFPS(float rate) { Framerate = rate; }

void TFixedRateLogic::ResetFPS() { Framerate = kFullLogicRate; }

// Must follow each change of Framerate, or Calc goes on with the old tick length. The rate loses
// its fraction here: 198.87 counts as 198, and anything below 1 as a pause.
void TFixedRateLogic::CalcMS() { MS = FPSToMS(static_cast<int32_t>(Framerate)); }

void TFixedRateLogic::SetThreshold(int32_t ms) { Threshold = ms; }

void TFixedRateLogic::SetDefaultFramerate(int32_t rate) {
    FramerateDefault = rate;
    Framerate = static_cast<float>(rate);
}

void TFixedRateLogic::SetDelta(float step) {
    Delta = static_cast<double>(step * DeltaMultiplier);
    FullDelta = step;
}

void TFixedRateLogic::HistoryClear() {
    for (int32_t i = 0; i < HistorySize && i < static_cast<int32_t>(History.size()); ++i) History[i] = 0;
    HistorySize = 1;
    HistoryCounter = 0;
}

float TFixedRateLogic::FPSToMS(int32_t rate) {
    if (rate == 0) return std::numeric_limits<float>::infinity();
    return 1000.0f / static_cast<float>(rate);
}

void TFixedRateLogic::Calc() {
    if (Fast != 0) {
        NumTicks = 1.0;
    } else {
        const double now = plat::MilliSecs();
        if (now < LastTime) {
            NumTicks = LastNumTicks;  // the clock went back: repeat the last count
        } else {
            TmpMS = now - LastTime;
            // Caps the catch-up after a stall: at 5 ms a tick, 60 ms is at most 12 ticks, however
            // long the pass took.
            if (TmpMS > Threshold) TmpMS = Threshold;
            double use;
            if (First > 0) {
                --First;
                use = TmpMS;
            } else {
                if (History.empty()) Create();
                // While the history grows, HistoryCounter is HistorySize - 1, so the average
                // covers only slots already written. At HistorySizeMax the counter wraps and the
                // oldest sample is overwritten.
                History[HistoryCounter] = static_cast<int32_t>(TmpMS);
                double sum = 0;
                for (int32_t i = 0; i < HistorySize; ++i) sum += History[i];
                use = sum / HistorySize;
                ++HistoryCounter;
                if (HistorySize < HistorySizeMax) ++HistorySize;
                if (HistoryCounter >= HistorySize) HistoryCounter = 0;
            }
            // A rate of 0 makes MS infinite: no ticks while paused.
            NumTicks = std::isinf(MS) ? 0.0 : use / MS;
        }
        LastTime = now;
        LastNumTicks = NumTicks;
        if (NumTicks > maximum) maximum = static_cast<int32_t>(NumTicks);
    }
    Current = static_cast<int32_t>(NumTicks);
}

void UpdateGameSpeed() {
    if (GameState == STATE_PAUSED) return;
    const float gap = TargetLogicRate - LogicRate;
    if (gap >= 0.01f || gap <= -0.01f) {
        // Closes 1/150 of the gap per unit of Delta, so the change slows as it nears the target:
        // from 200 toward 30 the first tick takes off 170 / 150, giving about 198.87.
        // FixedRateLogic must be set by then.
        LogicRate = static_cast<float>(LogicRate - (LogicRate - TargetLogicRate) / 150.0 * Delta);
        FixedRateLogic->SetFPS(LogicRate);
        FixedRateLogic->CalcMS();
    }
    if (InSlowMotion()) {
        // The limit is tested before the step, so the glow can end up to one step beyond 0.25, or
        // below 0 on the way back.
        if (!(SlowMotionGlow > 0.25f)) SlowMotionGlow = static_cast<float>(SlowMotionGlow + 0.001 * Delta);
    } else {
        if (!(SlowMotionGlow < 0.0f)) SlowMotionGlow = static_cast<float>(SlowMotionGlow - 0.0006 * Delta);
    }
}
