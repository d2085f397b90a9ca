// A new run and clearing the world: the weighted enemy count, which lists a
// clear empties and which it keeps, the start values of a reset from a dirty
// run, the one-off clearing and re-upload after a seed change, the joypad
// fallback, and the retry on the bomb control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "frontend/game_over.h"
#include "frontend/hud.h"
#include "frontend/intro.h"
#include "frontend/main_menu.h"
#include "frontend/seed_entry.h"
#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/bindings.h"
#include "shell/bitmap_font.h"
#include "shell/fixed_rate.h"
#include "app/hotkeys.h"
#include "shell/input.h"
#include "app/main_loop.h"
#include "app/new_run.h"
#include "app/prototypes.h"
#include "frontend/high_score.h"
#include "world/asteroid.h"
#include "world/boid.h"
#include "world/bomb_hud.h"
#include "world/chaser.h"
#include "world/data_probe.h"
#include "world/effects/background.h"
#include "world/effects/boxed_in.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/grid_hit.h"
#include "world/effects/lightning.h"
#include "world/effects/motion_blur.h"
#include "world/effects/score_register.h"
#include "world/effects/shock_wave.h"
#include "world/effects/shot_ghost.h"
#include "world/effects/spawn_effect.h"
#include "world/effects/squared.h"
#include "world/effects/thrust.h"
#include "world/effects/up_rising.h"
#include "world/invader.h"
#include "world/mine.h"
#include "world/mine_layer.h"
#include "world/pestilence.h"
#include "world/pestilence_node.h"
#include "world/pestilent_invader.h"
#include "world/player_bomb.h"
#include "world/player_ship.h"
#include "world/power_up.h"
#include "world/shot.h"
#include "world/snake.h"
#include "world/spawn_queue.h"
#include "world/spinner.h"
#include "world/thief.h"
#include "world/world_types.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "app/startup.h"
#include "world/director.h"
#include "world/effects/particles.h"
#include "world/effects/screen_shake.h"
#include "world/effects/star_field.h"
#include "tests/support/headless_screen.h"

namespace {

// Bindings hold keys and mouse buttons in one number range: 32 is the space key there, while 2 is
// the right mouse button. A test key must therefore stay clear of the small button numbers.
constexpr int kKeySpace = 32;
constexpr int kKeyEnter = 13;
constexpr int kKeyA = 65;

// Works for a type with a default constructor and a static List of shared pointers. It appends to
// what is already there, so callers that expect an exact count clear first; a count of 0 adds
// nothing, which the table rows below rely on.
template <class T>
void AddObjects(int n) {
    for (int i = 0; i < n; ++i) T::List.Add(std::make_shared<T>());
}

// A fresh image: none of its frames has been uploaded yet.
plat::ImagePtr FreshImage(int frames) { return plat::CreateImage(4, 4, frames, plat::IMG_MASKED); }

// How many Prepare records name the image, and where the first and last are.
struct Uploads {
    int count = 0;
    // Starts at the largest value so that any real position is smaller. An image without a record
    // keeps count 0, this maximum and last 0, which would pass an order check; that is why the
    // count is checked too.
    size_t first = std::numeric_limits<size_t>::max();
    size_t last = 0;
};
// Counts over the whole draw log, and the positions are indices into it. Callers clear the log
// just before the step under test, or earlier uploads would be counted as well.
Uploads UploadsOf(const plat::Image* image) {
    Uploads u;
    const std::vector<plat::DrawRecord>& records = plat::DrawRecords();
    for (size_t i = 0; i < records.size(); ++i) {
        // One Prepare record stands for one uploaded frame, so the count can be compared directly
        // with the number of frames of the image.
        if (records[i].op != plat::DrawRecord::Prepare || records[i].image != image) continue;
        ++u.count;
        u.first = std::min(u.first, i);
        u.last = i;
    }
    return u;
}

// The screen and the prototypes are made once for the suite, while the game's globals are put back
// before each test. A test that changes a global not listed in SetUp has to restore it itself.
class NewRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // ASSERT_TRUE leaves the function on failure, so no prototypes are created without a
        // screen.
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1280, 768));
        CreatePrototypes();
    }
    static void TearDownTestSuite() {
        // Undone in the reverse order of the set-up: the world's objects first, then the
        // prototypes, and graphics last.
        ClearGameObjects(0);
        ReleasePrototypes();
        plat::ShutdownGraphics();
    }

    void SetUp() override {
        plat::ResetInput();
        plat::SetVirtualResolution(1280, 768);
        VirtualWidth = ArenaWidth = 1280;
        VirtualHeight = ArenaHeight = 768;
        Muted = 1;
        // With the flag down, ResetGame leaves the world's lists and the uploads alone; a test
        // that wants the one-off clearing raises it.
        SeedChanged = 0;
        // Below 75, where the enemy count switches to its hard-seed weights, so tests start on the
        // easy side.
        SeedDifficulty = 50.0f;
        GameState = STATE_MENU;
        ScoreScreen = 0;
        InputMethod = kInputKeyboard;
        for (int32_t& b : Bindings) b = 0;
        // The effect types load their images on their first Init; give them
        // images so that a reset needs no archive.
        for (plat::ImagePtr* image : {&TExplosion::ColorImage, &TExplosion::GreyImage, &TExplosion::BigImage,
                                      &TExplosion::ColorGlowImage, &TExplosion::GreyGlowImage,
                                      &TExplosion::BigGlowImage, &TFlash::Image, &TFlash::DistortedImage,
                                      &TShockWave::Image, &TShockWave::GreyImage, &TSpawnEffect::Image,
                                      &TPowerUp::Image, &TPowerUp::MarkerImage, &TPlayerBomb::Image, &TBombHud::Image,
                                      &TBackground::Image})
            if (!*image) *image = FreshImage(1);
        ClearGameObjects(0);
    }
    // Objects and injected input are dropped here too, so that nothing from the last test of the
    // suite outlives it.
    void TearDown() override {
        ClearGameObjects(0);
        plat::ResetInput();
    }
};

