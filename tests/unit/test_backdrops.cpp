// The shape backdrops: their lattices and populations per screen shape, how
// each shape reacts to the ship or lives out its life, the star field's wrap
// and images, and what each style sends to the drawing layer (one quad batch
// for a field of shapes on the GL path) through the recording backend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "tests/support/world_fixture.h"
#include "world/effects/background.h"
#include "world/effects/boxed_in.h"
#include "world/effects/grid_hit.h"
#include "world/effects/squared.h"
#include "world/effects/star_field.h"
#include "world/effects/up_rising.h"
#include "world/effects/world_pass.h"
#include "world/player_ship.h"
#include "world/world_types.h"

namespace {

using plat::DrawRecord;

template <class T>
void Empty() {
    T::List.Clear();
    T::List.Collect();
}

void EmptyBackdrops() {
    Empty<TBackground>();
    Empty<TSquared>();
    Empty<TGridHit>();
    Empty<TStarField>();
    Empty<TBoxedIn>();
    Empty<TUpRising>();
    TBoxedIn::Amount = 0;
    TUpRising::Amount = 0;
}

// The image draws since the records were cleared (an image's first draw
// also records its upload).
std::vector<DrawRecord> ImageDraws() {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : plat::DrawRecords())
        if (r.op == DrawRecord::Image) out.push_back(r);
    return out;
}

// The screen shape: wide 1280 x 768 or 4:3 1024 x 768.
void UseScreen(int32_t wide) {
    Widescreen = wide;
    VirtualWidth = ArenaWidth = wide == 1 ? 1280 : 1024;
    VirtualHeight = ArenaHeight = 768;
}

class Backdrops : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        EmptyBackdrops();
        savedWide = Widescreen;
        savedGL = UseGL;
        savedType = BackgroundType;
        UseScreen(1);
        // Far from every shape's corner, at rest.
        Player->X = 5000.0f;
        Player->Y = 5000.0f;
        Player->XSpeed = Player->YSpeed = 0.0f;
    }
    void TearDown() override {
        EmptyBackdrops();
        UseScreen(savedWide);
        UseGL = savedGL;
        BackgroundType = savedType;
        WorldTest::TearDown();
    }
    int32_t savedWide = 0, savedGL = 0, savedType = 0;
};

// ---- lattices and populations -----------------------------------------------------

TEST_F(Backdrops, EveryFieldHoldsItsCountForEachScreenShape) {
    const struct {
        const char* what;
        std::function<size_t()> build;
        size_t wide, standard;
    } fields[] = {
        {"glow dots",
         [] {
             TBackground::Generate(VirtualWidth, VirtualHeight);
             return TBackground::List.Count();
         },
         3969, 3185},
        {"squares",
         [] {
             TSquared::Generate(VirtualWidth, VirtualHeight);
             return TSquared::List.Count();
         },
         2257, 1813},
        {"grid lines",
         [] {
             TGridHit::Generate(VirtualWidth, VirtualHeight);
             return TGridHit::List.Count();
         },
         50, 44},
        // After the spawn step of one tick; a new shape is not removed in its first tick.
        {"boxes",
         [] {
             TBoxedIn::UpdateAll();
             return TBoxedIn::List.Count();
         },
         145, 129},
        {"rising rectangles",
         [] {
             TUpRising::UpdateAll();
             return TUpRising::List.Count();
         },
         135, 129},
        {"stars",
         [] {
             TStarField::Init(256);
             return TStarField::List.Count();
         },
         257, 257},
    };
    for (const auto& f : fields) {
        for (const int32_t wide : {1, 0}) {
            EmptyBackdrops();
            UseScreen(wide);
            EXPECT_EQ(f.build(), wide == 1 ? f.wide : f.standard) << f.what << ", wide " << wide;
            // Built again for the same screen: the old field is gone.
            EXPECT_EQ(f.build(), wide == 1 ? f.wide : f.standard) << f.what << " rebuilt, wide " << wide;
        }
    }
}

