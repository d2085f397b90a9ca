// Bitmap fonts: reading glyph tables (fixtures written to a temporary
// folder), laying out and drawing text on the headless backend, and the
// three fonts of the built data.big.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/png.h"
#include "platform/core/stream.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "shell/bitmap_font.h"
#include "shell/loaders.h"
#include "platform/core/secrets.h"
#include "tests/support/fixture_archive.h"
#include "tests/support/test_paths.h"
#include "tests/support/fakes.h"
#include "tests/support/headless_screen.h"

namespace {

using plat::DrawRecord;


// The usual head of a generated table, page 64 x 64.
const char kHead[] =
    "scaleF=1.00\n"
    "info face=\"t\" size=10 bold=0 italic=0\n"
    "common lineHeight=12 base=10 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"t.png\"\n"
    "chars count=4\n";

// The layout font: A and B have area, the space only an advance, and code
// 1046 (a Cyrillic letter) lives in the first extra slot.
const char kGlyphs[] =
    "char id=65   x=0    y=0    width=8   height=10  xoffset=1   yoffset=2   xadvance=10  page=0  chnl=15\n"
    "char id=66   x=10   y=0    width=6   height=12  xoffset=0   yoffset=-1  xadvance=7   page=0  chnl=15\n"
    "char id=32   x=20   y=0    width=0   height=0   xoffset=0   yoffset=0   xadvance=5   page=0  chnl=15\n"
    "char id=1046 x=30   y=0    width=9   height=11  xoffset=0   yoffset=0   xadvance=11  page=0  chnl=15\n"
    "kernings count=0\n";

// Swaps the table's first line for scaleLine and keeps the rest. A table without any newline is
// kept whole, because find gives npos and npos + 1 wraps to 0, so the new line then goes in front
// of it.
std::string WithScale(const std::string& table, const std::string& scaleLine) {
    return scaleLine + "\n" + table.substr(table.find('\n') + 1);
}

// Every test gets a fresh fixture object, and so its own temporary folder, screen and empty draw
// record. Fonts hold an image, so a font kept outside the test body has to be released before
// TearDown shuts the graphics down.
class BitmapFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(640, 480));
        // Throwing turns a fatal stop into an exception that leaves the loader at once.
        // CreateFails depends on this handler to catch the message; in a test that expects no
        // stop, the exception fails the test.
        SetFatalErrorHandler([](const std::string& message) { throw FatalStop(message); });
        plat::ClearDrawRecords();
    }
    void TearDown() override {
        SetFatalErrorHandler(nullptr);
        plat::ShutdownGraphics();
    }

    // Writes name.png (opaque white, w x h) and name.fnt; returns the url.
    std::string WriteFont(const std::string& name, const std::string& table, int pageW = 64, int pageH = 64) {
        // The url has no extension: the page and the table share it and differ only in .png and
        // .fnt, which is the form Create takes.
        const std::string url = dir_.File(name);
        // A page width of 0 writes the table alone, which is how a font with a missing page is
        // made.
        if (pageW > 0) {
            const std::vector<uint8_t> png = plat::EncodePng(plat::Pixmap(pageW, pageH, 0xFFFFFFFFu), 1);
            EXPECT_TRUE(plat::WriteFileAtomic(url + ".png", png));
        }
        EXPECT_TRUE(plat::WriteFileAtomic(url + ".fnt", std::vector<uint8_t>(table.begin(), table.end())));
        return url;
    }

    // Each call writes to the same name, so a second Load in one test replaces the files of the
    // first. Fonts loaded earlier are still used afterwards, so they must not need their files
    // again.
    std::shared_ptr<TBitmapFont> Load(const std::string& table, int yAdjust = 0) {
        return TBitmapFont::Create(WriteFont("font", table), -1, yAdjust);
    }

    // Glyph draws since the last clear.
    static std::vector<DrawRecord> Glyphs() {
        // The records are copied, so the result stays valid after ClearDrawRecords. Other
        // operations, such as image preparation, are dropped so that indexes count drawn glyphs
        // only.
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : plat::DrawRecords())
            if (r.op == DrawRecord::SubImageRect) out.push_back(r);
        return out;
    }

    // The message Create stopped with, or "" when it went through.
    static std::string CreateFails(const std::string& url) {
        // An empty result means that no stop happened, so callers compare with the full expected
        // text and a Create that wrongly succeeds shows up as a mismatch.
        try {
            TBitmapFont::Create(url, -1, 0);
        } catch (const FatalStop& stop) {
            return stop.what();
        }
        return "";
    }

    // Must outlive every load in the test, since the font files are read from here.
    testsupport::TempDir dir_;
};

// --- reading the table ------------------------------------------------------

struct HeadCase {
    // Becomes the last part of the test's name, so it has to be unique within the suite and made
    // of letters, digits and underscores.
    const char* name;
    std::string table;
    double scaleFactor, textureW, textureH;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const HeadCase& c, std::ostream* os) { *os << c.name; }

class TableHead : public BitmapFontTest, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(TableHead, ReadsScaleAndPageSize) {
    const HeadCase& c = GetParam();
    auto font = Load(c.table);
    // Compared exactly, not within a tolerance: "1.2345" is cut to the four characters "1.23" and
    // must give the same double as the literal 1.23, while "0.5 " with its trailing blank must
    // give 0.5.
    EXPECT_EQ(font->ScaleFactor, c.scaleFactor);
    EXPECT_DOUBLE_EQ(font->TextureW, c.textureW);
    EXPECT_DOUBLE_EQ(font->TextureH, c.textureH);
    EXPECT_EQ(font->ID[65], 65) << "the glyph lines after the head are read";
}

