// Game over on the headless backend: the fade and its one input flush, the
// retry gate, the name entry from the death to the saved table (and the
// table after a restart), and the run statistics the score screens read.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

#include "frontend/game_over.h"
#include "frontend/high_score.h"
#include "frontend/hud.h"
#include "world/seed.h"
#include "platform/core/clock.h"
#include "platform/core/replace_file.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/bindings.h"
#include "shell/fixed_rate.h"
#include "shell/input.h"
#include "shell/game_state.h"
#include "app/prototypes.h"
#include "world/world_types.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "tests/support/test_paths.h"
#include "tests/support/headless_screen.h"
#include "world/director.h"
#include "world/player_ship.h"

namespace {

// Plays the game-over frames one at a time: a test sets the global game state, injects input,
// calls UpdateGameOver and reads the same globals back. Time comes from FakeNow, which SetUp
// installs as the clock and which moves only when a test adds to it, so the fade stands still
// unless a test wants it to step. Retries counts the calls of RetryRunHook. A run whose score
// qualifies goes from STATE_GAME_OVER to STATE_SCORES for the name, and Enter then saves the table
// and leads to STATE_SUMMARY. As all of this state is global, SetUp has to put it back before each
// test.
int32_t FakeNow = 1000000;
int Retries = 0;

constexpr int kKeyEnter = 13;
constexpr int kKeySpace = 32;

// Keeps empty fields, so the count is the number of slashes plus one: "a//b" gives "a", "" and
// "b", and an empty text gives one empty field.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '/')
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

// The key is up again before the next update, yet the hit is remembered until it is read or
// flushed. Pad buttons are judged by their state at the update, so a press like this one would go
// unseen on a pad.
void PressKey(int vk) {
    plat::InjectKey(vk, true);
    plat::InjectKey(vk, false);
}

class GameOverTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the screen, the prototypes and the input names are shared
    // by its tests.
    static void SetUpTestSuite() {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1280, 768));
        CreatePrototypes();
        LoadInputNames();
    }
    static void TearDownTestSuite() {
        ReleasePrototypes();
        plat::ShutdownGraphics();
    }

    void SetUp() override {
        plat::ResetInput();
        plat::SetClockSource([] { return FakeNow; });
        VirtualWidth = ArenaWidth = 1280;
        VirtualHeight = ArenaHeight = 768;
        Muted = 1;
        FullScreen = 0;
        HiscoreKey.clear();
        ResetHighscoreSaveState();
        // The file does not exist yet, and loading must not create it: a later test takes its
        // absence as proof that nothing was saved.
        HighscoreFile = dir_.File("hiscores.dat");
        Highscore = THighscore::Load(HighscoreFile);
        Retries = 0;
        // The hook only counts and clears the score. It leaves GameState and Player->Alive alone,
        // so tests that expect STATE_GET_READY or a living ship check what the game code sets
        // itself.
        RetryRunHook = [] {
            ++Retries;
            Score = 0;
        };
        InputMethod = kInputKeyboard;
        // With the other bindings at zero, a retry can come only from the bomb control.
        for (int32_t& b : Bindings) b = 0;
        Bindings[kBindShootBomb] = kKeySpace;
        GameState = STATE_GAME_OVER;
        ScoreScreen = 0;
        Player->Alive = 0;
        Player->Dying = 0;
        // The fade is complete and its flush already done, so a single UpdateGameOver acts on
        // input at once. Tests of the fade or the flush set these two back to zero.
        GameOverFade = 1.0f;
        GameOverInputFlushed = 1;
        RetryControlHeld = 0;
        NameEntryActive = 0;
        HudUpdateTime = FakeNow;  // no fade step unless a test moves the clock
        Score = 0;
        Kills = 12;
        KilledBy = "Chaser";
        PlayerName.clear();
        RunStats.clear();
        RandomSeed = "SEED";
        RunStartTime = 1000.0f;
        // 95500 - 1000 is 94500 ms, which the table keeps as 94 seconds with the fraction dropped.
        DeathTime = 95500.0f;
        SeedDifficulty = 47.5f;
    }
    // These globals outlive the fixture, so the clock and the hook are unset and the table's path
    // no longer points into this test's folder.
    void TearDown() override {
        plat::SetClockSource(nullptr);
        RetryRunHook = nullptr;
        HighscoreFile = "hiscores.dat";
        ResetHighscoreSaveState();
    }

    // GoogleTest builds a new fixture for each test, so a table saved by one test is not loaded by
    // the next.
    testsupport::TempDir dir_;
};

}  // namespace