TEST_F(Backdrops, LatticesCoverTheScreenFromTheirFirstPoint) {
    TSquared::Generate(1280, 768);
    const std::shared_ptr<TSquared> first = TSquared::List.First(), last = TSquared::List.Last();
    EXPECT_EQ(first->X, -320.0f);
    EXPECT_EQ(first->Y, -192.0f);
    EXPECT_EQ(last->X, 1600.0f);
    EXPECT_EQ(last->Y, 960.0f);
    EXPECT_EQ(first->Width, 10.0f);

    TGridHit::Generate(1280, 768);
    const auto lines = TGridHit::List.Snapshot();
    // 31 vertical lines, then 19 horizontal ones.
    EXPECT_EQ(lines[30]->X, 1260.0f);
    EXPECT_EQ(lines[30]->Height, 768.0f);
    EXPECT_EQ(lines[31]->X, 0.0f);
    EXPECT_EQ(lines[31]->Width, 1280.0f);
    EXPECT_EQ(lines.back()->Y, 756.0f);

    TBackground::Generate(1024, 768);
    const auto dots = TBackground::List.Snapshot();
    // Column by column.
    EXPECT_EQ(dots[1]->X, 0.0f);
    EXPECT_EQ(dots[1]->Y, 16.0f);
    EXPECT_EQ(dots.back()->X, 1024.0f);
    EXPECT_EQ(dots.back()->Y, 768.0f);
}

TEST_F(Backdrops, RefillingFieldsReplaceWhatLeftAtTheNextTick) {
    TBoxedIn::WarmUp();
    TUpRising::WarmUp();
    // The count follows the list through all the removals of the warm-up.
    EXPECT_EQ(static_cast<size_t>(TBoxedIn::Amount), TBoxedIn::List.Count());
    EXPECT_EQ(static_cast<size_t>(TUpRising::Amount), TUpRising::List.Count());
    // Take some out as their own update would: the next tick refills first.
    for (int i = 0; i < 10; ++i) {
        TBoxedIn::List.First()->Destroy();
        TUpRising::List.First()->Destroy();
    }
    TBoxedIn::List.Collect();
    TUpRising::List.Collect();
    int boxesLeftThisTick = 0, rectanglesLeftThisTick = 0;
    TBoxedIn::List.ForEach([&](const std::shared_ptr<TBoxedIn>& b) {
        if (!(b->TargetTransparency > b->Transparency) &&
            b->Transparency - b->FadeSpeed / 2750.0f <= 0.0f)
            ++boxesLeftThisTick;
    });
    TUpRising::List.ForEach([&](const std::shared_ptr<TUpRising>& r) {
        if (r->Y - r->Speed < -(r->Height + 20.0f)) ++rectanglesLeftThisTick;
    });
    TBoxedIn::UpdateAll();
    TUpRising::UpdateAll();
    EXPECT_EQ(TBoxedIn::List.Count(), 145u - boxesLeftThisTick);
    EXPECT_EQ(TUpRising::List.Count(), 135u - rectanglesLeftThisTick);
}

// ---- boxes and rising rectangles -------------------------------------------------

TEST_F(Backdrops, ABoxFadesInToItsTargetThenOutForGood) {
    TBoxedIn::Spawn();
    const std::shared_ptr<TBoxedIn> box = TBoxedIn::List.First();
    ASSERT_EQ(TBoxedIn::Amount, 1);
    EXPECT_EQ(box->Transparency, 0.0f);
    EXPECT_GE(box->X, -100.0f);
    EXPECT_LE(box->X, 1380.0f);
    box->TargetTransparency = 0.5f;
    box->FadeSpeed = 4.0f;

    int ticks = 0;
    float most = 0.0f;
    while (box->TargetTransparency > 0.0f && ticks < 10000) {
        box->Update();
        most = std::max(most, box->Transparency);
        ++ticks;
    }
    // 0.5 at 4 / 4000 per tick, then the turn.
    EXPECT_NEAR(ticks, 501, 1);
    EXPECT_NEAR(most, 0.5f, 0.002f);
    ASSERT_TRUE(box->InList());

    // Out at 4 / 2750 per tick, and gone at alpha 0 without coming back.
    int out = 0;
    while (box->InList() && out < 10000) {
        const float before = box->Transparency;
        box->Update();
        if (box->InList()) {
            EXPECT_LT(box->Transparency, before);
        }
        ++out;
    }
    EXPECT_NEAR(out, 0.5 * 2750 / 4, 2);
    EXPECT_EQ(TBoxedIn::Amount, 0);
    box->Destroy();  // a second time changes nothing
    EXPECT_EQ(TBoxedIn::Amount, 0);
}