// The cases vary what may stand before the glyph lines. A table that begins with the info line has
// no scale line and gets factor 1, whereas a first line with an unrecognised key gets 0. The page
// and chars lines may be absent, and the page size is taken from the common line wherever it
// stands.
INSTANTIATE_TEST_SUITE_P(
    Fnt, TableHead,
    ::testing::Values(
        HeadCase{"ScaleLineThenInfo", std::string(kHead) + kGlyphs, 1.0, 64, 64},
        HeadCase{"ScaleFactorTwo", WithScale(std::string(kHead) + kGlyphs, "scaleF=2.00"), 2.0, 64, 64},
        HeadCase{"CapitalKey", WithScale(std::string(kHead) + kGlyphs, "SCALEF ScaleF=0.5 "), 0.5, 64, 64},
        HeadCase{"KeyOnlyFourCharacters", WithScale(std::string(kHead) + kGlyphs, "scaleF=1.2345"), 1.23, 64, 64},
        // "scalef=" is neither spelling of the key: a missing value reads 0.
        HeadCase{"UnknownSpellingReadsZero", WithScale(std::string(kHead) + kGlyphs, "scalef=3.00"), 0.0, 64, 64},
        HeadCase{"InfoFirst",
                 "info face=\"t\" size=10\ncommon lineHeight=12 scaleW=512 scaleH=32 pages=1\n"
                 "page id=0 file=\"t.png\"\nchars count=1\n" + std::string(kGlyphs),
                 1.0, 512, 32},
        HeadCase{"NoPageNoChars", "scaleF=1.00\ninfo face=\"t\"\ncommon scaleW=128 scaleH=256\n" + std::string(kGlyphs),
                 1.0, 128, 256},
        HeadCase{"CrLf",
                 [] {
                     // Rebuilds the whole table with carriage returns before the newlines. The
                     // values expected are those of the plain table, so a stray "\r" at the end of
                     // a line must not change a number.
                     std::string t = std::string(kHead) + kGlyphs, out;
                     for (char ch : t) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
                     return out;
                 }(),
                 1.0, 64, 64}),
    [](const ::testing::TestParamInfo<HeadCase>& info) { return std::string(info.param.name); });

struct GlyphCase {
    const char* name;
    std::string line;
    // Index into the font's column arrays. For codes below 256 it is the code itself; higher codes
    // are given slots from 256 on.
    int slot;
    double xPos, yPos, width, height, xOffset, yOffset, xAdvance;
};

void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.name; }

class GlyphLine : public BitmapFontTest, public ::testing::WithParamInterface<GlyphCase> {};

// Loads a table with a single glyph line and compares all of its columns. The kernings line behind
// it puts a newline after the glyph line, so a value cut short, as in "width=", must read 0 and
// not run on into the next line.
TEST_P(GlyphLine, FillsItsSlot) {
    const GlyphCase& c = GetParam();
    auto font = Load(std::string(kHead) + c.line + "\nkernings count=0\n");
    ASSERT_EQ(font->NumChars, 1);
    EXPECT_EQ(font->ID[c.slot], c.slot < 256 ? c.slot : font->ID[c.slot]);
    EXPECT_DOUBLE_EQ(font->xPos[c.slot], c.xPos);
    EXPECT_DOUBLE_EQ(font->yPos[c.slot], c.yPos);
    EXPECT_DOUBLE_EQ(font->width[c.slot], c.width);
    EXPECT_DOUBLE_EQ(font->height[c.slot], c.height);
    EXPECT_DOUBLE_EQ(font->xOffset[c.slot], c.xOffset);
    EXPECT_DOUBLE_EQ(font->yOffset[c.slot], c.yOffset);
    EXPECT_DOUBLE_EQ(font->xAdvance[c.slot], c.xAdvance);
}

