// A score exchange with a server that takes the request and never answers:
// once started, its worker keeps running until it is cancelled (or the
// request's deadline of several seconds passes), so the main loop keeps to
// its waiting passes meanwhile. For tests of the loop around an exchange;
// no python needed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/test_paths.h"

class THighscore;
class TOnlineHighScore;

namespace testsupport {

class SilentExchange {
public:
    // Arms an exchange on the score screen (state 5) against a loopback
    // listener that never accepts: screen 4 the all-time list, screen 5 the
    // ranking of a played best run (saved to a table file of its own). The
    // request is pending and its waiting screen counts as drawn, so the next
    // TScoreServer::Update, the main loop's or Start's, starts the worker.
    explicit SilentExchange(int32_t screen = 4);
    // Cancels the exchange, waits for its worker and puts back the client,
    // the table and the score-server settings.
    ~SilentExchange();
    SilentExchange(const SilentExchange&) = delete;
    SilentExchange& operator=(const SilentExchange&) = delete;

    // Starts the worker as the score screen's tick does; true when it runs.
    bool Start();

private:
    TempDir dir_;
    int listener_ = -1;
    std::shared_ptr<TOnlineHighScore> savedClient_;
    std::shared_ptr<THighscore> savedTable_;
    std::string savedTableFile_;
    std::string savedHost_;
    int32_t savedPort_ = 0;
};

}  // namespace testsupport