TEST_F(Backdrops, ARisingRectangleSwingsThroughZeroAndLeavesAboveTheScreen) {
    TUpRising::Spawn();
    const std::shared_ptr<TUpRising> r = TUpRising::List.First();
    EXPECT_GE(r->Y, 768.0f + 150.0f);
    EXPECT_LE(r->Y, 768.0f + 200.0f);
    EXPECT_EQ(r->OldWidth, r->Width);
    EXPECT_FLOAT_EQ(r->Speed, r->Transparency / 1.3f);
    r->X = 100.0f;
    r->Y = 0.0f;
    r->OldWidth = r->Width = 7.0f;
    r->Height = 80.0f;
    r->Speed = 0.25f;
    r->RotationDir = 0;

    // Shrinks through 0 to -7 (20 ticks of 0.35), then grows back.
    float least = 0.0f;
    int ticks = 0;
    while (r->RotationDir == 0 && ticks < 1000) {
        r->Update();
        least = std::min(least, r->Width);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 40, 1);
    EXPECT_NEAR(least, -7.0f, 0.36f);
    // A negative width is drawn to the left of the anchor.
    UseGL = 0;
    plat::ClearDrawRecords();
    r->Draw();
    ASSERT_EQ(plat::DrawRecords().size(), 1u);
    const DrawRecord& rect = plat::DrawRecords()[0];
    EXPECT_EQ(rect.op, DrawRecord::Rect);
    EXPECT_NEAR(rect.x, 100.0f - (7.0f - r->Width) / 2.0f, 1e-4);
    EXPECT_LT(rect.w, 0.0f);

    // Y < -(80 + 20) ends it: the first tick past -100.
    r->Y = -99.7f;
    r->Update();
    EXPECT_TRUE(r->InList());
    r->Update();
    EXPECT_FALSE(r->InList());
    EXPECT_EQ(TUpRising::Amount, 0);
}

TEST_F(Backdrops, ColoursAreDrawnOncePerSeed) {
    TPlayerShip::Color = {200, 100, 50};
    ForgetBackdropColours();
    plat::SeedRnd(11);
    TBoxedIn::Init();
    TGridHit::Init();
    TUpRising::Init();
    const uint64_t draws = plat::RandDrawCount();
    const shapes::Rgb boxes = TBoxedIn::ColorA, rising = TUpRising::ColorA, grid = TGridHit::Color;
    for (int i = 0; i < 3; ++i) {
        const int32_t c = TPlayerShip::Color[static_cast<size_t>(i)];
        EXPECT_GE(boxes[i], static_cast<int32_t>(c / 2.2f));
        EXPECT_LE(boxes[i], static_cast<int32_t>(c * 1.15f));
        EXPECT_GE(rising[i], static_cast<int32_t>(c / 2.4f));
        EXPECT_LE(rising[i], static_cast<int32_t>(c * 1.05f));
        EXPECT_GE(TBoxedIn::ColorB[i], 55);
        EXPECT_LE(TUpRising::ColorB[i], 125);
        EXPECT_GE(grid[i], 50);
        EXPECT_LE(grid[i], 120);
    }
    // Again with colours in place: no draw, nothing changes.
    TBoxedIn::Init();
    TGridHit::Init();
    TUpRising::Init();
    EXPECT_EQ(plat::RandDrawCount(), draws);
    EXPECT_EQ(TBoxedIn::ColorA, boxes);
    // A new seed forgets them: the same draws in the same order again.
    ForgetBackdropColours();
    plat::SeedRnd(11);
    const uint64_t start = plat::RandDrawCount();
    TBoxedIn::Init();
    TGridHit::Init();
    TUpRising::Init();
    EXPECT_EQ(plat::RandDrawCount() - start, 15u);
    EXPECT_EQ(TBoxedIn::ColorA, boxes);
    EXPECT_EQ(TUpRising::ColorA, rising);
    EXPECT_EQ(TGridHit::Color, grid);
}

// ---- the grid and the glow dots ---------------------------------------------------

