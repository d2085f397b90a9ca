// Power-ups: the chain of rules that decides what a drop becomes (on a
// scripted generator, so every draw and its range is checked), the pick-up
// of every kind, the lifetime and time-out, the count of cannons on the
// field, the marker colours and the drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/seed_entry.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/fixed_rate.h"
#include "app/main_loop.h"
#include "shell/sound.h"
#include "app/startup.h"
#include "shell/text.h"
#include "world/director.h"
#include "world/effects/flash.h"
#include "world/effects/score_register.h"
#include "world/effects/shock_wave.h"
#include "world/player_ship.h"
#include "world/power_up.h"
#include "tests/support/world_fixture.h"

namespace {

using plat::DrawRecord;
using Range = std::pair<int32_t, int32_t>;

// The scripted generator: hands out the values in order and records the
// range of every draw.
struct Script {
    // The values are used up from the front, with next as the index of the following draw.
    // SpawnScripted compares next with the size to find draws that were scripted but not made.
    std::vector<int32_t> values;
    size_t next = 0;
    std::vector<Range> asked;
};
// ScriptedRoll is a free function and has no state of its own, so it reaches the script of the
// running test through this pointer, which is set in SetUp and cleared in TearDown.
Script* gScript = nullptr;

int32_t ScriptedRoll(int32_t a, int32_t b) {
    // The range is recorded before the checks, so even an unscripted draw appears in asked.
    gScript->asked.emplace_back(a, b);
    if (gScript->next >= gScript->values.size()) {
        ADD_FAILURE() << "an unscripted draw in [" << a << ", " << b << "]";
        // The lower bound is a valid answer for the caller, so the spawn code can run to its end
        // and the test fails with a message instead of reading past the script.
        return a;
    }
    const int32_t v = gScript->values[gScript->next++];
    // Both ends of the range count as valid, so a scripted 6 is accepted for a draw in [0, 6].
    EXPECT_TRUE(v >= a && v <= b) << v << " outside [" << a << ", " << b << "]";
    return v;
}

class PowerUps : public testsupport::WorldTest {
protected:
    void SetUp() override {
        // The base fixture comes first, because the lines below use its ship and its clock.
        WorldTest::SetUp();
        TPowerUp::Init();
        TPowerUp::Roll = ScriptedRoll;
        gScript = &script;
        Score = 200000;
        TPowerUp::LastKind = TPowerUp::IMMOLATION;
        // 100,000 ms lies beyond both waiting times after a cannon pick-up that the spawn cases
        // check, 58.7 s and 68.7 s, so a cannon drop is not re-rolled for that reason unless a
        // case asks for it.
        TPlayerShip::LastCannonPickup = now - 100000;
        ship->HasShot = 1;
        // This is far from the drops around (300, 300), so the ship does not collect them by
        // accident.
        ship->X = 900;
        ship->Y = 700;
    }
    void TearDown() override {
        // The real generator goes back in before the fixture, and the script inside it, is
        // destroyed. A later draw would otherwise go through a pointer to a dead object.
        TPowerUp::Roll = irnd;
        gScript = nullptr;
        WorldTest::TearDown();
    }

    // The power-up made by the last Spawn, or null when it refused.
    std::shared_ptr<TPowerUp> SpawnScripted(int32_t x, int32_t y, int32_t kind, uint8_t stolen,
                                            std::vector<int32_t> values) {
        // A fresh Script also clears the recorded ranges and sets next back to 0, so asked holds
        // the draws of this one spawn.
        script = Script();
        script.values = std::move(values);
        const size_t before = TPowerUp::List.Count();
        TPowerUp::Spawn(x, y, kind, stolen);
        EXPECT_EQ(script.next, script.values.size()) << "draws left unused";
        // The count is compared because after a refusal Last would return an older power-up, or
        // find the list empty.
        return TPowerUp::List.Count() > before ? TPowerUp::List.Last() : nullptr;
    }

    // A power-up of this kind right on the ship.
    std::shared_ptr<TPowerUp> OnShip(int32_t kind, uint8_t stolen = 0) {
        // This bypasses Spawn: there are no draws, no spacing rule and no change to FieldCount, so
        // a test that checks the count has to set it itself.
        auto p = std::make_shared<TPowerUp>();
        // An offset of 10 px is well within the 24 px pick-up distance.
        p->X = ship->X + 10;
        p->Y = ship->Y;
        p->Kind = kind;
        p->Stolen = stolen;
        p->Age = 2070;
        p->DrawMode = 1;
        p->Size = 1.1f;
        TPowerUp::List.Add(p);
        return p;
    }

    bool TextShown(const std::string& text) {
        for (const auto& s : TScoreRegister::List.Snapshot())
            if (s->Text == text) return true;
        return false;
    }

    // Counts the cannons that are really in the list, as an independent check on the running total
    // in FieldCount.
    size_t CannonsOnField() {
        size_t n = 0;
        for (const auto& p : TPowerUp::List.Snapshot()) n += p->Kind == TPowerUp::SHOT;
        return n;
    }