// --- the enemy budget ---------------------------------------------------------------

TEST_F(NewRunTest, CountActiveEnemiesWeighsEachTypeBySeedDifficulty) {
    // Snakes count by whole groups of 20 segments, rounded down, each weighing 3 below difficulty
    // 75 and 1 from 75 on; a node weighs 2 or 1. So 10 invaders, 40 segments and 3 nodes give 10 +
    // 2*3 + 3*2 = 22 at 74.99, but 10 + 2 + 3 = 15 at 75. With 39 segments on a hard seed the rest
    // of 19 is lost and the result is 1.
    const struct {
        const char* name;
        int invaders, segments, nodes, mines, cells;
        float difficulty;
        int expected;
    } cases[] = {
        {"mixed, easy seed", 10, 40, 3, 0, 0, 74.99f, 10 + 6 + 6},
        {"mixed, hard seed", 10, 40, 3, 0, 0, 75.0f, 10 + 2 + 3},
        {"19 segments are no complete snake", 0, 19, 0, 0, 0, 50.0f, 0},
        {"20 segments, easy", 0, 20, 0, 0, 0, 50.0f, 3},
        {"39 segments, hard", 0, 39, 0, 0, 0, 90.0f, 1},
        {"mines and Pestilence cells never count", 0, 0, 0, 12, 7, 50.0f, 0},
        {"nodes alone, easy", 0, 0, 4, 0, 0, 10.0f, 8},
        {"nothing alive", 0, 0, 0, 0, 0, 50.0f, 0},
    };
    for (const auto& c : cases) {
        ClearGameObjects(0);
        // The cells were put into the list by hand and are taken out by hand, so that no row
        // depends on what the Pestilence's own Reset does with them.
        TPestilence::List.Clear();
        AddObjects<TInvader>(c.invaders);
        AddObjects<TSnake>(c.segments);
        AddObjects<TPestilenceNode>(c.nodes);
        AddObjects<TMine>(c.mines);
        AddObjects<TPestilence>(c.cells);
        SeedDifficulty = c.difficulty;
        EXPECT_EQ(CountActiveEnemies(), c.expected) << c.name;
    }
    TPestilence::List.Clear();

    // Every other enemy type weighs 1 whatever the seed.
    ClearGameObjects(0);
    // One object of each of nine types, so the sum must be 9; a type left out of the count or
    // given another weight would shift it.
    AddObjects<TInvader>(1);
    AddObjects<TSpinner>(1);
    AddObjects<TThief>(1);
    AddObjects<TMineLayer>(1);
    AddObjects<TChaser>(1);
    AddObjects<TBoid>(1);
    AddObjects<TAsteroid>(1);
    AddObjects<TDataProbe>(1);
    AddObjects<TPestilentInvader>(1);
    // One value on each side of the threshold of 75, since the weights change only there.
    for (float difficulty : {20.0f, 80.0f}) {
        SeedDifficulty = difficulty;
        EXPECT_EQ(CountActiveEnemies(), 9) << "difficulty " << difficulty;
    }
}

// --- clearing the world --------------------------------------------------------------

struct WorldList {
    // For a cleared type this must be spelled exactly as in the type table, because the
    // completeness test compares the two strings.
    const char* name;
    std::function<void()> fill;
    // Reads the list at the time of the call, so one WorldList can be made before the clear and
    // asked after it.
    std::function<size_t()> count;
};

// The lambdas capture nothing; the type itself picks the list. Two objects rather than one, so
// that a clear which removes only a single entry is noticed. Filling appends, so a second fill
// without a clear between would give 4.
template <class T>
WorldList ListOf(const char* name) {
    return {name, [] { AddObjects<T>(2); }, [] { return T::List.Count(); }};
}

