// Golden screens: every screen the player sees, drawn on the headless
// recording backend after a whole start-up with a fixed core seed and a
// fixed clock, at both aspects (1280x768 and 1024x768). Each screen's draw
// records (the image, or the glyphs of a text, with position, handle,
// scale, rotation, colour, alpha and blend) are compared with the readable
// text stored in tests/golden/screens/<aspect>/<screen>.txt; a difference
// prints the first records that differ.
//
// A change that moves, tints or scales what is drawn changes these files;
// they change only on purpose, in the same commit as that change. To write
// fresh files, run
//     ZARNOK_SCREENS_WRITE=1 build/tests/test_golden_screens
// and commit the changed files with the change that explains them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/new_run.h"
#include "frontend/high_score.h"
#include "app/startup.h"
#include "frontend/game_over.h"
#include "frontend/help.h"
#include "frontend/hud.h"
#include "frontend/intro.h"
#include "frontend/main_menu.h"
#include "frontend/seed_entry.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/secrets.h"
#include "platform/core/stream.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "tests/support/fakes.h"
#include "tests/support/test_paths.h"
#include "world/director.h"
#include "world/effects/score_register.h"
#include "world/player_ship.h"
#include "world/world_types.h"

namespace {

// --- the records as text --------------------------------------------------------

const char* OpName(plat::DrawRecord::Op op) {
    static const char* const names[] = {"cls",  "image", "image-rect", "sub-image", "rect",    "line", "oval",
                                        "poly", "plot",  "batch",      "prepare",   "flip",    "target"};
    return names[op];
}

// An image is named by its size and a hash of its first frame's pixels, so
// that the name is the same on every start with the same seed.
class ImageNames {
public:
    std::string Of(const plat::Image* image) {
        if (!image) return "-";
        auto it = names_.find(image);
        if (it != names_.end()) return it->second;
        uint64_t h = 1469598103934665603ull;
        auto add = [&h](const void* data, size_t size) {
            const auto* p = static_cast<const uint8_t*>(data);
            for (size_t i = 0; i < size; ++i) {
                h ^= p[i];
                h *= 1099511628211ull;
            }
        };
        if (!image->frames.empty() && image->frames[0])
            add(image->frames[0]->pixels.data(), image->frames[0]->pixels.size() * sizeof(uint32_t));
        char text[64];
        std::snprintf(text, sizeof text, "%dx%d#%08x", image->width, image->height, static_cast<uint32_t>(h ^ (h >> 32)));
        return names_[image] = text;
    }

private:
    std::map<const plat::Image*, std::string> names_;
};

// A textured draw names its image, frame and handle, the corner of its quad
// from the drawing point (where a handle of the call's own shows), and the
// part of the image it shows (a text's glyphs differ there).
std::string Describe(const plat::DrawRecord& r, const plat::gfx::DrawCall& call, ImageNames& names) {
    char text[400];
    std::string image = names.Of(r.image);
    if (r.image) {
        char handle[128];
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        if (call.vertices.size() >= 3) {
            u0 = call.vertices[0].u;
            v0 = call.vertices[0].v;
            u1 = call.vertices[2].u;
            v1 = call.vertices[2].v;
        }
        std::snprintf(handle, sizeof handle, "/%d@%.1f,%.1f corner %.2f,%.2f uv %.4f,%.4f-%.4f,%.4f", r.frame,
                      r.image->handleX, r.image->handleY, r.offsetX, r.offsetY, u0, v0, u1, v1);
        image += handle;
    }
    std::snprintf(text, sizeof text,
                  "%s %s at %.2f,%.2f size %.2f,%.2f scale %.3f,%.3f rot %.2f rgb %d,%d,%d alpha %.3f blend %d v %d",
                  OpName(r.op), image.c_str(), r.x, r.y, r.w, r.h, r.scaleX, r.scaleY, r.rotation, r.r, r.g, r.b,
                  r.alpha, r.blend, r.vertices);
    return text;
}

std::vector<std::string> Recorded(ImageNames& names) {
    std::vector<std::string> lines;
    const std::vector<plat::DrawRecord>& records = plat::DrawRecords();
    const std::vector<plat::gfx::DrawCall>& calls = plat::gfx::RecordedDrawCalls();
    const plat::gfx::DrawCall none;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].op != plat::DrawRecord::Prepare)
            lines.push_back(Describe(records[i], i < calls.size() ? calls[i] : none, names));
    return lines;
}

