// The seed contract, the project's guard: the same core seed gives the same
// sprites, colours, twin exhaust, probe flames and backdrop style on every
// start and after every seed change, whatever the clock, the mouse, the
// drawing state and the random draws made before.
//
// Start-up runs whole on the headless backend with the real data.big; the
// seed change runs through EnterSeed, adopted and typed. Every seeded step
// reports itself, so the draws of each step are counted on both paths; the
// generated data is fingerprinted through one list that each generator joins
// as it lands, and compared with the stored fingerprints below. A generator
// that changes what a seed makes must update them on purpose.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/seed_entry.h"
#include "frontend/tree_logo.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/bitmap_font.h"
#include "shell/colors.h"
#include "shell/loaders.h"
#include "app/main_loop.h"
#include "app/prototypes.h"
#include "world/effects/boxed_in.h"
#include "world/effects/grid_hit.h"
#include "world/effects/up_rising.h"
#include "world/player_ship.h"
#include "world/shot.h"
#include "platform/core/secrets.h"
#include "shell/settings.h"
#include "app/startup.h"
#include "world/effects/star_field.h"
#include "world/data_probe.h"
#include "world/world_types.h"
#include "world/effects/game_of_life.h"
#include "world/effects/water.h"
#include "shell/text.h"
#include "tests/support/test_paths.h"
#include "tests/support/fakes.h"

namespace {

// --- fingerprints ---------------------------------------------------------------

// FNV-1a over everything a generator made.
class Fingerprint {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 1099511628211ull;
        }
    }
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Pixmap(const plat::PixmapPtr& pixmap) {
        if (!pixmap) return Value(int32_t(-1));
        Value(pixmap->width);
        Value(pixmap->height);
        Bytes(pixmap->pixels.data(), pixmap->pixels.size() * sizeof(uint32_t));
    }
    void Image(const plat::ImagePtr& image) {
        if (!image) return Value(int32_t(-1));
        Value(image->FrameCount());
        for (const plat::PixmapPtr& frame : image->frames) Pixmap(frame);
    }
    uint64_t Hash() const { return hash_; }

private:
    uint64_t hash_ = 1469598103934665603ull;
};

// Everything the seed generates, one entry per kind. Each generator joins
// with its pixmaps, images and colour tables once it stores them.
struct Generated {
    const char* name;
    void (*add)(Fingerprint&);
};
const Generated kGenerated[] = {
    {"seed values",
     [](Fingerprint& f) {
         f.Value(SeedSpeedBonus);
         f.Value(SeedPace);
         f.Value(SeedDifficulty);
         f.Value(BaseMultiplier);
     }},
    {"colour mode", [](Fingerprint& f) { f.Value(ColorMode); }},
    {"switches",
     [](Fingerprint& f) {
         f.Value(PogoMode);
         f.Value(NoExplosions);
     }},
    {"twin exhaust",
     [](Fingerprint& f) {
         f.Value(TPlayerShip::TwinExhaust);
         f.Value(TDataProbe::TwinThrusters);
     }},
    {"ship sprites",
     [](Fingerprint& f) {
         f.Image(TPlayerShip::Image);
         f.Image(TPlayerShip::GlowImage);
         f.Image(TPlayerShip::ShieldPatternImage);
         f.Image(TPlayerShip::ShieldPatternGlowImage);
         f.Value(TPlayerShip::Color);
     }},
    {"shot sprite",
     [](Fingerprint& f) {
         f.Image(TShot::Image);
         f.Image(TShot::GlowImage);
         f.Value(TShot::Color);
     }},
    {"backdrop style",
     [](Fingerprint& f) {
         f.Value(BackgroundType);
         f.Value(BackgroundSeedType);
     }},
    {"life and water colours",
     [](Fingerprint& f) {
         f.Value(TGameOfLife::Color);
         f.Value(TWater::ColorA);
         f.Value(TWater::ColorB);
     }},
    // Every world type of the table that keeps a bank of generated sprites
    // joins here by itself once its generator makes them.
    {"world type sprites",
     [](Fingerprint& f) {
         for (const WorldType* row : WorldTypes()) {
             if (!row->spriteTables || !row->spriteCount || *row->spriteCount <= 0) continue;
             f.Bytes(row->name, std::strlen(row->name));
             f.Value(*row->spriteCount);
             for (const std::vector<plat::ImagePtr>* table : row->spriteTables())
                 for (const plat::ImagePtr& image : *table) f.Image(image);
         }
     }},
    // The backdrops: the star images, where every star is and how deep, and
    // the colours of the boxes, the rising rectangles and the grid.
    {"backdrops",
     [](Fingerprint& f) {
         f.Image(TStarField::Image);
         f.Image(TStarField::SmallImage);
         TStarField::List.ForEach([&f](const std::shared_ptr<TStarField>& star) {
             f.Value(star->X);
             f.Value(star->Y);
             f.Value(star->a);
         });
         f.Value(TBoxedIn::ColorA);
         f.Value(TBoxedIn::ColorB);
         f.Value(TUpRising::ColorA);
         f.Value(TUpRising::ColorB);
         f.Value(TGridHit::Color);
     }},
};