// Every list the clear empties (the Pestilence clears itself through its
// own Reset).
std::vector<WorldList> ClearedLists() {
    return {
        {"ParticleManager",
         [] {
             // This list holds its managers by value and not through shared pointers, so
             // AddObjects does not fit and the entry is written out.
             ParticleManager::List.Add(ParticleManager{});
             ParticleManager::List.Add(ParticleManager{});
         },
         [] { return ParticleManager::List.Count(); }},
        ListOf<TLightning>("TLightning"),
        ListOf<TPestilenceNode>("TPestilenceNode"),
        ListOf<TDataProbe>("TDataProbe"),
        ListOf<TPestilentInvader>("TPestilentInvader"),
        ListOf<TInvader>("TInvader"),
        ListOf<TSpinner>("TSpinner"),
        ListOf<TSnake>("TSnake"),
        ListOf<TChaser>("TChaser"),
        ListOf<TMineLayer>("TMineLayer"),
        ListOf<TMine>("TMine"),
        ListOf<TAsteroid>("TAsteroid"),
        ListOf<TBoid>("TBoid"),
        ListOf<TThief>("TThief"),
        ListOf<TSpawnQueue>("TSpawnQueue"),
        ListOf<TMotionBlur>("TMotionBlur"),
        ListOf<TPlayerBomb>("TPlayerBomb"),
        ListOf<TSpawnEffect>("TSpawnEffect"),
        ListOf<TShot>("TShot"),
        ListOf<TPlayerShip>("TPlayerShip"),
        ListOf<TScoreRegister>("TScoreRegister"),
        ListOf<TExplosion>("TExplosion"),
        ListOf<TThrust>("TThrust"),
        ListOf<TShotGhost>("TShotGhost"),
        ListOf<TGlow>("TGlow"),
        ListOf<TFlash>("TFlash"),
        ListOf<TShockWave>("TShockWave"),
        ListOf<TPowerUp>("TPowerUp"),
    };
}

// Lists that live across runs.
std::vector<WorldList> KeptLists() {
    // Nothing checks these entries against the type table, unlike the cleared ones: a new type
    // whose objects outlive a run has to be added here by hand, and to the clearing at the end of
    // each pass below.
    return {
        ListOf<TBombHud>("TBombHud"),     ListOf<TBackground>("TBackground"), ListOf<TSquared>("TSquared"),
        ListOf<TBoxedIn>("TBoxedIn"),     ListOf<TUpRising>("TUpRising"),     ListOf<TGridHit>("TGridHit"),
        ListOf<TStarField>("TStarField"), ListOf<TMainMenu>("TMainMenu"),     ListOf<THighscore>("THighscore"),
    };
}

// Points at the live table and count of a type, so writing through it changes the game's own
// state. The table has one entry more than the count says, since entry 0 is no generated variant:
// a count of 2 goes with 3 entries.
struct SpriteTable {
    std::string name;
    std::vector<plat::ImagePtr>* images;
    int32_t* count;
};

// Every generated sprite table, as the type table names them.
std::vector<SpriteTable> SpriteTables() {
    std::vector<SpriteTable> out;
    for (const WorldType* row : WorldTypes()) {
        // Types without generated sprites leave this function empty and are passed over; calling
        // it unchecked would fail for them.
        if (!row->spriteTables) continue;
        const auto tables = row->spriteTables();
        // A type may have several tables, and all of them share its single spriteCount. The index
        // in the name tells them apart in a failure message.
        for (size_t i = 0; i < tables.size(); ++i)
            out.push_back({std::string(row->name) + " table " + std::to_string(i), tables[i], row->spriteCount});
    }
    return out;
}

// The lists above are filled by hand: every type the world clears must be
// among them (the Pestilence resets itself), or a type left out of the
// clear would carry its objects into the next run without this test
// seeing it.
TEST_F(NewRunTest, TheClearedListsAreEveryTypeTheWorldClears) {
    // Checked in two steps: each type of the clear order must be found by name among the filled
    // lists, and then the sizes must agree, which catches an entry the world does not clear.
    std::vector<std::string> filled;
    for (const WorldList& list : ClearedLists()) filled.push_back(list.name);
    for (const WorldType* row : WorldClearOrder()) {
        if (std::string(row->name) == "TPestilence") continue;
        EXPECT_NE(std::find(filled.begin(), filled.end(), row->name), filled.end()) << row->name;
    }
    // The added one is the Pestilence, skipped above because it has no entry: 28 filled lists go
    // with 29 types in the clear order.
    EXPECT_EQ(filled.size() + 1, WorldClearOrder().size());
}

