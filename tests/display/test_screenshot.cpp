// Screenshots of the running game, and switching the one window between a
// window and the full screen, on a real X display.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/png.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/display.h"
#include "shell/loaders.h"
#include "shell/settings.h"
#include "app/startup.h"
#include "tests/support/game_process.h"
#include "tests/support/test_paths.h"

namespace {

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Waits until the file exists (it appears whole: it is renamed into place).
bool WaitForFile(const std::string& path, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (plat::FileExists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return plat::FileExists(path);
}

TEST(Screenshot, TheRunningGameSavesWhatIsOnScreenUnderTheNextNumber) {
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no X display";
    testsupport::GameInstall install;
    const std::string folder = install.Folder() + "/";
    // A stored seed skips the first-run seed screen; the window size is fixed.
    ASSERT_TRUE(plat::WriteFileAtomic(folder + "settings.ini",
                                      Text("[Settings]\nFULL_SCREEN=0\nSCREEN_WIDTH=800\nSCREEN_HEIGHT=600\n"
                                           "RANDOM_SEED=SCREENSHOTS\n")));
    const std::vector<std::string> present = {
        "pestilence_screenshot_00041.png",     // the highest screenshot
        "pestilence_screenshot_000040.png",    // six digits, but a lower number
        "pestilence_screenshot_00900.png.tmp", // a write that never finished
        "pestilence_screenshot_00800.jpg",
    };
    for (const std::string& name : present) ASSERT_TRUE(plat::WriteFileAtomic(folder + name, Text("old")));

    // The test hook hits F8 once, a moment after the first frame.
    testsupport::GameProcess game(install, {"ZARNOK_TEST_SCREENSHOT_AFTER_MS=1500"});
    ASSERT_TRUE(testsupport::WaitForWindow("Zarnok", 60000)) << game.Stderr();
    const std::string shotPath = folder + "pestilence_screenshot_00042.png";
    const bool written = WaitForFile(shotPath, 60000);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(20000), 0) << game.Stderr();
    ASSERT_TRUE(written) << game.Stderr();

    std::optional<std::vector<uint8_t>> bytes = plat::ReadAll(shotPath);
    ASSERT_TRUE(bytes);
    plat::PixmapPtr shot = plat::DecodePng(*bytes);
    ASSERT_TRUE(shot) << "not a PNG";
    EXPECT_EQ(shot->width, 800);
    EXPECT_EQ(shot->height, 600);
    // The frame as drawn: at least the (5, 5, 5) clear colour, never the
    // all-black of a buffer read after the swap.
    int brightest = 0;
    for (uint32_t p : shot->pixels)
        brightest = std::max({brightest, plat::PixelR(p), plat::PixelG(p), plat::PixelB(p)});
    EXPECT_GE(brightest, 5);

    // Nothing else was written or overwritten.
    for (const std::string& name : present) EXPECT_EQ(plat::FileSize(folder + name), 3) << name;
    std::vector<std::string> shots;
    for (const std::string& name : plat::ListFolder(install.Folder()))
        if (name.rfind("pestilence_screenshot_", 0) == 0) shots.push_back(name);
    EXPECT_EQ(shots.size(), present.size() + 1);
}

struct Stop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// SetGraphicsMode in this process on the GL backend.
class DisplaySwitch : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no X display";
        setenv("ZARNOK_NO_MESSAGE_BOXES", "1", 1);
        ASSERT_TRUE(plat::InitGraphics(plat::Backend::GL));
        SetFatalErrorHandler([](const std::string& message) { throw Stop(message); });
        SetDisplayTestHandlers([](const std::string&) { return false; }, [] { throw Stop("ended"); });
        ResetSettings();
        DesktopWidth = plat::DesktopWidth();
        DesktopHeight = plat::DesktopHeight();
        Widescreen = IsWideDesktop(DesktopWidth, DesktopHeight);
        VirtualWidth = Widescreen == 1 ? 1280 : 1024;
        VirtualHeight = 768;
        BuildDisplayModeLists();
    }
    void TearDown() override {
        SetFatalErrorHandler(nullptr);
        SetDisplayTestHandlers(nullptr, nullptr);
        plat::ShutdownGraphics();
        ResetSettings();
    }

    // Draws the image over the middle of the virtual screen and reads the
    // display's centre pixel back.
    static uint32_t DrawnCentre(plat::Image& image) {
        plat::Cls();
        plat::SetBlend(plat::BLEND_SOLID);
        plat::SetColor(255, 255, 255);
        plat::SetTransform(0, 1, 1);
        plat::DrawImageRect(image, VirtualWidth / 2.0f, VirtualHeight / 2.0f, 200, 200);
        plat::PixmapPtr grab = plat::GrabBackBuffer();
        plat::Flip(0);
        return grab ? grab->ReadPixel(plat::GraphicsWidth() / 2, plat::GraphicsHeight() / 2) : 0u;
    }
};

TEST_F(DisplaySwitch, WindowToFullScreenAndBackKeepsTextures) {
    ASSERT_FALSE(plat::DisplayModes().empty());
    ASSERT_TRUE(plat::DisplayModeExists(DesktopWidth, DesktopHeight, 32))
        << "the desktop size should be a 32-bit mode";
    ScreenWidth = 640;
    ScreenHeight = 480;
    ASSERT_NO_THROW(SetGraphicsMode(0, 1));
    ASSERT_EQ(plat::GraphicsWidth(), 640);

    plat::ImagePtr image = plat::LoadImage(plat::CreatePixmap(8, 8, plat::PackARGB(255, 20, 200, 40)), plat::IMG_MASKED);
    ASSERT_TRUE(image);
    const uint32_t green = plat::PackARGB(255, 20, 200, 40);
    EXPECT_EQ(DrawnCentre(*image), green);
    const uint32_t texture = image->textures.at(0);
    ASSERT_NE(texture, 0u);

    FullScreen = 1;
    ScreenWidth = DesktopWidth;
    ScreenHeight = DesktopHeight;
    try {
        SetGraphicsMode(0, 0);
    } catch (const Stop& stop) {
        GTEST_SKIP() << "this X server refuses the full screen: " << stop.what();
    }
    EXPECT_EQ(plat::GraphicsWidth(), DesktopWidth);
    EXPECT_EQ(plat::GraphicsHeight(), DesktopHeight);
    EXPECT_EQ(image->textures.at(0), texture);
    EXPECT_EQ(DrawnCentre(*image), green);

    FullScreen = 0;
    ScreenWidth = 800;
    ScreenHeight = 600;
    ASSERT_NO_THROW(SetGraphicsMode(0, 0));
    EXPECT_EQ(plat::GraphicsWidth(), 800);
    EXPECT_EQ(image->textures.at(0), texture);
    EXPECT_EQ(DrawnCentre(*image), green);
    EXPECT_EQ(ForceRes, 0);
}

}  // namespace
