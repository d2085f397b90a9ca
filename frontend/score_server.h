// The score-server exchange: the requests of the score screens, the worker
// thread that runs the blocking protocol calls, and the tables the online
// screens draw. An exchange starts its worker and returns; the main loop
// polls it once a pass (PollExchange), keeps drawing meanwhile, and the
// pass that sees the worker ended finishes the exchange.
//
// The worker reads only what the main thread wrote before the start (the
// command, the request texts, the id, the client), reads ServerCancel under
// CancelMutex, and writes the month, rank, count and ranking rows under
// ServerMutex and ScoreList without it. The main thread reads all results
// only after the worker has ended.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// 1 = an exchange with the score server is requested.
extern uint8_t OnlineRequestPending;
// 1 = the player aborted the exchange (written under CancelMutex).
extern uint8_t ServerCancel;
// The two locks of the exchange, made at start-up (CreateScoreServerLocks).
extern std::unique_ptr<std::mutex> CancelMutex;
extern std::unique_ptr<std::mutex> ServerMutex;
void CreateScoreServerLocks();
// Esc during an exchange: the request dropped and the worker told to stop
// at its next check.
void CancelScoreExchange();

// The five submitted texts, each enciphered and digit-encoded.
extern std::string EncodedName, EncodedScore, EncodedSeed, EncodedPlayTime, EncodedTracking;

// The key of the score service: SCORE_SERVICE_KEY from settings.ini, else
// the built-in one (kept shifted, shifted back at every use).
extern std::string ScoreServerCipherKey;
std::string ScoreServerKey();

// Each character's code in three digits, then the sum of the codes in eight:
// "abc" gives 09709809900000294.
std::string EncodeDigits(const std::string& text);
// A submitted field: RC4 under the score key (a fresh state per field),
// then EncodeDigits.
std::string EncodeField(const std::string& plain);

// What a ranking fetches around a rank: one or two list requests and the
// rank shown for each row.
struct RankWindowPlan {
    struct Fetch {
        int32_t first;
        int32_t count;
    };
    std::vector<Fetch> fetches;
    uint8_t showsAll = 0;
    // The rank shown in front of row i (1-based) of the fetched rows.
    int32_t RankOfRow(int32_t row) const;
};
// count = scores on the server, rank = the rank the new score took.
RankWindowPlan RankWindow(int32_t count, int32_t rank);

class TScoreServer {
public:
    static constexpr int kRows = 25;  // table slots; rows use 1 to 24

    // One tick of the score screens' exchange (state 5): once the waiting
    // screen has been drawn, starts the requested exchange. Nothing while
    // one runs.
    static void Update();
    // Draws the online screen that fits the exchange (state 5 only);
    // ranking 1 for the ranking view, 0 for the top lists.
    static void Render(float x, float y, int32_t ranking);
    // The three exchanges. Each prepares its request and starts the worker
    // (without a pending request it ends at once as failed); none starts
    // while an exchange runs. PollExchange brings it to its end.
    // Submits the best local row and fetches the rows around its rank.
    static void RankScore(int32_t score, const std::string& name, const std::string& uuid, const std::string& seed,
                          int32_t playTime, const std::string& tracking);
    // The worker's body: "1" all-time list, "2" monthly list and month,
    // "3" rank and submit; "1" on success, "0" on failure or cancel.
    static std::string ServerThread(const std::string& request);
    static void GetTopScores();
    static void GetMonthlyScores();

    // The main loop's look at the exchange, at the start of every pass.
    // Once the worker has ended: reads its result, copies the rows, ends
    // the request and sets SkipDraw (the pass that finishes an exchange
    // draws no frame). True while the worker still runs: the pass is then
    // one of the waiting passes.
    static bool PollExchange();

    // Arms an exchange: the request pending, fetching not yet allowed, and
    // the list (monthly 1) or the ranking; the caller sets the screen.
    static void RequestExchange(uint8_t monthly);
    // True from the start of an exchange's worker until PollExchange has
    // finished the exchange.
    static bool WorkerRunning();
    // Program end during an exchange: cancels it and waits up to boundMs
    // for the worker. True when no worker is left running.
    static bool CancelAndJoin(int boundMs);
    // Empties both views and the shared columns.
    static void ClearRows();

    static uint8_t ExchangeOk;
    static uint8_t Busy;
    // Set by the score screen once it has drawn its waiting screen; the
    // exchange waits for it.
    static uint8_t FetchAllowed;
    // 1 = the monthly list, 0 = the all-time list.
    static uint8_t Monthly;
    // 0 none, 1 submission asked for on the summary, 2 once shown.
    static int32_t SubmitState;
    static int32_t RowCount;
    static int32_t Rank;
    static int32_t ScoreCount;
    static uint8_t RankShowsAll;
    static int32_t Month;
    static std::array<std::string, kRows> TopNames, TopIds, RankNames, RankIds, Seeds, Difficulties;
    static std::array<int32_t, kRows> TopScores, RankScores, RankPositions, Times, TopPositions;
    static float PulseAlpha;
    static int32_t PulseDirection;
};