TEST_F(Backdrops, GridLinesLightUnderTheMovingShipOnly) {
    TGridHit::Generate(1280, 768);
    const auto lines = TGridHit::List.Snapshot();
    const std::shared_ptr<TGridHit> column5 = lines[5];   // x = 210
    const std::shared_ptr<TGridHit> row5 = lines[31 + 5];  // y = 210
    const struct {
        const char* what;
        float x, y, xSpeed, ySpeed;
        bool columnLit, rowLit;
    } cases[] = {
        {"at rest on a crossing", 212, 208, 0.1f, 0.1f, false, false},
        {"moving over the crossing", 212, 208, 0.15f, 0.1f, true, true},
        {"moving over the column", 218, 400, -0.3f, 0, true, false},
        {"just past the column's reach", 218.5f, 400, -0.3f, 0, false, false},
        {"moving along the row", 700, 202, 0, 1.0f, false, true},
    };
    for (const auto& c : cases) {
        TGridHit::Generate(1280, 768);
        const auto fresh = TGridHit::List.Snapshot();
        Player->X = c.x;
        Player->Y = c.y;
        Player->XSpeed = c.xSpeed;
        Player->YSpeed = c.ySpeed;
        TGridHit::UpdateAll();
        EXPECT_EQ(fresh[5]->TransparencyTarget == 0.6f, c.columnLit) << c.what;
        EXPECT_EQ(fresh[31 + 5]->TransparencyTarget == 0.6f, c.rowLit) << c.what;
    }
    (void)column5;
    (void)row5;
}

// Kept as the game has always had it: a horizontal line's X is 0 and a
// vertical line's Y is 0, so near the left wall every horizontal line
// lights, and near the top wall every vertical one.
TEST_F(Backdrops, NearTheLeftOrTopWallAWholeSetOfLinesLights) {
    const struct {
        float x, y;
        size_t verticalLit, horizontalLit;
    } cases[] = {
        {5, 400, 1, 19},     // the first column and every row
        {400, 5, 31, 1},     // every column and the first row
        {400, 400, 0, 0},    // between the lines
    };
    for (const auto& c : cases) {
        TGridHit::Generate(1280, 768);
        Player->X = c.x;
        Player->Y = c.y;
        Player->XSpeed = 2.0f;
        TGridHit::UpdateAll();
        const auto lines = TGridHit::List.Snapshot();
        size_t vertical = 0, horizontal = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i]->TransparencyTarget == 0.6f) ++(i < 31 ? vertical : horizontal);
        EXPECT_EQ(vertical, c.verticalLit) << c.x << ", " << c.y;
        EXPECT_EQ(horizontal, c.horizontalLit) << c.x << ", " << c.y;
    }
}

TEST_F(Backdrops, AfterTheResetTheGridFlashesAndSettlesJustBelowRest) {
    TGridHit::Generate(1024, 768);
    TGridHit::Reset();
    const std::shared_ptr<TGridHit> line = TGridHit::List.First();
    float most = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        TGridHit::UpdateAll();
        most = std::max(most, line->Transparency);
    }
    EXPECT_NEAR(most, 0.25f, 0.006f);
    EXPECT_LT(line->Transparency, 0.1f);
    EXPECT_GT(line->Transparency, 0.099f);
    EXPECT_EQ(line->TransparencyTarget, 0.1f);
    const float settled = line->Transparency;
    for (int i = 0; i < 100; ++i) TGridHit::UpdateAll();
    EXPECT_EQ(line->Transparency, settled);
}

TEST_F(Backdrops, AGlowDotFlaresUnderTheMovingShipAndFadesOut) {
    TBackground::Generate(1024, 768);
    TBackground::Reset();
    const auto dots = TBackground::List.Snapshot();
    const std::shared_ptr<TBackground> dot = dots[10 * 49 + 10];  // (160, 160)
    ASSERT_EQ(dot->X, 160.0f);
    ASSERT_EQ(dot->Y, 160.0f);

    // At rest (summed speed 0.4) nothing lights.
    Player->X = 150.0f;
    Player->Y = 150.0f;
    Player->XSpeed = 0.2f;
    Player->YSpeed = -0.2f;
    TBackground::UpdateAll();
    EXPECT_EQ(dot->Scale, 0.0f);
    // Moving, the dots within (x - 4, x + 16) on both axes light.
    Player->YSpeed = -0.25f;
    TBackground::UpdateAll();
    size_t lit = 0;
    for (const auto& d : dots) lit += d->Scale > 0.0f ? 1 : 0;
    EXPECT_EQ(lit, 1u);  // only (160, 160): 144 and 176 lie outside
    EXPECT_NEAR(dot->Scale, 3.0f - 0.0035f, 1e-5);
    EXPECT_NEAR(dot->Transparency, 0.6f - 0.0004f, 1e-5);

    Player->XSpeed = Player->YSpeed = 0.0f;
    int ticks = 1;
    while (dot->Scale > 0.0f && ticks < 5000) {
        TBackground::UpdateAll();
        ++ticks;
    }
    EXPECT_NEAR(ticks, 3.0 / 0.0035, 2);
    EXPECT_NEAR(dot->Transparency, 0.257f, 0.002f);
    const float left = dot->Transparency;
    TBackground::UpdateAll();
    EXPECT_EQ(dot->Transparency, left);  // nothing fades once the scale is gone
}

