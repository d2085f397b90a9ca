/*
 * Runs the score server script as a child process and talks to it through files in one temporary
 * folder. The key file goes in before the start, and the port file coming back marks the server as
 * ready; later the fault file goes in, and captured requests, rows and errors are read out afresh
 * on each call. The destructor ends the child and reaps it.
 */
#include "tests/support/score_test_server.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testsupport {

namespace {

// A file that does not exist reads as an empty text, which the wait for the port relies on.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ScoreTestServer::ScoreTestServer(const std::string& key, int lingerMs, int month, int rows) {
    const std::string script = std::string(ZARNOK_SOURCE_DIR) + "/tests/score_server/score_server.py";
    { std::ofstream(dir_.File("key"), std::ios::binary) << key; }
    // The key file's stream is closed by now, so the server finds the key complete.
    std::vector<std::string> args = {"python3", script, "--dir", dir_.Path(), "--key-file", dir_.File("key"),
                                     "--linger-ms", std::to_string(lingerMs), "--month", std::to_string(month), "--rows", std::to_string(rows)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "python3", nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        return;
    }
    // Waits for the port file the server writes once it listens. Python's
    // start on a loaded machine can take half a minute; the wait is bounded
    // well inside a test's time limit, not by today's speed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // When the time runs out, port_ stays 0 and Ok() is false, but pid_ is kept so that the
    // destructor still ends the child.
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string port = ReadFile(dir_.File("port"));
        if (!port.empty()) {
            port_ = std::stoi(port);
            return;
        }
        int status = 0;
        // A server that exits before giving its port ends the wait early. It is reaped here, so
        // pid_ is cleared to keep the destructor from signalling a pid that may belong to another
        // process.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        poll(nullptr, 0, 10);
    }
}

ScoreTestServer::~ScoreTestServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // waitpid gives 0 only while the child still runs. SIGKILL cannot be ignored, so the wait
    // after it may block.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        poll(nullptr, 0, 10);
    }
}

void ScoreTestServer::SetFault(const std::string& fault) {
    // The fault is written under another name and renamed into place, so the server sees either
    // the old fault or the whole new one, never a half-written file.
    const std::string tmp = dir_.File("fault.tmp");
    { std::ofstream(tmp, std::ios::binary) << fault; }
    std::rename(tmp.c_str(), dir_.File("fault").c_str());
}

std::string ScoreTestServer::LastRequest() const { return ReadFile(dir_.File("last_request.bin")); }

std::vector<std::string> ScoreTestServer::Rows() const {
    std::vector<std::string> rows;
    std::istringstream in(ReadFile(dir_.File("rows.txt")));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) rows.push_back(line);
    return rows;
}

std::string ScoreTestServer::Errors() const { return ReadFile(dir_.File("errors.txt")); }

}  // namespace testsupport
