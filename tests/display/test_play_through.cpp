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
//
// A first start is played to the end as well: a typed seed, a run with a
// kill, the death, the name entry and the table kept over a restart. That
// play finds its menu item, its states and its typed text through what the
// game reports on stderr, not through the layout. So does a run played
// against the test score server: submitted, ranked and listed.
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

#include "frontend/high_score.h"
#include "frontend/score_server.h"
#include "platform/core/png.h"
#include "platform/core/stream.h"
#include "shell/settings.h"
#include "tests/support/game_process.h"
#include "tests/support/score_test_server.h"
#include "tests/support/step_budget.h"
#include "tests/support/test_paths.h"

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
constexpr unsigned long kKeyReturn = 0xff0d;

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
        for (int attempt = 0; attempt < 20 && !testsupport::StepTimeIsUp(); ++attempt) {
            x_.Tap(kKeyF8);
            const auto end = testsupport::DeadlineIn(3000);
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
    // Pushes the game's cursor into the top-left corner (0, 0) and leaves the
    // pointer where the cursor stays put; motions from there move it by as
    // many virtual pixels, up to 328 each way.
    bool PushToTopLeft() {
        for (int push = 0; push < 4; ++push) {
            x_.MoveTo(cx_ - 200, cy_ - 200);
            if (!WaitForPointerAtCentre()) return false;
        }
        if (!Frame()) return false;
        x_.MoveTo(cx_ - 164, cy_ - 164);
        return Frame() != nullptr;
    }
    // Moves the cursor from the top-left corner to (vx, vy), both at most 328.
    bool MoveFromTopLeft(int vx, int vy) {
        x_.MoveTo(cx_ - 164 + vx, cy_ - 164 + vy);
        return Frame() != nullptr;
    }

    // Moves the cursor from the top-left corner to (vx, vy) with vx at most
    // 328 and vy up to 497. The game puts a pointer that strays 166 px from
    // the centre back there, and counts that motion twice: so the cursor goes
    // down to 328 first, then 2 px more for a recentre that takes it to 332,
    // then the rest of the way from the centre.
    bool MoveFarFromTopLeft(int vx, int vy) {
        if (vy <= 328) return MoveFromTopLeft(vx, vy);
        if (!MoveFromTopLeft(vx, 328)) return false;
        x_.MoveTo(cx_ - 164 + vx, cy_ + 166);
        if (!WaitForPointerAtCentre() || !Frame()) return false;
        x_.MoveTo(cx_ - 164 + vx, cy_ + vy - 332);
        return Frame() != nullptr;
    }

private:
    bool WaitForPointerAtCentre() {
        const auto end = testsupport::DeadlineIn(5000);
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
        REQUIRE_DISPLAY();
        if (!x.Open()) GTEST_SKIP() << "no XTest on this display";
        WriteSettings(install);
        game = std::make_unique<testsupport::GameProcess>(install);
        {
            testsupport::Step step("the game's window", 0.1);
            ASSERT_TRUE(testsupport::WaitForWindow("Zarnok", 60000)) << game->Stderr();
        }
        int width = 0, height = 0;
        ASSERT_TRUE(WindowGeometry("Zarnok", ox, oy, width, height));
        if (width != 1280 || height != 768) GTEST_SKIP() << "the display cannot hold a 1280 x 768 window";
        player = std::make_unique<Driver>(x, install.Folder(), ox, oy);

        // Keys go to the window under the pointer.
        testsupport::Step step("the intro cut short to the title", 0.1);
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
    testsupport::Step step("the game closed", 0.05);
    game->Signal(SIGTERM);
    EXPECT_EQ(game->Wait(20000), 0) << game->Stderr();
    const std::string settings = ReadFile(install.Folder() + "/settings.ini");
    EXPECT_NE(settings.find("SOUND_VOLUME=50\r\n"), std::string::npos) << settings;
}

bool FindMenuItem(Driver& player, testsupport::GameProcess& game, int page, int item);

// A newcomer's round trip: start a run from the menu, leave it with Esc,
// raise the sound volume on the options pages and leave by the menu.
TEST_F(PlayThrough, MenuRunBackOptionAndLeave) {
    auto& game = *this->game;
    auto& player = *this->player;

    {
        testsupport::Step step("a run started and left with Esc", 0.15);
        ASSERT_TRUE(FindMenuItem(player, game, 1, 1)) << "ARENA SURVIVAL under the cursor; " << game.Stderr();
        x.Click(1);
        ASSERT_TRUE(player.Frame()) << game.Stderr();
        auto run = player.Frame();
        ASSERT_TRUE(run);
        EXPECT_LT(TitleLogoBrightness(*run), 0.01) << "the run hides the title";

        x.Tap(kKeyEscape);
        auto back = player.Frame();
        ASSERT_TRUE(back);
        EXPECT_GT(TitleLogoBrightness(*back), 0.05) << "Esc returns to the menu";
    }

    {
        // OPTIONS, SOUND SETTINGS, SOUND +10, BACK, BACK (page and item), then
        // LEAVE, each clicked once the game says it is under the cursor.
        testsupport::Step step("the sound raised on the options pages and LEAVE", 0.25);
        const int pageItems[][2] = {{1, 5}, {2, 2}, {6, 1}, {6, 5}, {2, 7}};
        for (const auto& at : pageItems) {
            ASSERT_TRUE(FindMenuItem(player, game, at[0], at[1]))
                << "page " << at[0] << " item " << at[1] << " under the cursor; " << game.Stderr();
            x.Click(1);
            ASSERT_TRUE(player.Frame()) << game.Stderr();
        }
        ASSERT_TRUE(FindMenuItem(player, game, 1, 7)) << "LEAVE under the cursor; " << game.Stderr();
        x.Click(1);
    }
    testsupport::Step step("the game closed", 0.05);
    EXPECT_EQ(game.Wait(20000), 0) << game.Stderr();
    const std::string settings = ReadFile(install.Folder() + "/settings.ini");
    EXPECT_NE(settings.find("SOUND_VOLUME=60\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("RANDOM_SEED=HELLO\r\n"), std::string::npos) << settings;
}

// ---- a first start played to the end -----------------------------------------

// The last line on the game's stderr that starts with the prefix, without the
// prefix; "" when there is none.
std::string LastReport(const testsupport::GameProcess& game, const std::string& prefix) {
    const std::string all = game.Stderr();
    const std::string key = "Zarnok: " + prefix;
    size_t at = all.rfind("\n" + key);
    if (at == std::string::npos) {
        if (all.compare(0, key.size(), key) != 0) return "";
        at = 0;
    } else {
        at += 1;
    }
    const size_t start = at + key.size();
    const size_t end = all.find('\n', start);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Waits until the game says it reached the state (a shown frame in it).
bool WaitForState(testsupport::GameProcess& game, int state, int timeoutMs) {
    return game.WaitForStderr("Zarnok: state " + std::to_string(state) + "\n", timeoutMs);
}

// The most kills the game has reported in this run so far.
int ReportedKills(const testsupport::GameProcess& game) {
    const std::string last = LastReport(game, "kills ");
    return last.empty() ? 0 : std::atoi(last.c_str());
}

// A new player's settings: no core seed yet (an empty one; the game rewrites
// only the keys the file holds), a wide window at the virtual
// screen's own size, the mouse at its plain sensitivity and its usual
// buttons (the left fires, the right drops a bomb), no name.
// `seed` and `more` (further KEY=VALUE lines) vary it.
void WriteFirstStartSettings(const testsupport::GameInstall& install, const std::string& seed = "",
                             const std::string& more = "") {
    std::ofstream(install.Folder() + "/settings.ini", std::ios::binary)
        << "[Settings]\r\nFULL_SCREEN=0\r\nWIDESCREEN=1\r\nSCREEN_WIDTH=1280\r\nSCREEN_HEIGHT=768\r\n"
        << "RANDOM_SEED=" << seed << "\r\n" << more
        << "UNIQUE_ID=\r\nINPUT_METHOD=1\r\nMOUSE_SENSIVITY=10\r\nSOUND_VOLUME=0\r\nMUSIC_VOLUME=0\r\n"
           "BACKBUFFER_ENABLE=0\r\nPLAYER_NAME=\r\nM_MOVE_UP=87\r\nM_MOVE_DOWN=83\r\nM_MOVE_LEFT=65\r\n"
           "M_MOVE_RIGHT=68\r\nM_SHOOT_CANNON=1\r\nM_SHOOT_BOMB=2\r\n";
}

// An easy table: the built-in rows with scores of 9 down to 0, so that any
// run that scores enters it.
void WriteEasyTable(const std::string& path) {
    HiscoreKey.clear();
    THighscore table;
    table.FillBuiltIn();
    for (int row = 0; row < THighscore::SCORE_COUNT; ++row) table.Scores[row] = THighscore::SCORE_COUNT - 1 - row;
    table.Save(path);
}

// The row the run was recorded in, or -1.
int RowOf(const THighscore& table, const std::string& name) {
    for (int row = 0; row < THighscore::SCORE_COUNT; ++row)
        if (table.Names[row] == name) return row;
    return -1;
}

// Looks for the menu item the way a player does: moves down a column, from
// the top-left corner and then up from the bottom-left one, until the game
// says the item is under the cursor.
bool FindMenuItem(Driver& player, testsupport::GameProcess& game, int page, int item) {
    const std::string wanted = "page " + std::to_string(page) + " item " + std::to_string(item);
    // The row where the menu usually draws the item; one low down is tried
    // there first, the cursor coming up from the bottom-left corner.
    const int usual = 190 + 63 * item + 8;
    const auto fromBelow = [&](int vy) {
        return player.PointAt(300, vy) && player.Frame() && LastReport(game, "menu: ") == wanted;
    };
    if (usual > 496 && fromBelow(usual)) return true;
    if (!player.PushToTopLeft()) return false;
    for (int vy = 0; vy <= 328; vy += 8) {
        if (!player.MoveFromTopLeft(300, vy)) return false;
        if (LastReport(game, "menu: ") == wanted) return true;
    }
    // Lower down, each try starts from the corner again; the hover is
    // reported in the frame after the one that took the motion, so one more
    // frame is waited for before looking. The usual row is tried first.
    const auto under = [&](int vy) {
        return player.PushToTopLeft() && player.MoveFarFromTopLeft(300, vy) && player.Frame() &&
               LastReport(game, "menu: ") == wanted;
    };
    if (usual > 328 && usual <= 496 && under(usual)) return true;
    for (int vy = 336; vy <= 496; vy += 8)
        if (under(vy)) return true;
    for (int vy = 504; vy <= 760; vy += 8)
        if (fromBelow(vy)) return true;
    return false;
}

// Sweeps the aim along the edges of the cursor's reach from the top-left
// corner (up and to the left of the ship), a frame per step, until the game
// reports a kill or the time runs out.
bool FireUntilAKill(XInput& x, Driver& player, testsupport::GameProcess& game, int timeoutMs) {
    const auto end = testsupport::DeadlineIn(timeoutMs);
    x.button(x.display, 1, 1, 0);  // the fire button, held
    x.sync(x.display, 0);
    bool killed = false;
    while (!killed && std::chrono::steady_clock::now() < end && game.Running()) {
        if (!player.PushToTopLeft()) break;
        for (int step = 0; step <= 328 && !killed; step += 16) {
            // Along the bottom edge, then up the right edge.
            if (!player.MoveFromTopLeft(step, 328) || !player.MoveFromTopLeft(328, 328 - step)) break;
            killed = ReportedKills(game) > 0;
        }
    }
    x.button(x.display, 1, 0, 0);
    x.sync(x.display, 0);
    return killed;
}

// Types into a text field a key at a time, each waited for in the game's
// echo of the field ("seed: ", "name: "): the field reads each key once per
// frame, and a key sent before it takes keys is sent again.
bool TypeText(XInput& x, testsupport::GameProcess& game, const std::string& field, const std::string& lowerText) {
    for (size_t i = 0; i < lowerText.size(); ++i) {
        const std::string want = lowerText.substr(0, i + 1);
        bool echoed = false;
        for (int attempt = 0; attempt < 10 && !echoed && !testsupport::StepTimeIsUp(); ++attempt) {
            if (attempt == 0 || LastReport(game, field).size() < want.size()) x.Tap(lowerText[i]);
            const auto end = testsupport::DeadlineIn(3000);
            while (std::chrono::steady_clock::now() < end && !echoed) {
                std::string shown = LastReport(game, field);
                for (char& c : shown) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                echoed = shown == want;
                if (!echoed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (!echoed) return false;
    }
    return true;
}

// From the main loop's first frame: the intro cut short, a run started from
// the menu, a kill, the death, the name entry ("tester") and the summary
// that follows it.
testing::AssertionResult PlayARunToTheSummary(XInput& x, Driver& player, testsupport::GameProcess& game) {
    {
        testsupport::Step step("the main loop's first frame", 0.04);
        if (!game.WaitForShown("main loop", 120000))
            return testing::AssertionFailure() << "the main loop; " << game.Stderr();
    }
    {
        // The intro is cut short (a key sent before it listens is sent again).
        testsupport::Step step("the intro cut short to the title and its menu", 0.06);
        for (int attempt = 0; attempt < 30 && !WaitForState(game, 4, 2000); ++attempt) x.Tap(kKeySpace);
        if (!WaitForState(game, 4, 60000))
            return testing::AssertionFailure() << "the title and its menu; " << game.Stderr();
    }
    {
        testsupport::Step step("a run started from the menu", 0.12);
        if (!FindMenuItem(player, game, 1, 1))
            return testing::AssertionFailure() << "ARENA SURVIVAL under the cursor; " << game.Stderr();
        x.Click(1);
        if (!WaitForState(game, 1, 60000))
            return testing::AssertionFailure() << "the run under way; " << game.Stderr();
    }
    {
        testsupport::Step step("a kill", 0.08);
        if (!FireUntilAKill(x, player, game, 150000))
            return testing::AssertionFailure() << "a kill; " << game.Stderr();
    }
    {
        // Left alone, the ship is run down; the score enters the easy table,
        // and the name entry follows the death (the frame that shows the
        // game over may already show the entry).
        testsupport::Step step("the death and the name entry after it", 0.13);
        if (!WaitForState(game, 5, 240000))
            return testing::AssertionFailure() << "the name entry after the death; " << game.Stderr();
    }
    {
        testsupport::Step step("the name typed and the summary after it", 0.05);
        if (!TypeText(x, game, "name: ", "tester"))
            return testing::AssertionFailure() << "the name typed; " << game.Stderr();
        x.Tap(kKeyReturn);
        if (!WaitForState(game, 0, 30000))
            return testing::AssertionFailure() << "the summary after the entry; " << game.Stderr();
    }
    return testing::AssertionSuccess();
}

// A new player's whole first evening: the seed screen takes a typed seed,
// the menu starts a run, the ship fires and kills, dies, the score enters
// the easy table under a typed name, and after a restart the table in
// hiscores.dat still holds the run.
TEST(PlayThroughFirstStart, SeedRunKillDeathNameEntryAndTheKeptTable) {
    REQUIRE_DISPLAY();
    XInput x;
    if (!x.Open()) GTEST_SKIP() << "no XTest on this display";
    testsupport::GameInstall install;
    WriteFirstStartSettings(install);
    const std::string tablePath = install.Folder() + "/hiscores.dat";
    WriteEasyTable(tablePath);

    {
        testsupport::GameProcess game(install, {"ZARNOK_NO_MESSAGE_BOXES=1"});
        int ox = 0, oy = 0, width = 0, height = 0;
        {
            testsupport::Step step("the seed screen in its window", 0.08);
            ASSERT_TRUE(game.WaitForShown("seed screen", 120000)) << game.Stderr();
            ASSERT_TRUE(testsupport::WaitForWindow("Zarnok", 60000)) << game.Stderr();
        }
        ASSERT_TRUE(WindowGeometry("Zarnok", ox, oy, width, height));
        if (width != 1280 || height != 768) GTEST_SKIP() << "the display cannot hold a 1280 x 768 window";
        Driver player(x, install.Folder(), ox, oy);

        {
            // Keys go to the window under the pointer.
            testsupport::Step step("the seed typed", 0.05);
            x.MoveTo(ox + 640, oy + 384);
            ASSERT_TRUE(TypeText(x, game, "seed: ", "playtest")) << game.Stderr();
            x.Tap(kKeyReturn);
        }
        ASSERT_TRUE(PlayARunToTheSummary(x, player, game));

        testsupport::Step step("the game closed", 0.03);
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(20000), 0) << game.Stderr();
    }
    const std::string settings = ReadFile(install.Folder() + "/settings.ini");
    EXPECT_NE(settings.find("RANDOM_SEED=PLAYTEST\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("PLAYER_NAME=TESTER\r\n"), std::string::npos) << settings;

    // The table as the game saved it, read through its own loader.
    HiscoreKey.clear();
    auto saved = THighscore::Load(tablePath);
    ASSERT_TRUE(saved);
    const int row = RowOf(*saved, "TESTER");
    ASSERT_GE(row, 0) << "the run in hiscores.dat";
    EXPECT_GT(saved->Scores[row], 0);
    EXPECT_EQ(saved->ScoreSeed[row], "PLAYTEST");
    // The easy rows it beat moved down one place.
    EXPECT_EQ(saved->Scores[THighscore::SCORE_COUNT - 1], 1) << "row 9 held 0 and was dropped";
    const auto before = plat::ReadAll(tablePath);
    ASSERT_TRUE(before);

    // A restart with the stored seed goes past the seed screen, loads the
    // table and keeps it as it was.
    {
        testsupport::Step step("the restart to the main loop and its close", 0.1);
        testsupport::GameProcess game(install, {"ZARNOK_NO_MESSAGE_BOXES=1"});
        ASSERT_TRUE(game.WaitForShown("main loop", 120000))
            << game.Stderr() << ReadFile(install.Folder() + "/settings.ini");
        EXPECT_EQ(game.Stderr().find("Zarnok: shown: seed screen"), std::string::npos) << "the seed was kept";
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(20000), 0) << game.Stderr();
    }
    const auto after = plat::ReadAll(tablePath);
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, *before) << "the table was kept as saved";
    HiscoreKey.clear();
    auto reloaded = THighscore::Load(tablePath);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(RowOf(*reloaded, "TESTER"), row);
}

// ---- the online scores -------------------------------------------------------

// Waits until the score screen reports a heading that starts with `heading`;
// returns the whole report ("" when it never came).
std::string WaitForScores(testsupport::GameProcess& game, const std::string& heading, int timeoutMs) {
    const auto end = testsupport::DeadlineIn(timeoutMs);
    while (std::chrono::steady_clock::now() < end && game.Running()) {
        const std::string shown = LastReport(game, "scores: ");
        if (shown.compare(0, heading.size(), heading) == 0) return shown;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string shown = LastReport(game, "scores: ");
    return shown.compare(0, heading.size(), heading) == 0 ? shown : "";
}

// A run that tops the local table is sent to the score server from the
// summary (S), the ranking screen shows where it landed, and the all-time
// list opened from the menu holds it: the game against a real HTTP server
// on loopback that decodes every field with the game's key.
TEST(PlayThroughOnline, ANewBestRunIsSubmittedRankedAndListed) {
    REQUIRE_DISPLAY();
    XInput x;
    if (!x.Open()) GTEST_SKIP() << "no XTest on this display";
    // Three players are on the board already, with 100, 200 and 300 points.
    testsupport::ScoreTestServer server(ScoreServerKey(), 0, 7, 3);
    ASSERT_TRUE(server.Ok()) << "the test score server did not start (python3 is a test dependency)";
    testsupport::GameInstall install;
    WriteFirstStartSettings(install, "PLAYTEST",
                            "SCORE_SERVER_HOST=127.0.0.1\r\nSCORE_SERVER_PORT=" + std::to_string(server.Port()) +
                                "\r\n");
    const std::string tablePath = install.Folder() + "/hiscores.dat";
    WriteEasyTable(tablePath);

    testsupport::GameProcess game(install, {"ZARNOK_NO_MESSAGE_BOXES=1"});
    {
        testsupport::Step step("the game's window", 0.06);
        ASSERT_TRUE(testsupport::WaitForWindow("Zarnok", 120000)) << game.Stderr();
    }
    int ox = 0, oy = 0, width = 0, height = 0;
    ASSERT_TRUE(WindowGeometry("Zarnok", ox, oy, width, height));
    if (width != 1280 || height != 768) GTEST_SKIP() << "the display cannot hold a 1280 x 768 window";
    Driver player(x, install.Folder(), ox, oy);
    x.MoveTo(ox + 640, oy + 384);
    ASSERT_TRUE(PlayARunToTheSummary(x, player, game));

    // The run is the table's best now; what the game saved is what it sends.
    HiscoreKey.clear();
    auto saved = THighscore::Load(tablePath);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->Names[0], "TESTER") << "the run tops the local table";
    const int32_t score = saved->Scores[0];
    const std::string row = "TESTER " + std::to_string(score);

    std::string ranking;
    {
        testsupport::Step step("the run sent and its ranking shown", 0.06);
        x.Tap('s');
        ranking = WaitForScores(game, "YOUR SCORE RANKING: ", 60000);
    }
    ASSERT_FALSE(ranking.empty()) << "the ranking screen; " << game.Stderr();
    const int above = (score < 100) + (score < 200) + (score < 300);
    EXPECT_EQ(ranking.substr(0, ranking.find(" |")), "YOUR SCORE RANKING: " + std::to_string(above + 1) + "/4")
        << ranking;
    EXPECT_NE(ranking.find(" | " + std::to_string(above + 1) + " " + row), std::string::npos) << ranking;

    // The server stored it with every field as the game meant it.
    EXPECT_EQ(server.Errors(), "");
    bool stored = false;
    for (const std::string& r : server.Rows())
        stored = stored || r.find("|TESTER|" + std::to_string(score) + "|") != std::string::npos;
    EXPECT_TRUE(stored) << "the submission on the server";
    const std::vector<std::string> rows = server.Rows();
    ASSERT_EQ(rows.size(), 4u);

    // Esc goes back to the menu; its score page opens the all-time list.
    {
        testsupport::Step step("back to the menu and its score page", 0.13);
        x.Tap(kKeyEscape);
        ASSERT_TRUE(WaitForState(game, 4, 30000)) << game.Stderr();
        ASSERT_TRUE(FindMenuItem(player, game, 1, 4)) << "ON/OFFLINE SCORES under the cursor; " << game.Stderr();
        x.Click(1);
    }
    {
        testsupport::Step step("the all-time list opened from the score page", 0.13);
        ASSERT_TRUE(FindMenuItem(player, game, 8, 3)) << "ALL TIME TOP 20 under the cursor; " << game.Stderr();
        x.Click(1);
        const std::string list = WaitForScores(game, "WORLDWIDE TOP 20 PLAYERS", 60000);
        ASSERT_FALSE(list.empty()) << "the all-time list; " << game.Stderr();
        EXPECT_NE(list.find(" | " + std::to_string(above + 1) + " " + row), std::string::npos) << list;
        EXPECT_NE(list.find("PLAYER3 300"), std::string::npos) << list;
    }

    testsupport::Step step("the game closed", 0.03);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(20000), 0) << game.Stderr();
}

}  // namespace
