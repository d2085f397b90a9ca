// The Pestilence: the cells' lattice, marks and fading, their reset and
// rebuild, their generated sprites; the Pestilent invaders' cap, the
// infection's bookkeeping, the dodge timing on a fake clock, their hits and
// death cause, and their generated sprites.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend/hud.h"
#include "platform/core/random.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "tests/support/scripted_random.h"
#include "tests/support/enemy_fixture.h"
#include "world/director.h"
#include "world/effects/lightning.h"
#include "world/enemy_moves.h"
#include "world/invader.h"
#include "world/pestilence.h"
#include "world/pestilent_invader.h"
#include "world/player_bomb.h"
#include "world/power_up.h"
#include "world/seed.h"
#include "world/shot.h"
#include "world/spinner.h"
#include "world/world_types.h"

namespace {

// --- the cells -----------------------------------------------------------------------

class CellTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        VirtualWidth = ArenaWidth = 1280;
        VirtualHeight = ArenaHeight = 768;
        plat::SeedRnd(5);
        TPestilence::Generate(1280, 768, 3);
        TPestilence::Reset();
    }
    void TearDown() override {
        TPestilence::ReGenerate(0, -1);
        TPestilence::Reset();
        WorldTest::TearDown();
    }
    static std::shared_ptr<TPestilence> CellAt(float x, float y) {
        std::shared_ptr<TPestilence> found;
        TPestilence::List.ForEach([&](const std::shared_ptr<TPestilence>& c) {
            if (c->X == x && c->Y == y) found = c;
        });
        return found;
    }
    static int Marks() {
        int n = 0;
        for (const auto& column : TPestilence::Grid)
            for (int32_t m : column) n += m != 0;
        return n;
    }
    static void Ticks(int n) {
        for (int i = 0; i < n; ++i) TPestilence::UpdateAll();
    }
};

