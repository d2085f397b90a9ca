// WAV decoding of the sound effects: sample forms, chunk walking and the
// files it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/sound_data.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A RIFF WAVE file: a fmt chunk, any extra chunk, then the data chunk.
std::vector<uint8_t> Wav(int format, int channels, int rate, int bits, const std::vector<uint8_t>& data,
                         const std::vector<uint8_t>& extraChunk = {}) {
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    PutTag(body, "fmt ");
    Put32(body, 16);
    Put16(body, static_cast<uint32_t>(format));
    Put16(body, static_cast<uint32_t>(channels));
    Put32(body, static_cast<uint32_t>(rate));
    Put32(body, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(body, static_cast<uint32_t>(channels * bits / 8));
    Put16(body, static_cast<uint32_t>(bits));
    if (!extraChunk.empty()) {
        PutTag(body, "LIST");
        Put32(body, static_cast<uint32_t>(extraChunk.size()));
        body.insert(body.end(), extraChunk.begin(), extraChunk.end());
        if (extraChunk.size() & 1) body.push_back(0);
    }
    PutTag(body, "data");
    Put32(body, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    std::vector<uint8_t> file;
    PutTag(file, "RIFF");
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// 8-bit samples are unsigned around 0x80 and scale by 256 to 16 bits, the
// lowest one included; 16-bit samples are signed little endian.
TEST(DecodeWav, SampleFormsReadToSigned16Bits) {
    auto eight = plat::DecodeWav(Wav(1, 1, 22050, 8, {0x00, 0x01, 0x7F, 0x80, 0x81, 0xFF}));
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->rate, 22050);
    EXPECT_EQ(eight->channels, 1);
    EXPECT_EQ(eight->samples, (std::vector<int16_t>{-32768, -32512, -256, 0, 256, 32512}));

    auto sixteen = plat::DecodeWav(Wav(1, 2, 44100, 16, {0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF, 0x01, 0x00}));
    ASSERT_NE(sixteen, nullptr);
    EXPECT_EQ(sixteen->channels, 2);
    EXPECT_EQ(sixteen->samples, (std::vector<int16_t>{-32768, 32767, -1, 1}));
    EXPECT_EQ(sixteen->Frames(), 2u);
}

// Chunks before the data are stepped over (odd sizes padded); a stereo file
// with half a frame at the end drops it.
TEST(DecodeWav, ChunksAreWalkedAndPartFramesDropped) {
    auto withList = plat::DecodeWav(Wav(1, 1, 8000, 8, {0x80, 0x90}, {'a', 'b', 'c'}));
    ASSERT_NE(withList, nullptr);
    EXPECT_EQ(withList->samples, (std::vector<int16_t>{0, 4096}));

    auto partFrame = plat::DecodeWav(Wav(1, 2, 8000, 8, {0x80, 0x80, 0xFF}));
    ASSERT_NE(partFrame, nullptr);
    EXPECT_EQ(partFrame->samples.size(), 2u);
}

TEST(DecodeWav, RefusesWhatIsNotPlainPcm) {
    std::vector<uint8_t> pastTheEnd = Wav(1, 1, 8000, 8, {1, 2, 3, 4});
    pastTheEnd.resize(pastTheEnd.size() - 2);
    std::vector<uint8_t> notWave = Wav(1, 1, 8000, 8, {1});
    notWave[8] = 'X';
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"empty", {}},
        {"not a WAVE", notWave},
        {"data chunk runs past the end", pastTheEnd},
        {"compressed format", Wav(2, 1, 8000, 8, {1})},
        {"three channels", Wav(1, 3, 8000, 8, {1, 2, 3})},
        {"24-bit samples", Wav(1, 1, 8000, 24, {1, 2, 3})},
        {"rate 0", Wav(1, 1, 0, 8, {1})},
    };
    for (const auto& [label, bytes] : cases) EXPECT_EQ(plat::DecodeWav(bytes), nullptr) << label;
}

}  // namespace