// What one path produced: every seeded step with the draws made since the
// core seed when it finished, and the fingerprint of each generated kind.
struct World {
    std::vector<std::pair<std::string, uint64_t>> steps;
    std::vector<uint64_t> parts;

    uint64_t Combined() const {
        Fingerprint f;
        for (uint64_t p : parts) f.Value(p);
        return f.Hash();
    }
    uint64_t Draws() const { return steps.empty() ? 0 : steps.back().second; }
    uint64_t DrawsOf(const std::string& step) const {
        uint64_t before = 0;
        for (const auto& s : steps) {
            if (s.first == step) return s.second - before;
            before = s.second;
        }
        return ~0ull;
    }
};

std::string Describe(const World& w) {
    std::string out;
    uint64_t before = 0;
    for (const auto& s : w.steps) {
        out += "  " + s.first + ": " + std::to_string(s.second - before) + " draws\n";
        before = s.second;
    }
    for (size_t i = 0; i < w.parts.size(); ++i) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(w.parts[i]));
        out += std::string("  ") + kGenerated[i].name + ": " + hex + "\n";
    }
    return out;
}

// The seeds of the guard, with what they must make: the seeded draws of the
// whole generation and the combined fingerprint.
struct StoredWorld {
    const char* seed;  // plain, or shifted down by 3 when `shifted`
    bool shifted;
    uint64_t draws;
    uint64_t fingerprint;
};
const StoredWorld kStored[] = {
    {"ZARNOK", false, 888919, 0x92d85c54a113e33cull},  // the alternative ship design
    {"AB", false, 850319, 0x0c64efa7f7232d81ull},  // a blue ship
    {"TSJTIMT FNXQHZS", false, 785823, 0x47cefc8125d6a125ull},
    {"DOBBK", true, 863520, 0xe20ea437a34c4b6full},  // a green seed: the colour mode and the backdrop change
    {"?I>@H\035TEFQB", true, 705164, 0x8861f83b3b0c8b43ull},  // a grey seed
    {"SEED1", false, 947743, 0x19a4b860482c35cbull},
};

std::string SeedOf(const StoredWorld& s) { return s.shifted ? ShiftString(s.seed, 0, 1) : s.seed; }


// --- the fixture ------------------------------------------------------------------

