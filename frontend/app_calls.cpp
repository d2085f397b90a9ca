#include "frontend/app_calls.h"

#include <chrono>
#include <thread>

namespace appcalls {

void (*HandleAppEvents)() = [] {};
void (*ResetGame)(uint8_t) = [](uint8_t) {};
void (*ReSeedWorld)() = [] {};
// Without the main loop a waiting frame only lets the worker get on.
void (*RunWaitingFrame)() = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
void (*CheckRetryKey)() = [] {};

}  // namespace appcalls
