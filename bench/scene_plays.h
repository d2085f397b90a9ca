// The plays of the scene benchmark's scenes across its fresh starts, and
// each scene's passes at the least time any start took.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// One scene's play in one start, pass by pass: the times and the fill (the
// same fill pass by pass is the same play), the main thread's processor
// time in the draw, and the fill limit (the least the rasteriser's threads
// could take for the pass's fill: their processor time over their number).
struct ScenePlay {
    std::string scene;
    std::vector<double> ms, fill;
    std::vector<double> drawCpu, fillLimit;
};

// Whether two plays drew the same fill pass by pass. Each pass's fill is the
// difference of a running count, so it is compared to a few parts in a
// million.
inline bool SamePlay(const ScenePlay& a, const ScenePlay& b) {
    if (a.fill.size() != b.fill.size()) return false;
    for (size_t i = 0; i < a.fill.size(); ++i)
        if (std::abs(a.fill[i] - b.fill[i]) > 1e-5 * std::max(1.0, a.fill[i])) return false;
    return true;
}

// A scene's passes, each at the least time of `mine` and the plays of the
// same scene in the other starts; a play of it that drew another fill played
// another scene, and is left out.
// The main thread's draw and the fill limit likewise, pass by pass, where
// the plays give them.
struct LeastTimes {
    std::vector<double> ms, drawCpu, fillLimit;
    int played = 1;   // the plays taken, `mine` among them
    int leftOut = 0;  // the plays of the scene left out
};
inline LeastTimes LeastOfStarts(const ScenePlay& mine, const std::vector<std::vector<ScenePlay>>& others) {
    LeastTimes least;
    least.ms = mine.ms;
    least.drawCpu = mine.drawCpu;
    least.fillLimit = mine.fillLimit;
    auto takeLeast = [](std::vector<double>& least, const std::vector<double>& other) {
        if (other.size() != least.size()) return;
        for (size_t i = 0; i < least.size(); ++i) least[i] = std::min(least[i], other[i]);
    };
    for (const std::vector<ScenePlay>& start : others)
        for (const ScenePlay& other : start) {
            if (other.scene != mine.scene) continue;
            if (!SamePlay(mine, other) || other.ms.size() != mine.ms.size()) {
                ++least.leftOut;
                continue;
            }
            ++least.played;
            takeLeast(least.ms, other.ms);
            takeLeast(least.drawCpu, other.drawCpu);
            takeLeast(least.fillLimit, other.fillLimit);
        }
    return least;
}
