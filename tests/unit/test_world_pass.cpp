// The world update and draw pass on the headless backend: the fixed update
// order, the backdrop by style and its clocks, the draw lists of the plain
// and the glow path, the scan lines, the frenzy meter's glow and the
// composition of the glow texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <type_traits>
#include <set>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "frontend/intro.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "app/main_loop.h"
#include "world/effects/game_of_life.h"
#include "world/effects/water.h"
#include "world/player_ship.h"
#include "platform/core/secrets.h"
#include "shell/settings.h"
#include "app/startup.h"
#include "world/director.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/lightning.h"
#include "world/effects/particles.h"
#include "shell/render.h"
#include "world/effects/screen_shake.h"
#include "world/effects/shock_wave.h"
#include "world/effects/thrust.h"
#include "world/effects/warm_up.h"
#include "world/effects/world_pass.h"
#include "world/invader.h"
#include "world/mine.h"
#include "world/world_types.h"
#include "tests/support/headless_screen.h"

namespace {

using plat::DrawRecord;
using Names = std::vector<std::string>;

// The names of one walk of the world-type table, as the pass traces them.
Names NamesOf(const std::vector<const WorldOp*>& walk) {
    Names out;
    for (const WorldOp* op : walk)
        if (op->run) out.push_back(op->name);
    return out;
}
const Names kTypeUpdates = NamesOf(WorldUpdateOrder());
const Names kPlainDraws = NamesOf(WorldPlainDrawOrder());
const Names kGlowDraws = NamesOf(WorldGlowDrawOrder());
const Names kSharpDraws = NamesOf(WorldSharpDrawOrder());

// Where a step stands in a walk; -1 when it is not in it.
int IndexOf(const Names& walk, const std::string& name) {
    for (size_t i = 0; i < walk.size(); ++i)
        if (walk[i] == name) return static_cast<int>(i);
    return -1;
}

Names Join(std::initializer_list<Names> parts) {
    Names out;
    for (const Names& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The drawing state in force when a step of the pass begins, and how many
// draws had been recorded by then.
struct Step {
    std::string name;
    int blend = 0;
    float alpha = 0;
    float lineWidth = 0;
    float scaleX = 0, scaleY = 0;
    int r = 0, g = 0, b = 0;
    size_t records = 0;
};

class WorldPass : public testsupport::HeadlessSuite<1280, 768> {
protected:
    void SetUp() override {
        plat::SetVirtualResolution(1280, 768);
        VirtualWidth = 1280;
        VirtualHeight = 768;
        ArenaWidth = 1280;
        ArenaHeight = 768;
        GameState = 1;
        BackgroundType = 0;
        BackbufferEnable = 0;
        BackbufferRes = 256;
        UseGL = 1;
        ColorMode = 0;
        LogicRate = 200.0f;
        TargetLogicRate = 200.0f;
        SlowMotionGlow = 0.0f;
        FrenzyUntil = 0;
        FrenzyBar = 0.0;
        ClearColor = 0xFF000000u;
        LifeUpdateTime = 0;
        WaterUpdateTime = 0;
        ScreenShake::ShakeStrength = 0.0f;

        Player = std::make_shared<TPlayerShip>();
        GameOfLife = std::make_shared<TGameOfLife>();
        Water = std::make_shared<TWater>();

        plat::SetAutoMidHandle(true);
        BackbufferImage = plat::CreateImage(256, 256, 1, plat::IMG_FILTERED);
        plat::SetAutoMidHandle(false);
        ImgFrenzyMeter = plat::CreateImage(64, 9, 1, plat::IMG_MASKED);
        ImgFrenzyBar = plat::CreateImage(70, 7, 1, plat::IMG_MASKED);
        plat::SetAutoMidHandle(true);

        now_ = 2000000;
        plat::SetClockSource([this] { return now_; });
        SetWorldPassTrace([this](const std::string& name) {
            Step s;
            s.name = name;
            s.blend = plat::GetBlend();
            s.alpha = plat::GetAlpha();
            s.lineWidth = plat::GetLineWidth();
            plat::GetScale(s.scaleX, s.scaleY);
            plat::GetColor(s.r, s.g, s.b);
            s.records = plat::DrawRecords().size();
            steps_.push_back(s);
        });
        ResetDrawingState();
    }

    void TearDown() override {
        SetWorldPassTrace(nullptr);
        plat::SetClockSource(nullptr);
        Player.reset();
        GameOfLife.reset();
        Water.reset();
        BackbufferImage.reset();
        ImgFrenzyMeter.reset();
        ImgFrenzyBar.reset();
        BackgroundType = 0;
        BackbufferEnable = 1;
        LogicRate = 200.0f;
        TargetLogicRate = 200.0f;
        SlowMotionGlow = 0.0f;
        FrenzyUntil = 0;
        ColorMode = 0;
    }

    static void ResetDrawingState() {
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::SetAlpha(1);
        plat::SetColor(255, 255, 255);
        plat::SetTransform(0, 1, 1);
        plat::SetOrigin(0, 0);
        plat::SetLineWidth(1);
    }

    // Runs one pass and keeps what it traced and drew.
    void Update() {
        steps_.clear();
        UpdateWorld();
    }
    void Draw() {
        steps_.clear();
        plat::ClearDrawRecords();
        DrawWorld();
        records_ = plat::DrawRecords();
    }

    Names StepNames() const {
        Names out;
        for (const Step& s : steps_) out.push_back(s.name);
        return out;
    }
    const Step* Find(const std::string& name) const {
        for (const Step& s : steps_)
            if (s.name == name) return &s;
        return nullptr;
    }
    // The draws made by a step, texture uploads left out: from its start to
    // the start of the next step (or the end of the pass).
    std::vector<DrawRecord> DrawsOf(const std::string& name) const {
        for (size_t i = 0; i < steps_.size(); ++i) {
            if (steps_[i].name != name) continue;
            size_t end = i + 1 < steps_.size() ? steps_[i + 1].records : records_.size();
            std::vector<DrawRecord> out;
            for (size_t k = steps_[i].records; k < end; ++k)
                if (records_[k].op != DrawRecord::Prepare) out.push_back(records_[k]);
            return out;
        }
        ADD_FAILURE() << "no step " << name;
        return {};
    }

    int32_t now_ = 0;
    std::vector<Step> steps_;
    std::vector<DrawRecord> records_;
};

// --- the update ------------------------------------------------------------------

TEST_F(WorldPass, UpdateRunsTheBackdropThenEveryTypeInTheFixedOrder) {
    struct Case {
        int style;
        Names backdrop;
    };
    const Case cases[] = {
        {0, {}},
        {1, {"GameOfLife.Update"}},
        {4, {"GameOfLife.Update"}},
        {5, {"TBackground.UpdateAll"}},
        {6, {}},  // the star field is drawn but never updated here
        {7, {"Water.Update"}},
        {8, {"Water.Update"}},
        {9, {"TBoxedIn.UpdateAll"}},
        {10, {"TBoxedIn.UpdateAll"}},
        {11, {"TGridHit.UpdateAll"}},
        {12, {"TUpRising.UpdateAll"}},
        {13, {"TUpRising.UpdateAll"}},
        {14, {"TSquared.UpdateAll"}},
        {15, {"TSquared.UpdateAll"}},
        {16, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        BackgroundType = c.style;
        LifeUpdateTime = 0;
        WaterUpdateTime = 0;
        Update();
        EXPECT_EQ(StepNames(), Join({c.backdrop, kTypeUpdates}));
    }
}

// The facts the walks' orders must keep, whatever else moves in them.
TEST(WorldWalks, KeepTheOrderRulesOfTheArena) {
    std::vector<std::string> enemies;
    for (const WorldType* row : WorldTypes())
        if (row->enemy) enemies.push_back(row->name);
    ASSERT_GE(enemies.size(), 13u);
    const int ship = IndexOf(kTypeUpdates, "TPlayerShip.Update");
    const int queue = IndexOf(kTypeUpdates, "TSpawnQueue.UpdateAll");
    ASSERT_GE(ship, 0);
    ASSERT_GE(queue, 0);
    // The ship moves after the shots and before every enemy; due spawns
    // appear once every enemy has moved; the shake is the last step.
    EXPECT_LT(IndexOf(kTypeUpdates, "TShot.UpdateAll"), ship);
    for (const std::string& enemy : enemies) {
        SCOPED_TRACE(enemy);
        const int update = IndexOf(kTypeUpdates, enemy + ".UpdateAll");
        EXPECT_GT(update, ship);
        EXPECT_LT(update, queue);
        // Every enemy is drawn on the plain path, into the glow texture and
        // in the sharp pass, under the ship on the plain path.
        EXPECT_GE(IndexOf(kPlainDraws, std::string(enemy) + ".DrawAll"), 0);
        EXPECT_LT(IndexOf(kPlainDraws, std::string(enemy) + ".DrawAll"), IndexOf(kPlainDraws, "TPlayerShip.Draw"));
        EXPECT_GE(IndexOf(kSharpDraws, std::string(enemy) + ".DrawAll"), 0);
    }
    EXPECT_EQ(kTypeUpdates.back(), "ScreenShake.Update");
    // The exhaust lies under the ship; the bomb's ripple is drawn last.
    EXPECT_LT(IndexOf(kPlainDraws, "TThrust.DrawAll"), IndexOf(kPlainDraws, "TPlayerShip.Draw"));
    EXPECT_EQ(kPlainDraws.back(), "TPlayerBomb.DrawAll");
    EXPECT_EQ(kSharpDraws.back(), "TPlayerBomb.DrawAll");
    // The plain path draws the mine lasers sharp right after the mines.
    EXPECT_EQ(IndexOf(kPlainDraws, "TMine.DrawAllGlow(1)"), IndexOf(kPlainDraws, "TMine.DrawAll") + 1);
    // After-images, flashes and lasers show only through the texture.
    for (const char* glowOnly : {"TMotionBlur.DrawAll", "TFlash.DrawAll", "TFlash.DrawAllGlow", "TMine.DrawAllGlow(0)"})
        EXPECT_EQ(IndexOf(kSharpDraws, glowOnly), -1) << glowOnly;
    // No step runs twice in one walk.
    for (const Names* walk : {&kTypeUpdates, &kPlainDraws, &kGlowDraws, &kSharpDraws})
        for (const std::string& name : *walk) EXPECT_EQ(std::count(walk->begin(), walk->end(), name), 1) << name;
}

// Every row takes its place in each walk it has a step for: a type left out
// of one would not be updated or drawn there, would carry its objects into
// the next run, keep stale images after a seed change, or never be
// generated.
TEST(WorldWalks, HoldEveryStepOfEveryRow) {
    const std::pair<WorldWalk, const char*> walks[] = {
        {WorldWalk::Update, "update"},       {WorldWalk::PlainDraw, "plain draw"},
        {WorldWalk::GlowDraw, "glow draw"},  {WorldWalk::SharpDraw, "sharp draw"},
        {WorldWalk::Clear, "clear"},         {WorldWalk::ReCache, "re-cache"},
        {WorldWalk::Generation, "generation"},
    };
    for (const auto& [walk, walkName] : walks) {
        size_t steps = 0;
        for (const WorldType* row : WorldTypes())
            for (const WorldPlace& place : PlacesIn(walk, *row)) {
                EXPECT_GE(place.index, 0) << place.step << " is missing from the " << walkName << " walk";
                ++steps;
            }
        EXPECT_GT(steps, 0u) << walkName;
    }
    // Every enemy type and every type with a list takes part in the clear.
    for (const WorldType* row : WorldTypes()) {
        if (!row->enemy && !row->fingerprint) continue;
        EXPECT_EQ(PlacesIn(WorldWalk::Clear, *row).size(), 1u) << row->name << " is never cleared";
    }
}

TEST_F(WorldPass, CellularBackdropsStepOnTheirOwnClock) {
    // Life every 55 + 1000 / LogicRate ms, water every 30 + 1000 / LogicRate,
    // compared as floats.
    struct Case {
        int style;
        float rate;
        int32_t wait;
        bool steps;
    };
    const Case cases[] = {
        {1, 200, 59, false}, {1, 200, 60, true},  {3, 30, 88, false}, {3, 30, 89, true},
        {7, 200, 34, false}, {7, 200, 35, true},  {8, 30, 63, false}, {8, 30, 64, true},
        {2, 45, 77, false},  {2, 45, 78, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style) + " rate " + std::to_string(c.rate) + " wait " +
                     std::to_string(c.wait));
        const bool life = c.style <= 4;
        const char* step = life ? "GameOfLife.Update" : "Water.Update";
        int32_t& last = life ? LifeUpdateTime : WaterUpdateTime;
        BackgroundType = c.style;
        LogicRate = c.rate;
        Update();  // the first eligible tick after start-up steps at once
        ASSERT_TRUE(Find(step));
        const int32_t first = now_;
        EXPECT_EQ(last, first);
        now_ += c.wait;
        Update();
        EXPECT_EQ(Find(step) != nullptr, c.steps);
        EXPECT_EQ(last, c.steps ? now_ : first);
        now_ += 1000;
    }
}

TEST_F(WorldPass, BackdropClocksOnlyMoveForTheirOwnStyle) {
    BackgroundType = 5;
    Update();
    EXPECT_EQ(LifeUpdateTime, 0);
    EXPECT_EQ(WaterUpdateTime, 0);
    BackgroundType = 2;
    Update();
    EXPECT_EQ(LifeUpdateTime, now_);
    EXPECT_EQ(WaterUpdateTime, 0);
}

// --- the draw lists ----------------------------------------------------------------

TEST_F(WorldPass, PlainPathDrawsEveryTypeStraightOnTheScreen) {
    // Any value but 1 is the plain path, and so is a missing glow texture.
    struct Case {
        int enable;
        bool texture;
    };
    for (const Case c : {Case{0, true}, Case{-1, true}, Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE("BackbufferEnable " + std::to_string(c.enable));
        BackbufferEnable = c.enable;
        if (!c.texture) BackbufferImage.reset();
        Draw();
        EXPECT_EQ(StepNames(), Join({{"ScreenShake.Draw"}, kPlainDraws}));
        EXPECT_EQ(steps_[1].alpha, 1.0f);
    }
}

TEST_F(WorldPass, GlowPathDrawsTheTextureThenTheSharpPictureThenAddsTheTexture) {
    BackbufferEnable = 1;
    Draw();
    EXPECT_EQ(StepNames(), Join({{"ScreenShake.Draw", "tRender.TextureRender_Begin"}, kGlowDraws,
                                 {"tRender.TextureRender_End", "tRender.BackBufferRender_Begin", "tRender.Cls"},
                                 kSharpDraws, {"glow composite", "tRender.BackBufferRender_End"}}));
    const Step* begin = Find("tRender.TextureRender_Begin");
    ASSERT_TRUE(begin);
    EXPECT_EQ(begin->alpha, 1.0f);
    EXPECT_EQ(begin->blend, plat::BLEND_ALPHA);
    // The screen is cleared in white, the sharp pass starts from it.
    const Step* cls = Find("tRender.BackBufferRender_Begin");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->r + cls->g + cls->b, 3 * 255);
}

TEST_F(WorldPass, BackdropDrawCallByStyleOnBothPaths) {
    // Plain path: dim variant (half 1) at alpha 0.55; glow path: half 0 at
    // alpha 1 into the texture, and never in the sharp pass.
    Player->X = 320;
    Player->Y = 200;
    struct Case {
        int style;
        std::string plain;
        std::string glow;
    };
    const Case cases[] = {
        {1, "GameOfLife.Draw", "GameOfLife.Draw"},
        {4, "GameOfLife.Draw", "GameOfLife.Draw"},
        {5, "TBackground.DrawAll(1)", "TBackground.DrawAll(0)"},
        {6, "TStarField.DrawAll(320, 200, 3, 1)", "TStarField.DrawAll(320, 200, 3, 0)"},
        {7, "Water.Draw(0)", "Water.Draw(0)"},
        {8, "Water.Draw(1)", "Water.Draw(1)"},
        {9, "TBoxedIn.DrawAll(0, 1)", "TBoxedIn.DrawAll(0, 0)"},
        {10, "TBoxedIn.DrawAll(1, 1)", "TBoxedIn.DrawAll(1, 0)"},
        {11, "TGridHit.DrawAll(1)", "TGridHit.DrawAll(0)"},
        {12, "TUpRising.DrawAll(0, 1)", "TUpRising.DrawAll(0, 0)"},
        {13, "TUpRising.DrawAll(1, 1)", "TUpRising.DrawAll(1, 0)"},
        // The squares take the half flag first, then the variant.
        {14, "TSquared.DrawAll(1, 0)", "TSquared.DrawAll(0, 0)"},
        {15, "TSquared.DrawAll(1, 1)", "TSquared.DrawAll(0, 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        BackgroundType = c.style;

        BackbufferEnable = 0;
        Draw();
        EXPECT_EQ(StepNames(), Join({{"ScreenShake.Draw", c.plain}, kPlainDraws}));
        ASSERT_GE(steps_.size(), 2u);
        EXPECT_FLOAT_EQ(steps_[1].alpha, 0.55f);
        EXPECT_EQ(steps_[1].blend, plat::BLEND_ALPHA);

        BackbufferEnable = 1;
        Draw();
        const Names names = StepNames();
        ASSERT_GE(names.size(), 3u);
        EXPECT_EQ(names[2], c.glow);
        EXPECT_EQ(names[3], kGlowDraws[0]);
        EXPECT_EQ(std::count(names.begin(), names.end(), c.glow), 1);
        EXPECT_FLOAT_EQ(steps_[2].alpha, 1.0f);
        EXPECT_EQ(steps_[2].blend, plat::BLEND_ALPHA);
    }
    BackgroundType = 0;
    BackbufferEnable = 1;
    Draw();
    EXPECT_EQ(StepNames()[2], kGlowDraws[0]);
}

// --- scan lines, frenzy meter and composition -------------------------------------------

TEST_F(WorldPass, ScanLinesInSlowMotionAndInGreenMonochrome) {
    struct Case {
        float rate;
        int colorMode;
        float glow;
        int res;
        int gl;
        bool shown;
        float alpha;
        float width;
    };
    const Case cases[] = {
        {200, 0, 0.5f, 256, 1, false, 0, 0},   // full speed: none
        {199.5f, 0, 0.5f, 256, 1, true, 0.25f, 1},
        {30, 2, 0.6f, 256, 1, true, 0.3f, 1},
        {30, 0, -0.4f, 256, 1, true, 0.0f, 1},  // drawn, but invisible
        {200, 1, 0.0f, 256, 1, true, 0.8f, 1},  // monochrome: even at full speed
        {60, 1, 0.6f, 256, 1, true, 0.8f, 1},
        {100, 0, 0.6f, 257, 1, true, 0.3f, 2},
        {100, 0, 0.6f, 512, 1, true, 0.3f, 2},
        {100, 0, 0.6f, 513, 1, true, 0.3f, 2.5f},
        {100, 0, 0.6f, 1024, 0, true, 0.3f, 2.5f},
        {100, 0, 0.2f, 256, 0, true, 0.1f, 1},
    };
    BackbufferEnable = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.rate) + " mode " + std::to_string(c.colorMode) + " res " +
                     std::to_string(c.res) + " gl " + std::to_string(c.gl));
        LogicRate = c.rate;
        ColorMode = static_cast<uint8_t>(c.colorMode);
        SlowMotionGlow = c.glow;
        BackbufferRes = c.res;
        UseGL = c.gl;
        Draw();
        const Names names = StepNames();
        const auto at = std::find(names.begin(), names.end(), "scan lines");
        if (!c.shown) {
            EXPECT_EQ(at, names.end());
            continue;
        }
        ASSERT_NE(at, names.end());
        // Last thing in the texture before the frenzy meter and the end.
        EXPECT_EQ(*(at - 1), kGlowDraws.back());
        EXPECT_EQ(*(at + 1), "tRender.TextureRender_End");
        const std::vector<DrawRecord> lines = DrawsOf("scan lines");
        // y = 1, 10, ..., 766: 86 lines across the whole virtual width.
        const int count = 86;
        if (c.gl) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].op, DrawRecord::Batch);
            EXPECT_EQ(lines[0].vertices, 2 * count);
        } else {
            ASSERT_EQ(static_cast<int>(lines.size()), count);
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(lines[i].op, DrawRecord::Line);
                EXPECT_EQ(lines[i].x, 0.0f);
                EXPECT_EQ(lines[i].y, 1.0f + 9.0f * i);
                EXPECT_EQ(lines[i].w, 1280.0f);
                EXPECT_EQ(lines[i].h, 0.0f);
            }
        }
        for (const DrawRecord& r : lines) {
            EXPECT_EQ(r.blend, plat::BLEND_ALPHA);
            EXPECT_FLOAT_EQ(r.alpha, c.alpha);
            EXPECT_EQ(r.r + r.g + r.b, 0);
            EXPECT_EQ(r.rotation, 0.0f);
            EXPECT_EQ(r.scaleX, 2.0f);
            EXPECT_EQ(r.scaleY, 2.0f);
        }
        const Step* end = Find("tRender.TextureRender_End");
        ASSERT_TRUE(end);
        EXPECT_EQ(end->lineWidth, c.width);
    }
}

