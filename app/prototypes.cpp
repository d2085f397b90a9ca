#include "app/prototypes.h"

#include <memory>

#include "app/hotkeys.h"
#include "app/new_run.h"
#include "frontend/app_calls.h"
#include "frontend/game_over.h"
#include "frontend/high_score.h"
#include "frontend/main_menu.h"
#include "frontend/online_high_score.h"
#include "frontend/score_server.h"
#include "shell/fixed_rate.h"
#include "shell/input.h"
#include "world/world_types.h"

const char* const kClientVersion = "127";
const char* const kScoreScript = "/pes_scores/_hgh.php";

// There is no public score service: the default is this machine.
std::string ScoreServiceHost() { return "127.0.0.1"; }

int ScoreServicePort() { return 80; }

namespace {

// Owns the logic clock that FixedRateLogic points to.
std::unique_ptr<TFixedRateLogic> FixedRateLogicProto;

// The input names and the menu texts, made in the middle of generation.
void SetUpScreenTexts() {
    LoadInputNames();
    TMainMenu::Init();
}

// What the screens and the world ask of the top of the program.
void ConnectAppCalls() {
    appcalls::HandleAppEvents = &HandleAppEvents;
    appcalls::ResetGame = &ResetGame;
    appcalls::ReSeedWorld = &ReSeedWorld;
    appcalls::CheckRetryKey = &CheckRetryKey;
    ScreenTextsSetUp = &SetUpScreenTexts;
    OnlineScoresHook = [](int32_t monthly) { TScoreServer::RequestExchange(static_cast<uint8_t>(monthly)); };
    ScoreWorkerBusyHook = &TScoreServer::WorkerRunning;
    RetryRunHook = [] {
        ClearGameObjects(0);
        ResetGame(1);
    };
}

}  // namespace

void CreatePrototypes() {
    ConnectAppCalls();
    FixedRateLogicProto = std::make_unique<TFixedRateLogic>();
    FixedRateLogic = FixedRateLogicProto.get();
    FixedRateLogic->Create();
    CreateWorldPrototypes();
    Highscore = std::make_shared<THighscore>();
    OnlineHighScore = TOnlineHighScore::InitHighScore(kClientVersion, ScoreServiceHost(), kScoreScript, ScoreServicePort());
}

void ReleasePrototypes() {
    OnlineHighScore.reset();
    Highscore.reset();
    ReleaseWorldPrototypes();
    FixedRateLogic = nullptr;
    FixedRateLogicProto.reset();
}
