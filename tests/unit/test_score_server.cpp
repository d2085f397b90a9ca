// The online scores: the field encoding, the client's reading of replies,
// the ranking window, the exchange and its worker against the test score
// server on loopback, and the score screens' texts, tooltips and seed
// adoption.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "app/main_loop.h"
#include "frontend/game_over.h"
#include "frontend/high_score.h"
#include "frontend/main_menu.h"
#include "frontend/online_high_score.h"
#include "frontend/score_screens.h"
#include "frontend/score_server.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/bitmap_font.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/bindings.h"
#include "shell/bitmap_font.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "tests/support/glyph_font.h"
#include "tests/support/reading_font.h"
#include "tests/support/score_test_server.h"
#include "tests/support/headless_screen.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system time during a test cannot bend the
// bounds checked with it. The result is cut to whole milliseconds.
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Undoes EncodeField the way the server does.
std::string DecodeField(const std::string& digits) {
    // The last eight digits are the sum and what stands before them comes in threes. "00700000007"
    // has 11 digits: the code 007 and the sum 00000007. Eight digits alone are valid too and stand
    // for an empty text.
    if (digits.size() < 8 || (digits.size() - 8) % 3 != 0) return "<bad length>";
    std::string bytes;
    int sum = 0;
    // The bound is an unsigned subtraction, which the length check above keeps from wrapping.
    for (size_t i = 0; i < digits.size() - 8; i += 3) {
        const int code = std::stoi(digits.substr(i, 3));
        bytes.push_back(static_cast<char>(code));
        // The sum adds the code as read, not the char made from it. A char may be signed, and a
        // byte of 255 would then count as -1.
        sum += code;
    }
    // The sum covers the enciphered codes, so it can be checked before anything is deciphered.
    if (sum != std::stoi(digits.substr(digits.size() - 8))) return "<bad sum>";
    // RC4 is symmetric: enciphering the cipher bytes again under the same key gives the plain text
    // back. The key is asked for on each call, so a key changed in the settings applies here too.
    return Rc4Crypt(bytes, ScoreServerKey());
}

TEST(ScoreFields, EncodeDigitsWritesEachCodeInThreeDigitsAndTheSumInEight) {
    // "abc" has the codes 97, 98 and 99, written 097 098 099, and their sum 294 as 00000294. The
    // bytes ff 00 check that a code counts as unsigned (255) and that a zero byte still gets its
    // three digits; that text needs an explicit length, since a plain literal would end at the
    // zero.
    const struct {
        std::string text;
        std::string digits;
    } cases[] = {
        {"abc", "09709809900000294"},
        {"", "00000000"},
        {"\x07", "00700000007"},
        {std::string("\xff\x00", 2), "25500000000255"},
        {"9", "05700000057"},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeDigits(c.text), c.digits) << c.text;
}

TEST(ScoreFields, FieldsAreEncipheredOnTheirOwnUnderTheServiceKey) {
    // The key depends on the settings, which outlive a test. The test starts from reset ones and
    // resets them again after overriding the key, so that no later test enciphers under "another
    // key".
    ResetSettings();
    const std::string key = ScoreServerKey();
    EXPECT_EQ(key.size(), 19u);
    EXPECT_NE(key, ScoreServerCipherKey) << "the stored form is shifted";
    // A fresh keystream for every field: equal texts encode equally.
    EXPECT_EQ(EncodeField("12345"), EncodeField("12345"));
    // Fixes the order of the two steps: encipher first, then write digits. The digit sum is
    // therefore that of the cipher bytes, not of the text.
    EXPECT_EQ(EncodeField("12345"), EncodeDigits(Rc4Crypt("12345", key)));
    EXPECT_EQ(DecodeField(EncodeField("PLAYER ONE")), "PLAYER ONE");
    // A key given in the settings is taken as it stands, without the shift that applies to the
    // stored form.
    ScoreServiceKey = "another key";
    EXPECT_EQ(ScoreServerKey(), "another key");
    EXPECT_EQ(EncodeField("12345"), EncodeDigits(Rc4Crypt("12345", "another key")));
    ResetSettings();
}

// (count, rank) -> the list requests and the rank in front of each row.
TEST(RankingWindow, FetchesAndLabelsAroundTheRank) {
    // Up to 20 rows are fetched in one request. Beyond that the top three come first and then a
    // window of 17, whose start counts from 0. With 100 rows, rank 79 starts at 79 - 7 = 72, which
    // leaves rows below the player, while rank 80 starts at 80 - 16 = 64, which puts the player on
    // the window's last row.
    const struct {
        int32_t count, rank;
        std::vector<std::pair<int32_t, int32_t>> fetches;
        uint8_t showsAll;
        // Row 4 is the window's first row, so its rank is the start plus 1, and row 20 is the
        // start plus 17. A start of 79 gives 80 and 96. For a start of INT32_MAX - 16 the last sum
        // would overflow by one, so the rank stops at INT32_MAX.
        int32_t rankOfRow4, rankOfRow20;
    } cases[] = {
        {12, 5, {{0, 20}}, 1, 4, 20},
        {20, 20, {{0, 20}}, 1, 4, 20},
        {100, 95, {{0, 3}, {79, 17}}, 0, 80, 96},
        {100, 40, {{0, 3}, {33, 17}}, 0, 34, 50},
        {100, 79, {{0, 3}, {72, 17}}, 0, 73, 89},
        {100, 80, {{0, 3}, {64, 17}}, 0, 65, 81},
        // Windows that would start before the first row start at it.
        {25, 10, {{0, 3}, {0, 17}}, 0, 1, 17},
        {100, 3, {{0, 3}, {0, 17}}, 0, 1, 17},
        {21, 1, {{0, 3}, {0, 17}}, 0, 1, 17},
        // A server's absurd rank or count: no rank runs past the largest
        // number, nor a window before the first row.
        {100, INT32_MAX, {{0, 3}, {INT32_MAX - 16, 17}}, 0, INT32_MAX - 15, INT32_MAX},
        {INT32_MAX, INT32_MAX, {{0, 3}, {INT32_MAX - 16, 17}}, 0, INT32_MAX - 15, INT32_MAX},
        {100, INT32_MIN, {{0, 3}, {0, 17}}, 0, 1, 17},
        {INT32_MAX, INT32_MIN, {{0, 3}, {0, 17}}, 0, 1, 17},
    };
    for (const auto& c : cases) {
        const RankWindowPlan plan = RankWindow(c.count, c.rank);
        std::vector<std::pair<int32_t, int32_t>> fetches;
        for (const auto& f : plan.fetches) fetches.push_back({f.first, f.count});
        EXPECT_EQ(fetches, c.fetches) << c.count << "/" << c.rank;
        EXPECT_EQ(plan.showsAll, c.showsAll) << c.count << "/" << c.rank;
        // The first three rows hold the top three in either layout, so their rank is their row
        // number wherever the window lies.
        for (int32_t row = 1; row <= 3; ++row) EXPECT_EQ(plan.RankOfRow(row), row);
        EXPECT_EQ(plan.RankOfRow(4), c.rankOfRow4) << c.count << "/" << c.rank;
        EXPECT_EQ(plan.RankOfRow(20), c.rankOfRow20) << c.count << "/" << c.rank;
    }
}