TEST_F(WorldPass, FrenzyMeterGlowsInTheTextureWhileAFrenzyRuns) {
    BackbufferEnable = 1;
    SlowMotionGlow = 0.2f;
    Draw();
    EXPECT_FALSE(Find("frenzy meter"));

    FrenzyUntil = now_ + 3000;
    struct Case {
        double bar;
        float fill;
        int colorMode;
        float rate;
    };
    for (const Case c : {Case{0.0, 1, 0, 200}, Case{3.5, 15, 0, 200}, Case{16.0, 65, 0, 100}}) {
        SCOPED_TRACE("bar " + std::to_string(c.bar));
        FrenzyBar = c.bar;
        LogicRate = c.rate;
        Draw();
        const Names names = StepNames();
        const auto at = std::find(names.begin(), names.end(), "frenzy meter");
        ASSERT_NE(at, names.end());
        EXPECT_EQ(*(at - 1), c.rate < 200 ? "scan lines" : kGlowDraws.back());
        EXPECT_EQ(*(at + 1), "tRender.TextureRender_End");
        const std::vector<DrawRecord> draws = DrawsOf("frenzy meter");
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].op, DrawRecord::Image);
        EXPECT_EQ(draws[0].image, ImgFrenzyMeter.get());
        EXPECT_EQ(draws[1].op, DrawRecord::SubImageRect);
        EXPECT_EQ(draws[1].image, ImgFrenzyBar.get());
        EXPECT_FLOAT_EQ(draws[1].w, c.fill);
        EXPECT_FLOAT_EQ(draws[1].h, 7.0f);
        for (const DrawRecord& d : draws) {
            EXPECT_EQ(d.x, 1280.0f - 240.0f);
            EXPECT_EQ(d.y, 33.0f);
            EXPECT_EQ(d.frame, 0);
            EXPECT_EQ(d.scaleX, 3.0f);
            EXPECT_EQ(d.scaleY, 3.0f);
            EXPECT_EQ(d.r, 255);
            EXPECT_EQ(d.g, 128);
            EXPECT_EQ(d.b, 0);
            EXPECT_FLOAT_EQ(d.alpha, 0.45f);
            EXPECT_EQ(d.blend, plat::BLEND_ALPHA);
        }
        // Left in white at scale 1 and full alpha.
        const Step* end = Find("tRender.TextureRender_End");
        ASSERT_TRUE(end);
        EXPECT_EQ(end->r + end->g + end->b, 3 * 255);
        EXPECT_EQ(end->scaleX, 1.0f);
        EXPECT_EQ(end->scaleY, 1.0f);
        EXPECT_EQ(end->alpha, 1.0f);
    }

    // The plain path has no glow copy of the meter.
    BackbufferEnable = 0;
    Draw();
    EXPECT_FALSE(Find("frenzy meter"));
}