    Script script;
};

// --- the spawn rules -----------------------------------------------------------------

TEST_F(PowerUps, SpawnChainOnAScriptedGenerator) {
    using P = TPowerUp;
    // One row is a single call of Spawn. setup changes the neutral state that the loop prepares,
    // values feeds the draws, and asked gives the exact ranges in order, so an extra, missing or
    // reordered rule shows up even when the final kind is right.
    struct Case {
        const char* name;
        std::function<void(TPlayerShip&)> setup;
        int32_t kind;
        std::vector<int32_t> values;
        std::vector<Range> asked;
        int32_t placed;  // the kind placed, or -1 when refused
    };
    const auto none = [](TPlayerShip&) {};
    // A re-roll in [1, 10] picks the kind by number, and 7 gives SLOW. For a repeated SLOW with
    // draws 2, 7, 7, 8, the 2 rejects the repeat, both 7s give SLOW again and the 8 settles on
    // ENGINEBOOST. If nine re-rolls bring no other kind, the old one is kept and goes on to the
    // later rules.
    const Case cases[] = {
        {"a quiet drop takes no draw", none, P::FASTERSHOT, {}, {}, P::FASTERSHOT},
        {"soon after a spawn: refused below 6", [this](TPlayerShip&) { P::LastSpawnTime = now - 2000; },
         P::FASTERSHOT, {5}, {{0, 6}}, -1},
        {"soon after a spawn: a 6 lets it through", [this](TPlayerShip&) { P::LastSpawnTime = now - 2000; },
         P::FASTERSHOT, {6}, {{0, 6}}, P::FASTERSHOT},
        {"3250 ms after a spawn no draw", [this](TPlayerShip&) { P::LastSpawnTime = now - 3250; }, P::FASTERSHOT,
         {}, {}, P::FASTERSHOT},
        {"super shot stays", none, P::SUPERSHOT, {28}, {{1, 50}}, P::SUPERSHOT},
        {"super shot turns bouncy", none, P::SUPERSHOT, {29, 2}, {{1, 50}, {0, 3}}, P::BOUNCE},
        {"super shot turns immolation", [](TPlayerShip&) { P::LastKind = P::BOUNCE; }, P::SUPERSHOT, {50, 3}, {{1, 50}, {0, 3}}, P::IMMOLATION},
        {"a single cannon early in the run: a cannon instead",
         [](TPlayerShip& s) {
             // HasShot counts the cannons beyond the first: 0 is single, 1 double, 2 triple and 3
             // quad. The draw in [0, 30] swaps the drop for a cannon on 13 and keeps it on 12.
             s.HasShot = 0;
             Score = 1000;
         },
         P::ENGINEBOOST, {13}, {{0, 30}}, P::SHOT},
        {"a single cannon early in the run: kept on 12",
         [](TPlayerShip& s) {
             s.HasShot = 0;
             // A score of 64,999 still counts as early in the run, while the 200,000 that the loop
             // sets makes no such draw.
             Score = 64999;
         },
         P::ENGINEBOOST, {12}, {{0, 30}}, P::ENGINEBOOST},
        {"the last kind again is re-rolled", [](TPlayerShip&) { P::LastKind = P::SLOW; }, P::SLOW, {2, 7, 7, 8},
         {{0, 19}, {1, 10}, {1, 10}, {1, 10}}, P::ENGINEBOOST},
        {"the last kind kept, then the seed rule refuses it", [](TPlayerShip&) { P::LastKind = P::SLOW; }, P::SLOW,
         {1, 6}, {{0, 19}, {0, 20}}, -1},
        {"the re-roll gives up after nine draws", [](TPlayerShip&) { P::LastKind = P::SLOW; }, P::SLOW,
         {5, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7},
         {{0, 19}, {1, 10}, {1, 10}, {1, 10}, {1, 10}, {1, 10}, {1, 10}, {1, 10}, {1, 10}, {1, 10}, {0, 20}},
         P::SLOW},
        {"double cannon: a cannon roll above 17 becomes another kind", none, P::SHOT, {18, 4}, {{0, 65}, {1, 10}},
         P::SUPERSHOT},
        {"double cannon: kept, then refused below 9", none, P::SHOT, {17, 8}, {{0, 65}, {0, 11}}, -1},
        {"double cannon: kept and placed on 9", none, P::SHOT, {17, 9}, {{0, 65}, {0, 11}}, P::SHOT},
        {"triple cannon: the threshold is 9, then refused below 10", [](TPlayerShip& s) { s.HasShot = 2; }, P::SHOT,
         {9, 9}, {{0, 65}, {0, 11}}, -1},
        {"double cannon on an easy seed: re-rolled below 8",
         [](TPlayerShip&) { SeedDifficulty = 54.0f; }, P::SHOT, {17, 7, 5}, {{0, 65}, {0, 11}, {1, 10}}, P::SHIELD},
        {"triple cannon on an easy seed: refused below 9",
         [](TPlayerShip& s) {
             // With the triple cannon an easy seed refuses on 8, while the normal seed in the case
             // further up still refuses on 9.
             SeedDifficulty = 50.0f;
             s.HasShot = 2;
         },
         P::SHOT, {9, 8}, {{0, 65}, {0, 11}}, -1},
        {"an easy seed refuses a repeated slow motion below 7",
         [](TPlayerShip&) {
             // The 0 in [0, 19] keeps the repeated kind, and the seed rule then draws in [0, 20]
             // and refuses on 6. The next case shows that a repeated BOUNCE takes no second draw.
             SeedDifficulty = 50.0f;
             P::LastKind = P::SLOW;
         },
         P::SLOW, {0, 6}, {{0, 19}, {0, 20}}, -1},
        {"an easy seed lets other repeats through",
         [](TPlayerShip&) {
             SeedDifficulty = 50.0f;
             P::LastKind = P::BOUNCE;
         },
         P::BOUNCE, {0}, {{0, 19}}, P::BOUNCE},
        {"a quad cannon never keeps a cannon", [](TPlayerShip& s) { s.HasShot = 3; }, P::SHOT, {8}, {{1, 10}},
         P::ENGINEBOOST},
        {"rate of fire at its top is re-rolled", [](TPlayerShip& s) { s.ShotInterval = 95; }, P::SHOTINTERVAL,
         {3, 3, 6, 0}, {{2, 10}, {2, 10}, {2, 10}, {0, 1}}, P::BOMB},
        {"shot speed at its top is re-rolled", [](TPlayerShip& s) { s.ShotSpeed = 7.0f; }, P::FASTERSHOT, {10},
         {{2, 10}}, P::EXTREME},
        {"a cannon on the field turns a cannon into another kind",
         [](TPlayerShip& s) {
             // With a cannon already out, the first replacement is drawn in [1, 7]. The 5 gives
             // SHIELD, which is not allowed below 125,000 points, so it is drawn again in [1, 10]:
             // another 5 fails the same way and the 2 gives BOUNCE.
             s.HasShot = 0;
             P::FieldCount = 1;
             Score = 100000;
         },
         P::SHOT, {5, 5, 2}, {{1, 7}, {1, 10}, {1, 10}}, P::BOUNCE},
        {"the shield before 125,000", [](TPlayerShip&) { Score = 124999; }, P::SHIELD, {5, 5, 5, 5, 5, 5, 5, 5, 5},
         std::vector<Range>(9, Range{1, 10}), P::SHIELD},
        {"the shield from 125,000", [](TPlayerShip&) { Score = 125000; }, P::SHIELD, {}, {}, P::SHIELD},
        {"a bomb with one in stock: kept on 0", none, P::BOMB, {0}, {{0, 1}}, P::BOMB},
        {"a bomb with one in stock: re-rolled on 1", none, P::BOMB, {1, 3}, {{0, 1}, {1, 8}}, P::SHOTINTERVAL},
        {"a bomb with two in stock", [](TPlayerShip& s) { s.HasBomb = 2; }, P::BOMB, {0, 8}, {{0, 1}, {1, 8}},
         P::ENGINEBOOST},
        {"a bomb with none in stock", [](TPlayerShip& s) { s.HasBomb = 0; }, P::BOMB, {}, {}, P::BOMB},
        {"a hard seed: a cannon within 68.7 s of the last",
         [this](TPlayerShip& s) {
             // A hard seed lengthens the wait after a cannon pick-up from 58.7 s to 68.7 s and
             // draws the replacement in [1, 9] instead of [1, 10].
             SeedDifficulty = 80.0f;
             s.HasShot = 0;
             TPlayerShip::LastCannonPickup = now - 68699;
         },
         P::SHOT, {2}, {{1, 9}}, P::BOUNCE},
        {"a cannon within 58.7 s of the last",
         [this](TPlayerShip& s) {
             s.HasShot = 0;
             TPlayerShip::LastCannonPickup = now - 58699;
         },
         P::SHOT, {10}, {{1, 10}}, P::EXTREME},
        {"a cannon 58.7 s after the last stays",
         [this](TPlayerShip& s) {
             // The limit itself is outside the wait: 58,699 ms re-rolls the cannon, and 58,700 ms
             // keeps it without a draw.
             s.HasShot = 0;
             TPlayerShip::LastCannonPickup = now - 58700;
         },
         P::SHOT, {}, {}, P::SHOT},
        {"the cannon pity", [](TPlayerShip&) { CannonPityPending = 1; }, P::FASTERSHOT, {}, {}, P::SHOT},
        {"the cannon pity, undone by a recent cannon",
         [this](TPlayerShip&) {
             // The pity first turns the drop into a cannon, then the recent pick-up turns that
             // cannon into another kind. Both rules run in this order, so the draw belongs to the
             // second one.
             CannonPityPending = 1;
             TPlayerShip::LastCannonPickup = now - 1000;
         },
         P::FASTERSHOT, {3}, {{1, 10}}, P::SHOTINTERVAL},
        {"no pity while a cannon is on the field",
         [](TPlayerShip&) {
             // A cannon that is already on the field suspends the pity, so the drop stays as it
             // was and takes no draw.
             CannonPityPending = 1;
             P::FieldCount = 1;
         },
         P::FASTERSHOT, {}, {}, P::FASTERSHOT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the world and the static members of TPowerUp, so everything a setup may
        // change is put back before the next case.
        ClearWorld();
        ship->Reset(0);
        ship->Alive = 1;
        ship->HasShot = 1;
        Score = 200000;
        // A difficulty of 60 is neither easy, as 50 and 54 are, nor hard, as 80 is, so the seed
        // rules stay at their normal thresholds.
        SeedDifficulty = 60.0f;
        CannonPityPending = 0;
        // The value is not 0, so that the reset to 0 by the pity can be seen.
        DropLuck = 4;
        P::FieldCount = 0;
        // -1 means that there was no spawn yet, which keeps the draw for drops in quick succession
        // out of the way.
        P::LastSpawnTime = -1;
        P::LastKind = P::IMMOLATION;
        TPlayerShip::LastCannonPickup = now - 100000;
        sound.plays.clear();
        c.setup(*ship);
        // These are read after setup, because some cases change them there.
        const int32_t fieldBefore = P::FieldCount;
        const int32_t lastSpawnBefore = P::LastSpawnTime;
        const bool pity = CannonPityPending != 0;

        auto p = SpawnScripted(300, 300, c.kind, 0, c.values);

        EXPECT_EQ(script.asked, c.asked);
        // A refused drop leaves LastSpawnTime alone, so it does not restart the wait before the
        // next one.
        if (c.placed < 0) {
            EXPECT_FALSE(p);
            EXPECT_EQ(P::LastSpawnTime, lastSpawnBefore);
            continue;
        }
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Kind, c.placed);
        EXPECT_EQ(P::LastKind, c.placed);
        EXPECT_EQ(P::LastSpawnTime, now);
        EXPECT_EQ(P::FieldCount, fieldBefore + (c.placed == P::SHOT ? 1 : 0));
        // The pity is spent as soon as it acts, even when the recent-cannon rule then places
        // another kind. With a cannon on the field it did not act, so these checks are left out.
        if (pity && fieldBefore == 0) {
            EXPECT_EQ(CannonPityPending, 0);
            EXPECT_EQ(DropLuck, 0);
        }
        EXPECT_EQ(sound.Count(SndNtPowerupBorn), 1u);
        EXPECT_EQ(TShockWave::List.Count(), 1u);
    }
}

TEST_F(PowerUps, SpawnKeepsDropsApartAndOffTheEdge) {
    ASSERT_TRUE(SpawnScripted(300, 300, TPowerUp::FASTERSHOT, 0, {}));
    // Without this the second drop would follow the first too closely and ask for a draw in [0,
    // 6], which the empty script does not have.
    TPowerUp::LastSpawnTime = -1;
    EXPECT_FALSE(SpawnScripted(366, 300, TPowerUp::ENGINEBOOST, 0, {}));  // 66 px away
    // The refusal just before did not touch LastSpawnTime, so it needs no second reset here.
    EXPECT_TRUE(SpawnScripted(367, 300, TPowerUp::ENGINEBOOST, 0, {}));

    // A thief's drop is placed anyway, keeps its kind and takes no draw,
    // nor does it count as the last spawn.
    TPowerUp::LastSpawnTime = now - 100;
    // The state is chosen so that an ordinary drop would meet several rules: a spawn 100 ms ago, a
    // quad cannon, and a place already taken at (300, 300). The stolen flag has to get past all of
    // them.
    TPowerUp::LastKind = TPowerUp::BOMB;
    ship->HasShot = 3;
    auto stolen = SpawnScripted(300, 300, TPowerUp::SHOT, 1, {});
    ASSERT_TRUE(stolen);
    EXPECT_EQ(stolen->Kind, TPowerUp::SHOT);
    EXPECT_EQ(stolen->Stolen, 1);
    // A stolen cannon still counts as one on the field, although it leaves LastKind and
    // LastSpawnTime unchanged.
    EXPECT_EQ(TPowerUp::FieldCount, 1);
    EXPECT_EQ(TPowerUp::LastKind, TPowerUp::BOMB);
    EXPECT_EQ(TPowerUp::LastSpawnTime, now - 100);
    EXPECT_TRUE(script.asked.empty());

    struct Case {
        int32_t x, y, wantX, wantY;
    };
    // A drop less than 42 px from an edge is moved 42 px inwards rather than clamped to the
    // margin: 10 becomes 52, not 42, and 763 becomes 721. Positions of exactly 42 and 726 stay.
    for (const Case& c : {Case{10, 384, 52, 384}, Case{1019, 384, 977, 384}, Case{600, 41, 600, 83},
                          Case{700, 763, 700, 721}, Case{42, 726, 42, 726}}) {
        ClearWorld();
        TPowerUp::LastSpawnTime = -1;
        // Every round drops the same kind, and a spawn stores its kind in LastKind, so without
        // this the second round would draw for a repeat.
        TPowerUp::LastKind = TPowerUp::IMMOLATION;
        auto p = SpawnScripted(c.x, c.y, TPowerUp::FASTERSHOT, 0, {});
        ASSERT_TRUE(p);
        EXPECT_FLOAT_EQ(p->X, c.wantX) << c.x;
        EXPECT_FLOAT_EQ(p->Y, c.wantY) << c.y;
    }
}

TEST_F(PowerUps, ANewPowerUpTakesItsStartValues) {
    auto p = SpawnScripted(300, 300, TPowerUp::BOUNCE, 0, {});
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->Size, 1.1f);
    EXPECT_FLOAT_EQ(p->Rotation, p->Direction);
    // Only the range is checked, because the direction does not come from Roll. The script is
    // empty here, and a draw through it would have failed the test.
    EXPECT_GE(p->Direction, 1.0f);
    EXPECT_LE(p->Direction, 360.0f);
    EXPECT_FLOAT_EQ(p->RotationSpeed, 0.75f);
    EXPECT_EQ(p->DrawMode, 1);
    EXPECT_FLOAT_EQ(p->Age, 2070.0f);
    EXPECT_FLOAT_EQ(p->PRCol, 250.0f);
    EXPECT_FLOAT_EQ(p->PBColDelta, 7.0f);
}

