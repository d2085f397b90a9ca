// Enemies on a real X display: their generated bodies and glows reach the
// screen on the plain and the glow path, where they are, and nothing shows
// between them: invaders, spinners and rocks of both sizes, Pestilent
// invaders and the lit cells of the Pestilence, snake heads and segments,
// the sliced bodies and grids of Pestilence nodes, chasers with their front
// shield, boids, thieves with the loot they carry, and data probes with
// their white launch flash.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/pixmap.h"
#include "platform/core/random.h"
#include "shell/fixed_rate.h"
#include "world/asteroid.h"
#include "world/data_probe.h"
#include "world/chaser.h"
#include "world/boid.h"
#include "world/director.h"
#include "world/invader.h"
#include "world/pestilence.h"
#include "world/pestilent_invader.h"
#include "world/pestilence_node.h"
#include "world/snake.h"
#include "world/spinner.h"
#include "world/thief.h"
#include "tests/support/gl_arena.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

using testsupport::LitAround;

// The world pass over an empty black arena, the ship dead (not drawn among
// the enemies); ZARNOK_ENEMY_SHOT=prefix saves each frame as
// prefix + name + path + ".png".
class EnemiesGL : public testsupport::GLArenaTest {
protected:
    EnemiesGL() : GLArenaTest(kWidth, kHeight) {}
    // The world on the plain path and then the glow path; `look` sees each frame.
    void OnBothPaths(const std::string& name, const std::function<void(const plat::Pixmap&)>& look) {
        Arena().OnBothPaths("ENEMY", name, look);
    }
};

TEST_F(EnemiesGL, InvadersSpinnersAndRocksShowOnBothPaths) {
    plat::SeedRnd(77);
    TInvader::Generate(8);
    TSpinner::Generate(8);
    TAsteroid::Generate(8);
    const int xs[] = {200, 400, 600, 800};
    for (int i = 0; i < 4; ++i) {
        auto inv = std::make_shared<TInvader>();
        inv->X = static_cast<float>(xs[i]);
        inv->Y = 250.0f;
        inv->SpriteNumber = i + 1;
        TInvader::List.Add(inv);
        auto sp = std::make_shared<TSpinner>();
        sp->X = static_cast<float>(xs[i]);
        sp->Y = 520.0f;
        sp->SpriteNumber = i + 5;
        TSpinner::List.Add(sp);
        // Two large rocks on the left, two small ones on the right.
        auto rock = std::make_shared<TAsteroid>();
        rock->X = static_cast<float>(xs[i]);
        rock->Y = 660.0f;
        rock->SpriteNumber = i + 1;
        rock->Kind = i < 2 ? TAsteroid::LARGE : TAsteroid::SMALL;
        TAsteroid::List.Add(rock);
    }
    OnBothPaths("", [&](const plat::Pixmap& frame) {
        for (int x : xs) {
            EXPECT_GT(LitAround(frame, x, 250, 14), 60) << "invader at " << x;
            EXPECT_GT(LitAround(frame, x, 520, 14), 60) << "spinner at " << x;
            EXPECT_GT(LitAround(frame, x, 660, 10), 40) << "rock at " << x;
        }
        // Each size with its own sprite: the small rocks light less.
        EXPECT_GT(std::min(LitAround(frame, 200, 660, 30), LitAround(frame, 400, 660, 30)),
                  std::max(LitAround(frame, 600, 660, 30), LitAround(frame, 800, 660, 30)));
        EXPECT_EQ(LitAround(frame, 100, 400, 20), 0) << "nothing between them";
    });
}

TEST_F(EnemiesGL, PestilentInvadersAndLitCellsShowOnBothPaths) {
    Delta = 1.0;
    plat::SeedRnd(77);
    TPestilentInvader::Generate(8);
    TPestilence::Generate(kWidth, kHeight, 4);
    TPestilence::Reset();
    // On the cells' squares, so that each cell is centred on its x.
    const int xs[] = {208, 400, 608, 800};
    for (int i = 0; i < 4; ++i) {
        auto e = std::make_shared<TPestilentInvader>();
        e->X = static_cast<float>(xs[i]);
        e->Y = 250.0f;
        e->SpriteNumber = i + 1;
        TPestilentInvader::List.Add(e);
        TPestilence::Spawn(xs[i], 528);
    }
    // The marked cells flash in to full.
    for (int t = 0; t < 41; ++t) TPestilence::UpdateAll();
    OnBothPaths("pestilence", [&](const plat::Pixmap& frame) {
        for (int x : xs) {
            EXPECT_GT(LitAround(frame, x, 250, 14), 40) << "Pestilent invader at " << x;
            EXPECT_GT(LitAround(frame, x, 528, 14), 40) << "cell at " << x;
        }
        EXPECT_EQ(LitAround(frame, 304, 400, 20), 0) << "a dark cell between them";
    });
    TPestilence::ReGenerate(0, -1);
}

