// Runs the built game as a separate process from its own folder, for
// whole-program tests under an X display.
#pragma once

#include <sys/types.h>

#include "tests/support/test_paths.h"

#include <string>
#include <vector>

namespace testsupport {

// A copy of the game as a player has it (the game `zarnok` and data.big) in
// a fresh folder, so that the settings, scores and screenshots it writes
// stay there.
class GameInstall {
public:
    GameInstall();
    const std::string& Folder() const { return dir_.Path(); }
    // What a player starts.
    std::string Binary() const { return dir_.File("zarnok"); }
    // Where the copies keep their single-instance lock.
    std::string LockFolder() const { return dir_.File("run"); }

private:
    TempDir dir_;
};

class GameProcess {
public:
    // Starts the game binary with stderr captured into a file. Each extra
    // "NAME=value" replaces the variable of that name; a bare "NAME" removes
    // it. ZARNOK_TEST_REPORT_FRAMES is set: the game says on stderr when it
    // first shows a frame of each screen ("Zarnok: shown: main loop"), and
    // reports each game state reached ("Zarnok: state 4"), each kill count,
    // the menu item under the cursor and the text typed into the seed and
    // name fields.
    // `launcher` runs in front of the binary (a command and its arguments,
    // such as one that drops root's rights), empty: none. `program` is the
    // file started (argv[0] too); empty: the install's Binary().
    GameProcess(const GameInstall& install, const std::vector<std::string>& extraEnv = {},
                const std::vector<std::string>& launcher = {}, const std::string& program = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();
    // Waits up to timeoutMs for the exit; the exit code, or -1 on time-out
    // (or a death by signal, as -signal - 1000).
    int Wait(int timeoutMs);
    void Signal(int sig);
    std::string Stderr() const;
    // Waits until stderr holds the text; false when the time runs out or the
    // game ended without saying it.
    bool WaitForStderr(const std::string& text, int timeoutMs);
    // Waits for the first frame of a screen ("main loop", "seed screen").
    bool WaitForShown(const std::string& screen, int timeoutMs) {
        return WaitForStderr("Zarnok: shown: " + screen + "\n", timeoutMs);
    }

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
    bool exited_ = false;
    std::string stderrPath_;
};

// Whether a top-level window of that title is on the display.
bool WindowExists(const std::string& title);
// Polls WindowExists until it holds or the time runs out.
bool WaitForWindow(const std::string& title, int timeoutMs);

}  // namespace testsupport