// --- the pick-up -----------------------------------------------------------------------

TEST_F(PowerUps, PickUpEffectTable) {
    using P = TPowerUp;
    // text doubles as the name of the case: anything from " (" on is cut off before the comparison
    // with the text shown. maxed marks a pick-up without effect, which pays points instead.
    struct Case {
        const char* text;
        int32_t kind;
        uint8_t stolen;
        std::function<void(TPlayerShip&)> setup;
        std::function<void(TPlayerShip&)> check;
        bool maxed;
        size_t pickupSounds;
    };
    // The expected end times are built from this copy of the clock, so the checks read as an
    // offset from the moment of the pick-up.
    const int32_t t = now;
    const auto pm = [](float want) { EXPECT_FLOAT_EQ(ProximityMeter, want); };
    // Running slow motion stretches the timed effects by 1.6: a super shot of 5900 ms becomes
    // 9440, and its extension of 5500 becomes 8800. Most first pick-ups lower the proximity meter,
    // while the extensions checked here leave it at 0.
    const Case cases[] = {
        {"SHIELD ACQUIRED!", P::SHIELD, 0, [](TPlayerShip&) {},
         [&](TPlayerShip& s) {
             EXPECT_EQ(s.HasShield, 1);
             pm(-15);
         },
         false, 1},
        {"SHIELD BOOSTED!", P::SHIELD, 0, [](TPlayerShip& s) { s.HasShield = 1; },
         [&](TPlayerShip& s) {
             EXPECT_EQ(s.HasShield, 2);
             pm(0);
         },
         false, 1},
        {"SHIELD MAX!", P::SHIELD, 0, [](TPlayerShip& s) { s.HasShield = 2; },
         [](TPlayerShip& s) { EXPECT_EQ(s.HasShield, 2); }, true, 0},
        {"BOMB ACQUIRED!", P::BOMB, 0, [](TPlayerShip& s) { s.HasBomb = 0; },
         [&](TPlayerShip& s) {
             EXPECT_EQ(s.HasBomb, 1);
             EXPECT_EQ(Level, 3);  // fewer than two bombs in stock
             EXPECT_EQ(BombsCollected, 1);
             pm(-25);
         },
         false, 1},
        {"BOMB RECLAIMED!", P::BOMB, 1, [](TPlayerShip& s) { s.HasBomb = 2; },
         [](TPlayerShip& s) {
             EXPECT_EQ(s.HasBomb, 3);
             EXPECT_EQ(Level, 4);  // two bombs or more in stock
         },
         false, 1},
        {"BOMB-SLOT FULL!", P::BOMB, 0, [](TPlayerShip& s) { s.HasBomb = 3; },
         [](TPlayerShip& s) {
             EXPECT_EQ(s.HasBomb, 3);
             EXPECT_EQ(BombsCollected, 0);
         },
         true, 0},
        {"FASTER SHOTS!", P::FASTERSHOT, 0, [](TPlayerShip& s) { s.ShotSpeed = 6.0f; },
         [&](TPlayerShip& s) {
             EXPECT_FLOAT_EQ(s.ShotSpeed, 6.75f);
             pm(-5);
         },
         false, 1},
        {"SHOT SPEED MAX!", P::FASTERSHOT, 0, [](TPlayerShip& s) { s.ShotSpeed = 6.75f; },
         [](TPlayerShip& s) { EXPECT_FLOAT_EQ(s.ShotSpeed, 6.75f); }, true, 0},
        {"RATE OF FIRE UP!", P::SHOTINTERVAL, 0, [](TPlayerShip& s) { s.ShotInterval = 115; },
         [](TPlayerShip& s) { EXPECT_EQ(s.ShotInterval, 95); }, false, 1},
        {"RATE OF FIRE MAX!", P::SHOTINTERVAL, 0, [](TPlayerShip& s) { s.ShotInterval = 100; },
         [](TPlayerShip& s) { EXPECT_EQ(s.ShotInterval, 100); }, true, 0},
        {"SUPER SHOT!", P::SUPERSHOT, 0, [](TPlayerShip& s) { s.HasShot = 2; },
         [&](TPlayerShip& s) {
             EXPECT_EQ(s.HasSuper, t + 5900);
             pm(-20);
         },
         false, 1},
        {"SUPER SHOT! (slow motion)", P::SUPERSHOT, 0, [&](TPlayerShip& s) { s.HasSlowmotion = t + 4000; },
         [&](TPlayerShip& s) { EXPECT_EQ(s.HasSuper, t + 9440); }, false, 1},
        {"SUPER SHOT EXTENDED!", P::SUPERSHOT, 0, [&](TPlayerShip& s) { s.HasSuper = t + 2000; },
         [&](TPlayerShip& s) {
             // An extension is added to the end time already set, not to the present: 2000 + 5500
             // = 7500.
             EXPECT_EQ(s.HasSuper, t + 7500);
             pm(0);
         },
         false, 1},
        {"SUPER SHOT EXTENDED! (slow motion)", P::SUPERSHOT, 0,
         [&](TPlayerShip& s) {
             s.HasSuper = t + 2000;
             s.HasSlowmotion = t + 4000;
         },
         [&](TPlayerShip& s) { EXPECT_EQ(s.HasSuper, t + 10800); }, false, 1},
        {"DOUBLE CANNON!", P::SHOT, 0,
         [](TPlayerShip& s) {
             s.HasShot = 0;
             CannonPityPending = 1;
         },
         [&](TPlayerShip& s) {
             EXPECT_EQ(s.HasShot, 1);
             EXPECT_EQ(CannonPityPending, 0);
             EXPECT_EQ(CannonsCollected, 1);
             EXPECT_EQ(TPlayerShip::LastCannonPickup, t);
             EXPECT_EQ(Level, 3);
             pm(-25);
         },
         false, 1},
        {"TRIPLE CANNON!", P::SHOT, 0, [](TPlayerShip& s) { s.HasShot = 1; },
         [&](TPlayerShip& s) {
             EXPECT_EQ(s.HasShot, 2);
             EXPECT_EQ(Level, 4);
             // The third cannon brings the end of the running breather 450 ticks nearer, and the
             // fourth 950.
             EXPECT_EQ(DropLuckUntilTick, 5000 - 450);
             pm(-45);
         },
         false, 1},
        {"QUAD CANNON RECLAIMED!", P::SHOT, 1, [](TPlayerShip& s) { s.HasShot = 2; },
         [&](TPlayerShip& s) {
             EXPECT_EQ(s.HasShot, 3);
             EXPECT_EQ(Level, 5);
             EXPECT_EQ(DropLuckUntilTick, 5000 - 950);
             pm(-75);
         },
         false, 1},
        {"TRIPLE CANNON! (no breather running)", P::SHOT, 0,
         [](TPlayerShip& s) {
             // 0 means that no breather is running, and it has to stay 0 instead of going
             // negative.
             s.HasShot = 1;
             DropLuckUntilTick = 0;
         },
         [](TPlayerShip&) { EXPECT_EQ(DropLuckUntilTick, 0); }, false, 1},
        {"CANNON MAX!", P::SHOT, 0, [](TPlayerShip& s) { s.HasShot = 3; },
         [](TPlayerShip& s) {
             EXPECT_EQ(s.HasShot, 3);
             EXPECT_EQ(CannonsCollected, 0);
         },
         true, 0},
        {"BOUNCY SHOT!", P::BOUNCE, 0, [](TPlayerShip&) {},
         [&](TPlayerShip& s) {
             EXPECT_EQ(s.HasBounce, t + 12850);
             pm(-10);
         },
         false, 1},
        {"BOUNCY SHOT EXTENDED!", P::BOUNCE, 0,
         [&](TPlayerShip& s) {
             s.HasBounce = t + 100;
             s.HasSlowmotion = t + 100;
         },
         [&](TPlayerShip& s) { EXPECT_EQ(s.HasBounce, t + 100 + 19200); }, false, 1},
        {"TIME STRETCH!", P::SLOW, 0,
         [&](TPlayerShip& s) {
             // Picking up slow motion stretches the time left on effects that are already running:
             // 1000 ms of super shot becomes 1600.
             s.HasSuper = t + 1000;
             s.HasBounce = t + 3001;
         },
         [&](TPlayerShip& s) {
             EXPECT_EQ(s.HasSlowmotion, t + 10500);
             EXPECT_EQ(s.HasSuper, t + 1600);
             EXPECT_EQ(s.HasBounce, t + 4801);  // 3001 x 1.6 = 4801.6, truncated
             pm(-10);
         },
         false, 1},
        {"TIME STRETCH! (after a bomb)", P::SLOW, 0,
         [&](TPlayerShip& s) {
             // With SpeedUpSoundMute set, the pick-up counts as a new time stretch and adds 10,200
             // ms to the end time. Without it, as in the next case, it counts as an extension and
             // adds 10,000.
             s.HasSlowmotion = t + 300;
             s.SpeedUpSoundMute = 1;
         },
         [&](TPlayerShip& s) {
             EXPECT_EQ(s.HasSlowmotion, t + 300 + 10200);
             EXPECT_EQ(s.SpeedUpSoundMute, 0);
         },
         false, 1},
        {"TIME STRETCH EXTENDED!", P::SLOW, 0, [&](TPlayerShip& s) { s.HasSlowmotion = t + 300; },
         [&](TPlayerShip& s) { EXPECT_EQ(s.HasSlowmotion, t + 10300); }, false, 1},
        {"FRENZY EXTENDED!", P::SLOW, 0,
         [&](TPlayerShip& s) {
             FrenzyUntil = t + 1000;
             s.SpeedUpSoundMute = 1;
         },
         [&](TPlayerShip& s) {
             // During a frenzy the pick-up adds 5550 ms to the frenzy, and the slow motion gets
             // 8750 ms, counted from its own end time if it is still running, as the next case
             // shows.
             EXPECT_EQ(FrenzyUntil, t + 6550);
             EXPECT_EQ(s.HasSlowmotion, t + 8750);
             EXPECT_EQ(s.SpeedUpSoundMute, 0);
         },
         false, 1},
        {"FRENZY EXTENDED! (slow motion running)", P::SLOW, 0,
         [&](TPlayerShip& s) {
             FrenzyUntil = t + 1000;
             s.HasSlowmotion = t + 500;
         },
         [&](TPlayerShip& s) { EXPECT_EQ(s.HasSlowmotion, t + 9250); }, false, 1},
        {"THRUSTER BOOSTED!", P::ENGINEBOOST, 0, [](TPlayerShip& s) { s.EngineBoost = 0.00675f; },
         [&](TPlayerShip& s) {
             EXPECT_FLOAT_EQ(s.EngineBoost, 0.009f);
             pm(-15);
         },
         false, 1},
        {"THRUSTER MAX!", P::ENGINEBOOST, 0, [](TPlayerShip& s) { s.EngineBoost = 0.009f; },
         [](TPlayerShip&) {}, true, 0},
        {"IMMOLATION!", P::IMMOLATION, 0, [](TPlayerShip&) {},
         [](TPlayerShip& s) { EXPECT_EQ(s.Immolation, 1); }, false, 1},
        {"SUPER BOUNCY SHOT!", P::EXTREME, 0, [](TPlayerShip& s) { s.HasShot = 3; },
         [&](TPlayerShip& s) {
             EXPECT_EQ(s.HasSuper, t + 5000);
             EXPECT_EQ(s.HasBounce, t + 5000);
             pm(-30);
         },
         false, 2},
        {"SUPER BOUNCY SHOT! (both running, slow motion)", P::EXTREME, 0,
         [&](TPlayerShip& s) {
             s.HasSuper = t + 10;
             s.HasBounce = t + 20;
             s.HasSlowmotion = t + 500;
         },
         [&](TPlayerShip& s) {
             // The two extensions differ: 5050 x 1.6 = 8080 for the super shot and 5500 x 1.6 =
             // 8800 for the bounce.
             EXPECT_EQ(s.HasSuper, t + 10 + 8080);
             EXPECT_EQ(s.HasBounce, t + 20 + 8800);
             pm(0);
         },
         false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ClearWorld();
        sound.plays.clear();
        ship->Reset(0);
        ship->Alive = 1;
        ship->X = 400;
        ship->Y = 400;
        Level = 3;
        Score = 1000;
        Multiplier = 2;
        BaseMultiplier = 1.25f;
        ProximityMeter = 0;
        DropLuckUntilTick = 5000;
        FrenzyUntil = 0;
        CannonPityPending = 0;
        CannonsCollected = BombsCollected = 0;
        // setup runs after the reset above, so that it can override those values, and before the
        // power-up is placed beside the ship.
        c.setup(*ship);
        auto p = OnShip(c.kind, c.stolen);
        // OnShip does not raise the count, so it is set from the list. The pick-up of a cannon can
        // then bring it down to the 0 expected below.
        TPowerUp::FieldCount = CannonsOnField();

        p->Update();

        EXPECT_FALSE(TPowerUp::List.Contains(p.get()));
        EXPECT_EQ(TPowerUp::FieldCount, 0);
        // When there is no " (", find returns npos and substr keeps the whole text.
        const std::string text = std::string(c.text).substr(0, std::string(c.text).find(" ("));
        EXPECT_TRUE(TextShown(text));
        c.check(*ship);
        // Multiplier 2 x 150 x BaseMultiplier 1.25 is 375 before rounding. These points are paid,
        // and shown, only when the pick-up had no effect.
        const int32_t m = RoundScoreValue(static_cast<int32_t>(2 * 150 * 1.25f));
        EXPECT_EQ(Score, c.maxed ? 1000 + m : 1000);
        EXPECT_EQ(TextShown(std::to_string(m)), c.maxed);
        EXPECT_EQ(sound.Count(SndPlayerPickupMaxedout), c.maxed ? 1u : 0u);
        EXPECT_EQ(sound.Count(SndPlayerPickup), c.pickupSounds);
    }
}

TEST_F(PowerUps, SlowMotionEndedButNotHandedBackUsesThePowerUpUp) {
    ship->X = 400;
    ship->Y = 400;
    // 0 is a state of its own here, different from the one after Reset, in which the same pick-up
    // starts a time stretch. The power-up is used up without an effect, a text or a sound.
    ship->HasSlowmotion = 0;
    auto p = OnShip(TPowerUp::SLOW);
    p->Update();
    EXPECT_FALSE(TPowerUp::List.Contains(p.get()));
    EXPECT_EQ(ship->HasSlowmotion, 0);
    EXPECT_TRUE(TScoreRegister::List.Empty());
    EXPECT_TRUE(sound.plays.empty());
}

TEST_F(PowerUps, OnlyALivingShipCloserThan24PxCollects) {
    struct Case {
        float dx;
        int32_t alive;
        bool collected;
    };
    // The limit is exclusive, so 24 px does not collect, and a dead ship collects nothing even at
    // 5 px.
    for (const Case& c : {Case{23.9f, 1, true}, Case{24.0f, 1, false}, Case{5.0f, 0, false}}) {
        ClearWorld();
        ship->Alive = c.alive;
        ship->X = 400;
        ship->Y = 400;
        auto p = OnShip(TPowerUp::IMMOLATION);
        p->X = 400 + c.dx;  // 423.9 truncates to 423: 23 px
        p->Update();
        EXPECT_EQ(!TPowerUp::List.Contains(p.get()), c.collected) << c.dx;
    }
}

// --- the lifetime -----------------------------------------------------------------------

TEST_F(PowerUps, LifetimeWarningBlinkAndTimeOut) {
    ship->X = 900;
    ship->Y = 700;
    // A stolen cannon is used because it takes no draws and raises FieldCount, so its removal at
    // the end of its life can be checked.
    auto p = SpawnScripted(300, 300, TPowerUp::SHOT, 1, {});
    ASSERT_TRUE(p);
    ASSERT_EQ(TPowerUp::FieldCount, 1);
    // The spawn makes a shock wave too. It is cleared so that the one counted at the end comes
    // from the time-out.
    TShockWave::DestroyAll();
    ProximityMeter = 0;

    int ticks = 0;
    int warnedAt = -1;
    // The cap on the ticks ends the loop with a failed check instead of hanging if the power-up
    // never expires.
    while (TPowerUp::List.Contains(p.get()) && ticks < 5000) {
        p->Update();
        ++ticks;
        if (warnedAt < 0 && p->IsVanishing) warnedAt = ticks;
        // The size swings between 0.85 and 1.25, and the margin of 0.003 allows for a small
        // overshoot before it turns round.
        ASSERT_GE(p->Size, 0.85f - 0.003f);
        ASSERT_LE(p->Size, 1.25f + 0.003f);
        ASSERT_LE(p->BlinkInterval, 31.0f);
    }
    // 2070 ticks at full speed; the warning for the last 685.
    EXPECT_EQ(ticks, 2070);
    // The warning begins on tick 1385, and the flag is noted only the first time it is seen.
    EXPECT_EQ(warnedAt, 2070 - 685);
    EXPECT_EQ(sound.Count(SndNtPowerupTimeout), 1u);
    EXPECT_EQ(TPowerUp::FieldCount, 0);
    // Letting a power-up expire raises the meter by 1.25, which a later test uses to tell a
    // time-out from a pick-up.
    EXPECT_FLOAT_EQ(ProximityMeter, 1.25f);
    ASSERT_EQ(TShockWave::List.Count(), 1u);
    EXPECT_EQ(TFlash::List.Count(), 1u);

    // Off full speed the life runs at 0.7.
    ClearWorld();
    TargetLogicRate = 30.0f;
    auto q = SpawnScripted(300, 300, TPowerUp::BOUNCE, 1, {});
    for (int k = 0; k < 100; ++k) q->Update();
    // 100 ticks at 0.7 take 70 off the age. The tolerance covers the rounding errors that the
    // repeated subtraction adds up.
    EXPECT_NEAR(q->Age, 2070 - 70, 0.01);
}

TEST_F(PowerUps, CannonCountFollowsTheCannonsOnTheField) {
    ship->X = 100;
    ship->Y = 100;
    // The triple cannon leaves room for one more, so the first pick-up has an effect and the
    // second meets the maximum. The count has to go down in both cases.
    ship->HasShot = 2;
    const int32_t xs[] = {300, 400, 500, 600};
    for (int32_t x : xs) ASSERT_TRUE(SpawnScripted(x, 300, TPowerUp::SHOT, 1, {}));
    ASSERT_EQ(TPowerUp::FieldCount, 4);
    // The snapshot is taken once, so the indexes keep their meaning while the power-ups leave
    // TPowerUp::List.
    auto list = TPowerUp::List.Snapshot();

    auto step = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(TPowerUp::FieldCount, static_cast<int32_t>(CannonsOnField()));
    };
    // Collected with room for a cannon, then at the quad cannon.
    ship->X = list[0]->X;
    ship->Y = list[0]->Y;
    list[0]->Update();
    step("collected: quad cannon");
    ship->X = list[1]->X;
    ship->Y = list[1]->Y;
    list[1]->Update();
    step("collected: cannon max");
    EXPECT_EQ(ship->HasShot, 3);

    // Collected in the tick its life runs out: it is collected, not also timed out.
    ship->X = list[2]->X;
    ship->Y = list[2]->Y;
    // At full speed a tick takes 1 off the age, so 0.5 runs out in the same update that finds the
    // ship in reach. Handling both would lower the count twice.
    list[2]->Age = 0.5f;
    const float meter = ProximityMeter;
    list[2]->Update();
    step("collected as it expired");
    // A time-out would have added 1.25 to the meter.
    EXPECT_FLOAT_EQ(ProximityMeter, meter);  // no time-out was counted

    // Timed out, and a second time-out of the same one.
    ship->X = 100;
    ship->Y = 100;
    list[3]->Age = 0.5f;
    list[3]->Update();
    step("timed out");
    // The power-up has already left the list, so this second call must not lower the count again.
    list[3]->TimeOut();
    step("timed out twice");
    EXPECT_EQ(TPowerUp::FieldCount, 0);
}