TEST(OnlineClient, InitKeepsTheHostNameBetweenSchemeAndSlash) {
    // The port 0 given here becomes 80, and the script path gains the leading slash it lacks. The
    // host loses both its scheme and its trailing slash.
    auto client = TOnlineHighScore::InitHighScore("127", "http://scores.example/", "pes_scores/_hgh.php", 0);
    EXPECT_EQ(client->url, "scores.example");
    EXPECT_EQ(client->php_script, "/pes_scores/_hgh.php");
    EXPECT_EQ(client->port, 80);
    // The server can be changed on a client that already exists, port included.
    client->SetServer("127.0.0.1", 8080);
    EXPECT_EQ(client->url, "127.0.0.1");
    EXPECT_EQ(client->port, 8080);
}

TEST(OnlineClient, ServerTextsAreTrimmedStrippedOfControlsAndCut) {
    EXPECT_EQ(CleanServerText("  NAME \t\r"), "NAME");
    // Control bytes are dropped one by one, not whole escape sequences: of "\x1b[2J" the printable
    // "[2J" stays. The literal is split after \x01 because the B would otherwise be read as a
    // further hex digit.
    EXPECT_EQ(CleanServerText("A\x01" "B\x1b[2JC\x7f"), "AB[2JC");
    // Texts are cut to 64 characters.
    EXPECT_EQ(CleanServerText(std::string(100, 'X')), std::string(64, 'X'));
}

// ---- against the test server ---------------------------------------------------

// The waiting pass of the tests: counts itself and runs the test's check.
int g_waitingFrames = 0;
// A plain function pointer, so a hook cannot capture anything and finds its place in the exchange
// through g_waitingFrames.
void (*g_onWaitingFrame)() = nullptr;
void TestWaitingFrame() {
    // Counted before the hook runs, so a hook sees 1 on the first pass.
    ++g_waitingFrames;
    if (g_onWaitingFrame) g_onWaitingFrame();
    // Leaves the worker time to get on between two polls. At 2 ms a pass, a hook that acts on pass
    // 10 does so about 20 ms or more into the exchange.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void PressEscDuringTheExchange() {
    // Acts on a single pass, late enough that the worker is already running and the cancel has to
    // break into an exchange.
    if (g_waitingFrames != 10) return;
    OnlineRequestPending = 0;
    // The exchange runs on another thread, so the cancel flag is written under its mutex.
    std::lock_guard<std::mutex> lock(*CancelMutex);
    ServerCancel = 1;
}

// Each test gets a score server and a temporary folder of its own, as both are members. The game's
// side is global state, which SetUp therefore puts into a known condition: no request, no worker
// result, no rows.
class ScoreExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        ASSERT_TRUE(server_.Ok()) << "the test score server did not start (python3 is a test dependency)";
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1024, 768));
        // The old base folder is kept before it is replaced, so that TearDown can restore it. With
        // the temporary folder as base, the tables and settings a test saves stay out of the real
        // ones.
        savedBase_ = plat::BaseFolder();
        plat::SetBaseFolder(dir_.Path());
        CreateScoreServerLocks();
        // Set after ResetSettings, so that the reset does not undo it. The exchange connects to
        // this host and port, not to the port 80 the client below is created with.
        ScoreServerHost = "127.0.0.1";
        ScoreServerPort = server_.Port();
        OnlineHighScore = TOnlineHighScore::InitHighScore("127", "127.0.0.1", "/pes_scores/_hgh.php", 80);
        g_waitingFrames = 0;
        g_onWaitingFrame = nullptr;
        UniqueId = "AbCdEf0123456789AbCdEf0123456789";
        GameState = STATE_SCORES;
        TScoreServer::ClearRows();
        TScoreServer::ExchangeOk = 0;
        TScoreServer::Busy = 0;
        TScoreServer::SubmitState = 0;
        OnlineRequestPending = 0;
        ServerCancel = 0;
    }
    void TearDown() override {
        // Comes first: a worker still running would go on using the client and the list that the
        // next lines release.
        TScoreServer::CancelAndJoin(10000);
        OnlineHighScore.reset();
        Highscore.reset();
        ScoreList.clear();
        plat::SetBaseFolder(savedBase_);
        plat::CloseGraphics();
        plat::ShutdownGraphics();
        ResetSettings();
    }

    // The best local run the ranking submits.
    void SaveBestRun(int32_t score, const std::string& name, const std::string& seed) {
        // The table starts as a full built-in one and only its first row is replaced, so the saved
        // file has all its rows.
        auto table = std::make_shared<THighscore>();
        table->FillBuiltIn();
        table->Scores[0] = score;
        table->Names[0] = name;
        table->ScoreSeed[0] = seed;
        table->PlayTime[0] = 65;
        // The third part of this text, 37.5, is what the board later shows as the run's
        // difficulty.
        table->Tracking[0] = "k:12/aim:50%/37.5/x1.25";
        table->Save(HighscoreFile);
        // The table in memory goes back to the built-in rows. The best run now exists only in the
        // file, and a test that sees it submitted knows that the request read the file.
        Highscore = std::make_shared<THighscore>();
        Highscore->FillBuiltIn();
    }
    // One exchange as the game runs it: requested, the waiting screen
    // drawn, the tick that starts it, then the passes of the main loop
    // until the one that finishes it.
    void RunExchange(int32_t screen, uint8_t monthly = 0) {
        // The steps depend on each other. The first Update takes up the request and does not yet
        // start the exchange, Render draws the waiting screen and sets FetchAllowed, and the
        // second Update starts the worker. PollExchange then returns false on the pass that
        // finishes it, or at once if nothing was started. Screen 5 submits and ranks the best run;
        // screen 4 fetches the lists.
        ScoreScreen = screen;
        TScoreServer::RequestExchange(monthly);
        TScoreServer::Update();
        TScoreServer::Render(512.0f, 64.0f, screen == 5 ? 1 : 0);
        ASSERT_EQ(TScoreServer::FetchAllowed, 1);
        TScoreServer::Update();
        // Cleared after the start, so that a 1 found afterwards was set by the polling.
        SkipDraw = 0;
        while (TScoreServer::PollExchange()) TestWaitingFrame();
    }
    // Splits at each bar. Empty parts between two bars are kept, so the column numbers hold, but a
    // bar at the very end adds no empty column.
    std::vector<std::string> Columns(const std::string& row) {
        std::vector<std::string> out;
        std::stringstream in(row);
        for (std::string part; std::getline(in, part, '|');) out.push_back(part);
        return out;
    }

    testsupport::TempDir dir_;
    // The 7 is the month this server reports, and the last argument is the number of rows its
    // board starts with.
    testsupport::ScoreTestServer server_{ScoreServerKey(), 0, 7, 0};
    std::string savedBase_;
};