// --- the fixture ----------------------------------------------------------------

struct Aspect {
    const char* name;
    int widescreen;
};
const Aspect kAspects[] = {{"1024x768", 0}, {"1280x768", 1}};
void PrintTo(const Aspect& a, std::ostream* os) { *os << a.name; }

constexpr int32_t kStartClock = 1000000;

// Each aspect starts the game in a process of its own, as a player's start
// does: what one whole start-up and run leave in the program's globals
// never reaches the other's screens.
class GoldenScreens : public ::testing::TestWithParam<Aspect> {
protected:
    // In the child: start-up with the aspect's settings, every screen taken
    // and written to `out` as sections headed "=== name".
    void TakeScreens(const std::string& out) {
        const std::string data = ZARNOK_DATA_BIG;
        if (!(plat::FileSize(data) > kDataFileMinimumSize)) throw std::runtime_error("data.big is missing: " + data);
        if (symlink(data.c_str(), dir.File("data.big").c_str()) != 0) throw std::runtime_error("no link to data.big");
        setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
        plat::SetBaseFolder(dir.Path());
        plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
        SetFatalErrorHandler([](const std::string& message) { throw FatalStop(message); });
        plat::SetClockSource([this] { return now; });
        ResetSettings();
        std::ofstream ini(dir.File("settings.ini"), std::ios::binary | std::ios::trunc);
        ini << "RANDOM_SEED=GOLDEN\r\nBACKGROUND_TYPE=16\r\nUNIQUE_ID=\r\nWIDESCREEN=" << GetParam().widescreen
            << "\r\n";
        ini.close();
        now = kStartClock;
        plat::InjectMouseMove(5, 5);
        Startup(plat::Backend::Headless);
        DrawEveryScreen();
        std::ofstream file(out, std::ios::trunc);
        for (const auto& [screen, lines] : screens) {
            file << "=== " << screen << "\n";
            for (const std::string& line : lines) file << line << "\n";
        }
        if (!file.good()) throw std::runtime_error("cannot write " + out);
    }

    // In the test: the child's screens, read back.
    void RunChild() {
        const std::string out = dir.File("screens.txt");
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int rc = 0;
            try {
                TakeScreens(out);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "the screens stopped: %s\n", e.what());
                rc = 1;
            }
            std::fflush(nullptr);
            _exit(rc);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child drawing the screens failed";
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("=== ", 0) == 0)
                screens.emplace_back(line.substr(4), std::vector<std::string>());
            else if (!screens.empty())
                screens.back().second.push_back(line);
        }
        ASSERT_FALSE(screens.empty());
    }

    void DrawEveryScreen();

    // One frame of the current state, its records kept under the name.
    void Frame(const std::string& screen) {
        plat::ClearDrawRecords();
        DrawState();
        screens.emplace_back(screen, Recorded(names));
    }

    // Compares (or writes) every screen taken.
    void Check() {
        const bool write = std::getenv("ZARNOK_SCREENS_WRITE") != nullptr;
        const std::string folder = std::string(ZARNOK_SOURCE_DIR) + "/tests/golden/screens/" + GetParam().name;
        for (const auto& [screen, lines] : screens) {
            const std::string path = folder + "/" + screen + ".txt";
            EXPECT_FALSE(lines.empty()) << screen << " drew nothing";
            if (write) {
                std::ofstream out(path, std::ios::trunc);
                for (const std::string& line : lines) out << line << "\n";
                EXPECT_TRUE(out.good()) << path << " (does the folder exist?)";
                continue;
            }
            std::vector<std::string> stored;
            std::ifstream in(path);
            for (std::string line; std::getline(in, line);) stored.push_back(line);
            if (stored.empty()) {
                ADD_FAILURE() << "no stored records in " << path << "; run with ZARNOK_SCREENS_WRITE=1";
                continue;
            }
            size_t i = 0;
            while (i < stored.size() && i < lines.size() && stored[i] == lines[i]) ++i;
            if (i == stored.size() && i == lines.size()) continue;
            std::ostringstream diff;
            diff << screen << " at " << GetParam().name << ": records differ from record " << i + 1 << " ("
                 << stored.size() << " stored, " << lines.size() << " now)\n";
            for (size_t k = i; k < i + 4 && (k < stored.size() || k < lines.size()); ++k) {
                diff << "  stored: " << (k < stored.size() ? stored[k] : "(none)") << "\n";
                diff << "  now:    " << (k < lines.size() ? lines[k] : "(none)") << "\n";
            }
            ADD_FAILURE() << diff.str();
        }
    }

    testsupport::TempDir dir;
    int32_t now = kStartClock;
    ImageNames names;
    std::vector<std::pair<std::string, std::vector<std::string>>> screens;
};