// ---- squares ----------------------------------------------------------------------

TEST_F(Backdrops, SquaresSettleToTheSizeTheirDistanceGives) {
    const struct {
        float distance;
        float size;
    } cases[] = {
        {0.0f, 50.0f}, {60.0f, 50.0f}, {100.0f, 40.0f}, {200.0f, 20.0f}, {400.0f, 10.0f}, {600.0f, 8.5f},
    };
    for (const auto& c : cases) {
        EmptyBackdrops();
        TSquared::Generate(0, 0);  // one square at (0, 0)
        ASSERT_EQ(TSquared::List.Count(), 1u);
        const std::shared_ptr<TSquared> square = TSquared::List.First();
        Player->X = 0.0f;
        Player->Y = c.distance;
        for (int i = 0; i < 2000; ++i) TSquared::UpdateAll();
        // It overshoots by a step either way around the target.
        EXPECT_GE(square->Width, c.size - 0.5f) << c.distance;
        EXPECT_LE(square->Width, c.size + 0.15f) << c.distance;
        EXPECT_GE(square->Height, c.size - 0.5f) << c.distance;
        EXPECT_LE(square->Height, c.size + 0.15f) << c.distance;
    }
}

TEST_F(Backdrops, SquaresLeanTowardTheNearShipAndDriftBackBeyond350) {
    TSquared::Generate(0, 0);
    const std::shared_ptr<TSquared> square = TSquared::List.First();
    // Near, to the right and below: +0.5 a tick on both axes, held at 65.
    Player->X = 200.0f;
    Player->Y = 200.0f;
    TSquared::UpdateAll();
    EXPECT_FLOAT_EQ(square->OffsetX, 0.5f);
    EXPECT_FLOAT_EQ(square->OffsetY, 0.5f);
    for (int i = 0; i < 300; ++i) TSquared::UpdateAll();
    EXPECT_EQ(square->OffsetX, 65.0f);
    EXPECT_EQ(square->OffsetY, 65.0f);
    // To the left and above, still near: the other way.
    Player->X = -100.0f;
    Player->Y = -100.0f;
    TSquared::UpdateAll();
    EXPECT_FLOAT_EQ(square->OffsetX, 64.5f);
    // Farther than 350 px: back toward 0 at 0.15 a tick, and it stays there.
    Player->X = 400.0f;
    Player->Y = 0.0f;
    TSquared::UpdateAll();
    EXPECT_FLOAT_EQ(square->OffsetX, 64.35f);
    EXPECT_FLOAT_EQ(square->OffsetY, 64.35f);
    for (int i = 0; i < 1000; ++i) TSquared::UpdateAll();
    EXPECT_NEAR(square->OffsetX, 0.0f, 0.151f);
    EXPECT_NEAR(square->OffsetY, 0.0f, 0.151f);

    TSquared::Reset();
    EXPECT_EQ(square->OffsetX, 0.0f);
    EXPECT_EQ(square->Width, 10.0f);
}

// ---- the star field ---------------------------------------------------------------

TEST_F(Backdrops, AStarWrapsOnceAndIsNotWrappedBack) {
    TStarField::Init(0);
    const std::shared_ptr<TStarField> star = TStarField::List.First();
    const struct {
        const char* what;
        float x, y, a, px, py;  // the ship's position is passed, five times the shift
        float drawnX, drawnY;
    } cases[] = {
        // Off the left edge (screen x -191): it reappears 190 px past the right one.
        {"left", -200.0f, 300.0f, 0.5f, 90.0f, 0.0f, 1280.0f + 190.0f, 300.0f},
        // Off the right edge: 190 px before the left one.
        {"right", 1400.0f, 300.0f, 1.0f, 400.0f, 0.0f, -190.0f, 300.0f},
        // Off the top and the bottom.
        {"top", 300.0f, -195.0f, 1.0f, 0.0f, -5.0f, 300.0f, 768.0f + 190.0f},
        {"bottom", 300.0f, 958.0f, 1.0f, 0.0f, 10.0f, 300.0f, -190.0f},
        // On the margin itself: no wrap.
        {"on the margin", -190.0f, 958.0f, 1.0f, 0.0f, 0.0f, -190.0f, 958.0f},
    };
    for (const auto& c : cases) {
        star->X = c.x;
        star->Y = c.y;
        star->a = c.a;
        for (int frame = 0; frame < 2; ++frame) {
            plat::ClearDrawRecords();
            TStarField::DrawAll(c.px, c.py, 3.0f, 1);
            const std::vector<DrawRecord> drawn = ImageDraws();
            ASSERT_EQ(drawn.size(), 1u) << c.what;
            EXPECT_NEAR(drawn[0].x, c.drawnX, 1e-3) << c.what << ", frame " << frame;
            EXPECT_NEAR(drawn[0].y, c.drawnY, 1e-3) << c.what << ", frame " << frame;
        }
    }
}

