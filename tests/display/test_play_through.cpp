// The whole game driven like a player drives it, by real key and mouse
// events on the X display: the intro cut short, the title and its menu, a
// run started and left with Esc, an option changed, and "LEAVE"; afterwards
// settings.ini holds the change.
//
// The menu follows the game's own cursor, which moves by the mouse's motion
// (and is warped back to the window's centre when it strays), so the test
// places it the way a player would: pushed into a corner, where it stops,
// then moved by a known distance. Every step waits for a condition: the
// pointer warped back by the game, or a screenshot (F8) written after the
// frame that handled the input.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/core/png.h"
#include "tests/support/game_process.h"

namespace {

// ---- X input through XTest, loaded at run time ------------------------------

struct XInput {
    using Display = void;
    using OpenFn = Display* (*)(const char*);
    using CloseFn = int (*)(Display*);
    using FlushFn = int (*)(Display*);
    using SyncFn = int (*)(Display*, int);
    using KeysymFn = unsigned char (*)(Display*, unsigned long);
    using RootFn = unsigned long (*)(Display*);
    using QueryFn = int (*)(Display*, unsigned long, unsigned long*, unsigned long*, int*, int*, int*, int*,
                            unsigned int*);
    using FakeKeyFn = int (*)(Display*, unsigned int, int, unsigned long);
    using FakeButtonFn = int (*)(Display*, unsigned int, int, unsigned long);
    using FakeMotionFn = int (*)(Display*, int, int, int, unsigned long);

    void* x11 = nullptr;
    void* xtst = nullptr;
    Display* display = nullptr;
    CloseFn close = nullptr;
    FlushFn flush = nullptr;
    SyncFn sync = nullptr;
    KeysymFn keycode = nullptr;
    RootFn root = nullptr;
    QueryFn query = nullptr;
    FakeKeyFn key = nullptr;
    FakeButtonFn button = nullptr;
    FakeMotionFn motion = nullptr;

    bool Open() {
        x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst) return false;
        auto open = reinterpret_cast<OpenFn>(dlsym(x11, "XOpenDisplay"));
        close = reinterpret_cast<CloseFn>(dlsym(x11, "XCloseDisplay"));
        flush = reinterpret_cast<FlushFn>(dlsym(x11, "XFlush"));
        sync = reinterpret_cast<SyncFn>(dlsym(x11, "XSync"));
        keycode = reinterpret_cast<KeysymFn>(dlsym(x11, "XKeysymToKeycode"));
        root = reinterpret_cast<RootFn>(dlsym(x11, "XDefaultRootWindow"));
        query = reinterpret_cast<QueryFn>(dlsym(x11, "XQueryPointer"));
        key = reinterpret_cast<FakeKeyFn>(dlsym(xtst, "XTestFakeKeyEvent"));
        button = reinterpret_cast<FakeButtonFn>(dlsym(xtst, "XTestFakeButtonEvent"));
        motion = reinterpret_cast<FakeMotionFn>(dlsym(xtst, "XTestFakeMotionEvent"));
        if (!open || !close || !flush || !sync || !keycode || !root || !query || !key || !button || !motion)
            return false;
        display = open(nullptr);
        return display != nullptr;
    }
    ~XInput() {
        if (display) close(display);
    }

    void Tap(unsigned long keysym) {
        const unsigned char code = keycode(display, keysym);
        key(display, code, 1, 0);
        key(display, code, 0, 0);
        sync(display, 0);
    }
    void Click(unsigned int which) {
        button(display, which, 1, 0);
        button(display, which, 0, 0);
        sync(display, 0);
    }
    void MoveTo(int x, int y) {
        motion(display, -1, x, y, 0);
        sync(display, 0);
    }
    void Pointer(int& x, int& y) {
        unsigned long rootReturn = 0, child = 0;
        int wx = 0, wy = 0;
        unsigned int mask = 0;
        query(display, root(display), &rootReturn, &child, &x, &y, &wx, &wy, &mask);
    }
};