TEST_F(CellTest, TheLatticeCoversTheArenaWithBothEdgesInEitherAspect) {
    struct Case {
        int width, height;
        size_t cells;
        float lastX, lastY;
    };
    const Case cases[] = {{1280, 768, 81u * 49u, 1280.0f, 768.0f}, {1024, 768, 65u * 49u, 1024.0f, 768.0f},
                          {1279, 767, 80u * 48u, 1264.0f, 752.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TPestilence::ReGenerate(c.width, c.height);
        ASSERT_EQ(TPestilence::List.Count(), c.cells);
        std::set<std::pair<float, float>> corners;
        float maxX = 0, maxY = 0;
        TPestilence::List.ForEach([&](const std::shared_ptr<TPestilence>& cell) {
            corners.insert({cell->X, cell->Y});
            maxX = std::max(maxX, cell->X);
            maxY = std::max(maxY, cell->Y);
            EXPECT_EQ(static_cast<int>(cell->X) % 16, 0);
            EXPECT_EQ(static_cast<int>(cell->Y) % 16, 0);
        });
        EXPECT_EQ(corners.size(), c.cells) << "one cell per square";
        EXPECT_EQ(maxX, c.lastX);
        EXPECT_EQ(maxY, c.lastY);
    }
    // An arena wider than the grid gets cells only where there are marks.
    TPestilence::ReGenerate(2000, 2000);
    EXPECT_EQ(TPestilence::List.Count(),
              static_cast<size_t>(TPestilence::AllocatedSizeX * TPestilence::AllocatedSizeY));
}

TEST_F(CellTest, MarksTruncateTowardZeroAndMarksOffTheGridAreIgnored) {
    struct Case {
        int32_t x, y;
        int32_t column, row;  // -1: nothing marked
    };
    const Case cases[] = {
        {-7, 100, 0, 6},  {0, 0, 0, 0},        {15, 15, 0, 0},       {16, 31, 1, 1},     {1359, 831, 84, 51},
        {-16, 100, -1, -1}, {1360, 100, -1, -1}, {100, 832, -1, -1}, {100, -17, -1, -1}, {-100000, 900000, -1, -1},
        {2147483647, -2147483647 - 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        TPestilence::Reset();
        EXPECT_EQ(TPestilence::Spawn(c.x, c.y), 0);
        if (c.column < 0) {
            EXPECT_EQ(Marks(), 0);
        } else {
            EXPECT_EQ(Marks(), 1);
            EXPECT_TRUE(TPestilence::Marked(c.column, c.row));
        }
    }
}

TEST_F(CellTest, AMarkedCellFlashesInFadesOutAndLightsOnlyOnceUntilReset) {
    auto cell = CellAt(160.0f, 320.0f);
    ASSERT_TRUE(cell);
    auto other = CellAt(176.0f, 320.0f);
    // One step of the cell's life: an optional mark, ticks, what it shows
    // then. The fades add float steps, so full comes with the 41st tick.
    struct Step {
        const char* what;
        bool mark;
        int ticks;
        bool lit;       // a sprite chosen
        uint8_t alive;  // fading in
        float alpha;
        float within;
        bool marked;    // the mark still set
    };
    const Step steps[] = {
        {"dark and unmarked: nothing", false, 10, false, 0, 0.0f, 0.0f, false},
        {"marked: lights and fades in", true, 1, true, 1, 0.025f, 0.0001f, true},
        {"a mark while lit changes nothing", true, 19, true, 1, 0.5f, 0.001f, true},
        {"almost full, still fading in", false, 19, true, 1, 0.975f, 0.001f, true},
        {"full: the fade out starts", false, 2, true, 0, 1.0f, 0.03f, true},
        {"fading out by 0.0005 a tick", false, 1000, true, 0, 0.525f, 0.002f, true},
        {"still there one tick before the end", false, 1049, true, 0, 0.0005f, 0.0004f, true},
        {"faded: the mark goes, the sprite stays", false, 1, true, 0, 0.0f, 0.0f, false},
        {"a later mark lights nothing and goes at once", true, 1, true, 0, 0.0f, 0.0f, false},
        {"and stays dark", false, 50, true, 0, 0.0f, 0.0f, false},
    };
    int32_t sprite = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.mark) TPestilence::Spawn(165, 330);
        Ticks(s.ticks);
        EXPECT_EQ(cell->SpriteNumber != 0, s.lit);
        EXPECT_EQ(cell->Alive, s.alive);
        EXPECT_NEAR(cell->Transparency, s.alpha, s.within);
        EXPECT_EQ(TPestilence::Marked(10, 20), s.marked);
        if (s.lit && sprite == 0) sprite = cell->SpriteNumber;
        EXPECT_EQ(cell->SpriteNumber, s.lit ? sprite : 0) << "the sprite is chosen once";
        // The neighbour square was never marked.
        EXPECT_EQ(other->SpriteNumber, 0);
    }
    EXPECT_GE(sprite, 1);
    EXPECT_LE(sprite, TPestilence::SpriteCount);

    // Reset clears every cell and every mark, also those beyond the arena.
    TPestilence::Spawn(165, 330);
    TPestilence::Spawn(1350, 820);
    TPestilence::Reset();
    EXPECT_EQ(Marks(), 0);
    EXPECT_EQ(cell->SpriteNumber, 0);
    EXPECT_EQ(cell->Alive, 0);
    EXPECT_EQ(cell->Transparency, 0.0f);
    // After it the square can light again.
    TPestilence::Spawn(165, 330);
    Ticks(1);
    EXPECT_NE(cell->SpriteNumber, 0);
    EXPECT_EQ(cell->Alive, 1);
}

TEST_F(CellTest, ClearingTheWorldResetsTheCellsInsteadOfRemovingThem) {
    const size_t cells = TPestilence::List.Count();
    TPestilence::Spawn(500, 500);
    Ticks(3);
    ClearGameObjects(0);
    EXPECT_EQ(TPestilence::List.Count(), cells);
    EXPECT_EQ(Marks(), 0);
    TPestilence::List.ForEach([](const std::shared_ptr<TPestilence>& c) { EXPECT_EQ(c->SpriteNumber, 0); });
}