TEST_F(ScoreExchangeTest, ASubmissionIsStoredFieldByFieldAndRankedAmongAllRows) {
    // The name is chosen to need cleaning: leading spaces go, the characters ! & = are dropped and
    // letters are raised, which leaves "DIRTY NAMEX1". The same form must reach both the server's
    // row and the tables read back.
    SaveBestRun(123456, "  dirty name!&x=1", "my seed");
    RunExchange(5);
    EXPECT_EQ(TScoreServer::ExchangeOk, 1);
    EXPECT_EQ(TScoreServer::Busy, 0);
    EXPECT_EQ(OnlineRequestPending, 0);
    EXPECT_EQ(SkipDraw, 1) << "the pass that ran the exchange draws no second frame";
    EXPECT_GT(g_waitingFrames, 0);
    EXPECT_EQ(server_.Errors(), "");

    const auto rows = server_.Rows();
    ASSERT_EQ(rows.size(), 1u);
    const auto cols = Columns(rows[0]);
    // Stops the test before the checks below index past the last column.
    ASSERT_GE(cols.size(), 8u);
    EXPECT_EQ(cols[1], "DIRTY NAMEX1");
    EXPECT_EQ(cols[2], "123456");
    EXPECT_EQ(cols[3], UniqueId);
    EXPECT_EQ(cols[4], "MY SEED");
    EXPECT_EQ(cols[5], "65");
    EXPECT_EQ(cols[6], "k:12/aim:50%/37.5/x1.25");
    EXPECT_EQ(cols[7], "37.5");

    // The tables of the board count their rows from 1. With one row in all the whole list fits, so
    // the rank is 1 of 1 and RankShowsAll is set.
    EXPECT_EQ(TScoreServer::Rank, 1);
    EXPECT_EQ(TScoreServer::ScoreCount, 1);
    EXPECT_EQ(TScoreServer::RankShowsAll, 1);
    EXPECT_EQ(TScoreServer::RankNames[1], "DIRTY NAMEX1");
    EXPECT_EQ(TScoreServer::RankScores[1], 123456);
    EXPECT_EQ(TScoreServer::RankIds[1], UniqueId) << "the board names a row by its player's id";
    EXPECT_EQ(TScoreServer::Seeds[1], "MY SEED");
    EXPECT_EQ(TScoreServer::Times[1], 65);
    EXPECT_EQ(TScoreServer::Difficulties[1], "37.5");
    EXPECT_EQ(TScoreServer::RankPositions[1], 1);
    float y = 0;
    EXPECT_EQ(OnlineResultsHeading(1, 64.0f, y), "YOUR SCORE RANKING: 1/1");

    // The all-time list now holds it.
    RunExchange(4);
    EXPECT_EQ(TScoreServer::ExchangeOk, 1);
    EXPECT_EQ(TScoreServer::RowCount, 1);
    EXPECT_EQ(TScoreServer::TopNames[1], "DIRTY NAMEX1");
    EXPECT_EQ(TScoreServer::TopScores[1], 123456);
    EXPECT_EQ(OnlineResultsHeading(0, 64.0f, y), "WORLDWIDE TOP 20 PLAYERS");

    // And the monthly list with the server's month.
    RunExchange(4, 1);
    EXPECT_EQ(TScoreServer::ExchangeOk, 1);
    // The month number comes from the server's reply, not from the local calendar. For a single
    // row the heading drops the number and says "PLAYER".
    EXPECT_EQ(TScoreServer::Month, 7);
    EXPECT_EQ(OnlineResultsHeading(0, 64.0f, y), "JULY'S TOP PLAYER");
    // SetUp does not reset this flag, so the test that raised it puts it back.
    TScoreServer::Monthly = 0;
}

TEST_F(ScoreExchangeTest, ABuiltInBestRowIsNeverSentAndTheRequestStaysPending) {
    // Both the file and the table in memory are built in here, so there is no run of the player's
    // to find in either.
    Highscore = std::make_shared<THighscore>();
    Highscore->FillBuiltIn();
    Highscore->Save(HighscoreFile);
    RunExchange(5);
    // The request is not given up: pending and busy both stay set. No worker was started, so the
    // first poll already returned false and not one waiting pass was counted.
    EXPECT_EQ(OnlineRequestPending, 1);
    EXPECT_EQ(TScoreServer::Busy, 1);
    EXPECT_EQ(g_waitingFrames, 0);
    EXPECT_EQ(server_.LastRequest(), "") << "nothing was sent";
}

TEST_F(ScoreExchangeTest, TheTableIsReadOncePerRequestNotEveryTick) {
    SaveBestRun(5000, "ONE", "S");
    ScoreScreen = 5;
    TScoreServer::RequestExchange(0);
    // This first tick after the request loads the table from the file, where SaveBestRun has put
    // ONE.
    TScoreServer::Update();
    ASSERT_TRUE(Highscore);
    EXPECT_EQ(Highscore->Names[0], "ONE");
    // A table changed in memory survives the waiting ticks.
    Highscore->Names[0] = "KEPT";
    // Render is not called in this test, so the ticks go on waiting instead of starting an
    // exchange. The name written into memory would be lost if one of them read the file again.
    for (int i = 0; i < 5; ++i) TScoreServer::Update();
    EXPECT_EQ(Highscore->Names[0], "KEPT");
    // A new request reads the file again.
    TScoreServer::RequestExchange(0);
    TScoreServer::Update();
    EXPECT_EQ(Highscore->Names[0], "ONE");
    // The request was never carried out, so it is withdrawn here.
    OnlineRequestPending = 0;
}

// Every fault ends as "not connected", with no rows left from before.
TEST_F(ScoreExchangeTest, EveryFaultEndsNotConnected) {
    // One exchange without a fault fills the tables first. The empty names checked below then show
    // that a failed exchange cleared them, not that they had never been filled.
    SaveBestRun(5000, "ONE", "S");
    RunExchange(5);
    ASSERT_EQ(TScoreServer::ExchangeOk, 1);
    for (const char* fault : {"404", "500", "503", "redirect", "close", "garbage", "endless"}) {
        server_.SetFault(fault);
        for (int32_t screen : {4, 5}) {
            RunExchange(screen);
            EXPECT_EQ(TScoreServer::ExchangeOk, 0) << fault << " " << screen;
            EXPECT_EQ(TScoreServer::Busy, 0) << fault;
            EXPECT_EQ(OnlineRequestPending, 0) << fault;
            EXPECT_EQ(TScoreServer::TopNames[1], "") << fault;
            EXPECT_EQ(TScoreServer::RankNames[1], "") << fault;
            EXPECT_EQ(TScoreServer::Seeds[1], "") << fault;
        }
    }
    server_.SetFault("");
    // The one row is that of the first exchange. The submissions tried under each fault added
    // none.
    EXPECT_EQ(server_.Rows().size(), 1u) << "no submission got through a fault";
}

TEST_F(ScoreExchangeTest, WithoutARankTheScoreIsNotStored) {
    SaveBestRun(5000, "ONE", "S");
    server_.SetFault("404");
    RunExchange(5);
    EXPECT_EQ(TScoreServer::ExchangeOk, 0);
    // The last request seen is the one for the rank, action 6. The rank is asked for before the
    // score is stored, and when it fails nothing more is sent.
    const std::string last = server_.LastRequest();
    EXPECT_NE(last.find("action=6&"), std::string::npos) << last;
    server_.SetFault("");
    EXPECT_TRUE(server_.Rows().empty());
}