// --- the fade and the retry ------------------------------------------------------------

TEST_F(GameOverTest, FadeStepsEvery15MsAndFlushesTheInputOnce) {
    GameOverFade = 0.0f;
    GameOverInputFlushed = 0;
    // Only the press is injected, so the key is still down when the flush comes.
    plat::InjectKey(kKeySpace, true);  // pressed while the ship was dying
    UpdateGameOver();
    EXPECT_EQ(GameOverFade, 0.0f) << "less than 15 ms since the last step";
    FakeNow += 15;
    UpdateGameOver();
    EXPECT_FLOAT_EQ(GameOverFade, 0.02f);
    EXPECT_EQ(GameOverInputFlushed, 1);
    EXPECT_EQ(KeyHit(kKeySpace), 0) << "the first step flushed the keys";

    // Retry opens once the fade is above 0.55, at the 40th step.
    int steps = 1;
    while (Retries == 0) {
        ASSERT_LT(steps, 100);
        // Exactly one step's worth of time per frame, so the loop's count of frames is also the
        // count of fade steps.
        FakeNow += 15;
        PressKey(kKeySpace);
        UpdateGameOver();
        ++steps;
    }
    // A constant 0.02 per step would pass 0.55 at step 28. Forty fits a step of 2% of what is
    // still missing: 1 - 0.98^39 is about 0.545 and 1 - 0.98^40 about 0.554.
    EXPECT_EQ(steps, 40);
    EXPECT_GT(GameOverFade, 0.55f);
    EXPECT_EQ(GameState, STATE_GET_READY);
    EXPECT_EQ(Player->Alive, 1);
}

TEST_F(GameOverTest, RetryGate) {
    plat::InjectPad(0, true);
    // One integer holds any kind of control: a key code, a mouse button number such as 1, or a pad
    // button counted from kControlJoyButton.
    const int32_t padButton = kControlJoyButton + plat::JOY_BUTTON_A;
    const struct {
        const char* name;
        float fade;
        int32_t state;
        int dying;
        int32_t binding;
        std::function<void()> input;
        bool retries;
    } cases[] = {
        {"fade 0.55 is not enough", 0.55f, STATE_GAME_OVER, 0, kKeySpace, [] { PressKey(kKeySpace); }, false},
        {"fade 0.56 after death", 0.56f, STATE_GAME_OVER, 0, kKeySpace, [] { PressKey(kKeySpace); }, true},
        {"from the summary", 0.56f, STATE_SUMMARY, 0, kKeySpace, [] { PressKey(kKeySpace); }, true},
        {"never in the score screens", 1.0f, STATE_SCORES, 0, kKeySpace, [] { PressKey(kKeySpace); }, false},
        {"not while dying", 1.0f, STATE_GAME_OVER, 1, kKeySpace, [] { PressKey(kKeySpace); }, false},
        {"a held key is no hit", 1.0f, STATE_GAME_OVER, 0, kKeySpace, [] { KeyHit(kKeySpace); }, false},
        {"a mouse click", 1.0f, STATE_GAME_OVER, 0, 1,
         [] {
             plat::InjectMouseButton(1, true);
             plat::InjectMouseButton(1, false);
         },
         true},
        {"a held pad button counts", 1.0f, STATE_GAME_OVER, 0, padButton,
         [] { plat::InjectPadButton(0, plat::JOY_BUTTON_A, true); }, true},
        {"a pad button pressed and let go does not", 1.0f, STATE_GAME_OVER, 0, padButton,
         [] {
             plat::InjectPadButton(0, plat::JOY_BUTTON_A, true);
             plat::InjectPadButton(0, plat::JOY_BUTTON_A, false);
         },
         false},
        {"another key", 1.0f, STATE_GAME_OVER, 0, kKeySpace, [] { PressKey('X'); }, false},
    };
    for (const auto& c : cases) {
        plat::ResetInput();
        plat::InjectPad(0, true);
        plat::InjectKey(kKeySpace, true);  // the held-key case: down, hit consumed below
        // The held-key row is picked by its text. If the name in the table changes and this
        // literal does not, Space is released here and the row still passes without testing a held
        // key.
        if (std::string(c.name) != "a held key is no hit") plat::InjectKey(kKeySpace, false);
        FlushKeys();
        Retries = 0;
        // Setting the fade directly skips the frames in which the gate opens. That is why a pad
        // button that is down counts here, while one held through the opening does not in the next
        // test.
        GameOverFade = c.fade;
        GameState = c.state;
        ScoreScreen = c.state == STATE_SCORES ? 3 : 0;
        // A retry in an earlier row brought the ship back to life, so it has to be dead again for
        // this one.
        Player->Alive = 0;
        Player->Dying = c.dying;
        Bindings[kBindShootBomb] = c.binding;
        c.input();
        UpdateGameOver();
        EXPECT_EQ(Retries, c.retries ? 1 : 0) << c.name;
        if (c.retries) { EXPECT_EQ(GameState, STATE_GET_READY) << c.name; }
        plat::InjectPadButton(0, plat::JOY_BUTTON_A, false);
    }
}

