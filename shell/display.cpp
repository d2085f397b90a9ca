#include "shell/display.h"

#include "platform/graphics.h"
#include "shell/fixed_rate.h"
#include "shell/loaders.h"
#include "shell/settings.h"
#include "shell/startup.h"

int32_t UseGL = 1;
int32_t DefaultWideWidth = 0;
int32_t DefaultWideHeight = 0;
int32_t DefaultStandardWidth = 0;
int32_t DefaultStandardHeight = 0;

void SetGraphicsMode(uint8_t force, uint8_t initial) {
    UseGL = GraphicsDriver == 2 ? 1 : 0;
    if (!plat::OpenGraphics(ScreenWidth, ScreenHeight, FullScreen == 1))
        FatalError("Unable to open a " + std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) +
                   " display.");
    plat::SetVirtualResolution(static_cast<float>(VirtualWidth), static_cast<float>(VirtualHeight));
    plat::SetClsColor(5, 5, 5);
    FixedRateLogic->HistoryClear();
    FixedRateLogic->Init();
}

void BuildDisplayModeLists() {}

void FindLastScreenshotNumber() {}

void SaveScreenshot() {}
