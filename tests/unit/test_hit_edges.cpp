// The numbers of passing, nearing and shooting enemies, each at its edges:
// every type's near zone, the ship's speed that counts a pass, the waits
// before a near-miss award, the reach that fills the proximity meter, and
// the distance and screen margin of a long shot.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/fixed_rate.h"
#include "tests/support/enemy_fixture.h"
#include "tests/support/enemy_objects.h"
#include "world/data_probe.h"
#include "world/director.h"
#include "world/invader.h"
#include "world/pestilence.h"
#include "world/pestilent_invader.h"
#include "world/spinner.h"

namespace {

using testsupport::kShipX;
using testsupport::kShipY;

class HitEdges : public testsupport::EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        TInvader::Generate(2);
        TSpinner::Generate(2);
        TDataProbe::Generate(2);
        TPestilentInvader::Generate(2);
        TPestilence::Generate(1024, 768, 2);
        FrenzyPoints = 0;
    }
    void TearDown() override {
        FixedRateLogic->SetDelta(1.0f);
        TInvader::PanicUntil = 0;
        NearMissCount = 0;
        NearMissID.clear();
        TPestilence::ReGenerate(0, -1);
        TPestilence::Reset();
        WorldTest::TearDown();
    }
    static std::shared_ptr<TInvader> Follower(float x, float y) {
        return testsupport::PlaceInvader(x, y, TInvader::FOLLOWER);
    }
};

// A ship moving past counts a near miss inside 2.95 x 16 px of an invader
// (47.2), 2.9 x 16 of a spinner (46.4), 3.95 x 16 of a data probe (63.2)
// and 3.1 x 16 of a Pestilent invader (49.6).
TEST_F(HitEdges, EachTypesNearZone) {
    using Place = std::function<void(float x, float y)>;
    const struct {
        const char* type;
        float inside, outside;  // whole pixels from the ship
        Place place;            // and one tick of it
    } cases[] = {
        {"invader", 47.0f, 48.0f, [](float x, float y) { Follower(x, y)->Update(); }},
        {"spinner", 46.0f, 47.0f,
         [](float x, float y) {
             auto e = testsupport::PlaceSpinner(x, y, 0);
             e->XSpeed = 0.3f;
             e->Update();
         }},
        {"data probe", 63.0f, 64.0f, [](float x, float y) { testsupport::PlaceProbe(x, y)->Update(); }},
        {"Pestilent invader", 49.0f, 50.0f, [](float x, float y) { testsupport::PlacePestilent(x, y)->Update(); }},
    };
    ship->XSpeed = 1.0f;
    for (const auto& c : cases) {
        for (bool in : {true, false}) {
            const float d = in ? c.inside : c.outside;
            SCOPED_TRACE(std::string(c.type) + " " + std::to_string(d) + " px off");
            ClearWorld();
            NearMissCount = 0;
            NearMissID.clear();
            c.place(kShipX, kShipY - d);
            EXPECT_EQ(NearMissCount, in ? 1 : 0);
        }
    }
}

// A pass counts only while the ship moves faster than 0.35 px a tick on
// either axis.
TEST_F(HitEdges, APassCountsOnlyAboveAShipSpeedOf035) {
    const struct {
        float vx, vy;
        int32_t counted;
    } cases[] = {{0.35f, 0.0f, 0}, {0.36f, 0.0f, 1}, {-0.36f, 0.0f, 1}, {0.35f, -0.35f, 0}, {0.0f, -0.36f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("ship speed " + std::to_string(c.vx) + ", " + std::to_string(c.vy));
        ClearWorld();
        NearMissCount = 0;
        NearMissID.clear();
        ship->XSpeed = c.vx;
        ship->YSpeed = c.vy;
        Follower(kShipX, kShipY - 30.0f)->Update();
        EXPECT_EQ(NearMissCount, c.counted);
    }
}

// Out of the zone again, a pass of one counted tick is awarded once more
// than 245 ms have passed since it, a pass of several once more than 235.
TEST_F(HitEdges, APassIsAwardedOnceItsWaitHasPassed) {
    const struct {
        int ticks;  // counted, 5 ms apart
        int32_t wait;  // ms after the last
        bool awarded;
    } cases[] = {{1, 245, false}, {1, 246, true}, {2, 235, false}, {2, 236, true}, {4, 235, false}, {4, 236, true}};
    ship->XSpeed = 1.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ticks) + " ticks, " + std::to_string(c.wait) + " ms on");
        ClearWorld();
        Score = 0;
        NearMissCount = 0;
        NearMissID.clear();
        auto e = Follower(300.0f, 300.0f);
        for (int i = 0; i < c.ticks; ++i) {
            if (i > 0) Advance(5);
            ship->X = e->X + 10.0f;
            ship->Y = e->Y;
            e->NearMissCheck(2.95f);
        }
        ASSERT_EQ(NearMissCount, c.ticks);
        ship->X = e->X + 300.0f;
        Advance(c.wait);
        e->NearMissCheck(2.95f);
        EXPECT_EQ(Score > 0, c.awarded);
        EXPECT_EQ(NearMissCount, c.awarded ? 0 : c.ticks);
    }
}

// An invader closer than 91 px (positions truncated) fills the proximity
// meter by 0.095 a tick.
TEST_F(HitEdges, AnInvaderCloserThan91PxFillsTheProximityMeter) {
    for (double delta : {1.0, 0.4}) {
        for (const auto& [d, fills] : {std::pair{90.5f, true}, {91.5f, false}, {-89.5f, true}, {-90.5f, false}}) {
            SCOPED_TRACE(std::to_string(d) + " px off, Delta " + std::to_string(delta));
            ClearWorld();
            FixedRateLogic->SetDelta(static_cast<float>(delta));
            ProximityMeter = 0.0f;
            Follower(kShipX + d, kShipY)->Update();
            EXPECT_NEAR(ProximityMeter, fills ? 0.095f * static_cast<float>(delta) : 0.0f, 1e-6);
        }
    }
    ProximityMeter = 0.0f;
}

// After a pause of more than 575 ms between the last two shots, a kill more
// than 305 px from the ship (positions truncated) and no further than 15 px
// off the screen doubles: a follower's 50 x 3 x 1.25 = 187.5, 187, rounded
// up to 190, pays 380.
TEST_F(HitEdges, ALongShotNeedsMoreThan305PxAndAtMost15PxOffTheScreen) {
    const struct {
        const char* what;
        float x, y;
        int64_t score;
    } cases[] = {
        {"305 px", kShipX + 305.5f, kShipY, 190},
        {"306 px", kShipX + 306.0f, kShipY, 380},
        {"14.5 px off the screen", -14.5f, kShipY, 380},
        {"15.5 px off the screen", -15.5f, kShipY, 190},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReadyForKillAward(true, false);
        auto e = Follower(c.x, c.y);
        Shot(e->X - 10.0f, e->Y);
        e->Collision();
        EXPECT_FALSE(e->InList());
        EXPECT_EQ(Score, c.score);
    }
}

}  // namespace
