// libFuzzer harness for hiscores.dat: any bytes go through the table's
// reader as they are, once more with the trailer's checksum put right, and
// once as the fields of a file built around them (its texts, with their
// lengths, the header and a right checksum), so that most inputs get past
// the CRC check to what lies behind it: whatever the reader accepts must
// write back to a file it reads again to the same rows. Nothing may crash,
// hang or allocate beyond the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/high_score.h"
#include "tests/fuzz/checksum_fixup.h"

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kTrailerSize = 32;
constexpr size_t kUncheckedTail = 34;

int32_t ReadLittle32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
                                static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// Where the reader looks for the trailer (after the header and ten rows as
// their lengths say), or 0 when the rows do not fit the bytes.
size_t TrailerOffset(const std::vector<uint8_t>& b) {
    size_t at = kHeaderSize;
    for (int row = 0; row < THighscore::SCORE_COUNT; ++row) {
        if (b.size() < at + 20) return 0;
        uint64_t total = 0;
        for (int field = 0; field < 5; ++field) {
            const int32_t length = ReadLittle32(b, at + 4 * static_cast<size_t>(field));
            if (length < 0) return 0;
            total += static_cast<uint32_t>(length);
        }
        at += 20;
        if (total > b.size() - at) return 0;
        at += static_cast<size_t>(total);
    }
    return at;
}

// The file cut after its trailer, the trailer holding the checksum of what
// lies before it, as a save writes it; the input itself when its rows do not
// reach a trailer.
std::vector<uint8_t> WithRightChecksum(std::vector<uint8_t> b) {
    const size_t at = TrailerOffset(b);
    if (at == 0 || at + kTrailerSize > b.size() || at + kTrailerSize < kUncheckedTail) return b;
    b.resize(at + kTrailerSize);
    const int32_t checksum = Crc32OfChunks(b.data(), b.size(), kCrcChunkSize);
    std::string trailer = std::to_string(checksum);
    trailer.resize(kTrailerSize, 'Q');
    const std::string enciphered = Rc4Crypt(trailer, HighscoreKey());
    for (size_t i = 0; i < kTrailerSize; ++i) b[at + i] = static_cast<uint8_t>(enciphered[i]);
    return b;
}

// A whole file whose fifty texts (five per row) come from the input: each
// takes as many bytes as the byte before it says, or what is left.
std::vector<uint8_t> BuiltFromFields(const uint8_t* data, size_t size) {
    const std::string key = HighscoreKey();
    auto append = [](std::vector<uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); };
    std::vector<uint8_t> file;
    append(file, Rc4Crypt("HIGHSCORE HEADER", key));
    size_t at = 0;
    for (int row = 0; row < THighscore::SCORE_COUNT; ++row) {
        std::string texts[5];
        for (std::string& text : texts) {
            const size_t want = at < size ? data[at++] : 0;
            const size_t take = std::min(want, size - at);
            text = Rc4Crypt(std::string(reinterpret_cast<const char*>(data + at), take), key);
            at += take;
        }
        for (const std::string& text : texts) {
            const uint32_t length = static_cast<uint32_t>(text.size());
            for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(length >> (8 * i)));
        }
        for (const std::string& text : texts) append(file, text);
    }
    file.resize(file.size() + kTrailerSize);
    return WithRightChecksum(std::move(file));
}

// True when the reader took the table.
bool Check(const std::vector<uint8_t>& bytes) {
    HighscoreDamage damage = HighscoreDamage::None;
    const auto table = ParseHighscoreFile(bytes, damage);
    if (!table) return false;

    // Written again with a valid trailer, the table reads back unchanged.
    const std::vector<uint8_t> draft = table->FileBytes("");
    const int32_t checksum = Crc32OfChunks(draft.data(), draft.size(), kCrcChunkSize);
    const std::vector<uint8_t> again = table->FileBytes(std::to_string(checksum));
    HighscoreDamage againDamage = HighscoreDamage::None;
    const auto reread = ParseHighscoreFile(again, againDamage);
    if (!reread || reread->Names != table->Names || reread->ScoreSeed != table->ScoreSeed ||
        reread->Tracking != table->Tracking || reread->Scores != table->Scores || reread->PlayTime != table->PlayTime)
        __builtin_trap();
    return true;
}

fuzzfix::Reach reach("tables taken past the checksum");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> raw(data, data + size);
    const bool taken = Check(raw);
    const std::vector<uint8_t> fixed = WithRightChecksum(raw);
    const bool fixedTaken = fixed != raw ? Check(fixed) : taken;
    const bool builtTaken = Check(BuiltFromFields(data, size));
    reach.Count(fixedTaken || builtTaken);
    return 0;
}
