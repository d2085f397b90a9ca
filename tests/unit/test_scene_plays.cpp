// The scene benchmark's judged figure: each pass of a scene at the least
// time any fresh start took, from the starts that played the same scene.
#include <gtest/gtest.h>

#include <vector>

#include "bench/scene_plays.h"

namespace {

const std::vector<double> kFill = {2.0e6, 3.7e6, 2.3e6};

ScenePlay Play(const char* scene, std::vector<double> ms, std::vector<double> fill = kFill) {
    return {scene, std::move(ms), std::move(fill), {}, {}};
}

TEST(ScenePlays, EachPassTakesTheLeastTimeOfTheStartsThatPlayedTheSameScene) {
    // A slowdown of the machine lands on another pass in each start; a
    // stall of the game's own (the first pass here) on the same one in all.
    const ScenePlay mine = Play("bomb", {40.0, 19.0, 7.0});
    const struct {
        const char* what;
        std::vector<std::vector<ScenePlay>> others;
        std::vector<double> least;
        int played, leftOut;
    } cases[] = {
        {"no other start", {}, {40.0, 19.0, 7.0}, 1, 0},
        {"two starts, each slowed elsewhere",
         {{Play("bomb", {41.0, 8.0, 15.0})}, {Play("bomb", {39.0, 9.0, 6.5})}},
         {39.0, 8.0, 6.5}, 3, 0},
        {"another scene's play is not this scene's",
         {{Play("calm", {1.0, 1.0, 1.0}), Play("bomb", {41.0, 8.0, 15.0})}},
         {40.0, 8.0, 7.0}, 2, 0},
        {"a start that drew another fill played another scene",
         {{Play("bomb", {1.0, 1.0, 1.0}, {2.0e6, 3.0e6, 2.3e6})}, {Play("bomb", {41.0, 8.0, 15.0})}},
         {40.0, 8.0, 7.0}, 2, 1},
        {"a fill a few parts in ten million off, the running count's rounding, is the same play",
         {{Play("bomb", {41.0, 8.0, 6.0}, {2.0e6 + 0.3, 3.7e6 - 0.5, 2.3e6})}},
         {40.0, 8.0, 6.0}, 2, 0},
        {"a start cut short is left out",
         {{Play("bomb", {1.0, 1.0}, {2.0e6, 3.7e6})}},
         {40.0, 19.0, 7.0}, 1, 1},
    };
    for (const auto& c : cases) {
        const LeastTimes least = LeastOfStarts(mine, c.others);
        EXPECT_EQ(least.ms, c.least) << c.what;
        EXPECT_EQ(least.played, c.played) << c.what;
        EXPECT_EQ(least.leftOut, c.leftOut) << c.what;
    }
}

// The main thread's draw and the fill limit go pass by pass as the times
// do, each at the least of the starts that played the same scene.
TEST(ScenePlays, TheDrawAndTheFillLimitTakeTheLeastOfTheSameStarts) {
    ScenePlay mine = Play("outbreak", {40.0, 19.0, 7.0});
    mine.drawCpu = {12.0, 9.0, 8.0};
    mine.fillLimit = {10.0, 6.0, 5.0};
    ScenePlay slower = Play("outbreak", {41.0, 18.0, 9.0});
    slower.drawCpu = {13.0, 8.5, 9.0};
    slower.fillLimit = {9.0, 7.0, 5.5};
    ScenePlay another = Play("outbreak", {1.0, 1.0, 1.0}, {2.0e6, 3.0e6, 2.3e6});
    another.drawCpu = {1.0, 1.0, 1.0};
    another.fillLimit = {1.0, 1.0, 1.0};
    ScenePlay without = Play("outbreak", {42.0, 20.0, 6.0});
    const LeastTimes least = LeastOfStarts(mine, {{slower}, {another}, {without}});
    EXPECT_EQ(least.ms, (std::vector<double>{40.0, 18.0, 6.0}));
    EXPECT_EQ(least.drawCpu, (std::vector<double>{12.0, 8.5, 8.0}));
    EXPECT_EQ(least.fillLimit, (std::vector<double>{9.0, 6.0, 5.0}));
    EXPECT_EQ(least.played, 3);
    EXPECT_EQ(least.leftOut, 1);
}

}  // namespace