TEST_F(CellTest, ReGenerateKeepsTheSpritesAndDarkensEveryCell) {
    const std::vector<plat::ImagePtr> images = TPestilence::Images, glows = TPestilence::GlowImages;
    for (int x = 0; x < 1280; x += 40) TPestilence::Spawn(x, 200);
    Ticks(5);
    const uint64_t draws = plat::RandDrawCount();
    TPestilence::ReGenerate(1024, 768);
    EXPECT_EQ(plat::RandDrawCount(), draws) << "no sprite is generated again";
    EXPECT_EQ(TPestilence::Images, images);
    EXPECT_EQ(TPestilence::GlowImages, glows);
    EXPECT_EQ(TPestilence::List.Count(), 65u * 49u);
    TPestilence::List.ForEach([](const std::shared_ptr<TPestilence>& c) {
        EXPECT_EQ(c->SpriteNumber, 0);
        EXPECT_EQ(c->Transparency, 0.0f);
    });
    // The marks of the new lattice's squares are cleared.
    for (int32_t c = 0; c <= 64; ++c) EXPECT_FALSE(TPestilence::Marked(c, 12)) << c;
}

TEST_F(CellTest, OnlyLitCellsAreDrawnEachBodyAndGlowAtItsAlpha) {
    TPestilence::Spawn(32, 48);
    TPestilence::Spawn(640, 480);
    Ticks(8);
    auto first = CellAt(32.0f, 48.0f);
    const plat::Pixmap& body = *TPestilence::Images[first->SpriteNumber]->frames.at(0);
    int visible = 0;
    for (uint32_t p : body.pixels) visible += plat::PixelA(p) != 0;
    ASSERT_GT(visible, 0);
    // Drawn from the sheet: every draw from the one image, the body's blocks
    // of pixels first and then the glow, per cell.
    ASSERT_TRUE(TPestilence::Sheet);
    plat::ClearDrawRecords();
    plat::SetRotation(30.0f);
    TPestilence::DrawAll();
    std::vector<plat::DrawRecord> draws;
    std::vector<plat::gfx::DrawCall> calls;
    for (size_t i = 0; i < plat::DrawRecords().size(); ++i) {
        const plat::DrawRecord& r = plat::DrawRecords()[i];
        if (r.op != plat::DrawRecord::SubImageRect && r.op != plat::DrawRecord::Image) continue;
        draws.push_back(r);
        calls.push_back(plat::gfx::RecordedDrawCalls()[i]);
    }
    std::vector<size_t> glows;
    for (size_t i = 0; i < draws.size(); ++i) {
        const plat::DrawRecord& r = draws[i];
        EXPECT_EQ(r.op, plat::DrawRecord::SubImageRect);
        EXPECT_EQ(r.image, TPestilence::Sheet.get());
        EXPECT_NEAR(r.alpha, 0.2f, 0.001f);
        EXPECT_EQ(r.rotation, 0.0f);
        EXPECT_EQ(r.scaleX, 4.0f);
        EXPECT_EQ(r.scaleY, 4.0f);
        if (r.w == 8.0f && r.h == 8.0f) glows.push_back(i);
    }
    ASSERT_EQ(glows.size(), 2u) << "one glow per lit cell";
    ASSERT_EQ(glows.back(), draws.size() - 1) << "each cell ends with its glow";
    // The glow covers the whole 32 x 32 square about the cell, as its own
    // image did; the blocks before it cover exactly the body's visible pixels
    // at four times their size.
    const auto& glowQuad = calls[glows[0]].vertices;
    EXPECT_FLOAT_EQ(glowQuad[0].x, 16.0f);
    EXPECT_FLOAT_EQ(glowQuad[0].y, 32.0f);
    EXPECT_FLOAT_EQ(glowQuad[2].x, 48.0f);
    EXPECT_FLOAT_EQ(glowQuad[2].y, 64.0f);
    float area = 0;
    for (size_t i = 0; i < glows[0]; ++i) {
        const auto& v = calls[i].vertices;
        area += (v[2].x - v[0].x) * (v[2].y - v[0].y);
    }
    EXPECT_FLOAT_EQ(area, 16.0f * static_cast<float>(visible));
    for (int py = 0; py < 8; ++py)
        for (int px = 0; px < 8; ++px) {
            const float x = 32.0f + (static_cast<float>(px) - 3.5f) * 4.0f;
            const float y = 48.0f + (static_cast<float>(py) - 3.5f) * 4.0f;
            int covering = 0;
            for (size_t i = 0; i < glows[0]; ++i) {
                const auto& v = calls[i].vertices;
                covering += x > v[0].x && x < v[2].x && y > v[0].y && y < v[2].y;
            }
            EXPECT_EQ(covering, plat::PixelA(body.ReadPixel(px, py)) != 0 ? 1 : 0) << px << "," << py;
        }

    // Without the sheet each cell draws its own body and glow images.
    plat::ImagePtr sheet = std::move(TPestilence::Sheet);
    plat::ClearDrawRecords();
    TPestilence::DrawAll();
    TPestilence::Sheet = sheet;
    std::vector<plat::DrawRecord> images;
    for (const plat::DrawRecord& r : plat::DrawRecords())
        if (r.op == plat::DrawRecord::Image) images.push_back(r);
    ASSERT_EQ(images.size(), 4u);
    for (const plat::DrawRecord& r : images) {
        EXPECT_NEAR(r.alpha, 0.2f, 0.001f);
        EXPECT_EQ(r.scaleX, 4.0f);
    }
    EXPECT_EQ(images[0].image, TPestilence::Images[first->SpriteNumber].get());
    EXPECT_EQ(images[1].image, TPestilence::GlowImages[first->SpriteNumber].get());
}