TEST_F(NewRunTest, ClearGameObjectsEmptiesTheWorldAndKeepsWhatOutlivesARun) {
    const std::vector<WorldList> cleared = ClearedLists();
    const std::vector<WorldList> kept = KeptLists();
    const std::vector<SpriteTable> sprites = SpriteTables();
    // Both settings empty the same lists; they differ only in the generated sprites, kept with 0
    // and released with 1.
    for (uint8_t release : {0, 1}) {
        // The fills below put two more ships into TPlayerShip::List. Those must vanish, while the
        // object behind Player stays the same one.
        const std::shared_ptr<TPlayerShip> ship = Player;
        // An arbitrary mark: if the clear reset the ship in place, the pointer would still match
        // but this value would be gone.
        ship->X = 123.0f;
        for (const WorldList& list : cleared) list.fill();
        for (const WorldList& list : kept) list.fill();
        // Two generated variants; entry 0 is filled too, to see it released.
        for (const SpriteTable& table : sprites) {
            *table.count = 2;
            // The image is created once and shared by all three entries, which is enough because
            // the check only asks of each entry whether it is null.
            table.images->assign(3, FreshImage(1));
        }

        ClearGameObjects(release);

        for (const WorldList& list : cleared)
            EXPECT_EQ(list.count(), 0u) << list.name << " with releaseImages " << int(release);
        // Exactly 2, not merely some: this holds in the second pass only because the first one
        // empties these lists again at its end.
        for (const WorldList& list : kept) {
            EXPECT_EQ(list.count(), 2u) << list.name << " with releaseImages " << int(release);
        }
        for (const SpriteTable& table : sprites)
            for (size_t i = 0; i < table.images->size(); ++i)
                EXPECT_EQ((*table.images)[i] == nullptr, release == 1)
                    << table.name << "[" << i << "] with releaseImages " << int(release);
        // The live ship is never part of the world's lists.
        EXPECT_EQ(Player, ship);
        EXPECT_EQ(Player->X, 123.0f);

        // ClearGameObjects leaves these alone by design, so they are emptied by hand; otherwise
        // the second pass would find 4 objects in each and later tests would inherit them.
        TBombHud::List.Clear();
        TBackground::List.Clear();
        TSquared::List.Clear();
        TBoxedIn::List.Clear();
        TUpRising::List.Clear();
        TGridHit::List.Clear();
        TStarField::List.Clear();
        TMainMenu::List.Clear();
        THighscore::List.Clear();
    }
    // Takes back the made-up variants, table and count together, so that no later test meets a
    // count of 2 over entries that were released.
    for (const SpriteTable& table : sprites) {
        table.images->clear();
        *table.count = 0;
    }
}

// --- the run reset ----------------------------------------------------------------------

// Every value of the run state, dirtied as a finished run leaves it.
void DirtyTheRun() {
    // Each value differs from the start value that the reset test expects, or a forgotten
    // assignment in ResetGame would go unseen. A new run variable needs a line here and one in the
    // table of expected values.
    GameOverInputFlushed = 1;
    NameEntryActive = 1;
    // Slightly in the future, as a mark that cannot be mistaken for the expected 0.
    Player->LastShotFired = plat::MilliSecs() + 30;
    Player->PrevShotFired = plat::MilliSecs() - 900;
    // Far below the new value of now plus 10500 ms, so a cooldown that is not renewed fails the
    // lower bound.
    WipeOutCooldownUntil = 1;
    TPowerUp::FieldCount = 3;
    GameOverFade = 0.8f;
    Player->Alive = 1;
    // All three rates are moved off 200, each of them checked on its own, since setting one does
    // not prove that the others follow.
    TargetLogicRate = 30.0f;
    LogicRate = 41.0f;
    FixedRateLogic->Framerate = 30.0f;
    Highscore->HighLightID = 4;
    SpecialPatternQueued = 1;
    Kills = 812;
    Multiplier = 9;
    AnnouncedMultiplier = 8;
    EnemyBudget = 31;
    Level = 14;
    TickCount = 90210;
    CannonPityPending = 1;
    KilledBy = "WEAVER";
    NearMissID = "12-4711";
    BestKillAward = 5000;
    Score = 1234567;
    PauseStartTime = 777;
    ProximityMeter = 48.5f;
    DropLuckUntilTick = 9000;
    DropLuck = 16;
    ScoreHudFade = 0.7f;
    BombHudFade = 0.6f;
    FrenzyHudFade = 0.5f;
    FrenzyPoints = 11;
    FrenzyUntil = 4000;
    ScreenShake::ShakeStrength = 3.28f;
    SpeedBonus = 0.325f;
    BombStepBackUntil = 6000;
    // Dirtied with 0 because this flag, unlike the others here, starts a run raised.
    OpeningWavePending = 0;
    DropLuckTicksGranted = 22000;
    DropLuckRenew = 1;
    InvincibleTime = 15;
    InvincibleSince = 16;
    BombsUsed = 17;
    BombsCollected = 18;
    DeathCannonLevel = 3;
    CannonsCollected = 19;
    FrenziesTriggered = 20;
    FrenzyPointsEarned = 21;
    HitsTaken = 22;
    RunStats = "1/2/3";
    TMusicPlayer::Requested = 1;
}