// A submission whose count or list request gets no reply is no ranking:
// without the count the window would hold every row under a heading of
// rank/rank.
TEST_F(ScoreExchangeTest, ACountOrListWithoutAReplyFailsTheRanking) {
    SaveBestRun(250, "NEW", "S");
    // These faults strike a single action and leave the others answered, so the ranking has to
    // fail on one missing reply among good ones.
    for (const char* fault : {"only:5:close", "only:5:404", "only:1:close", "only:1:503"}) {
        SCOPED_TRACE(fault);
        server_.SetFault(fault);
        RunExchange(5);
        EXPECT_EQ(TScoreServer::ExchangeOk, 0);
        EXPECT_EQ(TScoreServer::Busy, 0);
    }
    EXPECT_EQ(server_.Errors(), "");
}

TEST_F(ScoreExchangeTest, EscDuringASlowExchangeCancelsItAtOnce) {
    SaveBestRun(5000, "ONE", "S");
    server_.SetFault("hang");
    g_onWaitingFrame = PressEscDuringTheExchange;
    // The server never answers here, so the time taken shows what ended the exchange.
    const auto start = Clock::now();
    RunExchange(5);
    EXPECT_LT(MsSince(start), 5000);  // ended by Esc, not by the request's 5 s deadline
    EXPECT_EQ(TScoreServer::ExchangeOk, 0);
    EXPECT_EQ(TScoreServer::Busy, 0);
    EXPECT_FALSE(TScoreServer::WorkerRunning());
    server_.SetFault("");
    // The cancelled exchange has stored nothing.
    EXPECT_TRUE(server_.Rows().empty());
}

// While the worker runs there is one, nothing starts a second, and no
// result is copied before it has ended.
void CheckDuringTheExchange() {
    // Runs on each waiting pass, on the main thread. The tables of the top list must stay empty
    // here even when the worker already has rows, as results are taken over after its end.
    EXPECT_TRUE(TScoreServer::WorkerRunning());
    EXPECT_EQ(TScoreServer::RowCount, 0);
    EXPECT_EQ(TScoreServer::TopNames[1], "");
    EXPECT_EQ(TScoreServer::ExchangeOk, 0);
    if (g_waitingFrames == 3) {
        const int before = g_waitingFrames;
        // A mark in the last row of the table. A start clears the tables, so the mark survives
        // only if the second start is turned away before it touches anything.
        TScoreServer::Seeds[TScoreServer::kRows - 1] = "KEPT";
        TScoreServer::GetTopScores();  // a second start while one runs
        EXPECT_EQ(g_waitingFrames, before) << "no second worker waited for";
        EXPECT_EQ(TScoreServer::Busy, 1) << "the screen still shows the running exchange";
        EXPECT_EQ(TScoreServer::Seeds[TScoreServer::kRows - 1], "KEPT") << "nor are its tables cleared";
        // The mark is removed again, so that it does not pass for a result.
        TScoreServer::Seeds[TScoreServer::kRows - 1].clear();
    }
}

TEST_F(ScoreExchangeTest, OneWorkerAtATimeAndResultsOnlyAfterItEnded) {
    SaveBestRun(5000, "ONE", "S");
    // Stores the one row that the list fetched below will return.
    RunExchange(5);
    // The reply is held back long enough for the worker to be still running on the third pass,
    // where the second start is tried.
    server_.SetFault("delay:300");
    g_waitingFrames = 0;  // the checks count this exchange's passes
    g_onWaitingFrame = CheckDuringTheExchange;
    RunExchange(4);
    EXPECT_GE(g_waitingFrames, 3);
    EXPECT_FALSE(TScoreServer::WorkerRunning());
    EXPECT_EQ(TScoreServer::ExchangeOk, 1);
    EXPECT_EQ(TScoreServer::RowCount, 1);
    EXPECT_EQ(TScoreServer::TopNames[1], "ONE");
}

void QuitDuringTheExchange() {
    // Quits once, from inside a waiting pass, which is where the game would be when a close
    // request arrives.
    if (g_waitingFrames != 5) return;
    const auto start = Clock::now();
    // The return value is true when the worker has ended within the given 2000 ms.
    EXPECT_TRUE(TScoreServer::CancelAndJoin(2000));
    EXPECT_LT(MsSince(start), 2000);  // joined within the bound, not after it
    EXPECT_FALSE(TScoreServer::WorkerRunning());
}

TEST_F(ScoreExchangeTest, QuittingCancelsAndJoinsTheWorkerWithinItsBound) {
    SaveBestRun(5000, "ONE", "S");
    server_.SetFault("hang");
    g_onWaitingFrame = QuitDuringTheExchange;
    RunExchange(4);
    // With the worker joined during pass 5, the next poll ends the loop, so no sixth pass is
    // counted.
    EXPECT_EQ(g_waitingFrames, 5);
    EXPECT_EQ(TScoreServer::ExchangeOk, 0);
}