TEST_F(Backdrops, WhichStarsShowAndWithWhichImage) {
    TStarField::Init(0);
    const std::shared_ptr<TStarField> star = TStarField::List.First();
    star->X = 500.0f;
    star->Y = 300.0f;
    const plat::Image* large = TStarField::Image.get();
    const plat::Image* small = TStarField::SmallImage.get();
    const struct {
        float a;
        int32_t res;
        uint8_t half;
        const plat::Image* image;  // nullptr: not drawn
        float alpha;
    } cases[] = {
        {0.3f, 256, 0, nullptr, 0},         // far (3 x 0.3 < 1) on a small glow texture
        {0.3f, 512, 0, large, 0.15f},       // a large texture shows it
        {0.4f, 256, 0, small, 0.25f},       // near on a small texture: the small image
        {0.4f, 1024, 0, large, 0.25f},
        {0.3f, 256, 1, large, 0.15f * 0.6f},  // the plain path shows every star
        {1.0f, 128, 1, large, 0.85f * 0.6f},
    };
    for (const auto& c : cases) {
        star->a = c.a;
        BackbufferRes = c.res;
        plat::ClearDrawRecords();
        TStarField::DrawAll(0.0f, 0.0f, 3.0f, c.half);
        const std::vector<DrawRecord> records = ImageDraws();
        if (!c.image) {
            EXPECT_TRUE(records.empty()) << c.a << " " << c.res << " " << int(c.half);
            continue;
        }
        ASSERT_EQ(records.size(), 1u) << c.a << " " << c.res << " " << int(c.half);
        EXPECT_EQ(records[0].image, c.image) << c.a << " " << c.res << " " << int(c.half);
        EXPECT_NEAR(records[0].alpha, c.alpha, 1e-5);
        EXPECT_NEAR(records[0].scaleX, 6.0f * c.a, 1e-5);
        EXPECT_NEAR(records[0].scaleY, 6.0f * c.a, 1e-5);
        EXPECT_EQ(plat::GetAlpha(), 1.0f);
    }
}

TEST_F(Backdrops, TheStarImagesAreBuiltOnceFromOneTwiceBlurredPixmap) {
    TStarField::Init(256);
    ASSERT_TRUE(TStarField::Image);
    ASSERT_TRUE(TStarField::SmallImage);
    const plat::ImagePtr image = TStarField::Image;
    const auto& big = image->frames[0];
    const auto& small = TStarField::SmallImage->frames[0];
    EXPECT_EQ(big->width, 11);
    EXPECT_EQ(big->height, 11);
    EXPECT_EQ(image->handleX, 5.0f);
    // Kept as the game has always had it: the small star looks like the large one.
    EXPECT_EQ(big->pixels, small->pixels);
    // The 5 x 5 white block blurred twice: soft edges, saturated middle, a
    // clear rim (the middle row's blue channel).
    const uint32_t row[11] = {0x00, 0x00, 0x31, 0xc4, 0xf5, 0xf5, 0xf5, 0xc4, 0x31, 0x00, 0x00};
    for (int x = 0; x < 11; ++x) EXPECT_EQ(big->pixels[5 * 11 + x] & 0xFF, row[x]) << x;
    EXPECT_EQ(big->pixels[0], 0u);
    // The images survive new stars and a new screen size.
    UseScreen(0);
    TStarField::AspectChange(256);
    TStarField::Init(256);
    EXPECT_EQ(TStarField::Image, image);
    EXPECT_EQ(TStarField::List.Count(), 257u);
    TStarField::List.ForEach([](const std::shared_ptr<TStarField>& s) {
        EXPECT_GE(s->X, -230.0f);
        EXPECT_LE(s->X, 1024.0f + 230.0f);
        EXPECT_GE(s->Y, -200.0f);
        EXPECT_LE(s->Y, 768.0f + 200.0f);
        EXPECT_GE(s->a, 0.2f);
        EXPECT_LE(s->a, 1.1f);
    });
}