TEST_F(NewRunTest, ResetGameGivesEveryRunValueItsStartValue) {
    // 0.0625 is 1/16 and exact in binary, so the plain comparison of doubles further down holds.
    // It also differs from the dirty SpeedBonus of 0.325, which shows that the bonus is taken from
    // the seed.
    SeedSpeedBonus = 0.0625f;
    DirtyTheRun();
    // Holding the old table keeps its memory in use. Without this the new table could be given the
    // same address, and the check that it was replaced could fail by chance.
    const std::shared_ptr<THighscore> oldTable = Highscore;
    // Hits pending from the finished run must not reach the next one.
    plat::InjectKey(kKeyA, true);
    // Press and release both come before the reset: the key is up again, but the hit stays pending
    // until something reads or drops it.
    plat::InjectKey(kKeyA, false);
    plat::InjectMouseButton(1, true);
    plat::InjectMouseButton(1, false);

    // The clock may move on while ResetGame runs, so times it sets are checked against a window
    // from before to after instead of one exact value.
    const int32_t before = plat::MilliSecs();
    // A reset alone leaves the ship not alive, as the table expects; it is the retry further down
    // that ends with Alive at 1.
    ResetGame(0);
    const int32_t after = plat::MilliSecs();

    const struct {
        const char* name;
        double value;
        double expected;
    } values[] = {
        {"GameOverInputFlushed", double(GameOverInputFlushed), 0},
        {"NameEntryActive (an unfinished name entry ends)", double(NameEntryActive), 0},
        {"TPowerUp.FieldCount", double(TPowerUp::FieldCount), 0},
        {"GameOverFade", GameOverFade, 0},
        {"Player.Alive", double(Player->Alive), 0},
        {"Player.LastShotFired", double(Player->LastShotFired), 0},
        {"Player.PrevShotFired", double(Player->PrevShotFired), 0},
        {"TargetLogicRate", TargetLogicRate, 200},
        {"LogicRate", LogicRate, 200},
        {"FixedRateLogic.Framerate", FixedRateLogic->Framerate, 200},
        {"SpecialPatternQueued", double(SpecialPatternQueued), 0},
        {"Kills", double(Kills), 0},
        {"Multiplier", double(Multiplier), 1},
        {"AnnouncedMultiplier", double(AnnouncedMultiplier), 1},
        {"EnemyBudget", double(EnemyBudget), 0},
        {"Level", double(Level), 0},
        {"TickCount", double(TickCount), 0},
        {"CannonPityPending", double(CannonPityPending), 0},
        {"BestKillAward", double(BestKillAward), 0},
        {"Score", double(Score), 0},
        {"Highscore.HighLightID", double(Highscore->HighLightID), -1},
        {"PauseStartTime", double(PauseStartTime), 0},
        {"ProximityMeter", ProximityMeter, 0},
        {"DropLuckUntilTick", double(DropLuckUntilTick), 0},
        {"DropLuck", double(DropLuck), 0},
        {"ScoreHudFade", ScoreHudFade, 0},
        {"BombHudFade", BombHudFade, 0},
        {"FrenzyHudFade", FrenzyHudFade, 0},
        {"FrenzyPoints", double(FrenzyPoints), 0},
        {"FrenzyUntil", double(FrenzyUntil), 0},
        {"ScreenShake.ShakeStrength", ScreenShake::ShakeStrength, 0},
        {"SpeedBonus", SpeedBonus, 0.0625},
        {"BombStepBackUntil", double(BombStepBackUntil), 0},
        {"OpeningWavePending", double(OpeningWavePending), 1},
        {"DropLuckTicksGranted", double(DropLuckTicksGranted), 0},
        {"DropLuckRenew", double(DropLuckRenew), 0},
        {"InvincibleTime", double(InvincibleTime), 0},
        {"InvincibleSince", double(InvincibleSince), 0},
        {"BombsUsed", double(BombsUsed), 0},
        {"BombsCollected", double(BombsCollected), 0},
        {"DeathCannonLevel", double(DeathCannonLevel), 0},
        {"CannonsCollected", double(CannonsCollected), 0},
        {"FrenziesTriggered", double(FrenziesTriggered), 0},
        {"FrenzyPointsEarned", double(FrenzyPointsEarned), 0},
        {"HitsTaken", double(HitsTaken), 0},
        {"TMusicPlayer.Requested (the songs resume)", double(TMusicPlayer::Requested), 0},
    };
    // Every entry was read after the reset and widened to double, which lets one exact comparison
    // serve integers and floats alike. The strings do not fit this form and follow separately.
    for (const auto& v : values) EXPECT_EQ(v.value, v.expected) << v.name;
    EXPECT_EQ(KilledBy, "");
    EXPECT_EQ(NearMissID, "");
    EXPECT_EQ(RunStats, "");

    EXPECT_GE(WipeOutCooldownUntil, before + 10500);
    EXPECT_LE(WipeOutCooldownUntil, after + 10500);
    EXPECT_GE(LevelUpTime, before + 2500);
    EXPECT_LE(LevelUpTime, after + 2500);

    // The table is loaded anew, and only then loses its highlighted row.
    EXPECT_NE(Highscore, oldTable);
    // Asking for the hit is the proof: had the reset kept it, this first call would report the
    // press injected above.
    EXPECT_EQ(KeyHit(kKeyA), 0);
    EXPECT_EQ(MouseHit(1), 0);
}

