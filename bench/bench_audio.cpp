// The cost of one output buffer: every effect voice busy (pitched, panned,
// at 22050 and 44100 Hz) plus the limiter, which the output callback must
// render well inside its 11.6 ms.
#include "platform/audio_mixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

plat::SoundSamplePtr Noise(int rate, int channels, int frames) {
    auto s = std::make_shared<plat::SoundSample>();
    s->rate = rate;
    s->channels = channels;
    uint32_t x = 12345;
    for (int i = 0; i < frames * channels; ++i) {
        x = x * 1664525u + 1013904223u;
        s->samples.push_back(static_cast<int16_t>(x >> 16));
    }
    return s;
}

void BM_MixFullPool(benchmark::State& state) {
    plat::Mixer mixer;
    const auto mono = Noise(22050, 1, 22050 * 30);
    const auto stereo = Noise(44100, 2, 44100 * 30);
    std::vector<plat::Channel> channels;
    for (int i = 0; i < plat::Mixer::kEffectVoices; ++i) {
        channels.push_back(mixer.AllocChannel());
        mixer.SetChannelRate(channels.back(), std::pow(2.0f, (i % 9 - 4) / 12.0f));
        mixer.SetChannelPan(channels.back(), (i % 5) / 2.0f - 1.0f);
        mixer.SetChannelVolume(channels.back(), 1.09f);
        mixer.PlaySound(i % 2 ? mono : stereo, channels.back());
    }
    const int frames = static_cast<int>(state.range(0));
    std::vector<float> out(2 * static_cast<size_t>(frames));
    for (auto _ : state) {
        mixer.Mix(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
        if (mixer.ActiveEffectVoices() < plat::Mixer::kEffectVoices) {
            state.PauseTiming();  // keep the pool full: restart what ran out
            for (int i = 0; i < plat::Mixer::kEffectVoices; ++i)
                if (!mixer.ChannelPlaying(channels[i])) mixer.PlaySound(i % 2 ? mono : stereo, channels[i]);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_MixFullPool)->Arg(512)->Arg(2048);

}  // namespace
