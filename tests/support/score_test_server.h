// The test score server (tests/score_server/score_server.py) as a child
// process on a free loopback port, with its folder of captures and rows.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace testsupport {

class ScoreTestServer {
public:
    // Starts the server with the game's score-service key; waits until it
    // listens. Ok() is false when python3 is missing or it did not start.
    // `rows` rows are there from the start: PLAYER<i> with score 100 i.
    explicit ScoreTestServer(const std::string& key, int lingerMs = 0, int month = 7, int rows = 0);
    ~ScoreTestServer();
    ScoreTestServer(const ScoreTestServer&) = delete;
    ScoreTestServer& operator=(const ScoreTestServer&) = delete;

    bool Ok() const { return port_ > 0; }
    int Port() const { return port_; }
    // The fault of every following request ("" for none; see the script).
    void SetFault(const std::string& fault);
    // The bytes of the last request as the server received them.
    std::string LastRequest() const;
    // The stored rows, one "id|name|score|uuid|seed|playtime|tracking|
    // difficulty|month" a line.
    std::vector<std::string> Rows() const;
    // The folder the server keeps its files in (reply bodies may go here).
    std::string File(const std::string& name) const { return dir_.File(name); }
    // What the server could not decode, one problem a line.
    std::string Errors() const;

private:
    TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