// The cell sprite's draws in order: a rejected core, the core, the growth,
// the edges, the colour; lone cells go and row and column 4 are not drawn.
TEST_F(CellTest, CellSpritesGrowFromTheirCoreAndDropLoneCells) {
    for (uint8_t mode : {0, 2}) {
        SCOPED_TRACE(int(mode));
        ColorMode = mode;
        ScriptedRandom rnd;
        for (int i = 0; i < 16; ++i) rnd.Int(0, 1, 1);  // 16 set: too many
        // The core, a = 1..4 outer: (1,1), (1,2), (3,3), (4,4) set, s = 4.
        const char* core = "1100" "0000" "0010" "0001";
        for (int i = 0; i < 16; ++i) rnd.Int(0, 1, core[i] - '0');
        // Growth rolls irnd(0, 4) where the bounds hold: two each for (1,1),
        // (1,2), (3,3), (4,4); only (4,4) grows to (2,4).
        for (int32_t roll : {4, 4, 4, 4, 4, 4, 0, 4}) rnd.Int(0, 4, roll);
        // Edges: (0,0) twice, then (0,1) .. (0,4), then (1,0) .. (4,0).
        for (int32_t bit : {1, 0, 1, 0, 0, 1, 1, 0, 1, 1}) rnd.Int(0, 1, bit);
        rnd.Int(115, 188, 150).Int(115, 188, 160).Int(115, 188, 170);
        TPestilence::Generate(1280, 768, 1);
        EXPECT_EQ(rnd.Used(), 16u + 16u + 8u + 10u + 3u);
        EXPECT_EQ(rnd.Overrun(), 0u);
        const plat::Pixmap& px = *TPestilence::Images[1]->frames.at(0);
        ASSERT_EQ(px.width, 8);
        ASSERT_EQ(px.height, 8);
        // Kept and drawn: (0,1), (1,0), (1,1), (1,2), (3,0) at (a + 2, b + 2);
        // (4,0) is kept but not drawn; (0,4), (2,4), (3,3), (4,4) were alone.
        const std::set<std::pair<int, int>> lit = {{2, 3}, {3, 2}, {3, 3}, {3, 4}, {5, 2}};
        const uint32_t grey = mode == 0 ? plat::PackARGB(255, 170, 160, 150) : plat::PackARGB(255, 170, 170, 170);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                EXPECT_EQ(px.ReadPixel(x, y), lit.count({x, y}) ? grey : 0u) << x << "," << y;
        ASSERT_TRUE(TPestilence::GlowImages[1]);
    }
    ColorMode = 0;
}

// --- Pestilent invaders ------------------------------------------------------------------

using testsupport::kShipX;
using testsupport::kShipY;

// The bolts fired between two objects (not the scattered ones of a death).
std::vector<std::shared_ptr<TLightning>> Bolts() {
    std::vector<std::shared_ptr<TLightning>> bolts;
    TLightning::List.ForEach([&](const std::shared_ptr<TLightning>& l) {
        if (l->Origin) bolts.push_back(l);
    });
    return bolts;
}

