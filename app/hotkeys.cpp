#include "app/hotkeys.h"

#include "platform/graphics.h"
#include "shell/fixed_rate.h"
#include "app/main_loop.h"

int64_t PauseStartTime = 0;

void HandleAppEvents() {
    switch (plat::PollAppEvent()) {
        case plat::AppEvent::Terminate:
            QuitRequested = 1;
            break;
        case plat::AppEvent::Suspend:
            AppSuspended = 1;
            break;
        case plat::AppEvent::Resume:
            if (AppSuspended == 1) {
                // No burst of ticks for the time away.
                FixedRateLogic->CalcMS();
                FixedRateLogic->Init();
                AppSuspended = 0;
            }
            break;
        default:
            break;
    }
}

void HandleHotkeys() {}

void HandlePauseKey() {}