// --- colours and drawing -----------------------------------------------------------------

TEST_F(PowerUps, MarkerColoursBounceInTheirRangesAndHoldInThePause) {
    TPowerUp p;
    p.PRCol = 82;
    p.PRColDelta = -10;
    p.PGCol = 254;
    p.PGColDelta = 10;
    p.PBCol = 100;
    p.PBColDelta = 7;
    // The expected values follow from delta x 3 x 0.1: blue goes from 100 to 102.1. Red would
    // reach 79 and is held at 80, green would reach 257 and is held at 255, and both change
    // direction.
    p.PowerupCycleColors(3);
    EXPECT_FLOAT_EQ(p.PRCol, 80);
    EXPECT_FLOAT_EQ(p.PRColDelta, 10);
    EXPECT_FLOAT_EQ(p.PGCol, 255);
    EXPECT_FLOAT_EQ(p.PGColDelta, -10);
    EXPECT_FLOAT_EQ(p.PBCol, 102.1f);

    // The same call during the pause must leave the colours as they are, since drawing can go on
    // while the game stands still.
    GameState = STATE_PAUSED;
    p.PowerupCycleColors(3);
    EXPECT_FLOAT_EQ(p.PRCol, 80);
    EXPECT_FLOAT_EQ(p.PBCol, 102.1f);
}