// ---- what each style draws --------------------------------------------------------

struct Drawn {
    size_t batches = 0, quads = 0, rects = 0, images = 0;
    int blend = 0;
};

// The backdrop's draws of one frame, on the plain path.
Drawn DrawBackdropOnce() {
    plat::ClearDrawRecords();
    SetWorldPassTrace([](const std::string&) {});
    // Only the backdrop: the world's lists are empty.
    DrawWorld();
    SetWorldPassTrace(nullptr);
    Drawn d;
    for (const DrawRecord& r : plat::DrawRecords()) {
        if (r.op == DrawRecord::Batch) {
            ++d.batches;
            d.quads += static_cast<size_t>(r.vertices / 4);
            d.blend = r.blend;
        } else if (r.op == DrawRecord::Rect) {
            ++d.rects;
            d.blend = r.blend;
        } else if (r.op == DrawRecord::Image &&
                   (r.image == TBackground::Image.get() || r.image == TStarField::Image.get() ||
                    r.image == TStarField::SmallImage.get())) {
            ++d.images;
        }
    }
    return d;
}

TEST_F(Backdrops, EachStyleSendsItsFieldAsOneQuadBatch) {
    const struct {
        int32_t style;
        size_t shapes;  // quads on the GL path, rectangles otherwise
        size_t images;
        int blend;
    } cases[] = {
        {5, 0, 1, 0},                       // one dot lit by the ship
        {6, 0, 257, 0},                     // every star
        {9, 145, 0, plat::BLEND_ALPHA},     // every box
        {10, 145, 0, plat::BLEND_ALPHA},
        {11, 100, 0, plat::BLEND_LIGHT},    // every line and its strip, added
        {12, 135, 0, plat::BLEND_ALPHA},    // every rectangle
        {13, 135, 0, plat::BLEND_ALPHA},
        {14, 2257, 0, plat::BLEND_ALPHA},   // every square
        {15, 2257, 0, plat::BLEND_ALPHA},
        {0, 0, 0, 0},
    };
    TBackground::Init();
    TPlayerShip::Color = {180, 120, 90};
    ForgetBackdropColours();
    TBoxedIn::Init();
    TGridHit::Init();
    TUpRising::Init();
    for (const auto& c : cases) {
        EmptyBackdrops();
        TBackground::Generate(VirtualWidth, VirtualHeight);
        TBackground::Reset();
        TSquared::Generate(VirtualWidth, VirtualHeight);
        TGridHit::Generate(VirtualWidth, VirtualHeight);
        TStarField::Init(256);
        BackgroundType = c.style;
        // The ship moves over the dot at (160, 160).
        Player->X = 150.0f;
        Player->Y = 150.0f;
        Player->XSpeed = 1.0f;
        UpdateWorld();
        Player->X = 5000.0f;
        for (const int32_t gl : {1, 0}) {
            UseGL = gl;
            const Drawn d = DrawBackdropOnce();
            if (gl == 1) {
                EXPECT_EQ(d.batches, c.shapes > 0 ? 1u : 0u) << "style " << c.style;
                EXPECT_EQ(d.quads, c.shapes) << "style " << c.style;
                EXPECT_EQ(d.rects, 0u) << "style " << c.style;
            } else {
                EXPECT_EQ(d.batches, 0u) << "style " << c.style;
                EXPECT_EQ(d.rects, c.shapes) << "style " << c.style;
            }
            EXPECT_EQ(d.images, c.images) << "style " << c.style << ", gl " << gl;
            if (c.shapes > 0) {
                EXPECT_EQ(d.blend, c.blend) << "style " << c.style;
            }
            // Every backdrop leaves alpha blending, full alpha and white.
            EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA) << "style " << c.style;
        }
    }
}