class SeedContract : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string data = ZARNOK_DATA_BIG;
        ASSERT_TRUE(plat::FileSize(data) > kDataFileMinimumSize) << "data.big is missing: " << data;
        // The game's folder is a private one holding a link to the real
        // archive, so that settings.ini and the lock stay out of the build.
        ASSERT_EQ(symlink(data.c_str(), dir.File("data.big").c_str()), 0);
        setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
        plat::SetBaseFolder(dir.Path());
        plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
        SetFatalErrorHandler([](const std::string& message) { throw FatalStop(message); });
        plat::SetClockSource([this] { return now; });
        SetSeededStepObserver([this](const std::string& step) {
            if (step == "core seed") {
                recording.steps.clear();
                base = plat::RandDrawCount();
            }
            recording.steps.emplace_back(step, plat::RandDrawCount() - base);
        });
    }
    void TearDown() override {
        SetSeededStepObserver(nullptr);
        SetSeedScreenTestHooks(nullptr, nullptr);
        SetFatalErrorHandler(nullptr);
        plat::SetClockSource(nullptr);
        plat::ResetInput();
        ReleasePrototypes();
    }

    // A fresh start of the game with this seed stored, at this clock time and
    // mouse position.
    World StartWith(const std::string& seed, int32_t clock, int mouseX, int mouseY) {
        ResetSettings();
        std::ofstream ini(dir.File("settings.ini"), std::ios::binary | std::ios::trunc);
        ini << "RANDOM_SEED=" << seed << "\r\nBACKGROUND_TYPE=16\r\nUNIQUE_ID=\r\n";
        ini.close();
        now = clock;
        plat::InjectMouseMove(mouseX, mouseY);
        try {
            Startup(plat::Backend::Headless);
        } catch (const FatalStop& stop) {
            ADD_FAILURE() << "start-up stopped: " << stop.what();
        }
        return Snapshot();
    }

    // A seed change from a score table to this seed.
    World AdoptSeed(const std::string& seed) {
        RandomSeed = seed;
        EnterSeed(0, 1);
        return Snapshot();
    }

    // A seed change typed on the menu's seed screen, one key per frame.
    World TypeSeed(const std::string& seed) {
        SetSeedScreenTestHooks(
            [seed](int32_t frame) {
                auto tap = [](int vk) {
                    plat::InjectKey(vk, true);
                    plat::InjectKey(vk, false);
                };
                const int32_t typed = static_cast<int32_t>(seed.size());
                if (frame == 0)
                    tap(46);  // Delete clears the field
                else if (frame <= typed)
                    tap(seed[frame - 1] == ' ' ? 32 : seed[frame - 1]);
                else if (frame == typed + 1)
                    tap(13);
                else
                    throw std::runtime_error("the seed screen did not end");
            },
            nullptr);
        EnterSeed(0, 0);
        SetSeedScreenTestHooks(nullptr, nullptr);
        return Snapshot();
    }

    World Snapshot() {
        World w = recording;
        for (const Generated& g : kGenerated) {
            Fingerprint f;
            g.add(f);
            // A kind that made nothing yet leaves the stored values alone.
            if (f.Hash() == Fingerprint().Hash()) break;
            w.parts.push_back(f.Hash());
        }
        recording = World();
        return w;
    }

    // What the menu and play leave behind between two seed changes: drawing
    // state, a colour taken through HSL (the hue a later grey keeps), random
    // draws, another clock time and mouse position.
    void Disturb(int round) {
        RgbToHsl(200, 13 + round, 77);
        HslToRgb(HslHue, HslSaturation * 0.5f, HslLightness);
        plat::SetColor(200, 13, 77);
        plat::SetAlpha(0.3f);
        plat::SetRotation(33.0f + round);
        plat::SetScale(1.7f, 0.4f);
        plat::SetLineWidth(5.0f);
        plat::DrawRect(10, 20, 300, 40);
        plat::DrawLine(0, 0, 500, 700);
        if (MainFont) MainFont->Draw("SOMETHING ON THE SCREEN", 100, 100);
        plat::SetBlend(plat::BLEND_ALPHA);
        for (int i = 0; i < 17 + round; ++i) irnd(0, 1000);
        now += 987654 + 1111 * round;
        plat::InjectMouseMove(37 * round + 5, 400 - 11 * round);
    }

    testsupport::TempDir dir;
    int32_t now = 1000000;
    uint64_t base = 0;
    World recording;
};

void ExpectSameWorld(const World& a, const World& b, const std::string& what) {
    EXPECT_EQ(a.steps, b.steps) << what << "\nfirst:\n" << Describe(a) << "second:\n" << Describe(b);
    EXPECT_EQ(a.parts, b.parts) << what << "\nfirst:\n" << Describe(a) << "second:\n" << Describe(b);
}

// The steps that the seeded sequence fixes by itself: the core seed leaves
// the generator fresh, the steps without draws make none, and each discarded
// or single draw is exactly one.
void ExpectFixedDraws(const World& w) {
    const struct {
        const char* step;
        uint64_t draws;
    } fixed[] = {
        {"core seed", 0},
        {"TreeLogo.Render(1)", TreeLogo::kFloatDraws + 1},
        {"TBackground.Generate", 0},
        {"TSquared.Generate", 0},
        {"TGridHit.Generate", 0},
        {"TGameOfLife.Init", 3},
        {"TWater.Init", 4},
        {"discarded speed bonus", 1},
        {"input names, menu and effect set-up", 0},
        {"twin exhaust", 1},
        {"discarded pace", 1},
        {"backdrop style", 1},
    };
    for (const auto& f : fixed) EXPECT_EQ(w.DrawsOf(f.step), f.draws) << f.step << "\n" << Describe(w);
    // The chasers draw their variants in whole attempts (three columns of
    // seven cells and a colour each), at least one for each of the 55.
    const uint64_t chasers = w.DrawsOf("TChaser.Generate");
    EXPECT_EQ(chasers % 24, 0u) << Describe(w);
    EXPECT_GE(chasers, 55u * 24u) << Describe(w);
}