TEST_F(NewRunTest, OnlyTheFirstResetAfterASeedChangeClearsAndReuploads) {
    // Kept for the restore at the end, because neither SetUp nor TearDown puts the cursor back.
    const plat::ImagePtr oldCursor = ImgCursor;
    // Six frames, so that the count tells a full upload from one that handles only the first
    // frame.
    ImgCursor = FreshImage(6);
    AddObjects<TInvader>(3);
    AddObjects<TExplosion>(2);
    // Two old effects against one expected afterwards: the old ones must go and the one made by
    // the ship's reset must remain. With a clear after the ship's reset the count would be 0, with
    // no clear at all 3.
    AddObjects<TSpawnEffect>(2);
    ScoreScreen = 0;
    SeedChanged = 1;
    plat::ClearDrawRecords();

    ResetGame(1);

    // The reset lowers the flag itself, which is what makes the clearing happen once.
    EXPECT_EQ(SeedChanged, 0);
    EXPECT_EQ(UploadsOf(ImgCursor.get()).count, 6);
    EXPECT_EQ(TInvader::List.Count(), 0u);
    EXPECT_EQ(TExplosion::List.Count(), 0u);
    // The clearing came before the ship's reset: its spawn mark survives.
    EXPECT_EQ(TSpawnEffect::List.Count(), 1u);

    // The next reset leaves the world and the uploads alone.
    plat::ReuploadAllImages();
    AddObjects<TInvader>(3);
    // Drops the records of the first reset, so that the count below covers the second one only.
    plat::ClearDrawRecords();
    ResetGame(0);
    EXPECT_EQ(UploadsOf(ImgCursor.get()).count, 0);
    // Exactly the three added since the first reset, which had emptied the list.
    EXPECT_EQ(TInvader::List.Count(), 3u);

    // Reached even when a check above failed, because EXPECT carries on where ASSERT would leave
    // the test.
    ImgCursor = oldCursor;
}

TEST_F(NewRunTest, ReCacheAllUploadsEveryFrameOfEveryImageInTypeOrder) {
    struct Slot {
        const char* name;
        plat::ImagePtr* image;
        int frames;
        int group;  // uploads of a group all come before those of the next
    };
    std::shared_ptr<TBitmapFont>* fonts[] = {&MainFont, &PopupFont, &ScoreFont, &TitleFont};
    std::shared_ptr<TBitmapFont> savedFonts[4];
    // Must come before the table of slots, which takes the address of the Image member inside each
    // font: the fonts have to exist by then and must not be replaced while the table is in use.
    // Empty fonts do, since only their image matters here.
    for (int i = 0; i < 4; ++i) {
        savedFonts[i] = *fonts[i];
        *fonts[i] = std::make_shared<TBitmapFont>();
    }
    const Slot slots[] = {
        {"TShotGhost.Image", &TShotGhost::Image, 2, 0},
        {"TSpawnEffect.Image", &TSpawnEffect::Image, 2, 1},
        {"ParticleManager.Image", &ParticleManager::Image, 1, 2},
        {"TThrust.Image", &TThrust::Image, 1, 3},
        {"TPlayerShip.ShieldPatternImage", &TPlayerShip::ShieldPatternImage, 1, 4},
        {"TPlayerShip.ShieldPatternGlowImage", &TPlayerShip::ShieldPatternGlowImage, 1, 4},
        {"TPlayerShip.Image", &TPlayerShip::Image, 1, 4},
        {"TPlayerShip.GlowImage", &TPlayerShip::GlowImage, 1, 4},
        {"TGlow.Image", &TGlow::Image, 2, 5},
        {"TExplosion.ColorImage", &TExplosion::ColorImage, 4, 6},
        {"TExplosion.GreyImage", &TExplosion::GreyImage, 4, 6},
        {"TExplosion.BigImage", &TExplosion::BigImage, 4, 6},
        {"TExplosion.ColorGlowImage", &TExplosion::ColorGlowImage, 4, 6},
        {"TExplosion.GreyGlowImage", &TExplosion::GreyGlowImage, 4, 6},
        {"TExplosion.BigGlowImage", &TExplosion::BigGlowImage, 4, 6},
        {"TShockWave.Image", &TShockWave::Image, 2, 7},
        {"TShockWave.GreyImage", &TShockWave::GreyImage, 2, 7},
        {"TFlash.Image", &TFlash::Image, 2, 8},
        {"TFlash.DistortedImage", &TFlash::DistortedImage, 2, 8},
        {"MainFont", &MainFont->Image, 1, 9},
        {"PopupFont", &PopupFont->Image, 1, 10},
        {"ScoreFont", &ScoreFont->Image, 1, 11},
        {"TitleFont", &TitleFont->Image, 1, 12},
        {"ImgCursor", &ImgCursor, 6, 13},
        {"ImgFrenzyBar", &ImgFrenzyBar, 1, 14},
        {"ImgFrenzyMeter", &ImgFrenzyMeter, 1, 15},
    };
    std::vector<plat::ImagePtr> saved;
    for (const Slot& s : slots) {
        // Saved in the order of the slots, so that one index serves both when the images are put
        // back.
        saved.push_back(*s.image);
        *s.image = FreshImage(s.frames);
    }
    plat::ClearDrawRecords();

    ReCacheAll();

    // One more than the highest group number in the table; a new group needs this raised too, or
    // the two arrays are written past their end.
    constexpr int kGroups = 16;
    size_t first[kGroups], last[kGroups];
    // Opposite extremes, so that the first upload found for a group replaces both: min pulls first
    // down and max pushes last up.
    std::fill(std::begin(first), std::end(first), std::numeric_limits<size_t>::max());
    std::fill(std::begin(last), std::end(last), size_t{0});
    for (const Slot& s : slots) {
        // Each image is checked for its full number of frames before the order is judged, as an
        // image without uploads would leave the order check nothing to object to.
        const Uploads u = UploadsOf(s.image->get());
        EXPECT_EQ(u.count, s.frames) << s.name;
        first[s.group] = std::min(first[s.group], u.first);
        last[s.group] = std::max(last[s.group], u.last);
    }
    // Comparing neighbours is enough: if group 4 ends before group 5 begins and 5 ends before 6
    // begins, then 4 also lies before 6. Within a group the order is left open, so the 24 frames
    // of the six explosion images may come in any sequence.
    for (int g = 0; g + 1 < kGroups; ++g)
        EXPECT_LT(last[g], first[g + 1]) << "uploads of group " << g << " and " << g + 1;

    // Images first, fonts second. Four of the slots point into the temporary fonts, and putting
    // the old fonts back may destroy those, so writing an image afterwards would go to freed
    // memory.
    for (size_t i = 0; i < std::size(slots); ++i) *slots[i].image = saved[i];
    for (int i = 0; i < 4; ++i) *fonts[i] = savedFonts[i];
}

