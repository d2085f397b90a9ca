/*
 * Builds the arena each test starts from. The suite opens the screen, the archive and the
 * game-speed easing once; SetUp then puts the global settings, the run's counters and the world
 * lists to known values and makes a new ship, and TearDown releases what the test made. The clock
 * and the sound log are members of the test that the platform layer reaches into, so they are
 * unhooked before the test object goes.
 */
#include "tests/support/world_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "frontend/seed_entry.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/bindings.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/loaders.h"
#include "app/main_loop.h"
#include "app/new_run.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "app/startup.h"
#include "world/director.h"
#include "world/effects/screen_shake.h"
#include "world/power_up.h"
#include "tests/support/test_paths.h"
#include "tests/support/headless_screen.h"

namespace testsupport {

namespace {

struct FakeChannel : plat::ChannelObject {};

// The base folder from before the suite, given back in TearDownTestSuite.
std::string savedBase;
// The game-speed easing of the run.
TFixedRateLogic* fixedRate = nullptr;

// Every sound the ship, the shots, the bomb and the power-ups play.
plat::SoundSamplePtr* const kSounds[] = {
    &SndPlayerShot,     &SndPlayerShotSuper,      &SndPlayerShotFizzle, &SndPlayerPickup,
    &SndPlayerPickupMaxedout, &SndPlayerRebound, &SndPlayerBomb,       &SndNtPowerupBorn,
    &SndNtPowerupTimeout, &SndNtTimeSlow,         &SndNtTimeFast,       &SndEePogo,
    &SndNtExplosionHuge,
};

}  // namespace

plat::Channel SoundLog::AllocChannel() { return std::make_shared<FakeChannel>(); }

// Compares pointers, not contents, which is why SetUp gives each sound a sample object of its own.
size_t SoundLog::Count(const plat::SoundSamplePtr& s) const {
    return static_cast<size_t>(std::count(plays.begin(), plays.end(), s));
}

void WorldTest::SetUpTestSuite() {
    ASSERT_TRUE(testsupport::OpenHeadlessScreen(1024, 768));
    savedBase = testsupport::UseBuiltDataBig();
    // Turns a fatal error into an exception, which googletest reports as a failure of the test.
    SetFatalErrorHandler([](const std::string& message) { throw std::runtime_error(message); });
    fixedRate = new TFixedRateLogic();
    fixedRate->Create();
}

void WorldTest::TearDownTestSuite() {
    // The objects and the ship go first, while the easing and the graphics still exist.
    ClearWorld();
    Player.reset();
    SetFatalErrorHandler(nullptr);
    FixedRateLogic = nullptr;
    delete fixedRate;
    fixedRate = nullptr;
    plat::SetBaseFolder(savedBase);
    plat::ShutdownGraphics();
}

void WorldTest::ClearWorld() { ClearGameObjects(0); }

void WorldTest::SetUp() {
    plat::SetClockSource([this] { return now; });
    plat::SetAudioLayerForTests(&sound);
    plat::ResetInput();
    for (plat::SoundSamplePtr* s : kSounds) *s = std::make_shared<plat::SoundSample>();
    // A fixed seed makes the draws of a test repeat from run to run.
    plat::SeedRnd(4242);

    FixedRateLogic = fixedRate;
    fixedRate->ResetFPS();
    Delta = 1.0;
    TargetLogicRate = 200.0f;
    LogicRate = 200.0f;
    SlowMotionGlow = 0.0f;
    VirtualWidth = ArenaWidth = 1024;
    VirtualHeight = ArenaHeight = 768;
    GameState = STATE_PLAYING;
    ScoreScreen = 0;
    InputMethod = kInputKeyboard;
    for (int32_t& b : Bindings) b = 0;
    Autofire = 0;
    ParticleDensity = 1.0f;
    MotionBlur = 1;
    MotionBlurFactor = 2.4f;
    ScreenShakeOn = 1;
    ScreenShake::ShakeStrength = 0.0f;
    BackbufferEnable = 0;
    BackbufferRes = 256;
    Muted = 0;
    AudioMode = 0;
    SoundGain = 1.0f;
    ColorMode = 0;
    PogoMode = 0;
    SeedDifficulty = 60.0f;
    BaseMultiplier = 1.0f;
    TickCount = 0;

    Score = 0;
    BestKillAward = 0;
    SpeedBonus = 0.0f;
    Multiplier = 1;
    Level = 0;
    LevelUpTime = 0;
    FrenzyPoints = 0;
    FrenzyPointsEarned = 0;
    FrenzyUntil = 0;
    ProximityMeter = 0.0f;
    DropLuck = 0;
    DropLuckUntilTick = 0;
    CannonPityPending = 0;
    BombStepBackUntil = 0;
    WipeOutCooldownUntil = 0;
    InvincibleTime = 0;
    InvincibleSince = 0;
    BombsUsed = 0;
    BombsCollected = 0;
    CannonsCollected = 0;

    ClearWorld();
    TPowerUp::LastSpawnTime = -1;
    TPowerUp::LastKind = 0;
    TPowerUp::FieldCount = 0;

    ship = std::make_shared<TPlayerShip>();
    Player = ship;
    // Runs once Player is set and the lists are empty; the two fields below are set after it so
    // that their values stand.
    ship->Reset(0);
    ship->Alive = 1;
    ship->LastShotFired = 0;
    // Drops whatever the setup itself played, so a test counts from zero.
    sound.plays.clear();
}

void WorldTest::TearDown() {
    ClearWorld();
    // Player and ship share one object, so both must let go of it.
    Player.reset();
    ship.reset();
    for (plat::SoundSamplePtr* s : kSounds) s->reset();
    plat::ResetInput();
    plat::SetAudioLayerForTests(nullptr);
    // The clock source captured this test object and must not outlive it.
    plat::SetClockSource(nullptr);
    FixedRateLogic = nullptr;
}

}  // namespace testsupport