// A close request while the worker waits on a silent server: the game
// cancels the exchange, writes its settings and ends, without waiting for
// the server's deadline. The end returns to its caller only when the worker
// was joined within its bound (one that does not stop makes it end the
// process at once, with status 0), so the child's own status says which.
TEST_F(ScoreExchangeTest, AQuitDuringAnExchangeEndsTheProgramAtOnceWithTheSettingsSaved) {
    { std::ofstream(dir_.File("settings.ini"), std::ios::binary) << "[Settings]\r\nCURSOR_TYPE=2\r\n"; }
    server_.SetFault("hang");
    // Differs from 0, the status of a forced end, and from 5 and 3, with which the child reports
    // that no exchange ran or that the quit was not taken. The status alone then tells how the
    // child ended.
    constexpr int kWorkerJoined = 42;
    EXPECT_EXIT(
        {
            TFixedRateLogic logic;
            logic.Create();
            logic.CalcMS();
            logic.Init();
            FixedRateLogic = &logic;
            CursorType = 9;
            g_onWaitingFrame = nullptr;
            plat::PostAppEvent(plat::AppEvent::Terminate);
            ScoreScreen = 4;
            TScoreServer::RequestExchange(0);
            TScoreServer::FetchAllowed = 1;
            TScoreServer::Update();
            if (!TScoreServer::WorkerRunning()) std::exit(5);  // no exchange to quit from
            if (RunMainLoopPass()) std::exit(3);  // still running: the quit was not taken
            EndProgram();
            std::exit(kWorkerJoined);
        },
        ::testing::ExitedWithCode(kWorkerJoined), "");
    // The child ran in a process of its own, so its CursorType of 9 never reaches this one and the
    // file is the evidence. The file is read as binary to check the line ends as well: the value 2
    // has become 9 and the rest is unchanged.
    std::ifstream in(dir_.File("settings.ini"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[Settings]\r\nCURSOR_TYPE=9\r\n");
}

class ScoreWindowTest : public ScoreExchangeTest {
protected:
    // A best run of 550 by NEW sent to the board of 99 rows and ranked.
    void RankANewRunAmongTheRows() {
        // The server with 99 rows stands beside the empty one of the base class. Changing the port
        // after SetUp is enough to send the exchange to it.
        ASSERT_TRUE(full_.Ok());
        ScoreServerPort = full_.Port();
        SaveBestRun(550, "NEW", "S");
        RunExchange(5);
        ASSERT_EQ(TScoreServer::ExchangeOk, 1);
    }

    testsupport::ScoreTestServer full_{ScoreServerKey(), 0, 7, 99};
};

// 99 rows of 100 to 9900; a score of 550 takes rank 95 of 100.
TEST_F(ScoreWindowTest, ARankNearTheEndShowsTheTopThreeAndTheRowsAboveIt) {
    // An ASSERT that fails inside the helper leaves only the helper. This wrapper ends the test
    // too, instead of letting it check tables that were never filled.
    ASSERT_NO_FATAL_FAILURE(RankANewRunAmongTheRows());
    // The scores 600 to 9900 lie above 550. That is 94 rows, so the new run is number 95, and it
    // brings the count to 100.
    EXPECT_EQ(TScoreServer::Rank, 95);
    EXPECT_EQ(TScoreServer::ScoreCount, 100);
    EXPECT_EQ(TScoreServer::RankShowsAll, 0);
    EXPECT_EQ(TScoreServer::RankNames[1], "PLAYER99");
    EXPECT_EQ(TScoreServer::RankNames[3], "PLAYER97");
    EXPECT_EQ(TScoreServer::RankPositions[3], 3);
    // Row 4 holds rank 80: the 80th best is PLAYER20 (score 2000).
    EXPECT_EQ(TScoreServer::RankPositions[4], 80);
    EXPECT_EQ(TScoreServer::RankNames[4], "PLAYER20");
    // The window starts with rank 80 in row 4, so rank 95 falls 15 rows further down, in row 19.
    // One row below it is the next lower score, 500.
    EXPECT_EQ(TScoreServer::RankPositions[19], 95);
    EXPECT_EQ(TScoreServer::RankNames[19], "NEW");
    EXPECT_EQ(TScoreServer::RankPositions[20], 96);
    EXPECT_EQ(TScoreServer::RankNames[20], "PLAYER5");
    EXPECT_EQ(full_.Errors(), "");
}

// The player's own row of the ranking, found by the id the board sends
// with it, is drawn red (its play time dark red); every other row is not.
TEST_F(ScoreWindowTest, ThePlayersOwnRowIsDrawnRed) {
    ASSERT_NO_FATAL_FAILURE(RankANewRunAmongTheRows());
    ASSERT_EQ(TScoreServer::RankNames[19], "NEW");

    // The font is swapped for the one drawing and put back right after it, before any check can
    // leave the test.
    const auto oldFont = MainFont;
    MainFont = testsupport::SquareGlyphFont();
    const float top = 64.0f;
    // Drops what was recorded before, so that the colours below come from this drawing alone.
    plat::ClearDrawRecords();
    TScoreServer::Render(512.0f, top, 1);
    MainFont = oldFont;

    std::map<int, std::set<std::tuple<int, int, int>>> colours;  // row -> glyph colours
    for (const plat::DrawRecord& r : plat::DrawRecords()) {
        if (r.op != plat::DrawRecord::SubImageRect) continue;
        // Turns a glyph's height back into its row. Row i is drawn at top + 50 + 25 * i, so a
        // glyph of row 19 at 589 gives (589 - 114 + 2) / 25 = 19.08, rounded down to 19. The 2
        // pixels added allow for a glyph that sits slightly above its line.
        const int row = static_cast<int>(std::floor((r.y - (top + 50.0f) + 2.0f) / 25.0f));
        // Leaves out the heading above the rows and the footer below them.
        if (row >= 1 && row <= 20) colours[row].insert({r.r, r.g, r.b});
    }
    using Colours = std::set<std::tuple<int, int, int>>;
    EXPECT_EQ(colours[19], (Colours{{255, 0, 0}, {125, 0, 0}}));
    // Row 4 is not among the rows checked: when the board does not show the whole list, the
    // separator stands there.
    for (int row : {1, 2, 3, 5, 18, 20}) EXPECT_EQ(colours[row], (Colours{{255, 255, 255}, {125, 125, 125}})) << row;
}

// ---- the client's reading of replies --------------------------------------------

class ClientReplyTest : public ScoreExchangeTest {
protected:
    // Makes the server answer the next requests with exactly these bytes. The body goes through a
    // file written as binary, so carriage returns and control bytes arrive as given.
    void Reply(const std::string& body) {
        const std::string path = server_.File("body.txt");
        { std::ofstream(path, std::ios::binary) << body; }
        server_.SetFault("reply:" + path);
        // These tests call the client directly and not through an exchange, so the client itself
        // has to be pointed at the server.
        OnlineHighScore->SetServer("127.0.0.1", server_.Port());
        // A fetch appends to the list, so rows of an earlier reply would be counted with the new
        // ones.
        ScoreList.clear();
    }
};

TEST_F(ClientReplyTest, ListRowsFromTheReplyLines) {
    // A row takes six lines: first the id, then name, score and seed, with the play time last.
    // Thirteen lines make two full rows and a third that has its id and nothing else, which is
    // kept with empty fields.
    Reply("1\nA\n10\nS1\n50\n60\n2\nB\n20\nS2\n51\n61\n3\n");
    EXPECT_EQ(OnlineHighScore->GetScores(0, 21), 1);
    ASSERT_EQ(ScoreList.size(), 3u) << "13 lines";
    EXPECT_EQ(ScoreList[1].user_name, "B");
    EXPECT_EQ(ScoreList[1].user_score, 20);
    EXPECT_EQ(ScoreList[1].ScoreTime, 61);
    EXPECT_EQ(ScoreList[2].score_id, "3");
    EXPECT_EQ(ScoreList[2].user_name, "");

    Reply("1\r\nA\r\n10\r\nS1\r\n50\r\n60\r\n\r\n\r\n");
    EXPECT_EQ(OnlineHighScore->GetMonthly(0, 21), 1);
    EXPECT_EQ(ScoreList.size(), 1u) << "trailing blank lines make no row";

    // The name is cut from 80 characters to 64. The seed loses its escape byte and keeps the
    // printable characters after it.
    Reply("1\n" + std::string(80, 'N') + "\x01\n10\n\x1b[31mSEED\n50\n60\n");
    EXPECT_EQ(OnlineHighScore->GetScores(0, 21), 1);
    ASSERT_EQ(ScoreList.size(), 1u);
    EXPECT_EQ(ScoreList[0].user_name, std::string(64, 'N'));
    EXPECT_EQ(ScoreList[0].ScoreSeed, "[31mSEED");

    // Two fetches without Unload keep both.
    Reply("1\nA\n10\nS\n5\n6\n");
    // A ranking needs this: its top three and its window come from two requests.
    OnlineHighScore->GetScores(0, 21);
    OnlineHighScore->GetScores(0, 21);
    EXPECT_EQ(ScoreList.size(), 2u);
    OnlineHighScore->Unload();
    EXPECT_TRUE(ScoreList.empty());
}

TEST_F(ClientReplyTest, EveryActionReadsItsReply) {
    // RankScore adds 1 to the number in the reply, so 41 gives 42 and an empty reply, read as 0,
    // gives 1. At the largest number the sum stays there instead of overflowing. CountScores and
    // GetMonth read the second line, and a reply without one gives 0. The calls are lambdas
    // without captures, which is why they fit a plain function pointer.
    const struct {
        const char* body;
        int32_t (*call)();
        int32_t result;
    } cases[] = {
        {"41\n", [] { return OnlineHighScore->RankScore("1"); }, 42},
        {"", [] { return OnlineHighScore->RankScore("1"); }, 1},
        {"2147483647\n", [] { return OnlineHighScore->RankScore("1"); }, INT32_MAX},
        {"-2147483648\n", [] { return OnlineHighScore->RankScore("1"); }, INT32_MIN + 1},
        {"0\n17\n", [] { return OnlineHighScore->CountScores(); }, 17},
        {"0\n", [] { return OnlineHighScore->CountScores(); }, 0},
        {"x\n   SUCCESS and more\n", [] { return OnlineHighScore->SetScore("1", "2", "3", "4", "5", "6"); }, 1},
        {"fail\n", [] { return OnlineHighScore->SetScore("1", "2", "3", "4", "5", "6"); }, 0},
        {"3\n7\n\n", [] { return OnlineHighScore->GetMonth(); }, 7},
        {"", [] { return OnlineHighScore->GetMonth(); }, 0},
    };
    for (const auto& c : cases) {
        Reply(c.body);
        EXPECT_EQ(c.call(), c.result) << c.body;
    }
    server_.SetFault("404");
    // A failed request gives -1 for a rank or a count, which keeps it apart from a real count of
    // 0. Fetching and storing report failure as 0.
    EXPECT_EQ(OnlineHighScore->RankScore("1"), -1);
    EXPECT_EQ(OnlineHighScore->CountScores(), -1);
    EXPECT_EQ(OnlineHighScore->GetScores(0, 1), 0);
    EXPECT_EQ(OnlineHighScore->SetScore("1", "2", "3", "4", "5", "6"), 0);
}

// ---- the screens -------------------------------------------------------------------

TEST(ScoreScreens, TooltipsNameTheSeedAsItWouldBeAdopted) {
    // The seed in use, against which the offered ones are compared after cleaning: " current "
    // becomes "CURRENT" and counts as the same. A seed that cleans to nothing, such as "!!", reads
    // like a missing one.
    RandomSeed = "CURRENT";
    const struct {
        const char* seed;
        bool online;
        const char* tooltip;
    } cases[] = {
        {"abc", false, "Click to use Seed 'ABC' (42.5%)"},
        {"abc", true, "Click to Set Seed 'ABC' (42.5%)"},
        {"", true, "Score has no Seed"},
        {"!!\x01", false, "Score has no Seed"},
        {" current ", true, "Already using 'CURRENT' (42.5%)"},
        {"  a\x1b" "b&c=d  ", true, "Click to Set Seed 'ABCD' (42.5%)"},
    };
    for (const auto& c : cases) EXPECT_EQ(SeedTooltip(c.seed, "42.5", c.online), c.tooltip) << c.seed;
    RandomSeed.clear();
}

TEST(ScoreScreens, HeadingsFollowTheViewAndTheRowCount) {
    // The rank is deliberately above the count. The first case raises the count from 25 to 30,
    // which gives the heading 30/30, and the last check finds the 30 still stored.
    TScoreServer::Rank = 30;
    TScoreServer::ScoreCount = 25;
    TScoreServer::Month = 3;
    const struct {
        int32_t ranking;
        uint8_t monthly;
        int32_t rows;
        const char* heading;
        // A heading over rows stays at the 64 passed in. Without rows it moves to the middle of
        // the screen: 768 / 2 = 384, or 15 less for the monthly text.
        float y;
        int32_t rowsAfter;
    } cases[] = {
        {1, 0, 5, "YOUR SCORE RANKING: 30/30", 64.0f, 5},
        {0, 0, 5, "WORLDWIDE TOP 20 PLAYERS", 64.0f, 5},
        {0, 0, 0, "NO HI-SCORES TO DISPLAY - YET!", 384.0f, 0},
        {0, 1, 21, "MARCH'S TOP 20 PLAYERS", 64.0f, 20},
        {0, 1, 2, "MARCH'S TOP 2 PLAYERS", 64.0f, 2},
        {0, 1, 1, "MARCH'S TOP PLAYER", 64.0f, 1},
        {0, 1, 0, "MARCH HAS NO SCORES YET!", 369.0f, 0},
    };
    // The middle of the screen depends on this height, and as a plain test this one has no SetUp
    // to set it.
    VirtualHeight = 768;
    for (const auto& c : cases) {
        TScoreServer::Monthly = c.monthly;
        TScoreServer::RowCount = c.rows;
        float y = 0;
        EXPECT_EQ(OnlineResultsHeading(c.ranking, 64.0f, y), c.heading);
        EXPECT_EQ(y, c.y) << c.heading;
        // The heading also limits the stored row count: 21 rows become 20.
        EXPECT_EQ(TScoreServer::RowCount, c.rowsAfter) << c.heading;
    }
    EXPECT_EQ(TScoreServer::ScoreCount, 30) << "the count is raised to the rank";
    TScoreServer::Monthly = 0;
}

// Draws the score screens without a server. SetUp leaves the state of a finished, successful
// exchange with empty tables, and each test fills in the rows it needs.
class ScoreScreenRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1024, 768));
        plat::ResetInput();
        VirtualWidth = 1024;
        VirtualHeight = 768;
        GameState = STATE_SCORES;
        ScoreScreen = 4;
        OnlineRequestPending = 0;
        TScoreServer::ClearRows();
        TScoreServer::Busy = 0;
        TScoreServer::ExchangeOk = 1;
        TScoreServer::Monthly = 0;
        TScoreServer::SubmitState = 0;
        TooltipText.clear();
        HoveredSeed.clear();
        Highscore = std::make_shared<THighscore>();
        Highscore->FillBuiltIn();
    }
    void TearDown() override {
        Highscore.reset();
        plat::ResetInput();
        plat::CloseGraphics();
        plat::ShutdownGraphics();
        ResetSettings();
    }
    // Writes the name into both the top list and the ranking, so the same row can be drawn in
    // either view. The rank shown equals the row number.
    void Row(int i, const std::string& name, const std::string& seed, int32_t time) {
        TScoreServer::TopNames[i] = TScoreServer::RankNames[i] = name;
        TScoreServer::Seeds[i] = seed;
        TScoreServer::Times[i] = time;
        TScoreServer::Difficulties[i] = "50";
        TScoreServer::RankPositions[i] = i;
    }
    // Points at row i of the results drawn at (512, 64).
    void PointAtRow(int i) {
        VirtualCursorX = 512.0f;
        // The rows start 50 below the top and are 25 high. The extra 5 puts the cursor inside the
        // row instead of on its edge: row 1 gives 64 + 50 + 25 + 5 = 144.
        VirtualCursorY = 64.0f + 50.0f + 25.0f * i + 5.0f;
    }
    void Draw(int32_t ranking) { TScoreServer::Render(512.0f, 64.0f, ranking); }
};

