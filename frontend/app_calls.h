// What the screens ask of the top of the program, which alone knows both the
// world and the screens: app/ points these at its own functions at start-up.
// Until then each does nothing, so a screen can run on its own in a test.
#pragma once

#include <cstdint>

namespace appcalls {

// The window's application events of one pass (focus, close request).
extern void (*HandleAppEvents)();
// Resets the run state and every type's run state (see ResetGame).
extern void (*ResetGame)(uint8_t flag);
// Generates the whole world again after a seed change, in start-up's order,
// and returns to the menu.
extern void (*ReSeedWorld)();
// The bomb control on an online score screen starts a new run.
extern void (*CheckRetryKey)();

}  // namespace appcalls