TEST_F(PowerUps, DrawShowsTheRingThenTheBlinkingIcon) {
    auto p = OnShip(TPowerUp::BOMB);
    p->Rotation = 40;
    p->RingAlpha = 0.6f;
    p->Size = 1.2f;
    p->PRCol = 100.7f;
    p->PGCol = 50;
    p->PBCol = 60;
    struct Case {
        int32_t vanishing;
        float blink;
        float iconAlpha;
    };
    // The blink value matters only while the power-up is vanishing: 20 leaves the icon opaque
    // before that. Once it is vanishing, 15 still shows it fully and 16 dims it to 0.2.
    for (const Case& c : {Case{0, 20, 1.0f}, Case{1, 15, 1.0f}, Case{1, 16, 0.2f}}) {
        p->IsVanishing = c.vanishing;
        p->BlinkInterval = c.blink;
        // The records pile up over the rounds, so they are cleared for the count of exactly two
        // images below.
        plat::ClearDrawRecords();
        TPowerUp::DrawAll();
        std::vector<DrawRecord> images;
        for (const DrawRecord& r : plat::DrawRecords())
            if (r.op == DrawRecord::Image) images.push_back(r);
        ASSERT_EQ(images.size(), 2u);
        // The order of the records is the order of drawing, so the ring has to come first to lie
        // under the icon.
        EXPECT_EQ(images[0].image, TPowerUp::MarkerImage.get());
        EXPECT_FLOAT_EQ(images[0].rotation, 40);
        EXPECT_FLOAT_EQ(images[0].alpha, 0.6f);
        // The colour is kept as a float and truncated for drawing, so 100.7 becomes 100.
        EXPECT_EQ(images[0].r, 100);
        EXPECT_EQ(images[1].image, TPowerUp::Image.get());
        EXPECT_EQ(images[1].frame, TPowerUp::BOMB);
        // The icon turns against the ring by the same angle, and its frame number is the kind
        // itself. It is drawn without the ring's tint, so red stays at 255.
        EXPECT_FLOAT_EQ(images[1].rotation, -40);
        EXPECT_FLOAT_EQ(images[1].scaleX, 1.2f);
        EXPECT_FLOAT_EQ(images[1].alpha, c.iconAlpha);
        EXPECT_EQ(images[1].r, 255);
    }
    // The last round drew the icon at 0.2, so this shows that DrawAll puts the alpha back for
    // whatever is drawn next.
    EXPECT_FLOAT_EQ(plat::GetAlpha(), 1.0f);
}

}  // namespace