// In the cut case x=123456 keeps four characters and gives 1234, width=1234 keeps three and gives
// 123, and height=9q stops at the q and gives 9. The sign uses up one of the three places, so -12
// still fits. A line is also accepted when another key comes before "char", and then "x=" must not
// be confused with "xadvance=" or "xoffset=".
INSTANTIATE_TEST_SUITE_P(
    Fnt, GlyphLine,
    ::testing::Values(
        GlyphCase{"EachValueFollowedByABlank",
                  "char id=65 x=10 y=20 width=8 height=9 xoffset=-1 yoffset=2 xadvance=9 page=0 chnl=15", 65, 10,
                  20, 8, 9, -1, 2, 9},
        GlyphCase{"TrailingBlanks", "char id=65 x=10 y=20 width=8 height=9 xoffset=-1 yoffset=2 xadvance=9      ",
                  65, 10, 20, 8, 9, -1, 2, 9},
        GlyphCase{"GeneratorPadding",
                  "char id=90   x=1234 y=99   width=12  height=100 xoffset=-9  yoffset=0   xadvance=13  page=0", 90,
                  1234, 99, 12, 100, -9, 0, 13},
        // Slices are 4 or 3 characters wide and stop at a foreign character.
        GlyphCase{"WideValuesAreCut", "char id=66 x=123456 y=7 width=1234 height=9q xoffset=-12 yoffset=5 xadvance=7",
                  66, 1234, 7, 123, 9, -12, 5, 7},
        GlyphCase{"KeysInAnyOrder", "xadvance=4 height=3 char id=67 y=2 x=1 width=5 yoffset=6 xoffset=7", 67, 1, 2,
                  5, 3, 7, 6, 4},
        GlyphCase{"MissingKeysReadZero", "char id=68 x=5", 68, 5, 0, 0, 0, 0, 0, 0},
        GlyphCase{"TruncatedValue", "char id=69 x=5 y=6 width=", 69, 5, 6, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<GlyphCase>& info) { return std::string(info.param.name); });

// The adjustment is added to the table's yoffset for each glyph: 2 + 3 = 5 for A, and -1 + 3 = 2
// for B.
TEST_F(BitmapFontTest, YAdjustShiftsEveryGlyphDown) {
    auto font = Load(std::string(kHead) + kGlyphs, 3);
    EXPECT_DOUBLE_EQ(font->yOffset[65], 5);
    EXPECT_DOUBLE_EQ(font->yOffset[66], 2);
}

// A line without an id reads as id 0 and is skipped like the explicit zero and the negative one.
// Neither these lines nor the empty one end the table, as the last glyph is still read.
TEST_F(BitmapFontTest, IdsOfZeroOrLessAreSkipped) {
    auto font = Load(std::string(kHead) +
                     "char id=0 x=1 y=1 width=5 height=5 xadvance=5\n"
                     "char id=-3 x=1 y=1 width=5 height=5 xadvance=5\n"
                     "char x=1 y=1 width=5 height=5 xadvance=5\n"
                     "\n"
                     "char id=65 x=2 y=2 width=4 height=4 xadvance=4\n");
    EXPECT_EQ(font->NumChars, 1);
    // Slot 0 has to stay empty because 0 is also what FindChar returns for a code it does not
    // find; a glyph stored there could not be told from a miss.
    for (auto* column : {&font->width, &font->height, &font->xAdvance, &font->xPos, &font->yPos})
        EXPECT_EQ((*column)[0], 0);
    EXPECT_EQ(font->ID[0], 0);
    EXPECT_EQ(font->ID[65], 65);
    EXPECT_DOUBLE_EQ(font->xAdvance[65], 4);
}

// Both spellings end the reading, so glyph lines belong before the first kerning line. The glyph
// for code 66 is put behind the stop line on purpose and must leave its slot at zero.
TEST_F(BitmapFontTest, KerningLinesEndTheTable) {
    for (const char* stop : {"kernings count=1", "kerning first=65 second=66 amount=-1"}) {
        auto font = Load(std::string(kHead) + "char id=65 x=0 y=0 width=4 height=4 xadvance=4\n" + stop +
                         "\nchar id=66 x=0 y=0 width=4 height=4 xadvance=4\n");
        EXPECT_EQ(font->NumChars, 1) << stop;
        EXPECT_EQ(font->ID[66], 0) << stop;
        EXPECT_EQ(font->xAdvance[66], 0) << stop;
    }
}

// Codes of 256 and more take slots 256, 257, ... in table order; the arrays
// grow by 100 each time they run out (406 slots hold 150 such glyphs).
TEST_F(BitmapFontTest, HighCodesGrowTheArrays) {
    struct Case {
        int extras;
        int arraySize;
    };
    // The counts sit on both sides of each growth step. 256 + 151 = 407 slots no longer fit in
    // 406, so the arrays grow to 506; 256 + 251 = 507 is again one too many and gives 606.
    for (const Case c : {Case{0, 406}, Case{150, 406}, Case{151, 506}, Case{200, 506}, Case{251, 606}}) {
        std::string table = kHead;
        // An ordinary glyph is read before the extra ones, so its entry has to survive every later
        // growth of the arrays.
        table += "char id=65 x=0 y=0 width=4 height=4 xadvance=4\n";
        // The codes fall from 20000, so slots given out in sorted order would not match the checks
        // below. The x and xadvance values differ from line to line, which exposes an entry
        // written one slot off.
        for (int k = 0; k < c.extras; ++k)
            table += "char id=" + std::to_string(20000 - k) + " x=" + std::to_string(k % 50) +
                     " y=0 width=3 height=3 xadvance=" + std::to_string(k % 100) + "\n";
        auto font = Load(table);
        EXPECT_EQ(font->ArraySize, c.arraySize) << c.extras;
        EXPECT_EQ(font->NumExtraChars, c.extras);
        EXPECT_EQ(font->NumChars, c.extras + 1);
        // The columns are parallel arrays with one index, so they must all grow together; one left
        // behind would be indexed past its end.
        for (auto* column : {&font->width, &font->height, &font->xAdvance, &font->xOffset, &font->yOffset,
                             &font->xPos, &font->yPos})
            EXPECT_EQ(static_cast<int>(column->size()), c.arraySize);
        EXPECT_EQ(static_cast<int>(font->ID.size()), c.arraySize);
        for (int k = 0; k < c.extras; ++k) {
            // ASSERT ends the test at the first wrong slot, so one shift does not produce hundreds
            // of failures.
            ASSERT_EQ(font->ID[256 + k], 20000 - k);
            ASSERT_DOUBLE_EQ(font->xAdvance[256 + k], k % 100);
            ASSERT_DOUBLE_EQ(font->xPos[256 + k], k % 50);
        }
        EXPECT_EQ(font->ID[65], 65) << "growing keeps what was read";
    }
}

// The two bytes D0 96 are the UTF-8 form of code 1046, which sits in slot 256. The result 0 stands
// for an unknown high code, for empty text and for a plain letter such as A, even though A has a
// glyph. Callers must therefore not take 0 to mean that the character cannot be drawn.
TEST_F(BitmapFontTest, FindCharSearchesOnlyTheHighCodes) {
    auto font = Load(std::string(kHead) + kGlyphs);
    EXPECT_EQ(font->FindChar("\xD0\x96"), 256);  // U+0416, id 1046
    EXPECT_EQ(font->FindChar("\xD0\x97"), 0);
    EXPECT_EQ(font->FindChar("A"), 0);
    EXPECT_EQ(font->FindChar(""), 0);
    EXPECT_DOUBLE_EQ(font->StringWidth("\xD0\x96"), 11);
}

// Covers an empty table, tables broken off in the head, stray bytes, and a glyph far outside the
// page with no height. Up to one glyph may be counted, because the last table does contain a
// usable id. The requirement is that loading, drawing and measuring all finish without a fatal
// stop.
TEST_F(BitmapFontTest, DamagedTablesLoadWithoutGlyphs) {
    for (const std::string& table :
         {std::string(), std::string("scaleF=1.00"), std::string("scaleF=1.00\ninfo\ncommon scaleW=6"),
          std::string("\x01\xFF\n\n\nchar id=", 13), std::string(kHead) + "char id=65 x=9999 y=9999 width=999"}) {
        auto font = Load(table);
        EXPECT_LE(font->NumChars, 1);
        plat::ClearDrawRecords();
        // Centring, right alignment, rounding, vertical centring and the wave are all switched on,
        // so each path through the layout runs with the damaged metrics. The loop below accepts
        // that nothing is drawn at all.
        font->Draw("AAA", 10, 10, 1, 1, 1, 1, 1, 30);
        for (const DrawRecord& r : Glyphs()) {
            EXPECT_LE(r.w, 64);  // clamped to the page
            EXPECT_LE(r.h, 64);
        }
        EXPECT_EQ(font->StringHeight(font->TestString), 0) << "no glyph has a height";
    }
}

TEST_F(BitmapFontTest, GlyphsReachingOffThePageAreClamped) {
    // The page is 64 wide and the glyph starts at 60, so only 64 - 60 = 4 of its 8 columns exist.
    // The height of 10 fits and is left alone.
    auto font = Load(std::string(kHead) + "char id=65 x=60 y=0 width=8 height=10 xadvance=9\n");
    font->Draw("A", 0, 0);
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_FLOAT_EQ(glyphs[0].w, 4);
    EXPECT_FLOAT_EQ(glyphs[0].h, 10);
}

// --- creation ---------------------------------------------------------------

TEST_F(BitmapFontTest, CreateLeavesAutomaticCentringOff) {
    // Switched on first, so that the false seen afterwards is Create's own doing. The zero handles
    // show that it was off in time for the image load: with centring active, the page would have
    // got a handle in its middle and every glyph would be drawn displaced.
    plat::SetAutoMidHandle(true);
    auto font = TBitmapFont::Create(WriteFont("a", std::string(kHead) + kGlyphs), -1, 0);
    EXPECT_FALSE(plat::AutoMidHandle());
    EXPECT_EQ(font->Image->handleX, 0);
    EXPECT_EQ(font->Image->handleY, 0);
    EXPECT_EQ(font->Image->flags, plat::kDefaultImageFlags);
    // Flags of -1 stand for the platform's default image flags, as the check above shows; other
    // values reach the image unchanged.
    auto masked = TBitmapFont::Create(WriteFont("b", std::string(kHead) + kGlyphs), 1, 0);
    EXPECT_EQ(masked->Image->flags, 1);
    EXPECT_FALSE(plat::AutoMidHandle());
}

TEST_F(BitmapFontTest, MissingFilesStopTheProgram) {
    // Here the page exists and only the table is missing, so the stop comes from reading the .fnt
    // file.
    const std::string noTable = dir_.File("notable");
    plat::WriteFileAtomic(noTable + ".png", plat::EncodePng(plat::Pixmap(4, 4, 0xFFFFFFFFu), 1));
    EXPECT_EQ(CreateFails(noTable), "Error loading data: " + noTable + ".fnt");

    const std::string noPage = WriteFont("nopage", std::string(kHead) + kGlyphs, 0);
    EXPECT_EQ(CreateFails(noPage), ImageFailedMessage(noPage + ".png"));

    // Neither file exists, and the message is about the image. The page is therefore tried before
    // the table, and changing that order would change what the player reads.
    EXPECT_EQ(CreateFails(DataPath("fonts/nothing")),
              "The following image failed to load: ''data.big//fonts/nothing.png''.  Please reinstall the game.");
}

// Inside an archive the messages name the entry's path, not the stream; an
// archive its password does not open says so for the first asset tried.
TEST_F(BitmapFontTest, ArchiveFailuresNameThePathOrThePassword) {
    // The entries are chosen so that each failure can be reached alone: "a" has a page but no
    // table, "b" is complete, and "none" is not in the archive.
    const std::string archive = dir_.File("fonts.big");
    const std::vector<uint8_t> page = plat::EncodePng(plat::Pixmap(4, 4, 0xFFFFFFFFu), 1);
    ASSERT_FALSE(testsupport::WriteFixtureArchive(archive,
                                                  {{"fonts/a.png", page},
                                                   {"fonts/b.png", page},
                                                   {"fonts/b.fnt", testsupport::Bytes(std::string(kHead) + kGlyphs)},
                                                   {"sounds/c.wav", testsupport::Bytes("RIFF")}},
                                                  "right")
                     .empty());
    const std::string passwordMessage = "The archive ''" + archive +
                                        "'' cannot be opened with its password.  Check DATA_PASSWORD in "
                                        "settings.ini or reinstall the game.";
    plat::SetArchivePassword(archive, "right");
    // Shows that the right password opens the archive, so the two failures that follow are really
    // due to missing entries.
    EXPECT_NE(TBitmapFont::Create("zip::" + archive + "//fonts/b", -1, 0), nullptr);
    EXPECT_EQ(CreateFails("zip::" + archive + "//fonts/a"), "Error loading data: " + archive + "//fonts/a.fnt");
    EXPECT_EQ(CreateFails("zip::" + archive + "//fonts/none"),
              "The following image failed to load: ''" + archive + "//fonts/none.png''.  Please reinstall the game.");
    // A wrong password and an empty one give the same message. It replaces the usual missing-image
    // text although font "b" exists, since reporting a missing file would send the player after
    // the wrong problem.
    for (const char* password : {"wrong", ""}) {
        plat::SetArchivePassword(archive, password);
        EXPECT_EQ(CreateFails("zip::" + archive + "//fonts/b"), passwordMessage) << '"' << password << '"';
        // The sound message makes the same check: the entry is in the archive, but the password is
        // what gets reported.
        EXPECT_EQ(SoundFailedMessage("zip::" + archive + "//sounds/c.wav"), passwordMessage);
    }
    plat::SetArchivePassword(archive, "");
}

TEST_F(BitmapFontTest, PrecacheUploadsThePage) {
    auto font = Load(std::string(kHead) + kGlyphs);
    // Loading may leave records of its own, so they are cleared to make the single Prepare record
    // attributable to Precache.
    plat::ClearDrawRecords();
    font->Precache();
    const auto& records = plat::DrawRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].op, DrawRecord::Prepare);
    EXPECT_EQ(records[0].image, font->Image.get());
}

