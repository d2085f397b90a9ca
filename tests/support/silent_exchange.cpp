/*
 * Points the score client and server settings at a loopback listener that takes a connection but
 * gives no answer, so an exchange begun here stays waiting. The constructor saves the globals
 * before it replaces them, Start lets one Update launch the worker, and the destructor ends the
 * worker before it restores them.
 */
#include "tests/support/silent_exchange.h"

#include <unistd.h>

#include "frontend/high_score.h"
#include "frontend/online_high_score.h"
#include "frontend/score_server.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "tests/support/loopback_listener.h"

namespace testsupport {

SilentExchange::SilentExchange(int32_t screen) {
    savedClient_ = OnlineHighScore;
    savedTable_ = Highscore;
    savedTableFile_ = HighscoreFile;
    savedHost_ = ScoreServerHost;
    savedPort_ = ScoreServerPort;
    int port = 0;
    listener_ = ListenOnLoopback(8, port);
    // Nothing global has been replaced yet at this point, and Start returns false from here on.
    if (listener_ < 0) return;
    if (!CancelMutex) CreateScoreServerLocks();
    OnlineHighScore = TOnlineHighScore::InitHighScore("127", "127.0.0.1", "/pes_scores/_hgh.php", port);
    ScoreServerHost = "127.0.0.1";
    ScoreServerPort = port;
    // The ranking reloads the table from its file: a played best run there.
    THighscore table;
    table.FillBuiltIn();
    table.Add(999999, "TESTER", "SEED", 65, "k:12/aim:50%/37.5/x1.25");
    HighscoreFile = dir_.File("hiscores.dat");
    table.Save(HighscoreFile);
    GameState = STATE_SCORES;
    ScoreScreen = screen;
    TScoreServer::RequestExchange(0);
    TScoreServer::FetchAllowed = 1;
}

SilentExchange::~SilentExchange() {
    // The worker has to end first: the listener and the settings of its exchange go away below.
    TScoreServer::CancelAndJoin(10000);
    OnlineRequestPending = 0;
    TScoreServer::Busy = 0;
    TScoreServer::ExchangeOk = 0;
    if (listener_ >= 0) close(listener_);
    OnlineHighScore = savedClient_;
    Highscore = savedTable_;
    HighscoreFile = savedTableFile_;
    ScoreServerHost = savedHost_;
    ScoreServerPort = savedPort_;
}

bool SilentExchange::Start() {
    if (listener_ < 0) return false;
    TScoreServer::Update();
    return TScoreServer::WorkerRunning();
}

}  // namespace testsupport
