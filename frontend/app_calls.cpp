/*
 * Captureless lambdas become plain function pointers, so no hook starts null.
 */
#include "frontend/app_calls.h"

namespace appcalls {

void (*HandleAppEvents)() = [] {};
void (*ResetGame)(uint8_t) = [](uint8_t) {};
void (*ReSeedWorld)() = [] {};
void (*CheckRetryKey)() = [] {};

}  // namespace appcalls