TEST_F(NewRunTest, JoypadMethodWithoutAPadFallsBackToTheMouse) {
    // Each cell tells where it came from: row 3, column 2 holds 1032. A copy from the wrong row or
    // column therefore shows in the failure message, and no cell equals the 7 used as the
    // untouched mark.
    for (int row = 0; row < kBindingRows; ++row)
        for (int column = 0; column < kBindingColumns; ++column) BindingTable[row][column] = 1000 + row * 10 + column;
    // The two pad methods are tried without and with a pad; the keyboard and relative mouse rows
    // show that a missing pad does not disturb methods which need none.
    const struct {
        int32_t method;
        bool pad;
        int32_t expectedMethod;
    } cases[] = {
        {kInputJoypad, false, kInputMouse},
        {kInputDualAnalog, false, kInputMouse},
        {kInputKeyboard, false, kInputKeyboard},
        {kInputMouseRelative, false, kInputMouseRelative},
        {kInputJoypad, true, kInputJoypad},
        {kInputDualAnalog, true, kInputDualAnalog},
    };
    for (const auto& c : cases) {
        plat::ResetInput();
        plat::InjectPad(0, c.pad);
        InputMethod = c.method;
        // Stands for the player's own controls. It must survive where no fallback takes place, and
        // a fallback must overwrite it.
        for (int row = 0; row < kBindingRows; ++row) Bindings[row] = 7;

        ResetGame(0);

        EXPECT_EQ(InputMethod, c.expectedMethod) << "method " << c.method << " pad " << c.pad;
        // The bindings are replaced only together with the method; when the method stays, the
        // controls stay as well.
        const bool fellBack = c.expectedMethod != c.method;
        for (int row = 0; row <= kLastBindingRow; ++row)
            EXPECT_EQ(Bindings[row], fellBack ? BindingTable[row][kInputMouse] : 7)
                << "row " << row << ", method " << c.method << " pad " << c.pad;
        // A fallback copies the rows up to kLastBindingRow only, so the ones after it keep their 7
        // in every case.
        for (int row = kLastBindingRow + 1; row < kBindingRows; ++row) EXPECT_EQ(Bindings[row], 7) << "row " << row;
    }
    // SetUp clears the Bindings but not this table, so the test numbers are removed here.
    for (auto& row : BindingTable)
        for (int32_t& cell : row) cell = 0;
}

TEST_F(NewRunTest, ResetTakesThePadsRestAndSwallowsAPendingBombPress) {
    // The pad has to be present before the reset. Without one the method would fall back to the
    // mouse and the bomb binding set below would be overwritten.
    plat::InjectPad(0, true);
    // Both positions are exact in binary and differ in size and sign, so swapped axes or a lost
    // sign would be seen. Axis 0 is not moved and must give 0.
    plat::InjectPadAxis(0, 1, 0.25f);
    plat::InjectPadAxis(0, 3, -0.5f);
    InputMethod = kInputJoypad;
    Bindings[kBindShootBomb] = kControlJoyButton + 2;
    // Down and up again before the reset, so what remains is a pending press and not a held
    // button.
    plat::InjectPadButton(0, 2, true);
    plat::InjectPadButton(0, 2, false);
    // None of the axes stands at 9, so a rest position that the reset fails to take is visible.
    for (float& rest : JoyRestPositions) rest = 9.0f;

    ResetGame(0);

    EXPECT_FLOAT_EQ(JoyRestPositions[0], 0.0f);
    EXPECT_FLOAT_EQ(JoyRestPositions[1], 0.25f);
    EXPECT_FLOAT_EQ(JoyRestPositions[3], -0.5f);
    // The press that ended the last run does not release a bomb in the next.
    EXPECT_EQ(JoyControlDown(Bindings[kBindShootBomb], 1), 0);
    // The rest positions are not part of SetUp and would shift the axes in later tests.
    for (float& rest : JoyRestPositions) rest = 0.0f;
}

// --- the retry from the online score screen ----------------------------------------------