// The bomb pressed as the ship dies, while the screen fades in, is no
// retry: the gate opens on the game-over screen and waits there, and only a
// press made after it opened starts the next run. A pad control held
// through the gate counts once it is let go and pressed again.
TEST_F(GameOverTest, OnlyAPressMadeAfterTheRetryGateOpenedStartsTheNextRun) {
    plat::InjectPad(0, true);
    struct Row {
        const char* name;
        int32_t binding;
        std::function<void(bool down)> set;
    };
    const Row rows[] = {
        {"a key", kKeySpace, [](bool down) { plat::InjectKey(kKeySpace, down); }},
        {"a mouse button", 1, [](bool down) { plat::InjectMouseButton(1, down); }},
        {"a pad button", kControlJoyButton + plat::JOY_BUTTON_A,
         [](bool down) { plat::InjectPadButton(0, plat::JOY_BUTTON_A, down); }},
        {"a pad axis", kControlAxisPositive + 0, [](bool down) { plat::InjectPadAxis(0, 0, down ? 1.0f : 0.0f); }},
    };
    for (const Row& row : rows) {
        // Each control is tried both ways, as an early press can leave two traces: a stored hit
        // after a short press, or a control still down when the gate opens.
        for (bool held : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (held ? ", held through the gate" : ", pressed and let go"));
            plat::ResetInput();
            plat::InjectPad(0, true);
            Bindings[kBindShootBomb] = row.binding;
            Retries = 0;
            GameState = STATE_GAME_OVER;
            Player->Alive = 0;
            Player->Dying = 0;
            GameOverFade = 0.0f;
            GameOverInputFlushed = 0;
            auto frame = [] {
                FakeNow += 15;
                UpdateGameOver();
            };
            frame();  // the first step flushes what was pressed while dying
            frame();
            // Pressed as the screen fades in.
            row.set(true);
            frame();
            if (!held) row.set(false);
            while (GameOverFade <= 0.55f) frame();
            // The gate is open during these ten frames, so a stale hit or a control still held
            // would show up as a retry.
            for (int i = 0; i < 10; ++i) frame();
            EXPECT_EQ(Retries, 0);
            EXPECT_EQ(GameState, STATE_GAME_OVER);
            // Pressed anew on the screen.
            if (held) {
                row.set(false);
                // This frame lets the game see the control up. Without it the release and the new
                // press would fall between two updates and look like one long hold.
                frame();
                EXPECT_EQ(Retries, 0) << "letting go is no press";
            }
            row.set(true);
            // The control stays down during the update, because a pad button or axis let go before
            // it would not be noticed.
            frame();
            row.set(false);
            EXPECT_EQ(Retries, 1);
            EXPECT_EQ(GameState, STATE_GET_READY);
        }
    }
}

TEST_F(GameOverTest, GameOverMusicIsAskedForOutsideTheMenusScoreScreens) {
    for (int32_t screen : {0, 3, 4, 5}) {
        // Cleared for each screen, or the 1 asked for by screen 0 would still be there when the
        // menu's screens expect 0.
        TMusicPlayer::Requested = 0;
        ScoreScreen = screen;
        GameState = screen == 0 ? STATE_GAME_OVER : STATE_SCORES;
        UpdateGameOver();
        EXPECT_EQ(TMusicPlayer::Requested, screen == 0 ? 1 : 0) << screen;
    }
}