// --- measuring ----------------------------------------------------------------

TEST_F(BitmapFontTest, StringWidthLeavesOutTheLastGap) {
    auto font = Load(std::string(kHead) + kGlyphs);
    EXPECT_EQ(font->StringWidth(""), 0);
    EXPECT_DOUBLE_EQ(font->StringWidth("A"), 10);
    EXPECT_DOUBLE_EQ(font->StringWidth("AB A"), 10 + 7 + 5 + 10);
    font->CharGap = 2;
    EXPECT_DOUBLE_EQ(font->StringWidth("A"), 10);
    EXPECT_DOUBLE_EQ(font->StringWidth("AB"), 10 + 2 + 7);
    // A character without a glyph adds only the gap.
    EXPECT_DOUBLE_EQ(font->StringWidth("A?B"), 10 + 2 + 2 + 7);
    auto big = Load(WithScale(std::string(kHead) + kGlyphs, "scaleF=1.50"));
    big->CharGap = 2;
    // The gap is scaled along with the advances, so the last one must be taken off in scaled form
    // too: (10 + 2 - 2) x 1.5 = 15. Subtracting an unscaled 2 would give 16.
    EXPECT_DOUBLE_EQ(big->StringWidth("A"), 15);
    EXPECT_DOUBLE_EQ(big->StringWidth("AB"), (10 + 2 + 7) * 1.5);
}

