// Zarnok: program entry.
#include "platform/graphics.h"
#include "app/main_loop.h"
#include "app/startup.h"

// Starts up on the GL backend, then runs passes until quit; RunMainLoop also shuts down.
int main() {
    Startup(plat::Backend::GL);
    RunMainLoop();
    return 0;
}