// --- the name entry ------------------------------------------------------------------------

// The name field's limit is 20: a field of 20 still takes one more
// character, and what is typed beyond that is dropped.
TEST_F(GameOverTest, TheNameFieldStopsOneCharacterPastItsLimitOfTwenty) {
    for (size_t typed : {20u, 21u, 22u, 30u}) {
        SCOPED_TRACE(typed);
        PlayerName.clear();
        Score = 123450;
        GameState = STATE_GAME_OVER;
        // This update opens the name entry, so the first letter already finds the field active.
        UpdateGameOver();
        ASSERT_EQ(NameEntryActive, 1);
        for (size_t i = 0; i < typed; ++i) {
            // Starts again at A after Z, so thirty characters are still all letters.
            PressKey('A' + static_cast<int>(i % 26));
            UpdateGameOver();
        }
        EXPECT_EQ(PlayerName.size(), std::min<size_t>(typed, 21));
    }
}

TEST_F(GameOverTest, AQualifyingRunIsEnteredByNameAndSurvivesARestart) {
    Score = 123450;
    UpdateGameOver();
    EXPECT_EQ(GameState, STATE_SCORES) << "the name entry";
    EXPECT_EQ(NameEntryActive, 1);
    EXPECT_FALSE(RunStats.empty());

    // Three keys wait for a single update, which has to take them all and in the order they were
    // pressed.
    PressKey('A');
    PressKey('C');
    PressKey('E');
    UpdateGameOver();
    EXPECT_EQ(PlayerName, "ACE");
    // Spaces are put straight into the name so that accepting it has something to trim.
    PlayerName = "  " + PlayerName + "  ";
    PressKey(kKeyEnter);
    UpdateGameOver();

    EXPECT_EQ(GameState, STATE_SUMMARY);
    EXPECT_EQ(NameEntryActive, 0) << "the hotkeys are back from the summary's first tick";
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(PlayerName, "ACE");
    // The row the run landed in. It is checked before use because a negative value cannot index
    // the table.
    const int row = Highscore->HighLightID;
    ASSERT_GE(row, 0);
    EXPECT_EQ(Highscore->Scores[row], 123450);
    EXPECT_EQ(Highscore->Names[row], "ACE");
    EXPECT_EQ(Highscore->ScoreSeed[row], "SEED");
    EXPECT_EQ(Highscore->PlayTime[row], 94) << "whole seconds from the run's start to the death";
    EXPECT_EQ(Highscore->Tracking[row], RunStats);

    // The summary: no name entry any more, Enter does nothing there.
    UpdateGameOver();
    EXPECT_EQ(NameEntryActive, 0);
    EXPECT_EQ(GameState, STATE_SUMMARY);

    ResetHighscoreSaveState();  // a restart of the game
    // Loaded into a second object, so the values come from the file and not from the table still
    // in memory.
    auto reloaded = THighscore::Load(HighscoreFile);
    EXPECT_EQ(reloaded->Scores[row], 123450);
    EXPECT_EQ(reloaded->Names[row], "ACE");
    EXPECT_EQ(reloaded->Tracking[row], RunStats);
}

TEST_F(GameOverTest, TheAcceptedNameIsTrimmedCleanedAndNeverEmpty) {
    // The names are assigned directly instead of typed, so the clean-up on Enter is tested by
    // itself. "R2-D2!" loses its dash and exclamation mark but keeps the digits, and the 26
    // letters are cut to the 21 from A to U.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"  ACE  ", "ACE"},
        {"     ", "ANONYMOUS PLAYER"},
        {"", "ANONYMOUS PLAYER"},
        {" top gun ", "TOP GUN"},  // spaces inside stay
        {"R2-D2!", "R2D2"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTU"},
    };
    for (const auto& c : cases) {
        ResetHighscoreSaveState();
        // Loading a file that is not there gives a table without the rows entered by earlier
        // cases, while saving still goes to HighscoreFile.
        Highscore = THighscore::Load(dir_.File("none.dat"));
        GameState = STATE_GAME_OVER;
        ScoreScreen = 0;
        Score = 200000;
        UpdateGameOver();
        ASSERT_EQ(GameState, STATE_SCORES) << c.typed;
        PlayerName = c.typed;
        PressKey(kKeyEnter);
        UpdateGameOver();
        EXPECT_EQ(GameState, STATE_SUMMARY) << c.typed;
        EXPECT_EQ(PlayerName, c.stored) << c.typed;
        EXPECT_EQ(Highscore->Names[Highscore->HighLightID], c.stored) << c.typed;
    }
}

