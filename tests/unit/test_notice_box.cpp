// A notice box whose display library shows it from a child process of the
// game (as SDL does on X11): that child ends with the game however the game
// is ended, and the signals that end the game close the box first.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/graphics.h"

namespace {

volatile sig_atomic_t g_quitSeen = 0;
void TakeAsQuit(int) { g_quitSeen = 1; }

enum class GameHandler { None, TakesTheSignalAsAQuit };

// The game: it shows a box, and the box's library forks a child that waits
// in the box until it is closed. Back from the box the game ends with 7, or
// 8 when it saw a quit request meanwhile.
struct BoxScene {
    pid_t game = -1;
    pid_t box = -1;

    explicit BoxScene(GameHandler handler) {
        int pids[2];
        if (pipe(pids) != 0) return;
        game = fork();
        if (game == 0) {
            close(pids[0]);
            if (handler == GameHandler::TakesTheSignalAsAQuit) {
                struct sigaction quit {};
                quit.sa_handler = TakeAsQuit;
                sigemptyset(&quit.sa_mask);
                sigaction(SIGTERM, &quit, nullptr);
            }
            plat::WhileBoxShown([&] {
                const pid_t child = fork();
                if (child == 0) {
                    // The box says it is up (past the start every child of a
                    // box takes), then waits until someone closes it.
                    const pid_t self = getpid();
                    if (write(pids[1], &self, sizeof self) != static_cast<ssize_t>(sizeof self)) _exit(2);
                    for (;;) pause();
                }
                int status = 0;
                while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
                }
            });
            _exit(g_quitSeen ? 8 : 7);
        }
        close(pids[1]);
        if (read(pids[0], &box, sizeof box) != static_cast<ssize_t>(sizeof box)) box = -1;
        close(pids[0]);
    }
};

// Waits for a process of ours (a child, or an orphan we reap) to end: its
// wait status, or -1 when it still runs after the time.
int WaitEnd(pid_t pid, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

TEST(NoticeBox, TheBoxEndsWithTheGame) {
    // Orphans come to this process, so that the box can be waited for once
    // the game has gone.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const struct {
        const char* what;
        GameHandler handler;
        int signal;
        int gameEnds;  // exit code, or -signal when killed by it
    } cases[] = {
        {"killed outright", GameHandler::None, SIGKILL, -SIGKILL},
        {"SIGTERM without a handler", GameHandler::None, SIGTERM, -SIGTERM},
        {"SIGTERM taken as a quit: the box closes and the game ends as it quits", GameHandler::TakesTheSignalAsAQuit,
         SIGTERM, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoxScene scene(c.handler);
        ASSERT_GT(scene.game, 0);
        ASSERT_GT(scene.box, 0);
        kill(scene.game, c.signal);
        const int game = WaitEnd(scene.game, 5000);
        const int box = WaitEnd(scene.box, 5000);
        EXPECT_NE(box, -1) << "the box outlived the game";
        EXPECT_NE(game, -1) << "the game did not end";
        if (game >= 0) {
            const int ended = WIFSIGNALED(game) ? -WTERMSIG(game) : WEXITSTATUS(game);
            EXPECT_EQ(ended, c.gameEnds);
        }
        if (box == -1) {
            kill(scene.box, SIGKILL);
            WaitEnd(scene.box, 5000);
        }
        if (game == -1) {
            kill(scene.game, SIGKILL);
            WaitEnd(scene.game, 5000);
        }
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