// The average runs over characters, not over distinct glyphs, so "AAB" counts A twice: 32 / 3,
// then times the scale factor. Text in which nothing has a height gives 0, which has to be caught
// before the division.
TEST_F(BitmapFontTest, StringHeightAveragesGlyphsWithAHeight) {
    auto font = Load(std::string(kHead) + kGlyphs);
    EXPECT_DOUBLE_EQ(font->StringHeight("AB"), 11);
    EXPECT_DOUBLE_EQ(font->StringHeight("A B?"), 11) << "spaces and unknown characters do not count";
    EXPECT_DOUBLE_EQ(font->StringHeight(font->TestString), 11);
    EXPECT_EQ(font->StringHeight(""), 0);
    EXPECT_EQ(font->StringHeight("   ??"), 0);
    auto big = Load(WithScale(std::string(kHead) + kGlyphs, "scaleF=2.00"));
    EXPECT_DOUBLE_EQ(big->StringHeight("AAB"), (10 + 10 + 12) / 3.0 * 2);
}

// --- drawing ----------------------------------------------------------------

struct LayoutCase {
    const char* name;
    // The position handed to Draw, before alignment and glyph offsets are applied.
    float x, y;
    uint8_t centre, right;
    int centreY;
    double charGap;
    float firstX, firstY, secondX, secondY;  // glyph positions of "AB"
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class Layout : public BitmapFontTest, public ::testing::WithParamInterface<LayoutCase> {};

// The pen starts at x, less half the width when centred and less the whole width when
// right-aligned, and both may apply: 100 - 8.5 - 17 = 74.5, and A's xoffset of 1 gives 75.5.
// Vertical centring lifts by half the line height, 50 - 5.5 = 44.5, and A's yoffset of 2 gives
// 46.5. B follows one advance and one gap after A.
TEST_P(Layout, PlacesGlyphsFromThePen) {
    const LayoutCase& c = GetParam();
    auto font = Load(std::string(kHead) + kGlyphs);
    font->CharGap = c.charGap;
    font->Draw("AB", c.x, c.y, c.centre, c.right, 0, 0, c.centreY, 0);
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(glyphs[0].x, c.firstX);
    EXPECT_FLOAT_EQ(glyphs[0].y, c.firstY);
    EXPECT_FLOAT_EQ(glyphs[1].x, c.secondX);
    EXPECT_FLOAT_EQ(glyphs[1].y, c.secondY);
    // Alignment and gap move glyphs but must never change their size.
    EXPECT_FLOAT_EQ(glyphs[0].w, 8);
    EXPECT_FLOAT_EQ(glyphs[0].h, 10);
    EXPECT_FLOAT_EQ(glyphs[1].w, 6);
    EXPECT_FLOAT_EQ(glyphs[1].h, 12);
}

// "AB" is 17 wide (19 with a gap of 2), its line height 11.
INSTANTIATE_TEST_SUITE_P(
    Draw, Layout,
    ::testing::Values(LayoutCase{"Plain", 100, 50, 0, 0, 0, 0, 101, 52, 110, 49},
                      LayoutCase{"Centred", 100, 50, 1, 0, 0, 0, 92.5f, 52, 101.5f, 49},
                      LayoutCase{"Right", 100, 50, 0, 1, 0, 0, 84, 52, 93, 49},
                      LayoutCase{"CentredAndRight", 100, 50, 1, 1, 0, 0, 75.5f, 52, 84.5f, 49},
                      LayoutCase{"CentredVertically", 100, 50, 0, 0, 1, 0, 101, 46.5f, 110, 43.5f},
                      LayoutCase{"GapBetweenGlyphs", 100, 50, 0, 0, 0, 2, 101, 52, 112, 49},
                      LayoutCase{"CentredWithGap", 100, 50, 1, 0, 0, 2, 91.5f, 52, 102.5f, 49}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(BitmapFontTest, CentredTextOfWidth100StartsHalfLeft) {
    auto font = Load(std::string(kHead) + "char id=77 x=0 y=0 width=8 height=8 xoffset=0 xadvance=10\n");
    // Ten advances of 10 make 100, so the pen starts at 512 - 50 = 462 and the tenth glyph is at
    // 462 + 90 = 552. The remaining arguments are left to their defaults.
    font->Draw("MMMMMMMMMM", 512, 100, 1);
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 10u);
    EXPECT_FLOAT_EQ(glyphs[0].x, 462);
    EXPECT_FLOAT_EQ(glyphs[9].x, 552);
}

TEST_F(BitmapFontTest, SourceRectangleIsTheGlyphsBox) {
    auto font = Load(std::string(kHead) + kGlyphs);
    font->Draw("B", 0, 0);
    const auto& records = plat::DrawRecords();
    const auto& calls = plat::gfx::RecordedDrawCalls();
    // Records and backend calls are matched by index below, which works only while there is one
    // call for each record.
    ASSERT_EQ(calls.size(), records.size());
    size_t at = 0;
    while (at < records.size() && records[at].op != DrawRecord::SubImageRect) ++at;
    ASSERT_LT(at, records.size());
    const auto& quad = calls[at].vertices;
    ASSERT_EQ(quad.size(), 4u);
    // Texture coordinates are fractions of the 64-pixel page. B's box starts at x 10 and is 6 wide
    // and 12 high, so opposite corners of the quad are 10/64, 0 and 16/64, 12/64.
    EXPECT_FLOAT_EQ(quad[0].u, 10 / 64.0f);
    EXPECT_FLOAT_EQ(quad[0].v, 0);
    EXPECT_FLOAT_EQ(quad[2].u, 16 / 64.0f);
    EXPECT_FLOAT_EQ(quad[2].v, 12 / 64.0f);
}

TEST_F(BitmapFontTest, ScaleMovesThePenAndTheOffsets) {
    auto font = Load(WithScale(std::string(kHead) + kGlyphs, "scaleF=1.50"));
    plat::SetScale(2, 2);
    font->Draw("AB", 100, 50, 1);
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    // Width 17 x 1.5, halved and times the drawing scale 2; offsets and
    // advances times 2 x 1.5; sizes only times 1.5 (the platform scales them).
    const float start = 100 - 25.5f;
    // The combined factor is 2 x 1.5 = 3, so A's offsets of 1 and 2 become 3 and 6, and its
    // advance of 10 puts B 30 to the right. The width is 8 x 1.5 = 12 with no drawing scale in it;
    // including that here would apply it twice.
    EXPECT_FLOAT_EQ(glyphs[0].x, start + 3);
    EXPECT_FLOAT_EQ(glyphs[0].y, 50 + 6);
    EXPECT_FLOAT_EQ(glyphs[0].w, 12);
    EXPECT_FLOAT_EQ(glyphs[0].h, 15);
    EXPECT_FLOAT_EQ(glyphs[1].x, start + 30);
    EXPECT_FLOAT_EQ(glyphs[1].y, 50 - 3);
    EXPECT_FLOAT_EQ(glyphs[0].scaleX, 2);
}

struct RoundCase {
    const char* name;
    const char* scaleLine;
    // The platform's drawing scale, used for both axes; together with the font's own factor from
    // scaleLine it decides whether anything snaps.
    float scale;
    int roundX, roundY;
    float x, y;
    float dx, dy, w, h;  // the drawn "A" (width 8, height 10, offsets 1, 2)
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

class Rounding : public BitmapFontTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(Rounding, SnapsOnlyAtScaleOne) {
    const RoundCase& c = GetParam();
    auto font = Load(WithScale(std::string(kHead) + kGlyphs, c.scaleLine));
    plat::SetScale(c.scale, c.scale);
    font->Draw("A", c.x, c.y, 0, 0, c.roundX, c.roundY, 0, 0);
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_FLOAT_EQ(glyphs[0].x, c.dx);
    EXPECT_FLOAT_EQ(glyphs[0].y, c.dy);
    EXPECT_FLOAT_EQ(glyphs[0].w, c.w);
    EXPECT_FLOAT_EQ(glyphs[0].h, c.h);
}

INSTANTIATE_TEST_SUITE_P(
    Draw, Rounding,
    ::testing::Values(RoundCase{"Off", "scaleF=1.00", 1, 0, 0, 10.3f, 20.6f, 11.3f, 22.6f, 8, 10},
                      RoundCase{"BothAtScaleOne", "scaleF=1.00", 1, 1, 1, 10.3f, 20.6f, 11, 23, 8, 10},
                      RoundCase{"HalfGoesUp", "scaleF=1.00", 1, 1, 1, 10.5f, -3.5f, 12, -1, 8, 10},
                      RoundCase{"OnlyX", "scaleF=1.00", 1, 1, 0, 10.3f, 20.6f, 11, 22.6f, 8, 10},
                      RoundCase{"OnlyY", "scaleF=1.00", 1, 0, 1, 10.3f, 20.6f, 11.3f, 23, 8, 10},
                      RoundCase{"NotAtScaleTwo", "scaleF=1.00", 2, 1, 1, 10.3f, 20.6f, 12.3f, 24.6f, 8, 10},
                      RoundCase{"NotAtFactor1_25", "scaleF=1.25", 1, 1, 1, 10.3f, 20.6f, 11.55f, 23.1f, 10, 12.5f},
                      // 0.8 x 1.25 is exactly 1 in single precision: sizes snap too.
                      RoundCase{"FactorTimesScaleIsOne", "scaleF=1.25", 0.8f, 1, 1, 10.3f, 20.6f, 11, 23, 10, 13}),
    [](const ::testing::TestParamInfo<RoundCase>& info) { return std::string(info.param.name); });

TEST_F(BitmapFontTest, WaveBobsEachGlyphBySineOfItsIndex) {
    auto font = Load(std::string(kHead) + kGlyphs);
    // Vertical rounding is on and the wave step is 30 degrees. The baseline is 100 + 2 = 102;
    // rounding after the wave would turn 104.25 into 104 and make the motion jerky.
    font->Draw("AAA", 0, 100, 0, 0, 0, 1, 0, 30);
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    // The wave is added after rounding: whole-pixel y plus sin(30 (i + 1)) x 4.5.
    EXPECT_FLOAT_EQ(glyphs[0].y, 102 + 2.25f);
    EXPECT_FLOAT_EQ(glyphs[1].y, static_cast<float>(102 + std::sqrt(3.0) / 2 * 4.5));
    EXPECT_FLOAT_EQ(glyphs[2].y, 102 + 4.5f);
}

TEST_F(BitmapFontTest, CharactersWithoutAreaOnlyAdvance) {
    auto font = Load(std::string(kHead) + kGlyphs);
    font->CharGap = 1;
    // The literal is split before the last A because a hex escape takes in every hex digit that
    // follows, so "\x96A" would be read as one oversized character. Six characters go in and four
    // glyphs are drawn, since the space and "?" have no area.
    font->Draw("A B?\xD0\x96" "A", 0, 0);
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(glyphs[0].x, 1);
    EXPECT_FLOAT_EQ(glyphs[1].x, 10 + 1 + 5 + 1);             // B after the space
    EXPECT_FLOAT_EQ(glyphs[2].x, 17 + 7 + 1 + 0 + 1);         // the high glyph after "?" (gap only)
    EXPECT_FLOAT_EQ(glyphs[2].w, 9);
    EXPECT_FLOAT_EQ(glyphs[3].x, 26 + 11 + 1 + 1);
    plat::ClearDrawRecords();
    // Every option is set, yet empty text must leave no record of any kind, not merely no glyphs.
    font->Draw("", 0, 0, 1, 1, 1, 1, 1, 1);
    EXPECT_TRUE(plat::DrawRecords().empty());
}

// Draw takes colour and alpha from the platform's current state and sets neither, so callers have
// to set them beforehand.
TEST_F(BitmapFontTest, DrawsWithTheColourInForce) {
    auto font = Load(std::string(kHead) + kGlyphs);
    plat::SetColor(10, 200, 30);
    plat::SetAlpha(0.25f);
    font->Draw("A", 0, 0);
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].r, 10);
    EXPECT_EQ(glyphs[0].g, 200);
    EXPECT_EQ(glyphs[0].b, 30);
    EXPECT_FLOAT_EQ(glyphs[0].alpha, 0.25f);
}

// A leading "::" gives alpha 0.8, ";;" gives 0.4 and no prefix gives 0.55. The prefixes are cut
// from the caller's own vector, so the marking works for one pass only, and a caller that redraws
// must supply the lines afresh.
TEST_F(BitmapFontTest, StringArrayPrefixesSetTheAlpha) {
    auto font = Load(std::string(kHead) + kGlyphs);
    std::vector<std::string> lines = {"::AB", "A", ";;B"};
    font->DrawStringArray(lines, 100, 50, 0, 0, 0, 0, 20, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"AB", "A", "B"}));
    auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(glyphs[0].alpha, 0.8f);
    EXPECT_FLOAT_EQ(glyphs[1].alpha, 0.8f);
    EXPECT_FLOAT_EQ(glyphs[2].alpha, 0.55f);
    EXPECT_FLOAT_EQ(glyphs[3].alpha, 0.4f);
    // With a line height of 20 the lines start at y 50, 70 and 90. A's yoffset of 2 gives 52 and
    // 72, and B's of -1 gives 89.
    EXPECT_FLOAT_EQ(glyphs[0].x, 101);
    EXPECT_FLOAT_EQ(glyphs[0].y, 52);
    EXPECT_FLOAT_EQ(glyphs[2].y, 72);
    EXPECT_FLOAT_EQ(glyphs[3].x, 100);
    EXPECT_FLOAT_EQ(glyphs[3].y, 89);
    EXPECT_FLOAT_EQ(plat::GetAlpha(), 0.4f) << "the alpha stays set";

    // The prefixes are gone from the array: a second pass is all 0.55.
    plat::ClearDrawRecords();
    font->DrawStringArray(lines, 100, 50, 0, 0, 0, 0, 20, 0);
    glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    for (const DrawRecord& r : glyphs) EXPECT_FLOAT_EQ(r.alpha, 0.55f);
}