TEST_F(GameOverTest, EnterOnTheMenusScoreScreensDoesNothing) {
    for (int32_t screen : {3, 4, 5}) {
        GameState = STATE_SCORES;
        ScoreScreen = screen;
        // An accepted Enter would clear this score, trim the name and go to the summary, so each
        // of the three checks below catches one of its effects.
        Score = 500;
        PlayerName = "  x ";
        PressKey(kKeyEnter);
        UpdateGameOver();
        EXPECT_EQ(GameState, STATE_SCORES) << screen;
        EXPECT_EQ(Score, 500) << screen;
        EXPECT_EQ(PlayerName, "  x ") << screen;
    }
}

TEST_F(GameOverTest, ARunThatDoesNotQualifyGetsNoNameEntry) {
    Score = 10;
    // Several frames, so a name entry that opened late would be noticed too.
    for (int frame = 0; frame < 3; ++frame) UpdateGameOver();
    EXPECT_EQ(GameState, STATE_GAME_OVER);
    EXPECT_EQ(NameEntryActive, 0);
    EXPECT_EQ(RunStats, "");
    EXPECT_FALSE(plat::FileExists(HighscoreFile)) << "nothing saved";
}

TEST_F(GameOverTest, NoNameIsTypedBeforeTheFadeIsUnderWay) {
    // The clock stands still in this test, so the fade keeps the value set here: typing must be
    // closed at 0.05 and open at 0.2.
    GameOverFade = 0.05f;
    Score = 200000;
    UpdateGameOver();  // first frame: keys flushed
    PressKey('A');
    UpdateGameOver();
    EXPECT_EQ(PlayerName, "");
    GameOverFade = 0.2f;
    PressKey('B');
    UpdateGameOver();
    ASSERT_FALSE(PlayerName.empty());
    // Only the last character is compared, so an early 'A' that arrives late together with the 'B'
    // would pass as well.
    EXPECT_EQ(PlayerName.back(), 'B');
}

// --- the run statistics --------------------------------------------------------------------

TEST_F(GameOverTest, RunStatsKeepTheDifficultyWhereTheScoreScreensReadIt) {
    InvincibleTime = 4000;
    BombsUsed = 3;
    Kills = 321;
    Multiplier = 18;
    KilledBy = "Pestilent invader";
    // One, two and three digits before the point, so the difficulty cannot be read from a fixed
    // character position.
    for (float difficulty : {7.75f, 47.5f, 99.99f, 100.0f}) {
        for (int64_t score : {int64_t{0}, int64_t{2000000000}}) {
            SeedDifficulty = difficulty;
            Score = score;
            // The score and the seed text also change length between passes, and neither may move
            // the difficulty out of its field.
            RandomSeed = difficulty > 50 ? "A MUCH LONGER CORE SEED TEXT" : "";
            const std::string stats = BuildRunStats();
            const std::vector<std::string> fields = Split(stats);
            // Stops the test here on a wrong count, since the lines below index up to field 22.
            ASSERT_EQ(fields.size(), 23u) << stats;
            EXPECT_EQ(fields[0], "4000");
            EXPECT_EQ(fields[1], "3");
            EXPECT_EQ(fields[6], "321");
            EXPECT_EQ(fields[8], "18");
            EXPECT_EQ(fields[9], "586");
            EXPECT_EQ(fields[14], "PESTILENT INVADER");
            EXPECT_EQ(fields[20], FormatDecimal(difficulty, 1));
            EXPECT_EQ(fields[22], "WIN");
            EXPECT_EQ(DifficultyOfTracking(stats), FormatDecimal(difficulty, 1)) << stats;
        }
    }
    // Texts without the expected fields give an empty difficulty.
    EXPECT_EQ(DifficultyOfTracking("--"), "") << "built-in rows";
    EXPECT_EQ(DifficultyOfTracking(""), "");
}