TEST_F(ScoreScreenRenderTest, HoveringARowShowsItsSeedAndEmptyRowsAreSkipped) {
    Row(1, "A", "ONE", 30);
    Row(2, "", "", 0);  // an empty row
    Row(3, "", "THREE", 0);
    TScoreServer::RowCount = 3;
    PointAtRow(1);
    Draw(0);
    EXPECT_EQ(TooltipText, "Click to Set Seed 'ONE' (50%)");
    PointAtRow(2);
    Draw(0);
    // The text of row 1 must also be gone: a drawing that hovers no row clears the tooltip.
    EXPECT_EQ(TooltipText, "") << "nothing is drawn for an empty row";
    PointAtRow(3);
    Draw(0);
    EXPECT_EQ(TooltipText, "Click to Set Seed 'THREE' (50%)");
    // A row without a name still counts as filled when it has a seed. Its placeholder is stored in
    // the table and not just drawn.
    EXPECT_EQ(TScoreServer::TopNames[3], "UNNAMED PLAYER") << "written back";
    // In the ranking view without the whole list, row 4 is the separator.
    Row(4, "D", "FOUR", 40);
    TScoreServer::RankShowsAll = 0;
    PointAtRow(4);
    Draw(1);
    EXPECT_EQ(TooltipText, "");
    // The cursor has not moved; this flag alone turns row 4 from the separator into a player's
    // row. RowCount is still 3, and the ranking view draws the row all the same.
    TScoreServer::RankShowsAll = 1;
    Draw(1);
    EXPECT_EQ(TooltipText, "Click to Set Seed 'FOUR' (50%)");
}

