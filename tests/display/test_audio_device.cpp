// The real sound output: with an audio server or card present, the RtAudio
// stream opens in the background, plays an effect and a music track to their
// ends and closes cleanly. Skipped where no device is found.
#include "platform/audio.h"
#include "platform/core/clock.h"
#include "platform/core/stream.h"
#include "platform/core/secrets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

plat::SoundSamplePtr Beep(double seconds) {
    auto s = std::make_shared<plat::SoundSample>();
    s->rate = 22050;
    s->channels = 1;
    const int frames = static_cast<int>(seconds * s->rate);
    for (int i = 0; i < frames; ++i)
        s->samples.push_back(static_cast<int16_t>(6000 * std::sin(2 * M_PI * 660.0 * i / s->rate)));
    return s;
}

// Waits (up to limitMs) until the channel has stopped playing; the time it took.
int64_t MsUntilEnd(const plat::Channel& ch, int limitMs) {
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    };
    while (plat::ChannelPlaying(ch) && elapsed() < limitMs) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return elapsed();
}

class AudioDevice : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        plat::SetAudioApiPreference(GetParam());
        const auto start = std::chrono::steady_clock::now();
        plat::OpenAudio(plat::AudioDriver::RtAudio);
        openCallMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                          .count();
        const bool open = plat::WaitForAudioOutput(10000);
        std::cout << "[ audio    ] tried:\n" << plat::AudioOpenReport() << "[ audio    ] using: "
                  << plat::AudioOutputName() << std::endl;
        if (!open) {
            plat::ShutdownAudio();
            plat::SetAudioApiPreference("");
            GTEST_SKIP() << "no audio device or server found (" << (GetParam().empty() ? "any API" : GetParam())
                         << ")";
        }
    }
    void TearDown() override {
        plat::ShutdownAudio();
        plat::SetAudioApiPreference("");
    }
    int64_t openCallMs_ = 0;
};

TEST_P(AudioDevice, PlaysAnEffectToItsEnd) {
    // Opening runs in the background; the call's own time is only reported:
    // on a loaded machine a clock bound here fails for no fault of the game.
    std::cout << "[ audio    ] OpenAudio returned after " << openCallMs_ << " ms" << std::endl;
    EXPECT_NE(plat::AudioOutputName(), "silent");
    plat::Channel ch = plat::AllocChannel();
    plat::SetChannelVolume(ch, 0.5f);
    plat::PlaySound(Beep(0.3), ch);
    EXPECT_TRUE(plat::ChannelPlaying(ch));
    const int64_t ms = MsUntilEnd(ch, 5000);
    EXPECT_FALSE(plat::ChannelPlaying(ch)) << "the effect never ended on " << plat::AudioOutputName();
    EXPECT_GE(ms, 200) << "ended well before its 300 ms";
}

TEST_P(AudioDevice, StopsAPausedEffectAndClosesWhilePlaying) {
    plat::Channel ch = plat::AllocChannel();
    plat::PlaySound(Beep(2.0), ch);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    plat::PauseChannel(ch);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(plat::ChannelPlaying(ch));
    plat::StopChannel(ch);
    EXPECT_FALSE(plat::ChannelPlaying(ch));

    plat::Channel other = plat::AllocChannel();
    plat::PlaySound(Beep(2.0), other);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    plat::ShutdownAudio();  // mid-sound: the stream stops and closes cleanly
    EXPECT_FALSE(plat::ChannelPlaying(other));
}

TEST_P(AudioDevice, PlaysTheGameOverJingleWithAnEffectOnTop) {
    plat::SetArchivePassword(ZARNOK_DATA_BIG, secrets::BuiltInArchivePassword());
    plat::BankPtr jingle = plat::LoadBank(std::string("zip::") + ZARNOK_DATA_BIG + "//music/gameover.ogg");
    ASSERT_TRUE(jingle) << "the build makes data.big";
    plat::Channel music = plat::AllocChannel();
    plat::SetChannelVolume(music, 0.3f);
    plat::StreamMusic(jingle, music, false);
    plat::Channel effect = plat::AllocChannel();
    plat::PlaySound(Beep(0.3), effect);
    EXPECT_TRUE(plat::ChannelPlaying(music));
    EXPECT_LT(MsUntilEnd(effect, 5000), 5000) << "the effect never ended beside the music";
    // The six-second jingle plays in real time to its end.
    const int64_t ms = MsUntilEnd(music, 20000);
    EXPECT_FALSE(plat::ChannelPlaying(music)) << "the jingle never ended on " << plat::AudioOutputName();
    EXPECT_GE(ms, 4500) << "the jingle ended before it could have been heard";
}

INSTANTIATE_TEST_SUITE_P(Apis, AudioDevice, ::testing::Values("", "pulse", "alsa"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.empty() ? std::string("FirstAvailable") : info.param;
                         });

}  // namespace