// A line height of 0 asks for the default. It is based on 11, not on the height of the drawn text:
// A alone is 10 high, which would give trunc(12.5) = 12.
TEST_F(BitmapFontTest, StringArrayDefaultLineHeightAndCentredBlock) {
    auto font = Load(std::string(kHead) + kGlyphs);
    std::vector<std::string> lines = {"A", "A", "A"};
    // Line height trunc(11 x 1.25) = 13; the block of 39 is lifted by 19.5,
    // rounded half up to 20.
    font->DrawStringArray(lines, 0, 100, 1, 0, 0, 0, 0, 1);
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    // The block starts at 100 - 20 = 80, so with A's yoffset the lines are at 82, 95 and 108. Each
    // line is centred on its own: half of 10 to the left, then the xoffset of 1.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(glyphs[i].x, -5 + 1);
        EXPECT_FLOAT_EQ(glyphs[i].y, 100 - 20 + 13 * i + 2);
    }
}

TEST_F(BitmapFontTest, DrawTextCenteredUsesTheMainFont) {
    // MainFont is a global that DrawTextCentered reads, so it must be set before the call.
    MainFont = Load(std::string(kHead) + kGlyphs);
    DrawTextCentered("AB", 100, 50);
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(glyphs[0].x, 92.5f);
    // Released here because a global would otherwise keep the font's image past TearDown, which
    // shuts the graphics down.
    MainFont.reset();
}