TEST_F(ScoreScreenRenderTest, ClickingARowAdoptsItsSeedCleaned) {
    Row(1, "A", "  dirty\x01 seed&x=1  ", 30);
    RandomSeed = "OLD";
    PointAtRow(1);
    // Press and release both come before the drawing, so a single Draw sees the complete click.
    plat::InjectMouseButton(1, true);
    plat::InjectMouseButton(1, false);
    Draw(0);
    EXPECT_EQ(RandomSeed, "DIRTY SEEDX1");
    // Adopting a seed leaves the score screen for the menu and takes the tooltip along.
    EXPECT_EQ(GameState, STATE_MENU);
    EXPECT_EQ(TooltipText, "");
}

TEST_F(ScoreScreenRenderTest, ASeedThatCleansToNothingIsNotAdopted) {
    Row(1, "A", "!!!", 30);
    RandomSeed = "OLD";
    PointAtRow(1);
    plat::InjectMouseButton(1, true);
    plat::InjectMouseButton(1, false);
    Draw(0);
    // The click on such a row has no effect at all: the old seed, the screen and the tooltip stay.
    EXPECT_EQ(RandomSeed, "OLD");
    EXPECT_EQ(GameState, STATE_SCORES);
    EXPECT_EQ(TooltipText, "Score has no Seed");
}

TEST_F(ScoreScreenRenderTest, TheScreenFitsTheExchangeAndLetsItStart) {
    // The screens for "not connected", "can't submit" and "connecting" allow a fetch. Results need
    // none, and a request not yet started draws nothing, so it allows none either.
    const struct {
        uint8_t busy, ok, pending;
        int32_t screen;
        bool builtInBest;
        uint8_t fetchAllowed;
    } cases[] = {
        {0, 0, 0, 4, false, 1},  // not connected
        {0, 0, 1, 5, true, 1},   // can't submit yet
        {1, 0, 1, 4, false, 1},  // connecting
        {0, 1, 0, 4, false, 0},  // results
        {0, 0, 1, 4, false, 0},  // requested, not started: nothing
    };
    for (const auto& c : cases) {
        TScoreServer::Busy = c.busy;
        TScoreServer::ExchangeOk = c.ok;
        OnlineRequestPending = c.pending;
        ScoreScreen = c.screen;
        // A name of the player's own in the first row makes the best run one that can be sent.
        // Filling in the built-in table takes that away again.
        if (!c.builtInBest) Highscore->Names[0] = "PLAYER";
        else Highscore->FillBuiltIn();
        // Cleared before each drawing, so that a 1 can only come from this Draw.
        TScoreServer::FetchAllowed = 0;
        Draw(c.screen == 5 ? 1 : 0);
        // The flags are one byte wide and would be printed as characters without the casts.
        EXPECT_EQ(TScoreServer::FetchAllowed, c.fetchAllowed) << int(c.busy) << int(c.ok) << int(c.pending);
    }
    // After a run the footer has been shown: the submission state says so.
    TScoreServer::Busy = 0;
    TScoreServer::ExchangeOk = 0;
    OnlineRequestPending = 0;
    // 1 stands for a run just played; drawing the screen with its footer moves it on to 2.
    TScoreServer::SubmitState = 1;
    Draw(1);
    EXPECT_EQ(TScoreServer::SubmitState, 2);
    // Nothing outside state 5.
    GameState = STATE_MENU;
    TScoreServer::FetchAllowed = 0;
    Draw(0);
    EXPECT_EQ(TScoreServer::FetchAllowed, 0);
}

TEST_F(ScoreScreenRenderTest, TheLocalTableFromTheMenuOffersItsSeeds) {
    ScoreScreen = 3;
    // The score is high enough to enter above the built-in rows, so this run is row 0. The tooltip
    // takes its 61.5 from the third part of the last text.
    Highscore->Add(900000, "ME", "table seed", 65, "k:1/aim:2/61.5/x1");
    RandomSeed = "OLD";
    VirtualCursorX = 512.0f;
    const float y = 384.0f - 210.0f;
    // The local table starts its rows 75 below y and makes them 30 high, unlike the online lists
    // with 50 and 25. Its rows also count from 0.
    VirtualCursorY = y + 75.0f + 5.0f;  // row 0
    Highscore->Render(512.0f, y);
    EXPECT_EQ(TooltipText, "Click to use Seed 'TABLE SEED' (61.5%)");
    VirtualCursorY = y + 75.0f + 30.0f + 5.0f;  // row 1, built in
    Highscore->Render(512.0f, y);
    EXPECT_EQ(TooltipText, "Score has no Seed");
    // Above the table, so no row is hovered and the tooltip has to go.
    VirtualCursorY = 5.0f;
    Highscore->Render(512.0f, y);
    EXPECT_EQ(TooltipText, "");
    VirtualCursorY = y + 75.0f + 5.0f;
    plat::InjectMouseButton(1, true);
    plat::InjectMouseButton(1, false);
    Highscore->Render(512.0f, y);
    EXPECT_EQ(RandomSeed, "TABLE SEED");
    EXPECT_EQ(GameState, STATE_MENU);
}

// The online screens read back through a font whose glyphs tell their
// characters apart.
class ScoreScreenTextTest : public ScoreScreenRenderTest {
protected:
    void SetUp() override {
        // Runs first because it opens the screen, resets the settings and clears the rows. The
        // fonts and the key binding set below would not survive the reset if it came later.
        ScoreScreenRenderTest::SetUp();
        savedMain = MainFont;
        savedTitle = TitleFont;
        MainFont = testsupport::MakeReadingFont();
        TitleFont = testsupport::MakeReadingFont();
        LoadInputNames();
        // The footer names the key bound here, which is why the expected texts say "Space".
        Bindings[kBindShootBomb] = 32;  // Space
        Delta = 1.0;
    }
    void TearDown() override {
        // The reading fonts are let go before the base class shuts the graphics down.
        MainFont = savedMain;
        TitleFont = savedTitle;
        Delta = 1.0;
        ScoreScreenRenderTest::TearDown();
    }
    std::vector<testsupport::DrawnText> Frame(int32_t ranking) {
        // Keeps the texts of earlier frames out, so that what is read back was drawn by this call.
        // Texts in the main font come first, then those in the title font.
        plat::ClearDrawRecords();
        Draw(ranking);
        std::vector<testsupport::DrawnText> texts = testsupport::ReadTexts(*MainFont);
        for (const auto& t : testsupport::ReadTexts(*TitleFont)) texts.push_back(t);
        return texts;
    }
    std::shared_ptr<TBitmapFont> savedMain, savedTitle;
};

