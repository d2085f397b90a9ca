// libFuzzer harness for hiscores.dat: any bytes go through the table's
// reader; whatever it accepts must write back to a file it reads again to
// the same rows. Nothing may crash, hang or allocate beyond the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/high_score.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    HighscoreDamage damage = HighscoreDamage::None;
    const auto table = ParseHighscoreFile(bytes, damage);
    if (!table) return 0;

    // Written again with a valid trailer, the table reads back unchanged.
    const std::vector<uint8_t> draft = table->FileBytes("");
    const int32_t checksum = Crc32OfChunks(draft.data(), draft.size(), kCrcChunkSize);
    const std::vector<uint8_t> again = table->FileBytes(std::to_string(checksum));
    HighscoreDamage againDamage = HighscoreDamage::None;
    const auto reread = ParseHighscoreFile(again, againDamage);
    if (!reread || reread->Names != table->Names || reread->ScoreSeed != table->ScoreSeed ||
        reread->Tracking != table->Tracking)
        __builtin_trap();
    return 0;
}
