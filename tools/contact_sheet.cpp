// zarnok_contact_sheet out.png [data.big]
//
// Lays every picture of the game (all frames of every sheet) and the three
// font pages side by side on a dark checker, each with its name, into one
// PNG for looking over the art. With data.big the pictures are read back
// from the archive; without it they are painted afresh.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/pixmap.h"
#include "platform/core/png.h"
#include "platform/core/stream.h"
#include "platform/core/secrets.h"
#include "tools/assets/assets.h"
#include "tools/assets/paint.h"

namespace {

using namespace assets::paint;

// One image and how it is cut into equal frames. Both loaders drop images that fail to decode, so
// pixmap is set in every listed entry. The cell sizes stay 0 until SetCells runs, and Zoom divides
// by the larger of them, so SetCells must come before Layout, Describe and DrawFrame.
struct Picture {
    std::string name;
    plat::PixmapPtr pixmap;
    int cellW = 0, cellH = 0, cells = 1;
};

const char* const kFontPages[] = {"fonts/visitor.png", "fonts/fruittwo.png", "fonts/score.png"};

// The frame sizes the game reads; a picture not in the catalogue is one frame.
void SetCells(Picture& p) {
    p.cellW = p.pixmap->width;
    p.cellH = p.pixmap->height;
    p.cells = 1;
    for (const SheetInfo& s : ImageSheets())
        if (p.name == s.name && s.cellW > 0 && s.cellH > 0) {
            p.cellW = s.cellW;
            p.cellH = s.cellH;
            // Never more frames than fit: a 100 by 50 picture with 32 by 32 cells holds 3, even if
            // the catalogue lists 4. This keeps DrawFrame inside the pixmap.
            p.cells = std::min(s.cells, (p.pixmap->width / s.cellW) * (p.pixmap->height / s.cellH));
        }
}

bool EndsWith(const std::string& s, const std::string& tail) {
    // The length test comes first because the subtraction is unsigned and would wrap for a short
    // name.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<Picture> FromBuilder() {
    std::vector<Picture> out;
    assets::AssetList files = assets::BuildImages();
    assets::AssetList fonts = assets::BuildFonts();
    files.insert(files.end(), fonts.begin(), fonts.end());
    for (const assets::AssetFile& f : files) {
        // The builders' lists may hold other kinds of file; only the PNG entries can be shown.
        if (!EndsWith(f.name, ".png")) continue;
        Picture p;
        p.name = f.name;
        p.pixmap = plat::DecodePng(f.data);
        if (!p.pixmap) {
            std::fprintf(stderr, "%s: not a PNG\n", f.name.c_str());
            continue;
        }
        out.push_back(p);
    }
    return out;
}

std::vector<Picture> FromArchive(const std::string& archive) {
    // Registered before the first read, under the same path string that the zip:: names below use.
    plat::SetArchivePassword(archive, secrets::BuiltInArchivePassword());
    std::vector<std::string> names;
    // Names come from the catalogue and the font list, not from the archive's own directory. A
    // missing entry is therefore reported, while an extra one in the archive goes unnoticed.
    for (const SheetInfo& s : ImageSheets()) names.push_back(s.name);
    for (const char* f : kFontPages) names.push_back(f);
    std::vector<Picture> out;
    for (const std::string& name : names) {
        auto bytes = plat::ReadAll("zip::" + archive + "//" + name);
        Picture p;
        p.name = name;
        if (bytes) p.pixmap = plat::DecodePng(*bytes);
        if (!p.pixmap) {
            std::fprintf(stderr, "%s: missing or unreadable in %s\n", name.c_str(), archive.c_str());
            continue;
        }
        out.push_back(p);
    }
    return out;
}

constexpr int kSheetWidth = 1800, kMargin = 12, kGap = 6, kLabel = 18;
constexpr uint32_t kBackground = 0xFF0C0C10u;

// Small pictures are shown magnified so their pixels can be judged.
int Zoom(const Picture& p) { return std::clamp(240 / std::max(p.cellW, p.cellH), 1, 6); }

struct Placed {
    int x, y;  // top left of the frame on the sheet
};

// Places the frames of every picture, wrapping rows at the sheet width.
std::vector<std::vector<Placed>> Layout(const std::vector<Picture>& pics, int& height, std::vector<int>& labelY) {
    std::vector<std::vector<Placed>> out;
    int y = kMargin;
    for (const Picture& p : pics) {
        int z = Zoom(p), w = p.cellW * z, h = p.cellH * z;
        // Each picture starts with a label strip kLabel high, and its frames begin below it. The
        // label positions run parallel to pics.
        labelY.push_back(y);
        y += kLabel;
        int x = kMargin;
        std::vector<Placed> frames;
        for (int i = 0; i < p.cells; ++i) {
            // Wraps when the frame would cross the right margin. A 64 by 64 cell is shown at 3
            // times, 192 wide, so nine fit and the ninth ends exactly at 1788. The first test
            // keeps a frame wider than the sheet at the start of its row instead of leaving an
            // empty row above it.
            if (x > kMargin && x + w > kSheetWidth - kMargin) {
                x = kMargin;
                y += h + kGap;
            }
            frames.push_back({x, y});
            x += w + kGap;
        }
        // Closes the last row, which the loop leaves open, and adds space before the next label.
        // After the last picture, y is the full sheet height.
        y += h + kMargin * 2;
        out.push_back(frames);
    }
    height = y;
    return out;
}

// Squares of 8 pixels. DrawFrame passes coordinates within the frame, so every frame starts on the
// same square wherever it lies.
uint32_t Checker(int x, int y) { return ((x / 8 + y / 8) & 1) ? 0xFF22222Au : 0xFF2C2C36u; }

uint32_t Over(uint32_t src, uint32_t dst) {
    int a = plat::PixelA(src);
    // Ordinary blending of colours not multiplied by alpha; adding 127 rounds to nearest. White at
    // alpha 128 over black gives 128. The result is opaque, and the alpha of dst is ignored.
    auto mix = [&](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
    return plat::PackARGB(255, mix(plat::PixelR(src), plat::PixelR(dst)), mix(plat::PixelG(src), plat::PixelG(dst)),
                          mix(plat::PixelB(src), plat::PixelB(dst)));
}

void DrawFrame(plat::Pixmap& sheet, const Picture& p, int index, Placed at) {
    int z = Zoom(p);
    int perRow = std::max(1, p.pixmap->width / p.cellW);
    // Frames are numbered left to right, then down: with 4 per row, index 5 is column 1 of row 1.
    int sx0 = (index % perRow) * p.cellW, sy0 = (index / perRow) * p.cellH;
    for (int y = 0; y < p.cellH * z; ++y)
        for (int x = 0; x < p.cellW * z; ++x) {
            // Dividing by the zoom repeats each source pixel as a z by z block, with no smoothing.
            uint32_t src = p.pixmap->ReadPixel(sx0 + x / z, sy0 + y / z);
            sheet.WritePixel(at.x + x, at.y + y, Over(src, Checker(x, y)));
        }
}

void DrawLabel(plat::Pixmap& sheet, const std::string& text, int y) {
    TextStyle style;
    style.height = 9.f;
    style.halfWidth = 0.6f;
    style.spacing = 1.6f;
    // The text is stroked into a mask one label strip in size, then its coverage serves as alpha
    // for a light grey laid over the sheet. Text beyond the sheet width has no room in the mask.
    Mask m(kSheetWidth, kLabel);
    StrokeText(m, text, kMargin, 3.f, style);
    for (int yy = 0; yy < kLabel; ++yy)
        for (int x = 0; x < kSheetWidth; ++x) {
            int a = static_cast<int>(Clamp01(m.At(x, yy)) * 255.f + 0.5f);
            if (a) sheet.WritePixel(x, y + yy, Over(plat::PackARGB(a, 200, 205, 215), sheet.ReadPixel(x, y + yy)));
        }
}

std::string Describe(const Picture& p) {
    std::string s = p.name + "   " + std::to_string(p.pixmap->width) + "*" + std::to_string(p.pixmap->height);
    // The cell size is given only for real sheets; for a single frame it would repeat the picture
    // size.
    if (p.cells > 1) s += "   " + std::to_string(p.cells) + " cells of " + std::to_string(p.cellW) + "*" +
                          std::to_string(p.cellH);
    int z = Zoom(p);
    if (z > 1) s += "   (shown " + std::to_string(z) + "*)";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s out.png [data.big]\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    std::string outPath = std::filesystem::absolute(argv[1], ec).string();
    std::vector<Picture> pics;
    if (argc == 3) {
        std::string archive = std::filesystem::absolute(argv[2], ec).string();
        if (!plat::FileExists(archive)) {
            std::fprintf(stderr, "%s: no such archive\n", archive.c_str());
            return 1;
        }
        pics = FromArchive(archive);
    } else {
        pics = FromBuilder();
    }
    // Single failures were only reported and skipped; the run stops here only if nothing at all
    // could be loaded.
    if (pics.empty()) {
        std::fprintf(stderr, "no pictures found\n");
        return 1;
    }
    for (Picture& p : pics) SetCells(p);
    int height = 0;
    std::vector<int> labelY;
    // Layout must finish before the sheet is made, because it works out the height. It returns one
    // position per frame, so placed[i] has exactly pics[i].cells entries for the drawing loop.
    auto placed = Layout(pics, height, labelY);
    plat::Pixmap sheet(kSheetWidth, height, kBackground);
    for (size_t i = 0; i < pics.size(); ++i) {
        DrawLabel(sheet, Describe(pics[i]), labelY[i]);
        for (int f = 0; f < pics[i].cells; ++f) DrawFrame(sheet, pics[i], f, placed[i][static_cast<size_t>(f)]);
    }
    if (!plat::SavePng(sheet, outPath, 6)) {
        std::fprintf(stderr, "%s: cannot write\n", outPath.c_str());
        return 1;
    }
    std::printf("%zu pictures -> %s (%d x %d)\n", pics.size(), outPath.c_str(), kSheetWidth, height);
    return 0;
}