// While connecting the heading pulses: dim while the pulse rises by 0.02 a
// frame (scaled by Delta), full while it falls, turning at 1 and below 0.35.
TEST_F(ScoreScreenTextTest, TheConnectingHeadingPulses) {
    TScoreServer::Busy = 1;
    TScoreServer::ExchangeOk = 0;
    OnlineRequestPending = 1;
    // The turn is decided after the step. 0.975 rises to 0.995 and goes on, 0.985 reaches 1.005
    // and turns, but at half the Delta it reaches 0.995 and does not. On the way down 0.365 falls
    // to 0.345, below 0.35, and turns, while half a step ends at 0.355.
    const struct {
        float pulse;
        int32_t direction;
        double delta;
        int32_t directionAfter;
        float alpha;  // of the heading; -1 where the turn leaves it as it was
    } cases[] = {
        {0.50f, 1, 1.0, 1, 0.45f},   {0.975f, 1, 1.0, 1, 0.45f}, {0.985f, 1, 1.0, 2, -1.0f},
        {0.985f, 1, 0.5, 1, 0.45f},  {0.50f, 2, 1.0, 2, 1.0f},   {0.375f, 2, 1.0, 2, 1.0f},
        {0.365f, 2, 1.0, 1, -1.0f},  {0.365f, 2, 0.5, 2, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pulse) + " going " + std::to_string(c.direction) + " at Delta " +
                     std::to_string(c.delta));
        TScoreServer::PulseAlpha = c.pulse;
        TScoreServer::PulseDirection = c.direction;
        Delta = c.delta;
        const auto texts = Frame(0);
        const testsupport::DrawnText* heading = testsupport::FindText(texts, "CONNECTING");
        ASSERT_NE(heading, nullptr);
        // The value is not pulled back to the limit when it turns: after 0.985 it stands at 1.005.
        EXPECT_NEAR(TScoreServer::PulseAlpha, c.pulse + (c.direction == 1 ? 0.02f : -0.02f) * c.delta, 1e-5);
        EXPECT_EQ(TScoreServer::PulseDirection, c.directionAfter);
        if (c.alpha >= 0.0f) {
            EXPECT_FLOAT_EQ(heading->alpha, c.alpha);
        }
    }
}

// A row without a name reads "ANONYMOUS PLAYER" in the ranking and "UNNAMED
// PLAYER" in the top lists; the hovered row is drawn at half alpha.
TEST_F(ScoreScreenTextTest, RowsShowTheirPlaceholderNameAndTheHoveredOneAtHalfAlpha) {
    // With the whole list shown, the rows keep their plain order and none of them is a separator.
    TScoreServer::RankShowsAll = 1;
    TScoreServer::Rank = 2;
    TScoreServer::ScoreCount = 3;
    const struct {
        int32_t ranking;
        const char* label;
    } views[] = {{1, "2. ANONYMOUS PLAYER"}, {0, "2. UNNAMED PLAYER"}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.label);
        // Drawing the top list writes its placeholder name into the table, so each view starts
        // from empty rows.
        TScoreServer::ClearRows();
        Row(1, "ACE", "ONE", 30);
        Row(2, "", "TWO", 40);
        Row(3, "BEE", "THREE", 50);
        TScoreServer::RowCount = 3;
        // The cursor lies on the nameless row, so the one drawing shows both the placeholder and
        // the half alpha, for the name as well as for the play time. The rows above and below must
        // stay at full alpha.
        PointAtRow(2);
        const auto texts = Frame(v.ranking);
        const struct {
            const char* text;
            float alpha;
        } rows[] = {{"1. ACE", 1.0f}, {v.label, 0.5f}, {"0'40", 0.5f}, {"3. BEE", 1.0f}, {"0'50", 1.0f}};
        for (const auto& r : rows) {
            const testsupport::DrawnText* t = testsupport::FindText(texts, r.text);
            ASSERT_NE(t, nullptr) << r.text;
            EXPECT_FLOAT_EQ(t->alpha, r.alpha) << r.text;
        }
    }
}

// After a run the footer offers another game with the bomb's key (or, on
// the can't-submit screen, a retry); from the menu it only leads back.
TEST_F(ScoreScreenTextTest, TheFooterAfterARunOffersAnotherGame) {
    // The footer is 500 below the top on the short screens and 620 below it under the results. A
    // joypad changes the wording on the can't-submit screen, where it names the bomb button; the
    // results go on naming the key.
    const struct {
        const char* screen;
        uint8_t busy, ok, pending;
        int32_t scoreScreen, submitState, inputMethod;
        bool builtInBest;
        const char* footer;
        float y;
    } cases[] = {
        {"not connected", 0, 0, 0, 4, 0, 0, false, "Hit ESC to return to the Menu!", 64.0f + 500.0f},
        {"not connected", 0, 0, 0, 5, 1, 0, false, "Hit Space for another game, or ESC For Menu!", 64.0f + 500.0f},
        {"results", 0, 1, 0, 5, 1, 0, false, "Hit Space for another game, or ESC For Menu!", 64.0f + 620.0f},
        {"results with a joypad", 0, 1, 0, 5, 1, kInputJoypad, false, "Hit Space for another game, or ESC For Menu!",
         64.0f + 620.0f},
        {"results", 0, 1, 0, 4, 0, 0, false, "Hit ESC to return to the Menu!", 64.0f + 620.0f},
        {"can't submit", 0, 0, 1, 5, 1, 0, true, "Hit Space to retry, or ESC For Menu!", 64.0f + 500.0f},
        {"can't submit with a joypad", 0, 0, 1, 5, 1, kInputJoypad, true,
         "Hit Bomb Button to retry, or ESC For Menu!", 64.0f + 500.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + ", submission state " + std::to_string(c.submitState));
        TScoreServer::Busy = c.busy;
        TScoreServer::ExchangeOk = c.ok;
        OnlineRequestPending = c.pending;
        ScoreScreen = c.scoreScreen;
        TScoreServer::SubmitState = c.submitState;
        InputMethod = c.inputMethod;
        // Set in each case, since the table keeps the name a former case gave it.
        if (c.builtInBest)
            Highscore->FillBuiltIn();
        else
            Highscore->Names[0] = "PLAYER";
        TScoreServer::ClearRows();
        // The result screens need a row to show; without one the heading would be that of an empty
        // list.
        Row(1, "ACE", "ONE", 30);
        TScoreServer::RowCount = 1;
        const auto texts = Frame(c.scoreScreen == 5 ? 1 : 0);
        const testsupport::DrawnText* footer = testsupport::FindText(texts, c.footer);
        ASSERT_NE(footer, nullptr);
        // The height may be off by less than a pixel, which allows for rounding when the text is
        // read back.
        EXPECT_GE(footer->y, c.y - 1.0f);
        EXPECT_LT(footer->y, c.y + 1.0f);
        // From the menu the state stays 0. After a run the footer counts as shown and 1 becomes 2.
        EXPECT_EQ(TScoreServer::SubmitState, c.submitState == 0 ? 0 : 2);
    }
    InputMethod = 0;
}

}  // namespace
