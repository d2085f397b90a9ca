#include "frontend/score_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <thread>

#include "frontend/high_score.h"
#include "frontend/hud.h"
#include "frontend/online_high_score.h"
#include "platform/core/secrets.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/text.h"

uint8_t OnlineRequestPending = 0;
uint8_t ServerCancel = 0;
std::unique_ptr<std::mutex> CancelMutex;
std::unique_ptr<std::mutex> ServerMutex;
std::string EncodedName, EncodedScore, EncodedSeed, EncodedPlayTime, EncodedTracking;
std::string ScoreServerCipherKey = secrets::BuiltInScoreServiceKeyStored();

uint8_t TScoreServer::ExchangeOk = 0;
uint8_t TScoreServer::Busy = 0;
uint8_t TScoreServer::FetchAllowed = 0;
uint8_t TScoreServer::Monthly = 0;
int32_t TScoreServer::SubmitState = 0;
int32_t TScoreServer::RowCount = 0;
int32_t TScoreServer::Rank = -1;
int32_t TScoreServer::ScoreCount = 0;
uint8_t TScoreServer::RankShowsAll = 0;
int32_t TScoreServer::Month = 0;
std::array<std::string, TScoreServer::kRows> TScoreServer::TopNames, TScoreServer::TopIds, TScoreServer::RankNames,
    TScoreServer::RankIds, TScoreServer::Seeds, TScoreServer::Difficulties;
std::array<int32_t, TScoreServer::kRows> TScoreServer::TopScores{}, TScoreServer::RankScores{},
    TScoreServer::RankPositions{}, TScoreServer::Times{}, TScoreServer::TopPositions{};
float TScoreServer::PulseAlpha = 1.0f;
int32_t TScoreServer::PulseDirection = 1;

namespace {

// Rows a view holds, from index 1.
constexpr int kMaxRows = TScoreServer::kRows - 1;

// The worker of one exchange and its result, read after it has ended.
class ScoreWorker {
public:
    explicit ScoreWorker(const std::string& command) {
        thread_ = std::thread([this, command] {
            std::string result = TScoreServer::ServerThread(command);
            std::lock_guard<std::mutex> lock(mutex_);
            result_ = std::move(result);
            done_ = true;
            ended_.notify_all();
        });
    }
    ~ScoreWorker() {
        if (thread_.joinable()) thread_.join();
    }
    bool Done() {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }
    bool WaitFor(int ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        return ended_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; });
    }
    // The worker's result text; the thread is joined first.
    std::string Join() {
        thread_.join();
        return result_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::string result_;
    std::thread thread_;
};

std::unique_ptr<ScoreWorker> ServerWorker;
// The command of the exchange whose worker runs ("1", "2" or "3").
std::string RunningCommand;
// The sanitised id of the submission in progress (sent in clear).
std::string SubmittedUuid;
// hiscores.dat is read once per ranking request.
bool TableReloaded = false;

bool Cancelled() {
    if (!CancelMutex) return ServerCancel == 1;
    std::lock_guard<std::mutex> lock(*CancelMutex);
    return ServerCancel == 1;
}

template <class F>
void UnderServerLock(F&& f) {
    if (!ServerMutex) {
        f();
        return;
    }
    std::lock_guard<std::mutex> lock(*ServerMutex);
    f();
}

// The rows of ScoreList into a view, at most 24.
void CopyTopRows() {
    int32_t n = 0;
    for (const TScores& row : ScoreList) {
        if (n >= kMaxRows) break;
        ++n;
        TScoreServer::TopNames[n] = row.user_name;
        TScoreServer::TopScores[n] = row.user_score;
        TScoreServer::TopIds[n] = row.score_id;
        TScoreServer::Seeds[n] = row.ScoreSeed;
        TScoreServer::Difficulties[n] = row.ScoreDifficulty;
        TScoreServer::Times[n] = row.ScoreTime;
    }
    TScoreServer::RowCount = n;
}

// The end of an exchange with the worker's result: a list copies its rows
// on success (the ranking's worker wrote its own), and the screen learns
// the outcome.
void EndExchange(const std::string& command, int32_t result) {
    if (command != "3" && result != 0) CopyTopRows();
    TScoreServer::ExchangeOk = result != 0 ? 1 : 0;
    TScoreServer::Busy = 0;
}

