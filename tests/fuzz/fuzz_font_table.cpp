// Glyph tables (.fnt) of the bitmap fonts: read line by line into the
// font's slots, then measured.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/bitmap_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Lines as the stream layer splits them: LF or CR LF ends.
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(data[i]));
        }
    }
    if (!line.empty()) lines.push_back(line);
    TBitmapFont font;
    font.ReadTable(lines, size > 0 ? static_cast<int>(data[0] % 7) - 3 : 0);
    font.StringWidth("ARENA SURVIVAL 0123456789 \xd0\x96");
    font.StringWidth(std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
    return 0;
}
