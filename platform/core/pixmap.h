// CPU pixel buffers: 32-bit ARGB, alpha in the top byte, rows top to bottom.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // width * height, row-major

    Pixmap() = default;
    Pixmap(int w, int h, uint32_t fill = 0)
        : width(w > 0 ? w : 0), height(h > 0 ? h : 0),
          pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Reads outside the buffer give 0 (transparent black); writes outside are ignored.
    uint32_t ReadPixel(int x, int y) const {
        return Contains(x, y) ? pixels[static_cast<size_t>(y) * width + x] : 0u;
    }
    void WritePixel(int x, int y, uint32_t argb) {
        if (Contains(x, y)) pixels[static_cast<size_t>(y) * width + x] = argb;
    }
    void Clear(uint32_t argb) { std::fill(pixels.begin(), pixels.end(), argb); }
    std::shared_ptr<Pixmap> Copy() const { return std::make_shared<Pixmap>(*this); }
    // The rectangle (x, y, w, h) as a new pixmap; parts outside read as 0.
    // Built a row at a time: the animation strips are cut into their cells
    // with it at every start.
    std::shared_ptr<Pixmap> Window(int x, int y, int w, int h) const {
        auto out = std::make_shared<Pixmap>();
        out->width = w > 0 ? w : 0;
        out->height = h > 0 ? h : 0;
        std::vector<uint32_t>& to = out->pixels;
        to.reserve(static_cast<size_t>(out->width) * static_cast<size_t>(out->height));
        // The columns of each row that lie inside this pixmap: [inFrom, inTo).
        const long long inFrom = std::clamp<long long>(-static_cast<long long>(x), 0, out->width);
        const long long inTo = std::clamp<long long>(static_cast<long long>(width) - x, inFrom, out->width);
        for (int yy = 0; yy < out->height; ++yy) {
            const long long row = static_cast<long long>(y) + yy;
            if (row < 0 || row >= height || inFrom == inTo) {
                to.insert(to.end(), static_cast<size_t>(out->width), 0u);
                continue;
            }
            const uint32_t* from = pixels.data() + static_cast<size_t>(row) * width + (x + inFrom);
            to.insert(to.end(), static_cast<size_t>(inFrom), 0u);
            to.insert(to.end(), from, from + (inTo - inFrom));
            to.insert(to.end(), static_cast<size_t>(out->width - inTo), 0u);
        }
        return out;
    }
};

using PixmapPtr = std::shared_ptr<Pixmap>;

inline PixmapPtr CreatePixmap(int w, int h, uint32_t fill = 0) { return std::make_shared<Pixmap>(w, h, fill); }

inline uint32_t PackARGB(int a, int r, int g, int b) {
    return (static_cast<uint32_t>(a & 255) << 24) | (static_cast<uint32_t>(r & 255) << 16) |
           (static_cast<uint32_t>(g & 255) << 8) | static_cast<uint32_t>(b & 255);
}
inline int PixelA(uint32_t p) { return static_cast<int>(p >> 24); }
inline int PixelR(uint32_t p) { return static_cast<int>((p >> 16) & 255); }
inline int PixelG(uint32_t p) { return static_cast<int>((p >> 8) & 255); }
inline int PixelB(uint32_t p) { return static_cast<int>(p & 255); }

}  // namespace plat