// Starts the worker with the command; PollExchange finishes the exchange
// once it has ended. Without a pending request there is nothing to wait
// for: the exchange ends at once, as failed.
void StartWorker(const std::string& command) {
    if (OnlineRequestPending != 1) {
        EndExchange(command, 0);
        return;
    }
    ServerCancel = 0;
    if (OnlineHighScore) {
        OnlineHighScore->SetServer(ScoreServerHost, ScoreServerPort);
        OnlineHighScore->Cancelled = Cancelled;
    }
    RunningCommand = command;
    ServerWorker = std::make_unique<ScoreWorker>(command);
}

void FetchList(bool monthly) {
    if (ServerWorker) return;
    if (OnlineHighScore) OnlineHighScore->Unload();
    TScoreServer::ClearRows();
    StartWorker(monthly ? "2" : "1");
}

}  // namespace

void CreateScoreServerLocks() {
    CancelMutex = std::make_unique<std::mutex>();
    ServerMutex = std::make_unique<std::mutex>();
}

void CancelScoreExchange() {
    OnlineRequestPending = 0;
    if (CancelMutex) {
        std::lock_guard<std::mutex> lock(*CancelMutex);
        ServerCancel = 1;
    } else {
        ServerCancel = 1;
    }
}

std::string ScoreServerKey() {
    if (!ScoreServiceKey.empty()) return ScoreServiceKey;
    const std::string key = ShiftString(ScoreServerCipherKey, 0, 0);
    return key.empty() ? ShiftString(secrets::BuiltInScoreServiceKeyStored(), 0, 0) : key;
}

std::string EncodeDigits(const std::string& text) {
    std::string out;
    int64_t sum = 0;
    for (char c : text) {
        const int code = static_cast<unsigned char>(c);
        out += PadZeros(std::to_string(code), 3);
        sum += code;
    }
    return out + PadZeros(std::to_string(sum), 8);
}

std::string EncodeField(const std::string& plain) { return EncodeDigits(Rc4Crypt(plain, ScoreServerKey())); }

