// Zarnok: program entry.
#include "platform/graphics.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

// RunMainLoop closes the graphics and runs ExitGame, so main just returns.
int main() {
    Startup(plat::Backend::GL);
    RunMainLoop();
    return 0;
}