TEST_F(WorldPass, CompositionAddsTheTextureOverTheWholeScreenAndRestoresAlphaBlending) {
    BackbufferEnable = 1;
    struct Case {
        float glow;
        float rate;
        bool centred;
        float alpha;
    };
    // 0.55 + SlowMotionGlow whatever the logic rate, clamped when drawn.
    const Case cases[] = {
        {0.0f, 200, true, 0.55f},
        {0.3f, 30, true, 0.85f},
        {0.3f, 200, false, 0.85f},
        {0.6f, 100, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("glow " + std::to_string(c.glow) + (c.centred ? " centred" : " top-left"));
        SlowMotionGlow = c.glow;
        LogicRate = c.rate;
        if (c.centred) {
            plat::MidHandleImage(*BackbufferImage);
        } else {
            plat::SetImageHandle(*BackbufferImage, 0, 0);
        }
        // Whatever the last sharp draw left behind.
        plat::SetTransform(33, 2, 2);
        Draw();
        const std::vector<DrawRecord> draws = DrawsOf("glow composite");
        ASSERT_EQ(draws.size(), 1u);
        const DrawRecord& d = draws[0];
        EXPECT_EQ(d.op, DrawRecord::ImageRect);
        EXPECT_EQ(d.image, BackbufferImage.get());
        EXPECT_EQ(d.frame, 0);
        EXPECT_EQ(d.blend, plat::BLEND_LIGHT);
        EXPECT_FLOAT_EQ(d.alpha, c.alpha);
        EXPECT_EQ(d.rotation, 0.0f);
        EXPECT_EQ(d.scaleX, 1.0f);
        EXPECT_EQ(d.scaleY, 1.0f);
        EXPECT_EQ(d.w, 1280.0f);
        EXPECT_EQ(d.h, 768.0f);
        // The texture's top-left corner lands on the screen's.
        EXPECT_FLOAT_EQ(d.x - BackbufferImage->handleX * d.w / BackbufferImage->width, 0.0f);
        EXPECT_FLOAT_EQ(d.y - BackbufferImage->handleY * d.h / BackbufferImage->height, 0.0f);

        EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
        EXPECT_EQ(plat::GetAlpha(), 1.0f);
    }
}

TEST_F(WorldPass, ScreenIsClearedWithTheClearColourOnlyOnTheGlowPath) {
    for (const uint32_t clear : {0xFF000000u, 0xFF050505u, 0xFF102030u}) {
        SCOPED_TRACE(std::to_string(clear));
        ClearColor = clear;
        BackbufferEnable = 1;
        plat::SetClsColor(200, 10, 10);
        Draw();
        const std::vector<DrawRecord> draws = DrawsOf("tRender.Cls");
        const auto cls =
            std::find_if(draws.begin(), draws.end(), [](const DrawRecord& r) { return r.op == DrawRecord::Cls; });
        ASSERT_NE(cls, draws.end());
        EXPECT_EQ(cls->r, static_cast<int>((clear >> 16) & 0xFF));
        EXPECT_EQ(cls->g, static_cast<int>((clear >> 8) & 0xFF));
        EXPECT_EQ(cls->b, static_cast<int>(clear & 0xFF));

        // The plain path draws over what the frame already holds.
        BackbufferEnable = 0;
        Draw();
        EXPECT_FALSE(Find("tRender.Cls"));
        for (const DrawRecord& r : records_) EXPECT_NE(r.op, DrawRecord::Cls);
    }
}

// --- with live effects ----------------------------------------------------------------

// Every draw that switches to additive blending puts alpha blending back when
// it finishes: with effects on screen, each step of both paths starts in
// alpha blending, and the frame ends in it at full alpha.
class WorldPassWithEffects : public WorldPass {
protected:
    void SetUp() override {
        WorldPass::SetUp();
        const std::string archive = ZARNOK_DATA_BIG;
        if (!plat::FileExists(archive)) GTEST_SKIP() << "data.big has not been built yet";
        savedBase_ = plat::BaseFolder();
        plat::SetBaseFolder(archive.substr(0, archive.rfind('/')));
        plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
        loaded_ = true;
        ParticleManager::Init();
        TGlow::Init();
        TFlash::Init();
        TExplosion::Init();
        TShockWave::Init();
        TLightning::Init();
    }
    void TearDown() override {
        if (loaded_) {
            ParticleManager::List.Clear();
            TGlow::DestroyAll();
            TFlash::DestroyAll();
            TExplosion::DestroyAll();
            TShockWave::DestroyAll();
            TLightning::DestroyAll();
            plat::SetBaseFolder(savedBase_);
        }
        WorldPass::TearDown();
    }

    static void FireEffects() {
        for (int i = 0; i < 4; ++i) {
            const float x = 200.0f + 250.0f * i, y = 300.0f + 60.0f * i;
            ParticleManager::Create(x, y, 40, 255, 160, 40, 0.0f, 1.5f);
            TGlow::MassFire(x, y, 6.0f, 1.0f, 20.0f, 0.0f, 120, 200, 255, 1, 0, 1, 0, 1);
            const int32_t ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
            TFlash::Fire(ix, iy, 1.2f, 60, 255, 255, 255, i % 2 == 1, true);
            TExplosion::Fire(ix, iy, 1.0f, false);
            TShockWave::Fire(x, y, 10.0f, 2.0f, false, i == 0);
            TLightning::MassFire(x, y, 40, 2, i % 2 == 0);
        }
        // Let every effect take its shape and start showing.
        for (int t = 0; t < 12; ++t) {
            TExplosion::UpdateAll();
            TLightning::UpdateAll();
        }
    }

    void ExpectEveryStepStartsInAlphaBlending() {
        for (const Step& s : steps_) {
            // The composition's own additive draw is still in force there.
            if (s.name == "tRender.BackBufferRender_End") continue;
            EXPECT_EQ(s.blend, plat::BLEND_ALPHA) << "before " << s.name;
        }
        EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
        EXPECT_EQ(plat::GetAlpha(), 1.0f);
    }

    // The draws since the records were cleared, per (what `keyOf` makes of
    // the image, blend mode, into the glow texture): whether some draw of an
    // image followed one of the same image and blend in another shade.
    // `keyOf` returns nothing for images not looked at.
    template <class KeyOf>
    static auto RunsOfTwoShades(KeyOf keyOf) {
        using Key = typename std::invoke_result_t<KeyOf, const plat::Image*>::value_type;
        std::map<std::tuple<Key, int, bool>, bool> inRun;
        bool intoTarget = false;
        const DrawRecord* last = nullptr;
        for (const DrawRecord& r : plat::DrawRecords()) {
            if (r.op == DrawRecord::Prepare) continue;
            if (r.op == DrawRecord::Target) intoTarget = r.image != nullptr;
            const bool imageDraw = r.op == DrawRecord::Image || r.op == DrawRecord::ImageRect;
            const auto key = imageDraw ? keyOf(r.image) : std::nullopt;
            if (!key) {
                last = nullptr;
                continue;
            }
            bool& run = inRun[{*key, r.blend, intoTarget}];
            if (last && last->image == r.image && last->blend == r.blend &&
                (last->r != r.r || last->g != r.g || last->b != r.b || last->alpha != r.alpha))
                run = true;
            last = &r;
        }
        return inRun;
    }

    std::string savedBase_;
    bool loaded_ = false;
};

TEST_F(WorldPassWithEffects, EveryStepOfBothPathsStartsInAlphaBlending) {
    FireEffects();
    for (int gl : {1, 0}) {
        for (int enable : {1, 0}) {
            SCOPED_TRACE("UseGL " + std::to_string(gl) + " BackbufferEnable " + std::to_string(enable));
            UseGL = gl;
            BackbufferEnable = enable;
            Draw();
            ExpectEveryStepStartsInAlphaBlending();
            // Something additive was really drawn.
            EXPECT_TRUE(std::any_of(records_.begin(), records_.end(),
                                    [](const DrawRecord& r) { return r.blend == plat::BLEND_LIGHT; }));
        }
    }
}

// The first run begins with the warm-up: nothing of it may reach the run,
// neither its effects, nor its rates, nor a draw from the game's sequence.
TEST_F(WorldPassWithEffects, TheWarmUpLeavesTheRunAsItFoundIt) {
    BackbufferEnable = 1;
    plat::SeedRnd(4321);
    const uint64_t next = plat::Rand64();
    plat::SeedRnd(4321);
    WarmUpWorldPass();
    EXPECT_EQ(plat::Rand64(), next) << "the warm-up drew from the game's sequence";
    EXPECT_EQ(LogicRate, 200.0f);
    EXPECT_EQ(FrenzyUntil, 0);
    EXPECT_EQ(BackbufferEnable, 1);
    EXPECT_TRUE(TExplosion::List.Empty());
    EXPECT_TRUE(TShockWave::List.Empty());
    EXPECT_TRUE(TLightning::List.Empty());
    EXPECT_TRUE(ParticleManager::List.Empty());
}

// The title's frames run the warm-up a step each: the steps draw what the
// whole warm-up draws, in its order, and each leaves the run as it found
// it; after the last there is none left, and what the first run then waits
// for is nothing.
TEST_F(WorldPassWithEffects, TheWarmUpStepByStepDrawsWhatTheWholeDraws) {
    TInvader::Generate(2);
    BackbufferEnable = 1;
    auto drawn = [] {
        std::vector<std::tuple<int, const plat::Image*, int, float, float, float>> out;
        // An image's first upload is recorded once, whichever draw met it.
        for (const DrawRecord& r : plat::DrawRecords())
            if (r.op != DrawRecord::Prepare) out.emplace_back(r.op, r.image, r.blend, r.x, r.y, r.alpha);
        return out;
    };
    plat::ClearDrawRecords();
    WarmUpWorldPass();
    const auto whole = drawn();
    plat::ClearDrawRecords();
    plat::SeedRnd(4321);
    const uint64_t next = plat::Rand64();
    plat::SeedRnd(4321);
    ASSERT_FALSE(WorldPassWarm());
    int steps = 0;
    while (WarmUpWorldPassStep()) {
        ++steps;
        EXPECT_EQ(LogicRate, 200.0f);
        EXPECT_EQ(FrenzyUntil, 0);
        EXPECT_EQ(BackbufferEnable, 1);
        EXPECT_TRUE(TExplosion::List.Empty());
        EXPECT_TRUE(ParticleManager::List.Empty());
        EXPECT_FALSE(plat::OnePixelClip());
    }
    EXPECT_EQ(plat::Rand64(), next) << "a step drew from the game's sequence";
    EXPECT_GT(steps, 20);
    EXPECT_TRUE(WorldPassWarm());
    const auto stepped = drawn();
    EXPECT_EQ(stepped.size(), whole.size());
    for (size_t i = 0; i < std::min(stepped.size(), whole.size()); ++i)
        if (stepped[i] != whole[i]) {
            ADD_FAILURE() << "the steps drew other than the whole warm-up from draw " << i << " on: op "
                          << std::get<0>(stepped[i]) << " against " << std::get<0>(whole[i]);
            break;
        }
    plat::ClearDrawRecords();
    FinishWorldPassWarmUp();
    EXPECT_FALSE(WarmUpWorldPassStep());
    EXPECT_TRUE(plat::DrawRecords().empty());
    TInvader::ReleaseSprites();
    TInvader::SpriteCount = 0;
}

// A frame draws the effects of one kind one after the other, in one drawing
// state but each in its own shade, and a renderer may send such a run as one
// draw with a colour per corner, which needs code of its own: the first bomb
// draws its thrust, flashes, sparks and particles so. The warm-up draws each
// of their images in every state it uses it in at least once in such a run.
TEST_F(WorldPassWithEffects, TheWarmUpDrawsTheEffectsInRunsOfTwoShades) {
    TThrust::Init();
    BackbufferEnable = 1;
    plat::ClearDrawRecords();
    WarmUpWorldPass();
    const std::vector<const plat::Image*> effects = {TThrust::Image.get(), TFlash::Image.get(),
                                                     TFlash::DistortedImage.get(), TGlow::Image.get(),
                                                     ParticleManager::Image.get()};
    const auto inRun = RunsOfTwoShades([&effects](const plat::Image* image) -> std::optional<const plat::Image*> {
        if (std::find(effects.begin(), effects.end(), image) == effects.end()) return std::nullopt;
        return image;
    });
    for (const plat::Image* image : effects) {
        const bool drawn = std::any_of(inRun.begin(), inRun.end(),
                                       [image](const auto& e) { return std::get<0>(e.first) == image; });
        EXPECT_TRUE(drawn) << "an effect image the warm-up never draws";
    }
    for (const auto& [state, run] : inRun)
        EXPECT_TRUE(run) << "blend " << std::get<1>(state) << (std::get<2>(state) ? " into the glow texture" : " on screen")
                         << ": drawn only alone";
}

// An enemy's images are drawn in states of their own: its body blended and
// its glow added on the screen, its glow blended into the glow texture, one
// enemy after another in its own shade. A renderer may build code for each
// kind of image (its size and flags) in each such state when first drawn,
// which made the first frame of a crowd of enemies 100-400 ms. The warm-up
// draws every kind of generated enemy image of the type table so, each in a
// run of two shades.
TEST_F(WorldPassWithEffects, TheWarmUpDrawsEveryKindOfEnemyImageAsTheArenaDrawsEnemies) {
    TInvader::Generate(2);
    TMine::Generate(2);
    using Kind = std::tuple<int, int, int>;
    std::map<const plat::Image*, Kind> kindOf;
    std::set<Kind> kinds;
    for (const WorldType* row : WorldTypes()) {
        if (!row->enemy || !row->spriteTables) continue;
        for (std::vector<plat::ImagePtr>* table : row->spriteTables())
            for (const plat::ImagePtr& image : *table)
                if (image) {
                    kindOf[image.get()] = {image->width, image->height, image->flags};
                    kinds.insert(kindOf[image.get()]);
                }
    }
    ASSERT_GE(kinds.size(), 2u) << "the fixture needs enemy images of more than one kind";
    BackbufferEnable = 1;
    plat::ClearDrawRecords();
    WarmUpWorldPass();
    auto inRun = RunsOfTwoShades([&kindOf](const plat::Image* image) -> std::optional<Kind> {
        const auto kind = kindOf.find(image);
        if (kind == kindOf.end()) return std::nullopt;
        return kind->second;
    });
    for (const Kind& kind : kinds)
        for (const auto& [blend, target] : {std::pair{plat::BLEND_ALPHA, true}, std::pair{plat::BLEND_ALPHA, false},
                                            std::pair{plat::BLEND_LIGHT, false}})
            EXPECT_TRUE((inRun[{kind, blend, target}]))
                << std::get<0>(kind) << "x" << std::get<1>(kind) << " flags " << std::get<2>(kind) << ", blend "
                << blend << (target ? " into the glow texture" : " on screen") << ": not drawn in a run of two shades";
    TInvader::ReleaseSprites();
    TMine::ReleaseSprites();
    TInvader::SpriteCount = 0;
    TMine::SpriteCount = 0;
}

TEST_F(WorldPassWithEffects, FlashesShowOnlyThroughTheTextureOnTheGlowPath) {
    TFlash::Fire(640, 384, 1.5f, 80, 255, 255, 255, false, true);
    auto flashDraws = [this](const std::string& step) {
        const std::vector<DrawRecord> draws = DrawsOf(step);
        return std::count_if(draws.begin(), draws.end(), [](const DrawRecord& r) {
            return r.image == TFlash::Image.get() || r.image == TFlash::DistortedImage.get();
        });
    };
    BackbufferEnable = 0;
    Draw();
    EXPECT_EQ(flashDraws("TFlash.DrawAll"), 1);
    BackbufferEnable = 1;
    Draw();
    EXPECT_EQ(flashDraws("TFlash.DrawAllGlow"), 1);
    EXPECT_FALSE(Find("TFlash.DrawAll"));
    for (const std::string& step : kSharpDraws) EXPECT_EQ(flashDraws(step), 0) << step;
}

}  // namespace