namespace {

// The rank and count come from the server: the window's sums are done wide
// and a rank past the largest number stays at it.
int32_t ClampedRank(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t RankWindowPlan::RankOfRow(int32_t row) const {
    if (showsAll || row <= 3 || fetches.size() < 2) return row;
    return ClampedRank(int64_t{fetches[1].first} + row - 3);
}

RankWindowPlan RankWindow(int32_t count, int32_t rank) {
    RankWindowPlan plan;
    if (count <= 20) {
        plan.fetches = {{0, 20}};
        plan.showsAll = 1;
        return plan;
    }
    // Near the end of the list the window ends one below the new score;
    // elsewhere it holds six above and ten below. Never before the first row.
    const int64_t first = int64_t{rank} > int64_t{count} - 21 ? int64_t{rank} - 16 : int64_t{rank} - 7;
    plan.fetches = {{0, 3}, {ClampedRank(first), 17}};
    plan.showsAll = 0;
    return plan;
}

void TScoreServer::ClearRows() {
    for (int i = 0; i < kRows; ++i) {
        TopNames[i].clear();
        TopIds[i].clear();
        RankNames[i].clear();
        RankIds[i].clear();
        Seeds[i].clear();
        Difficulties[i].clear();
        TopScores[i] = RankScores[i] = RankPositions[i] = Times[i] = 0;
    }
    RowCount = 0;
}

void TScoreServer::RequestExchange(uint8_t monthly) {
    OnlineRequestPending = 1;
    FetchAllowed = 0;
    Monthly = monthly;
    TableReloaded = false;
}

bool TScoreServer::WorkerRunning() { return ServerWorker != nullptr; }

bool TScoreServer::PollExchange() {
    if (!ServerWorker) return false;
    if (!ServerWorker->Done()) return true;
    SkipDraw = 1;
    const int32_t result = SettingsTextToInt(ServerWorker->Join());
    ServerWorker.reset();
    OnlineRequestPending = 0;
    TableReloaded = false;
    EndExchange(RunningCommand, result);
    return false;
}

bool TScoreServer::CancelAndJoin(int boundMs) {
    if (!ServerWorker) return true;
    CancelScoreExchange();
    if (!ServerWorker->WaitFor(boundMs)) return false;
    ServerWorker->Join();
    ServerWorker.reset();
    return true;
}

void TScoreServer::Update() {
    if (OnlineRequestPending != 1 || GameState != STATE_SCORES || ServerWorker) return;
    if (ScoreScreen == 4) {
        ExchangeOk = 0;
        Busy = 1;
        if (FetchAllowed == 0) return;
        if (Monthly == 1)
            GetMonthlyScores();
        else
            GetTopScores();
    } else if (ScoreScreen == 5) {
        ExchangeOk = 0;
        Busy = 1;
        if (!TableReloaded) {
            Highscore = THighscore::Load(HighscoreFile);
            TableReloaded = true;
        }
        if (FetchAllowed == 0 || !Highscore) return;
        RankScore(Highscore->Scores[0], Highscore->Names[0], UniqueId, Highscore->ScoreSeed[0],
                  Highscore->PlayTime[0], Highscore->Tracking[0]);
    }
}

void TScoreServer::RankScore(int32_t score, const std::string& name, const std::string& uuid,
                             const std::string& seed, int32_t playTime, const std::string& tracking) {
    if (ServerWorker) return;
    // A built-in best row is never sent; the screen tells why.
    if (!Highscore || (!Highscore->Names[0].empty() && Highscore->Names[0][0] == THighscore::MARK)) return;
    EncodedName = EncodeField(SanitizeName(name, 21, 0));
    EncodedScore = EncodeField(std::to_string(score));
    EncodedSeed = EncodeField(SanitizeName(seed, 25, 0));
    EncodedPlayTime = EncodeField(std::to_string(playTime));
    EncodedTracking = EncodeField(tracking);
    SubmittedUuid = SanitizeName(uuid, 33, 1);
    if (OnlineHighScore) OnlineHighScore->Unload();
    ClearRows();
    StartWorker("3");
}

void TScoreServer::GetTopScores() { FetchList(false); }

void TScoreServer::GetMonthlyScores() { FetchList(true); }

std::string TScoreServer::ServerThread(const std::string& request) {
    TOnlineHighScore* client = OnlineHighScore.get();
    if (!client) return "0";
    switch (SettingsTextToInt(request)) {
        case 1: {
            const int32_t got = client->GetScores(0, 21);
            return got != 0 && !Cancelled() ? "1" : "0";
        }
        case 2: {
            const int32_t got = client->GetMonthly(0, 21);
            if (Cancelled()) return "0";
            int32_t month = 0;
            if (got != 0) month = client->GetMonth();
            if (Cancelled()) return "0";
            UnderServerLock([&] { Month = month; });
            return got != 0 ? "1" : "0";
        }
        case 3: {
            if (Cancelled()) return "0";
            int32_t rank = client->RankScore(EncodedScore);
            UnderServerLock([&] { Rank = rank; });
            // Without a rank the score is not stored: the screen would say
            // not connected while the server kept it.
            if (Cancelled() || rank == -1) return "0";
            if (client->SetScore(EncodedName, EncodedScore, SubmittedUuid, EncodedSeed, EncodedPlayTime,
                                 EncodedTracking) == 0)
                return "0";
            if (Cancelled()) return "0";
            EncodedName.clear();
            EncodedScore.clear();
            EncodedSeed.clear();
            EncodedPlayTime.clear();
            EncodedTracking.clear();
            // Without a count there is no window to show: the ranking
            // fails as it does without a rank.
            const int32_t count = client->CountScores();
            if (Cancelled() || count < 0) return "0";
            UnderServerLock([&] {
                ScoreCount = count;
                client->Unload();
            });
            const RankWindowPlan plan = RankWindow(count, rank);
            for (const RankWindowPlan::Fetch& fetch : plan.fetches) {
                const int32_t got = client->GetScores(fetch.first, fetch.count);
                if (Cancelled() || got == 0) return "0";
            }
            if (ScoreList.empty()) return "0";
            UnderServerLock([&] {
                RankShowsAll = plan.showsAll;
                int32_t n = 0;
                for (const TScores& row : ScoreList) {
                    if (n >= kMaxRows) break;
                    ++n;
                    RankNames[n] = row.user_name;
                    RankScores[n] = row.user_score;
                    RankIds[n] = row.score_id;
                    Seeds[n] = row.ScoreSeed;
                    Times[n] = row.ScoreTime;
                    Difficulties[n] = row.ScoreDifficulty;
                    RankPositions[n] = plan.RankOfRow(n);
                }
            });
            return "1";
        }
        default:
            return "0";
    }
}
