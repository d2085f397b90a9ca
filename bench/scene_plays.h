// The plays of the scene benchmark's scenes across its fresh starts, and
// each scene's passes at the least time any start took.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// One scene's play in one start, pass by pass: the times and the fill (the
// same fill pass by pass is the same play).
struct ScenePlay {
    std::string scene;
    std::vector<double> ms, fill;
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
struct LeastTimes {
    std::vector<double> ms;
    int played = 1;   // the plays taken, `mine` among them
    int leftOut = 0;  // the plays of the scene left out
};
inline LeastTimes LeastOfStarts(const ScenePlay& mine, const std::vector<std::vector<ScenePlay>>& others) {
    LeastTimes least;
    least.ms = mine.ms;
    for (const std::vector<ScenePlay>& start : others)
        for (const ScenePlay& other : start) {
            if (other.scene != mine.scene) continue;
            if (!SamePlay(mine, other) || other.ms.size() != mine.ms.size()) {
                ++least.leftOut;
                continue;
            }
            ++least.played;
            for (size_t i = 0; i < least.ms.size(); ++i) least.ms[i] = std::min(least.ms[i], other.ms[i]);
        }
    return least;
}