class PestilentTest : public testsupport::EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        VirtualWidth = ArenaWidth = 1280;
        VirtualHeight = ArenaHeight = 768;
        TInvader::Generate(2);
        TSpinner::Generate(2);
        TPestilentInvader::Generate(3);
        TPestilence::Generate(1280, 768, 2);
    }
    void TearDown() override {
        TPestilence::ReGenerate(0, -1);
        TPestilence::Reset();
        WorldTest::TearDown();
    }

    std::shared_ptr<TPestilentInvader> Pestilent(float x, float y) {
        auto e = std::make_shared<TPestilentInvader>();
        e->X = x;
        e->Y = y;
        e->SpriteNumber = 1;
        e->MaxSpeed = 0.7f;
        e->MissID = "1+1";
        e->Name = "PESTILENCE SEED";
        TPestilentInvader::List.Add(e);
        return e;
    }
    // `n` Pestilent invaders far from everything else.
    void Fill(size_t n) {
        for (size_t i = 0; i < n; ++i) Pestilent(1200.0f, 40.0f);
    }
    std::shared_ptr<TInvader> Invader(float x, float y, uint8_t kind = TInvader::FOLLOWER) {
        auto e = std::make_shared<TInvader>();
        e->X = x;
        e->Y = y;
        e->AI = kind;
        e->SpriteNumber = 1;
        TInvader::List.Add(e);
        return e;
    }
    std::shared_ptr<TSpinner> Spinner(float x, float y) {
        auto e = std::make_shared<TSpinner>();
        e->X = x;
        e->Y = y;
        e->SpriteNumber = 1;
        TSpinner::List.Add(e);
        return e;
    }
};