TEST_F(SeedContract, SameSeedSameWorldOnEveryPath) {
    std::vector<World> started;
    int round = 0;
    // The stored seeds must reach both ship designs and the grey colour mode.
    bool alternativeShip = false, classicShip = false, grey = false;
    for (const StoredWorld& s : kStored) {
        const std::string seed = SeedOf(s);
        SCOPED_TRACE(seed);
        started.push_back(StartWith(seed, 1000000 + 7777 * round, 20 + 90 * round, 600 - 40 * round));
        ++round;
        const World& w = started.back();
        ASSERT_FALSE(w.steps.empty());
        EXPECT_EQ(w.steps.front().first, "core seed");
        EXPECT_EQ(w.steps.back().first, "backdrop style");
        ExpectFixedDraws(w);
        (TPlayerShip::AlternativeDesign == 1 ? alternativeShip : classicShip) = true;
        grey = grey || ColorMode == 2;
        if (!s.shifted) {
            EXPECT_EQ(BackgroundType, BackgroundSeedType);  // the style follows the seed
        }
    }

    EXPECT_TRUE(alternativeShip) << "no stored seed flies the alternative ship design";
    EXPECT_TRUE(classicShip) << "no stored seed flies the classic ship design";
    EXPECT_TRUE(grey) << "no stored seed reaches the grey colour mode";

    // Every stored seed again from the menu, typed over the seed before it
    // and then adopted from a score table, after play has left its traces.
    for (size_t k = 0; k < std::size(kStored); ++k) {
        const std::string seed = SeedOf(kStored[k]);
        ASSERT_NE(RandomSeed, seed);
        Disturb(++round);
        ExpectSameWorld(started[k], TypeSeed(seed), "typing " + seed);
        ASSERT_EQ(RandomSeed, seed);
        Disturb(++round);
        ExpectSameWorld(started[k], AdoptSeed(seed), "adopting " + seed);
    }

    // A later start, at another time and mouse position, with the intro's
    // tree drawn from another sequence.
    Disturb(++round);
    ExpectSameWorld(started[0], StartWith(SeedOf(kStored[0]), 55555555, 700, 3), "second start");

    // The stored worlds. A deliberate change of a generator prints the rows
    // to store instead.
    for (size_t k = 0; k < std::size(kStored); ++k) {
        const World& w = started[k];
        char row[128];
        std::snprintf(row, sizeof row, "{\"%s\", %s, %llu, 0x%016llxull},", kStored[k].seed,
                      kStored[k].shifted ? "true" : "false", static_cast<unsigned long long>(w.Draws()),
                      static_cast<unsigned long long>(w.Combined()));
        EXPECT_EQ(w.Draws(), kStored[k].draws) << SeedOf(kStored[k]) << "; to store: " << row << "\n" << Describe(w);
        EXPECT_EQ(w.Combined(), kStored[k].fingerprint)
            << SeedOf(kStored[k]) << "; to store: " << row << "\n" << Describe(w);
    }
}

// Seeds that differ make different worlds: a generator that ignored the
// seed would pass the comparisons above unnoticed. Every kind that follows
// the seed in full belongs here (the switches and single draws may agree).
TEST_F(SeedContract, DifferentSeedsDiffer) {
    const World a = StartWith("ZARNOK", 1000000, 10, 10);
    const World b = AdoptSeed("ZARNOJ");
    for (const char* kind :
         {"seed values", "ship sprites", "shot sprite", "world type sprites", "life and water colours", "backdrops"}) {
        size_t i = 0;
        while (i < std::size(kGenerated) && std::strcmp(kGenerated[i].name, kind) != 0) ++i;
        ASSERT_LT(i, std::size(kGenerated)) << kind;
        EXPECT_NE(a.parts[i], b.parts[i]) << kind << "\n" << Describe(a) << Describe(b);
    }
}

}  // namespace