void GoldenScreens::DrawEveryScreen() {
    // The seed screen, one frame of it, left with Esc.
    SetSeedScreenTestHooks(
        [this](int32_t frame) {
            if (frame == 0) plat::ClearDrawRecords();
            if (frame == 1) {
                screens.emplace_back("seed-screen", Recorded(names));
                plat::InjectKey(27, true);
                plat::InjectKey(27, false);
            }
            if (frame > 3) throw std::runtime_error("the seed screen did not end");
        },
        nullptr);
    EnterSeed(0, 0);
    SetSeedScreenTestHooks(nullptr, nullptr);

    // The intro: the first frame of each of its steps, frames 20 ms apart.
    GameState = STATE_INTRO;
    IntroStep = 1;
    int32_t lastStep = 0;
    for (int frame = 0; frame < 2000 && GameState == STATE_INTRO; ++frame) {
        const int32_t step = IntroStep;
        if (step != lastStep) {
            Frame("intro-step-" + std::to_string(step));
            lastStep = step;
        } else {
            DrawState();
        }
        now += 20;
    }
    if (GameState != STATE_MENU) throw std::runtime_error("the intro did not end");

    // The title once its fade is over, then every menu page.
    now += 5000;
    UpdateState();
    Frame("title");
    for (int page = 2; page <= TMainMenu::kPages; ++page) {
        TMainMenu::Page = page;
        Frame("menu-page-" + std::to_string(page));
    }
    TMainMenu::Page = 1;

    // Both help pages.
    GameState = STATE_HELP;
    for (int page = 0; page <= 1; ++page) {
        HelpPage = static_cast<uint8_t>(page);
        Frame("help-page-" + std::to_string(page + 1));
    }

    // The HUD in a run: bombs, the frenzy meter and a score text. The run
    // starts as the menu starts it, from a cleared arena.
    ClearGameObjects(0);
    ResetGame(1);
    GameState = STATE_PLAYING;
    Player->Alive = 1;
    Player->HasBomb = 2;
    Score = 123450;
    Multiplier = 3;
    FrenzyPoints = 9;
    FrenzyBar = 9.0;
    TScoreRegister::Fire(300, 300, 250, "", ScoreTextStyle::None);
    for (int i = 0; i < 30; ++i) {
        now += 5;
        UpdateState();
    }
    Frame("hud");
    // The ship under the score: the score fades while it stays there.
    Player->X = 120.0f;
    Player->Y = 50.0f;
    for (int i = 0; i < 40; ++i) {
        now += 20;
        DrawState();
    }
    Frame("hud-ship-under-score");

    GameState = STATE_PAUSED;
    Frame("pause");

    // Game over: a score too small for the table, then one for the top ten.
    GameState = STATE_GAME_OVER;
    Player->Alive = 0;
    Player->Dying = 0;
    Score = 0;
    GameOverFade = 1.0f;
    Frame("game-over");
    Score = 99999999;
    Frame("game-over-name-entry");

}

TEST_P(GoldenScreens, EveryScreenDrawsAsStored) {
    RunChild();
    Check();
}

INSTANTIATE_TEST_SUITE_P(Aspects, GoldenScreens, ::testing::ValuesIn(kAspects),
                         [](const ::testing::TestParamInfo<Aspect>& info) {
                             return info.param.widescreen ? std::string("Wide") : std::string("Standard");
                         });

}  // namespace