// Generate sets the caps afresh over whatever an earlier game left (here
// caps of 0): counted spawns stop one above 72 with the ship alive and one
// above 24 with it dead.
TEST_F(PestilentTest, TheCapHoldsCountedSpawnsOnlyOneAboveIt) {
    TPestilentInvader::MaxCount = {0, 0};
    TPestilentInvader::Generate(3);
    struct Case {
        const char* what;
        bool alive;
        size_t live;
        int32_t counted;
        bool made;
    };
    const Case cases[] = {
        {"72 with the ship alive: one more", true, 72, 1, true},
        {"73 with the ship alive: none", true, 73, 1, false},
        {"24 with the ship dead: one more", false, 24, 1, true},
        {"25 with the ship dead: none", false, 25, 1, false},
        {"25 with the ship alive", true, 25, 1, true},
        {"a node's seed above the cap", true, 90, 0, true},
        {"a node's seed above the dead cap", false, 30, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->Alive = c.alive ? 1 : 0;
        Fill(c.live);
        auto made = TPestilentInvader::Spawn(300, 300, c.counted, "PESTILENT WEAVER");
        EXPECT_EQ(made != nullptr, c.made);
        EXPECT_EQ(TPestilentInvader::List.Count(), c.live + (c.made ? 1 : 0));
        if (made) {
            EXPECT_EQ(made->Name, c.counted ? "PESTILENT WEAVER" : "PESTILENCE SEED");
            EXPECT_EQ(made->X, 300.0f);
            EXPECT_NEAR(SpeedOf(*made), 0.5f, 1e-5);
            EXPECT_GE(made->MaxSpeed, 0.65f);
            EXPECT_LE(made->MaxSpeed, 0.65f + 0.36f);
        }
    }
}

TEST_F(PestilentTest, TheInfectionConvertsWhileTheCapAllowsOneMore) {
    struct Case {
        const char* what;
        bool alive;
        size_t others;  // Pestilent invaders besides the infector
        bool invaderGone, spinnerGone;
        size_t after;
    };
    const Case cases[] = {
        {"72 alive: the invader makes 73, the spinner waits", true, 71, true, false, 73},
        {"73 alive: none", true, 72, false, false, 73},
        {"24 with the ship dead: the invader makes 25", false, 23, true, false, 25},
        {"25 with the ship dead: none", false, 24, false, false, 25},
        {"one alive: both", true, 0, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->Alive = c.alive ? 1 : 0;
        auto self = Pestilent(200.0f, 200.0f);
        Fill(c.others);
        auto inv = Invader(220.0f, 200.0f);
        auto spin = Spinner(200.0f, 230.0f);
        self->Infect(self->X, self->Y);
        EXPECT_EQ(TPestilentInvader::List.Count(), c.after);
        EXPECT_EQ(!inv->InList(), c.invaderGone);
        EXPECT_EQ(!spin->InList(), c.spinnerGone);
    }
}

// A refused counted spawn ends the pass: no later invader and no spinner is
// converted in that call.
TEST_F(PestilentTest, ARefusedSpawnEndsTheWholePass) {
    static int calls;
    static int refuseFrom;
    struct Case {
        int refuseFrom;  // the call from which the spawn refuses
        bool firstGone, secondGone, spinnerGone;
        int calls;
    };
    const Case cases[] = {
        {1, false, false, false, 1},
        {2, true, false, false, 2},
        {3, true, true, false, 3},
        {99, true, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refuseFrom);
        ClearWorld();
        calls = 0;
        refuseFrom = c.refuseFrom;
        auto self = Pestilent(200.0f, 200.0f);
        auto first = Invader(210.0f, 200.0f);
        auto second = Invader(190.0f, 200.0f);
        auto spinner = Spinner(200.0f, 210.0f);
        self->InfectWith(self->X, self->Y, [](int32_t x, int32_t y, int32_t counted, const std::string& name) {
            return ++calls >= refuseFrom ? nullptr : TPestilentInvader::Spawn(x, y, counted, name);
        });
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(!first->InList(), c.firstGone);
        EXPECT_EQ(!second->InList(), c.secondGone);
        EXPECT_EQ(!spinner->InList(), c.spinnerGone);
    }
}

TEST_F(PestilentTest, HostsWithinReachAreConvertedOnceWithoutScoreOrKill) {
    struct Case {
        const char* what;
        bool spinner;
        float dx, dy;  // from the infector; the squared distance decides
        bool converted;
        const char* name;
    };
    const Case cases[] = {
        {"follower at 1351", false, 35.0f, 11.0f, true, "PESTILENT FOLLOWER"},  // 1225 + 121 = 1346
        {"follower at 1352", false, 26.0f, 26.0f, false, ""},                   // 676 + 676
        {"spinner at 1567", true, 39.0f, 5.0f, true, "PESTILENT SPINNER"},      // 1521 + 25 = 1546
        {"spinner at 1568", true, 28.0f, 28.0f, false, ""},                     // 784 + 784
        {"invader at spinner reach", false, 39.0f, 5.0f, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        TPestilence::Reset();
        ParticleDensity = 1.0f;
        auto self = Pestilent(300.0f, 300.0f);
        std::shared_ptr<TObject> host;
        if (c.spinner)
            host = Spinner(300.0f + c.dx, 300.0f + c.dy);
        else
            host = Invader(300.0f + c.dx, 300.0f + c.dy);
        self->Infect(self->X, self->Y);
        EXPECT_EQ(!host->InList(), c.converted);
        EXPECT_EQ(TPestilentInvader::List.Count(), c.converted ? 2u : 1u);
        EXPECT_EQ(Score, 0);
        EXPECT_EQ(Kills, 0);
        if (!c.converted) continue;
        auto born = TPestilentInvader::List.Last();
        EXPECT_EQ(born->Name, c.name);
        EXPECT_EQ(born->X, std::trunc(host->X));
        // One bolt from the infector to its successor.
        const auto bolts = Bolts();
        ASSERT_EQ(bolts.size(), 1u);
        EXPECT_EQ(bolts[0]->Origin, self);
        EXPECT_EQ(bolts[0]->Target, born);
        // The host's own square is stained.
        EXPECT_TRUE(TPestilence::Marked(static_cast<int32_t>(host->X) / 16, static_cast<int32_t>(host->Y) / 16));
    }

    // Two Pestilent invaders reach one invader: the first converts it, the
    // second finds it gone.
    ClearWorld();
    auto a = Pestilent(300.0f, 300.0f);
    auto b = Pestilent(320.0f, 300.0f);
    auto inv = Invader(310.0f, 300.0f, TInvader::EVADER);
    TPestilentInvader::UpdateAll();
    EXPECT_FALSE(inv->InList());
    EXPECT_EQ(TPestilentInvader::List.Count(), 3u);
    EXPECT_EQ(Bolts().size(), 1u);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(Kills, 0);
}

// The successor joins the list during the pass and takes its first tick in
// that same pass.
TEST_F(PestilentTest, TheNewObjectIsUpdatedInThePassThatMadeIt) {
    auto self = Pestilent(300.0f, 300.0f);
    auto inv = Invader(310.0f, 300.0f);
    Delta = 1.0;
    TPestilentInvader::UpdateAll();
    ASSERT_EQ(TPestilentInvader::List.Count(), 2u);
    auto born = TPestilentInvader::List.Last();
    EXPECT_EQ(born->BlurSteps, 1.0f);
    EXPECT_EQ(self->BlurSteps, 1.0f);
    EXPECT_NE(born->X, 310.0f);
}

// Every step of the tick runs after its own Collision destroyed it: it still
// converts and fires its bolt, and the bolt holds it alive.
TEST_F(PestilentTest, AnObjectKilledInItsOwnTickStillInfectsSafely) {
    std::weak_ptr<TPestilentInvader> watched;
    {
        auto self = Pestilent(300.0f, 300.0f);
        watched = self;
        Shot(305.0f, 300.0f);
        Invader(320.0f, 300.0f);
    }
    TPestilentInvader::UpdateAll();
    TPestilentInvader::List.Collect();
    EXPECT_EQ(Kills, 1);
    EXPECT_EQ(TInvader::List.Count(), 0u);
    ASSERT_EQ(TPestilentInvader::List.Count(), 1u);
    ASSERT_EQ(Bolts().size(), 1u);
    // Out of its list, alive as the bolt's origin only.
    std::shared_ptr<TPestilentInvader> dead = watched.lock();
    ASSERT_TRUE(dead);
    EXPECT_FALSE(dead->InList());
    EXPECT_EQ(Bolts()[0]->Origin, dead);
    dead.reset();
    TLightning::DestroyAll();
    TLightning::List.Collect();
    EXPECT_TRUE(watched.expired());
}

// After a dodge it neither dodges nor homes until the clock has passed the
// dodge's end, and one tick more; a tick that comes late (a slow frame)
// homes once the end is 55 ms past and dodges once it is 105 ms past.
TEST_F(PestilentTest, ADodgeHoldsOffHomingAndDodgingFor375Ms) {
    auto e = Pestilent(kShipX + 200.0f, kShipY);  // within homing range
    ScriptedRandom rnd;
    rnd.Fill(true);  // no random turn (irnd(1, 999) gives 999), no stains
    // A shot 40 px off, flying at it.
    auto aim = [&] {
        TShot::List.ForEach([](const std::shared_ptr<TShot>& s) { s->Destroy(); });
        auto s = Shot(e->X - 40.0f, e->Y + 20.0f);
        s->XSpeed = 3.0f;
    };
    aim();
    e->Update();
    const int32_t start = now;
    ASSERT_EQ(e->Evading, start + 375);
    EXPECT_EQ(e->Homing, 0);
    struct Case {
        int32_t at;  // ms after the dodge, the dodge's end still set
        bool dodges;
        uint8_t homing;
        bool cleared;  // the dodge's end cleared by the tick
    };
    const Case cases[] = {
        {5, false, 0, false},   {375, false, 0, false}, {380, false, 0, true},
        {430, false, 0, true},  {431, false, 1, true},  {480, false, 1, true},
        {481, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        now = start + c.at;
        e->X = kShipX + 200.0f;
        e->Y = kShipY;
        e->Evading = start + 375;
        aim();
        e->Update();
        EXPECT_EQ(e->Evading == now + 375, c.dodges);
        EXPECT_EQ(e->Homing, c.homing);
        EXPECT_EQ(e->Evading == 0, c.cleared);
    }
    // The tick after the clearing one dodges again.
    now += 5;
    e->Evading = 0;
    aim();
    e->Update();
    EXPECT_EQ(e->Evading, now + 375);
    // A shot far off is not dodged.
    e->Evading = 0;
    TShot::List.ForEach([](const std::shared_ptr<TShot>& s) { s->Destroy(); });
    auto far = Shot(e->X - 100.0f, e->Y);
    far->XSpeed = 3.0f;  // 88 px four ticks on
    e->Update();
    EXPECT_EQ(e->Evading, 0);
    EXPECT_EQ(e->Homing, 1);
}

TEST_F(PestilentTest, AShotKillScores275AndMayDropAnyOfTheElevenKinds) {
    Multiplier = 3;
    BaseMultiplier = 1.25f;
    TPowerUp::LastSpawnTime = -1;
    auto e = Pestilent(800.0f, 300.0f);
    Shot(810.0f, 300.0f);
    ScriptedRandom rnd;
    rnd.Int(12, 62, 42).Int(0, 10, 10);  // the roll hits and gives the EXTREME kind
    rnd.Fill(false);
    e->Collision();
    EXPECT_FALSE(e->InList());
    EXPECT_EQ(Score, RoundScoreValue(1031));  // 275 x 3 x 1.25 = 1031.25
    EXPECT_EQ(Kills, 1);
    ASSERT_EQ(TPowerUp::List.Count(), 1u);
    EXPECT_EQ(TPowerUp::List.First()->Kind, 10);

    // A bomb wave kills it without points.
    ClearWorld();
    Score = 0;
    Kills = 0;
    auto bombed = Pestilent(800.0f, 300.0f);
    Wave(700.0f, 300.0f, 101.0f);
    bombed->Collision();
    EXPECT_FALSE(bombed->InList());
    EXPECT_EQ(Kills, 1);
    EXPECT_EQ(Score, 0);
}

TEST_F(PestilentTest, TheShipDiesByItsNameAndAShieldRamsIt) {
    struct Case {
        const char* what;
        float offset;
        int shield;
        const char* name;
        bool pestLives, shipLives;
        const char* line;
    };
    const Case cases[] = {
        {"a seed at 29", 29.5f, 0, "PESTILENCE SEED", true, false, "A PESTILENCE SEED killed you."},
        {"a converted evader at 29", 29.5f, 0, "PESTILENT EVADER", true, false, "A PESTILENT EVADER killed you."},
        {"safe at 30", 30.5f, 0, "PESTILENCE SEED", true, true, ""},
        {"shield rams at 41", 41.5f, 1, "PESTILENCE SEED", false, true, ""},
        {"shield out of reach at 42", 42.5f, 1, "PESTILENCE SEED", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadyForContact(c.shield);
        auto e = Pestilent(kShipX + c.offset, kShipY);
        e->Name = c.name;
        e->Collision();
        EXPECT_EQ(e->InList(), c.pestLives);
        EXPECT_EQ(ship->Alive != 0, c.shipLives);
        EXPECT_EQ(Kills, c.pestLives ? 0 : 1);
        if (!c.shipLives) {
            EXPECT_EQ(KillerLine(), c.line);
        }
    }
}

TEST_F(PestilentTest, SpritesAreMirroredGreyPatternsOfFiveToFifteenCells) {
    for (uint8_t mode : {0, 1}) {
        SCOPED_TRACE(int(mode));
        ColorMode = mode;
        ScriptedRandom rnd;
        for (int i = 0; i < 25; ++i) rnd.Int(0, 1, i < 4 ? 1 : 0);  // 4 cells: drawn again
        // Columns 0 to 4, rows 0 to 4: column 0 "#.#..", column 1 ".#...",
        // column 3 "...#.", column 4 "....#".
        const char* cells[5] = {"#.#..", ".#...", ".....", "...#.", "....#"};
        for (const char* column : cells)
            for (int r = 0; r < 5; ++r) rnd.Int(0, 1, column[r] == '#' ? 1 : 0);
        rnd.Int(110, 130, 111).Int(110, 130, 122).Int(110, 130, 129);
        TPestilentInvader::Generate(1);
        EXPECT_EQ(rnd.Used(), 25u + 25u + 3u);
        EXPECT_EQ(rnd.Overrun(), 0u);
        const plat::Pixmap& px = *TPestilentInvader::Images[1]->frames.at(0);
        ASSERT_EQ(px.width, 9);
        // The right columns take the left ones' cells and keep their own.
        const char* want[5] = {"#.#..", ".#...", ".....", ".#.#.", "#.#.#"};
        const uint32_t color = mode == 0 ? plat::PackARGB(255, 111, 122, 129) : plat::PackARGB(255, 111, 111, 111);
        for (int a = 0; a < 5; ++a)
            for (int b = 0; b < 5; ++b)
                EXPECT_EQ(px.ReadPixel(a + 2, b + 2), want[a][b] == '#' ? color : 0u) << a << "," << b;
        EXPECT_EQ(TPestilentInvader::MaxCount[0], 24);
        EXPECT_EQ(TPestilentInvader::MaxCount[1], 72);
    }
    ColorMode = 0;
}

}  // namespace