constexpr unsigned long kKeySpace = 0x20;
constexpr unsigned long kKeyEscape = 0xff1b;
constexpr unsigned long kKeyF8 = 0xffc5;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The window's top-left corner on the screen and its size, from xwininfo.
bool WindowGeometry(const std::string& title, int& x, int& y, int& width, int& height) {
    FILE* p = popen(("xwininfo -name '" + title + "' 2>/dev/null").c_str(), "r");
    if (!p) return false;
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) all.append(buf, n);
    pclose(p);
    const size_t ax = all.find("Absolute upper-left X:");
    const size_t ay = all.find("Absolute upper-left Y:");
    const size_t aw = all.find("Width:");
    const size_t ah = all.find("Height:");
    if (ax == std::string::npos || ay == std::string::npos || aw == std::string::npos || ah == std::string::npos)
        return false;
    x = std::atoi(all.c_str() + ax + 22);
    y = std::atoi(all.c_str() + ay + 22);
    width = std::atoi(all.c_str() + aw + 6);
    height = std::atoi(all.c_str() + ah + 7);
    return true;
}

// The game's window (1280 x 768, the wide virtual screen at scale 1) and the
// driving of its cursor and its screenshots.
class Driver {
public:
    Driver(XInput& x, const std::string& folder, int originX, int originY)
        : x_(x), folder_(folder), cx_(originX + 640), cy_(originY + 384) {}