// Nodes sliced in columns and in rows show their bodies with their glow and
// grid; a burst node leaves only its faint grid.
TEST_F(EnemiesGL, PestilenceNodesShowOnBothPathsAndABurstOneOnlyAsItsGrid) {
    plat::SeedRnd(77);
    TPestilenceNode::Generate(4);
    // Columns at the left, rows in the middle, a burst node at the right.
    const int xs[] = {200, 500, 800};
    for (int i = 0; i < 3; ++i) {
        auto n = std::make_shared<TPestilenceNode>();
        n->X = static_cast<float>(xs[i]);
        n->Y = 380.0f;
        n->SpriteNumber = i + 1;
        n->NodeType = i == 1 ? 1 : 0;
        n->Transparency = 1.0f;
        n->GridTransparency = TPestilenceNode::kGridAlpha;
        n->IsDead = i == 2 ? 1 : 0;
        TPestilenceNode::List.Add(n);
    }
    OnBothPaths("node", [&](const plat::Pixmap& frame) {
        // The bodies, 88 px across, are bright over most of their square.
        EXPECT_GT(LitAround(frame, xs[0], 384, 30, 150), 300) << "the node drawn in columns";
        EXPECT_GT(LitAround(frame, xs[1], 384, 30, 150), 300) << "the node drawn in rows";
        // The burst node: no bright body, but its grid is there, faintly.
        EXPECT_EQ(LitAround(frame, xs[2], 380, 30, 150), 0) << "no body once burst";
        EXPECT_GT(LitAround(frame, xs[2], 380, 100, 6), 200) << "the grid stays";
        EXPECT_EQ(LitAround(frame, 350, 120, 20, 6), 0) << "nothing between them";
    });
}

// Two chains laid out along rows, 40 px apart, heads on the right.
TEST_F(EnemiesGL, SnakeHeadsAndSegmentsShowOnBothPaths) {
    TSnake::Generate(4);
    const float rows[] = {250.0f, 520.0f};
    for (int s = 0; s < 2; ++s) TSnake::Spawn(100.0f, rows[s], TSnake::Segments, 0, 0.0f, 0.0f, s + 1, 0);
    const std::vector<std::shared_ptr<TSnake>> chain = TSnake::List.Snapshot();
    ASSERT_EQ(chain.size(), 42u);
    for (size_t i = 0; i < chain.size(); ++i) {
        chain[i]->X = 100.0f + 40.0f * static_cast<float>(i % 21);
        chain[i]->XSpeed = 1.0f;
    }
    OnBothPaths("snakes", [&](const plat::Pixmap& frame) {
        for (float y : rows)
            for (int i = 0; i < 21; ++i) {
                const int x = 100 + 40 * i;
                EXPECT_GT(LitAround(frame, x, static_cast<int>(y), 12), 30)
                    << (i == 20 ? "head" : "segment " + std::to_string(i)) << " at " << x << "," << y;
            }
        EXPECT_EQ(LitAround(frame, 500, 385, 20), 0) << "nothing between the chains";
    });
}

// Four chasers heading up: the two on the left on course with their shield
// strip ahead of them, the two on the right turning hard without it.
TEST_F(EnemiesGL, ChasersShowOnBothPathsWithTheirShieldOnlyOnCourse) {
    plat::SeedRnd(77);
    TChaser::Generate(4);
    const int xs[] = {200, 400, 600, 800};
    for (int i = 0; i < 4; ++i) {
        auto e = std::make_shared<TChaser>();
        e->X = static_cast<float>(xs[i]);
        e->Y = 400.0f;
        e->Direction = -90.0f;
        e->SpriteNumber = i + 1;
        e->PlayerDirection = i < 2 ? 0.0f : 40.0f;
        e->FrameNum = 3.0f;
        TChaser::List.Add(e);
    }
    OnBothPaths("chasers", [&](const plat::Pixmap& frame) {
        for (int x : xs) EXPECT_GT(LitAround(frame, x, 400, 12), 40) << "chaser at " << x;
        // The strip lies 21 to 30 px ahead of the drawing point.
        for (int i = 0; i < 4; ++i) {
            const int ahead = LitAround(frame, xs[i], 374, 12, 200);
            if (i < 2)
                EXPECT_GT(ahead, 20) << "the shield of the chaser at " << xs[i];
            else
                EXPECT_EQ(ahead, 0) << "no shield on the turning chaser at " << xs[i];
        }
        EXPECT_EQ(LitAround(frame, 300, 400, 20), 0) << "nothing between them";
    });
}