// --- the fonts of data.big ------------------------------------------------------

TEST_F(BitmapFontTest, BuiltFontsCoverPrintableAscii) {
    const std::string archive = ZARNOK_DATA_BIG;
    if (!plat::FileExists(archive)) GTEST_SKIP() << "data.big has not been built yet";
    // The base folder is global state, so it is saved here and put back at the end for the tests
    // that follow.
    const std::string saved = plat::BaseFolder();
    // The archive is opened by its bare name, so the base folder must be the one that contains it.
    // The password is set under that same name.
    plat::SetBaseFolder(archive.substr(0, archive.rfind('/')));
    plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
    struct Font {
        const char* path;
        int flags;
    };
    for (const Font f : {Font{"fonts/visitor", -1}, Font{"fonts/fruittwo", 1}, Font{"fonts/score", -1}}) {
        auto font = TBitmapFont::Create(DataPath(f.path), f.flags, 0);
        ASSERT_TRUE(font->Image) << f.path;
        // An ID entry stays 0 when the table has no glyph for it, so equality with the code proves
        // that the glyph line was read.
        for (int code = 32; code <= 126; ++code) EXPECT_EQ(font->ID[code], code) << f.path << " lacks " << code;
        EXPECT_GT(font->StringHeight("ABCXYZ 123"), 0) << f.path;
        EXPECT_GT(font->StringWidth("ABCXYZ 123"), 0) << f.path;
        EXPECT_GT(font->TextureW, 0) << f.path;
        EXPECT_GT(font->TextureH, 0) << f.path;
    }
    plat::SetBaseFolder(saved);
}

}  // namespace