    // A frame drawn after everything sent so far was handled: F8 until the
    // next numbered screenshot is written (a key sent while the intro still
    // runs only ends the intro). Returns the shot.
    plat::PixmapPtr Frame() {
        ++shots_;
        char name[64];
        std::snprintf(name, sizeof name, "/pestilence_screenshot_%05d.png", shots_);
        const std::string path = folder_ + name;
        for (int attempt = 0; attempt < 20; ++attempt) {
            x_.Tap(kKeyF8);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (std::chrono::steady_clock::now() < end) {
                const std::string bytes = ReadFile(path);
                if (!bytes.empty()) {
                    auto pixmap = plat::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
                    if (pixmap) return pixmap;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return nullptr;
    }

    // Puts the game's cursor on the virtual point (x at most 328; y at most
    // 328 or at least 440).
    bool PointAt(int vx, int vy) {
        const int sy = vy <= 328 ? -1 : 1;
        // Pushed beyond the warp distance, the cursor runs into the corner
        // (x 0, y 0 or 768) and the game puts the pointer back in the centre.
        for (int push = 0; push < 4; ++push) {
            x_.MoveTo(cx_ - 200, cy_ + sy * 200);
            if (!WaitForPointerAtCentre()) return false;
        }
        if (!Frame()) return false;  // the warp's second step has run
        // Toward the corner the cursor stays put; then a known distance out.
        x_.MoveTo(cx_ - 164, cy_ + sy * 164);
        if (!Frame()) return false;
        const int py = sy < 0 ? cy_ - 164 + vy : cy_ + 164 - (768 - vy);
        x_.MoveTo(cx_ - 164 + vx, py);
        return Frame() != nullptr;
    }
    // Left-clicks the menu item (its line starts at x 1280 / 2 - 387 and
    // y 190 + 63 * item) and, unless the click ends the game, waits for it
    // to be handled.
    bool ClickItem(int item, bool waitForFrame = true) {
        if (!PointAt(270, 190 + 63 * item + 8)) return false;
        x_.Click(1);
        return !waitForFrame || Frame() != nullptr;
    }

private:
    bool WaitForPointerAtCentre() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            int x = 0, y = 0;
            x_.Pointer(x, y);
            if (x == cx_ && y == cy_) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    XInput& x_;
    std::string folder_;
    int cx_, cy_;
    int shots_ = 0;
};

// The share of bright pixels where the title draws its logo (above the menu).
double TitleLogoBrightness(const plat::Pixmap& shot) {
    int bright = 0, all = 0;
    for (int y = 70; y < 220; y += 2) {
        for (int x = 300; x < 1000; x += 2) {
            const uint32_t p = shot.ReadPixel(x, y);
            const int sum = static_cast<int>(plat::PixelR(p) + plat::PixelG(p) + plat::PixelB(p));
            if (sum > 300) ++bright;
            ++all;
        }
    }
    return static_cast<double>(bright) / all;
}

// A returning player's settings: a stored seed, a wide window at the
// virtual screen's own size, the mouse at its plain sensitivity.
void WriteSettings(const testsupport::GameInstall& install) {
    std::ofstream(install.Folder() + "/settings.ini", std::ios::binary)
        << "[Settings]\r\nFULL_SCREEN=0\r\nWIDESCREEN=1\r\nSCREEN_WIDTH=1280\r\nSCREEN_HEIGHT=768\r\n"
           "RANDOM_SEED=HELLO\r\nUNIQUE_ID=\r\nINPUT_METHOD=1\r\nMOUSE_SENSIVITY=10\r\nSOUND_VOLUME=50\r\n"
           "MUSIC_VOLUME=0\r\nBACKBUFFER_ENABLE=0\r\n";
}

// The game started, its window found, a key sent to cut the intro short and
// the first frame of the title taken.
class PlayThrough : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        if (!x.Open()) GTEST_SKIP() << "no XTest on this display";
        WriteSettings(install);
        game = std::make_unique<testsupport::GameProcess>(install);
        ASSERT_TRUE(testsupport::WaitForWindow("Zarnok", 60000)) << game->Stderr();
        int width = 0, height = 0;
        ASSERT_TRUE(WindowGeometry("Zarnok", ox, oy, width, height));
        if (width != 1280 || height != 768) GTEST_SKIP() << "the display cannot hold a 1280 x 768 window";
        player = std::make_unique<Driver>(x, install.Folder(), ox, oy);

        // Keys go to the window under the pointer.
        x.MoveTo(ox + 640, oy + 384);
        x.Tap(kKeySpace);
        title = player->Frame();
        ASSERT_TRUE(title) << game->Stderr();
    }

    XInput x;
    testsupport::GameInstall install;
    std::unique_ptr<testsupport::GameProcess> game;
    std::unique_ptr<Driver> player;
    plat::PixmapPtr title;
    int ox = 0, oy = 0;
};

TEST_F(PlayThrough, IntroCutShortShowsTheTitleAndAClosedGameSavesItsSettings) {
    EXPECT_GT(TitleLogoBrightness(*title), 0.05) << "the title with its logo";
    game->Signal(SIGTERM);
    EXPECT_EQ(game->Wait(20000), 0) << game->Stderr();
    const std::string settings = ReadFile(install.Folder() + "/settings.ini");
    EXPECT_NE(settings.find("SOUND_VOLUME=50\r\n"), std::string::npos) << settings;
}

// A newcomer's round trip: start a run from the menu, leave it with Esc,
// raise the sound volume on the options pages and leave by the menu.
TEST_F(PlayThrough, MenuRunBackOptionAndLeave) {
    auto& game = *this->game;
    auto& player = *this->player;

    ASSERT_TRUE(player.ClickItem(1)) << "ARENA SURVIVAL; " << game.Stderr();
    auto run = player.Frame();
    ASSERT_TRUE(run);
    EXPECT_LT(TitleLogoBrightness(*run), 0.01) << "the run hides the title";

    x.Tap(kKeyEscape);
    auto back = player.Frame();
    ASSERT_TRUE(back);
    EXPECT_GT(TitleLogoBrightness(*back), 0.05) << "Esc returns to the menu";

    // OPTIONS, SOUND SETTINGS, SOUND +10, BACK, BACK, then LEAVE.
    for (int item : {5, 2, 1, 5, 7}) ASSERT_TRUE(player.ClickItem(item)) << item << "; " << game.Stderr();
    ASSERT_TRUE(player.ClickItem(7, false));
    EXPECT_EQ(game.Wait(20000), 0) << game.Stderr();
    const std::string settings = ReadFile(install.Folder() + "/settings.ini");
    EXPECT_NE(settings.find("SOUND_VOLUME=60\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("RANDOM_SEED=HELLO\r\n"), std::string::npos) << settings;
}

}  // namespace