TEST_F(NewRunTest, CheckRetryKeyStartsARunOnTheBombControlOnly) {
    // For each kind of control there is one row with the bound control and one with a neighbour of
    // the same device. InputMethod stays on the keyboard throughout, so the pad rows also show
    // that the bound button counts whatever method is chosen.
    const struct {
        const char* name;
        int32_t binding;
        std::function<void()> press;
        bool retries;
    } cases[] = {
        {"bound key hit", kKeySpace,
         [] {
             plat::InjectKey(kKeySpace, true);
             plat::InjectKey(kKeySpace, false);
         },
         true},
        {"another key hit", kKeySpace,
         [] {
             plat::InjectKey(kKeyEnter, true);
             plat::InjectKey(kKeyEnter, false);
         },
         false},
        {"bound right mouse button clicked", 2,
         [] {
             plat::InjectMouseButton(2, true);
             plat::InjectMouseButton(2, false);
         },
         true},
        {"left mouse button clicked", 2,
         [] {
             plat::InjectMouseButton(1, true);
             plat::InjectMouseButton(1, false);
         },
         false},
        {"bound pad button pressed", kControlJoyButton + 1,
         [] {
             plat::InjectPad(0, true);
             plat::InjectPadButton(0, 1, true);
             plat::InjectPadButton(0, 1, false);
         },
         true},
        {"other pad button pressed", kControlJoyButton + 1,
         [] {
             plat::InjectPad(0, true);
             plat::InjectPadButton(0, 0, true);
             plat::InjectPadButton(0, 0, false);
         },
         false},
        {"no control bound", kControlNone,
         [] {
             plat::InjectMouseButton(1, true);
             plat::InjectMouseButton(1, false);
         },
         false},
    };
    for (const auto& c : cases) {
        // Drops presses left by the row before; it has to come before this row's own press.
        plat::ResetInput();
        Bindings[kBindShootBomb] = c.binding;
        // The score screen as it stands before a retry, with each value chosen to differ from the
        // one a started run would show, so both outcomes can be told apart.
        GameState = STATE_SCORES;
        ScoreScreen = 4;
        Player->Alive = 0;
        TooltipText = "Hit ESC to return";
        Score = 5000;
        // SeedChanged is 0 here, and a plain ResetGame would then keep these two. Their
        // disappearance shows that the retry clears the world on its own account.
        AddObjects<TInvader>(2);
        c.press();

        CheckRetryKey();

        EXPECT_EQ(GameState, c.retries ? STATE_GET_READY : STATE_SCORES) << c.name;
        EXPECT_EQ(ScoreScreen, c.retries ? 0 : 4) << c.name;
        EXPECT_EQ(Player->Alive, c.retries ? 1 : 0) << c.name;
        EXPECT_EQ(TooltipText, c.retries ? "" : "Hit ESC to return") << c.name;
        EXPECT_EQ(Score, c.retries ? 0 : 5000) << c.name;
        EXPECT_EQ(TInvader::List.Count(), c.retries ? 0u : 2u) << c.name;

        // A hit counts once: the next frame without a new press does nothing.
        if (c.retries) {
            // Only the state is put back and nothing is pressed. A hit that was looked at but not
            // used up would start a second run here.
            GameState = STATE_SCORES;
            CheckRetryKey();
            EXPECT_EQ(GameState, STATE_SCORES) << c.name << ", second frame";
        }
        // Rows without a retry still hold their two invaders; left in place they would make 4 in
        // the next row.
        ClearGameObjects(0);
    }
    TooltipText.clear();
}

TEST_F(NewRunTest, CheckRetryKeyCountsABombAxisWhenItIsPushedNotWhileHeld) {
    // The bomb on the positive direction of axis 1, frame by frame: the
    // axis already held when the screen opens, released, pushed, held on.
    plat::InjectPad(0, true);
    // The axis rests at 0 while ResetGame takes the rest positions, so the later 0.9 reads as a
    // push and not as the new neutral point.
    plat::InjectPadAxis(0, 1, 0.0f);
    Bindings[kBindShootBomb] = kControlAxisPositive + 1;
    ResetGame(0);  // the run before the screen
    // A retry needs a released frame followed by a pushed one. Frames 1 and 2 are pushed with no
    // release seen, frame 3 releases and frame 4 retries; 5 and 6 are the same push held on, and
    // only the release in frame 7 lets frame 8 retry again.
    const struct {
        float axis;
        bool retries;
    } frames[] = {{0.9f, false}, {0.9f, false}, {0.0f, false}, {0.9f, true}, {0.9f, false}, {0.9f, false},
                  {0.0f, false}, {0.9f, true}};
    int frame = 0;
    for (const auto& f : frames) {
        ++frame;
        // Set anew for each frame because a retry has moved on to STATE_GET_READY; the axis
        // history is what carries over from frame to frame.
        GameState = STATE_SCORES;
        ScoreScreen = 5;
        plat::InjectPadAxis(0, 1, f.axis);
        CheckRetryKey();
        EXPECT_EQ(GameState, f.retries ? STATE_GET_READY : STATE_SCORES) << "frame " << frame;
        ClearGameObjects(0);
        // The retry's reset took the held axis for its rest; the pad rests at 0.
        for (float& rest : JoyRestPositions) rest = 0.0f;
    }
    // The last frame leaves the axis pushed, so it is let go before the test ends.
    plat::InjectPadAxis(0, 1, 0.0f);
    for (float& rest : JoyRestPositions) rest = 0.0f;
}

}  // namespace