// A row of boids of two variants, the two on the right just hit: their
// white flash shows over the body, which the same variant unhurt on the
// left does not have.
TEST_F(EnemiesGL, BoidsShowOnBothPaths) {
    plat::SeedRnd(77);
    TBoid::Generate(4);
    const int xs[] = {200, 400, 600, 800};
    for (int i = 0; i < 4; ++i) {
        auto e = std::make_shared<TBoid>();
        e->X = static_cast<float>(xs[i]);
        e->Y = 380.0f;
        e->SpriteNumber = i % 2 + 1;
        e->PainFlash = i >= 2 ? 1.0f : 0.0f;
        TBoid::List.Add(e);
    }
    OnBothPaths("boids", [&](const plat::Pixmap& frame) {
        for (int x : xs) {
            EXPECT_GT(LitAround(frame, x, 380, 16), 60) << "boid at " << x;
            // The three stamped copies, 52 x 36 px at scale 4, are brighter
            // than their glow alone would be.
            EXPECT_GT(LitAround(frame, x, 380, 26, 400), 300) << "body of the boid at " << x;
        }
        // Near-white pixels: the hurt boid's silhouette covers its body.
        for (int i = 0; i < 2; ++i) {
            const int unhurt = LitAround(frame, xs[i], 380, 26, 735);
            const int hurt = LitAround(frame, xs[i + 2], 380, 26, 735);
            EXPECT_GT(hurt, unhurt + 100)
                << "the flash of the boid at " << xs[i + 2] << ": " << hurt << " vs " << unhurt;
        }
        EXPECT_EQ(LitAround(frame, 300, 200, 20), 0) << "nothing between them";
    });
}

// Three thieves facing up; the middle one carries a bomb, whose icon shows
// above it (beyond its glow) on both paths.
TEST_F(EnemiesGL, ThievesAndTheLootTheyCarryShowOnBothPaths) {
    plat::SeedRnd(77);
    TThief::Generate(4);
    const int xs[] = {250, 500, 750};
    for (int i = 0; i < 3; ++i) {
        auto e = std::make_shared<TThief>();
        e->X = static_cast<float>(xs[i]);
        e->Y = 400.0f;
        e->Direction = -90.0f;
        e->SpriteNumber = i + 1;
        if (i == 1) {
            e->GotExtra = 1;
            e->ExtraType = TThief::BOMB;
        }
        TThief::List.Add(e);
    }
    OnBothPaths("thieves", [&](const plat::Pixmap& frame) {
        for (int x : xs) EXPECT_GT(LitAround(frame, x, 400, 14), 60) << "thief at " << x;
        EXPECT_GT(LitAround(frame, 500, 355, 8), 40) << "the loot above the carrier";
        EXPECT_EQ(LitAround(frame, 250, 355, 8), 0) << "nothing above a thief without loot";
        EXPECT_EQ(LitAround(frame, 375, 400, 20), 0) << "nothing between them";
    });
}

// Four probes in a row; the last two are of one variant, and the last one
// flashes white before its launch.
TEST_F(EnemiesGL, DataProbesShowOnBothPathsAndTheWarningFlashIsWhite) {
    plat::SeedRnd(77);
    TDataProbe::Generate(8);
    const int xs[] = {200, 400, 600, 800};
    for (int i = 0; i < 4; ++i) {
        auto e = std::make_shared<TDataProbe>();
        e->X = static_cast<float>(xs[i]);
        e->Y = 300.0f;
        e->Direction = -90.0f;
        e->SpriteNumber = std::min(i + 1, 3);
        e->LaunchFlash = i == 3 ? 3.0f : 0.0f;
        TDataProbe::List.Add(e);
    }
    // Near white: every channel close to full.
    constexpr int kWhite = 720;
    OnBothPaths("probes", [&](const plat::Pixmap& frame) {
        for (int x : xs) EXPECT_GT(LitAround(frame, x, 300, 14), 60) << "probe at " << x;
        const int plain = LitAround(frame, 600, 300, 24, kWhite), flashing = LitAround(frame, 800, 300, 24, kWhite);
        // The silhouette lays full white over the whole hull.
        EXPECT_GT(flashing, plain + 200) << "the flashing probe against its twin";
        EXPECT_EQ(LitAround(frame, 300, 550, 20), 0) << "nothing between them";
    });
}

}  // namespace
