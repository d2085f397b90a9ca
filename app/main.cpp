// Zarnok: program entry.
#include "platform/core/process_memory.h"
#include "platform/graphics.h"
#include "app/main_loop.h"
#include "app/startup.h"

int main(int /*argc*/, char** argv) {
    // Started through the launcher the huge-page setting is there already
    // and this returns at once; started directly the game restarts here.
    plat::RestartWithHugePages(argv);
    plat::KeepFreedHeap();
    Startup(plat::Backend::GL);
    RunMainLoop();
    return 0;
}
