// Notice and question boxes. The text always goes to stderr, so a player
// starting the game from a terminal (or a test) sees it without a display.
#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/gfx_backend.h"
#include "platform/graphics.h"

namespace plat {
namespace {

// Boxes need a display, and block with nobody to click them under a bare
// virtual X server: ZARNOK_NO_MESSAGE_BOXES turns them off.
bool BoxesAllowed() {
    if (std::getenv("ZARNOK_NO_MESSAGE_BOXES")) return false;
    gfx::Backend* backend = gfx::Active();
    return backend && backend->HasDisplay();
}

SDL_Window* BoxParent() { return static_cast<SDL_Window*>(gfx::Active()->NativeWindow()); }

// On some displays the box runs in a child process the library forks, which
// waits in the box while the game waits for it. That child must end with the
// game: it dies with it, and the signals that end the game close the box
// (the game, back from the box, then takes the quit as usual).
volatile sig_atomic_t g_boxOpen = 0;
pid_t g_boxParent = 0;
int g_boxPids[2] = {-1, -1};  // the child writes its id here, the handler reads it
struct sigaction g_savedTerm {}, g_savedInt {};

void BoxChildStarts() {
    if (!g_boxOpen) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != g_boxParent) _exit(0);  // the game ended before the line above
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    const pid_t self = getpid();
    if (write(g_boxPids[1], &self, sizeof self) != static_cast<ssize_t>(sizeof self)) {
    }
}

void EndSignalDuringBox(int sig) {
    const int savedErrno = errno;
    pid_t child = 0;
    while (read(g_boxPids[0], &child, sizeof child) == static_cast<ssize_t>(sizeof child)) kill(child, SIGTERM);
    const struct sigaction& saved = sig == SIGTERM ? g_savedTerm : g_savedInt;
    if (saved.sa_handler == SIG_DFL) {
        // Nobody takes the signal as a quit: the game ends as it would have.
        signal(sig, SIG_DFL);
        raise(sig);
    } else if (saved.sa_handler != SIG_IGN) {
        if (saved.sa_flags & SA_SIGINFO) saved.sa_sigaction(sig, nullptr, nullptr);
        else saved.sa_handler(sig);
    }
    errno = savedErrno;
}

// Holds the rules above for as long as a box is shown.
class BoxGuard {
public:
    BoxGuard() {
        static const bool registered = pthread_atfork(nullptr, nullptr, BoxChildStarts) == 0;
        (void)registered;
        if (pipe2(g_boxPids, O_CLOEXEC | O_NONBLOCK) != 0) g_boxPids[0] = g_boxPids[1] = -1;
        g_boxParent = getpid();
        struct sigaction on {};
        on.sa_handler = EndSignalDuringBox;
        on.sa_flags = SA_RESTART;
        sigemptyset(&on.sa_mask);
        sigaction(SIGTERM, &on, &g_savedTerm);
        sigaction(SIGINT, &on, &g_savedInt);
        g_boxOpen = 1;
    }
    ~BoxGuard() {
        g_boxOpen = 0;
        sigaction(SIGTERM, &g_savedTerm, nullptr);
        sigaction(SIGINT, &g_savedInt, nullptr);
        for (int& fd : g_boxPids) {
            if (fd >= 0) close(fd);
            fd = -1;
        }
    }
    BoxGuard(const BoxGuard&) = delete;
    BoxGuard& operator=(const BoxGuard&) = delete;
};

void ToStderr(const std::string& text) {
    std::fprintf(stderr, "Zarnok: %s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace

void Notify(const std::string& text, bool serious) {
    ToStderr(text);
    if (!BoxesAllowed()) return;
    Uint32 kind = serious ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    WhileBoxShown([&] { SDL_ShowSimpleMessageBox(kind, gfx::AppTitle().c_str(), text.c_str(), BoxParent()); });
}

bool QuestionBoxesAvailable() { return BoxesAllowed(); }

void WhileBoxShown(const std::function<void()>& show) {
    if (g_boxOpen) return show();  // a box from within a box keeps the rules already set
    BoxGuard guard;
    show();
}

bool Confirm(const std::string& text) {
    ToStderr(text);
    if (!BoxesAllowed()) return false;
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = BoxParent();
    box.title = gfx::AppTitle().c_str();
    box.message = text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = 0;
    bool shown = false;
    WhileBoxShown([&] { shown = SDL_ShowMessageBox(&box, &pressed) == 0; });
    return shown && pressed == 1;
}

}  // namespace plat