TEST_F(Backdrops, TheVariantsPickTheirColoursAndTheDimmerHalf) {
    TPlayerShip::Color = {180, 120, 90};
    TBoxedIn::ColorA = {150, 110, 80};
    TBoxedIn::ColorB = {60, 70, 80};
    TUpRising::ColorA = {140, 100, 70};
    TUpRising::ColorB = {90, 100, 110};
    TGridHit::Color = {55, 66, 77};
    UseGL = 0;
    ColorMode = 0;
    TBoxedIn::Spawn();
    TUpRising::Spawn();
    TGridHit::Generate(0, 0);  // one vertical line at x 0 and one horizontal
    TSquared::Generate(0, 0);
    TBoxedIn::List.First()->Transparency = 0.5f;
    TUpRising::List.First()->Transparency = 0.5f;
    TGridHit::List.ForEach([](const std::shared_ptr<TGridHit>& l) { l->Transparency = 0.5f; });
    const struct {
        const char* what;
        std::function<void()> draw;
        int r, g, b;
        float alpha;
    } cases[] = {
        {"boxes, grey", [] { TBoxedIn::DrawAll(0, 0); }, 110, 110, 110, 0.5f},
        {"boxes, second colour, half", [] { TBoxedIn::DrawAll(1, 1); }, 60, 70, 80, 0.3f},
        {"rectangles, grey", [] { TUpRising::DrawAll(0, 0); }, 100, 100, 100, 0.5f},
        {"rectangles, second colour, half", [] { TUpRising::DrawAll(1, 1); }, 90, 100, 110, 0.325f},
        {"grid", [] { TGridHit::DrawAll(0); }, 55, 66, 77, 0.5f},
        {"grid, half", [] { TGridHit::DrawAll(1); }, 55, 66, 77, 0.3f},
        {"squares, grey", [] { TSquared::DrawAll(0, 0); }, 90, 90, 90, 0.34f},
        {"squares, tinted, half", [] { TSquared::DrawAll(1, 1); }, 108, 66, 94, 0.21f},
    };
    // A batch records the colour and alpha of its last shape; each field here
    // has one shape drawn last in the case's alpha.
    for (const int32_t gl : {0, 1}) {
        UseGL = gl;
        for (const auto& c : cases) {
            plat::ClearDrawRecords();
            c.draw();
            ASSERT_FALSE(plat::DrawRecords().empty()) << c.what;
            const DrawRecord& r = plat::DrawRecords().back();
            EXPECT_EQ(r.op, gl == 1 ? DrawRecord::Batch : DrawRecord::Rect) << c.what;
            EXPECT_EQ(r.r, c.r) << c.what << ", gl " << gl;
            EXPECT_EQ(r.g, c.g) << c.what << ", gl " << gl;
            EXPECT_EQ(r.b, c.b) << c.what << ", gl " << gl;
            EXPECT_NEAR(r.alpha, c.alpha, 1e-5) << c.what << ", gl " << gl;
            int red = 0, green = 0, blue = 0;
            plat::GetColor(red, green, blue);
            EXPECT_EQ(red + green + blue, 3 * 255) << c.what;
            EXPECT_EQ(plat::GetAlpha(), 1.0f) << c.what;
        }
    }
}

TEST_F(Backdrops, AGridLineSendsItsStripAlongItsLength) {
    UseGL = 0;
    TGridHit::Generate(42, 42);  // columns at 0 and 42, rows at 0 and 42
    TGridHit::List.ForEach([](const std::shared_ptr<TGridHit>& l) { l->Transparency = 0.5f; });
    plat::ClearDrawRecords();
    TGridHit::DrawAll(0);
    const auto& r = plat::DrawRecords();
    ASSERT_EQ(r.size(), 8u);
    const float want[8][4] = {
        {0, 0, 8, 42},  {2, 0, 8, 4},    // the first column: X is 0, so its strip runs across
        {42, 0, 8, 42}, {42, 2, 4, 42},  // a later column: the strip down its length
        {0, 0, 42, 8},  {2, 0, 42, 4},   // rows
        {0, 42, 42, 8}, {2, 42, 42, 4},
    };
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(r[i].x, want[i][0]) << i;
        EXPECT_EQ(r[i].y, want[i][1]) << i;
        EXPECT_EQ(r[i].w, want[i][2]) << i;
        EXPECT_EQ(r[i].h, want[i][3]) << i;
    }
    // An unlit line sends nothing.
    TGridHit::List.ForEach([](const std::shared_ptr<TGridHit>& l) { l->Transparency = 0.0f; });
    plat::ClearDrawRecords();
    TGridHit::DrawAll(0);
    EXPECT_TRUE(plat::DrawRecords().empty());
}

}  // namespace
