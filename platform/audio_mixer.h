// The mixer behind the channel layer: a fixed pool of effect voices and a few
// music streams, rendered into interleaved stereo floats at 44100 Hz.
//
// Three sides touch it, each from one thread at a time:
//  - the main side (the AudioLayer calls) records channel settings and sends
//    commands through a lock-free queue;
//  - the audio side (Mix, Advance) applies the commands and renders; it never
//    locks, allocates or decodes;
//  - the decoder side (PumpDecoders) decodes music ahead into one lock-free
//    ring per stream.
// Tests drive all three from one thread to render offline.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_ogg.h"

namespace plat {

constexpr int kMixRate = 44100;

// Left and right gains of a voice: full volume on both sides at the centre,
// the far side fading out linearly as the pan moves away from it.
void PanGains(float volume, float pan, float& left, float& right);
// The mix's soft limiter: unchanged up to 0.8, then bent smoothly toward a
// ceiling of 0.98 that is never reached.
float SoftLimit(float x);

// A single-producer single-consumer queue of fixed capacity (a power of two).
template <class T, size_t N>
class SpscQueue {
    static_assert((N & (N - 1)) == 0, "capacity must be a power of two");

public:
    bool Push(const T& item) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) >= N) return false;
        items_[tail & (N - 1)] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool Pop(T& item) {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        item = items_[head & (N - 1)];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    T items_[N];
    std::atomic<size_t> head_{0};
    std::atomic<size_t> tail_{0};
};

class Mixer final : public AudioLayer {
public:
    static constexpr int kEffectVoices = 40;
    static constexpr int kMusicStreams = 6;
    static constexpr int kMusicRingFrames = 32768;  // about 0.74 s decoded ahead
    static constexpr size_t kQueueSize = 4096;
    // The effects' share of the mix, below the music: dense fire stacks
    // dozens of voices, and this headroom keeps their sum under the
    // limiter's knee but for rare peaks.
    static constexpr float kEffectBusGain = 0.3f;

    Mixer();
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // --- main side ---
    Channel AllocChannel() override;
    void PlaySound(const SoundSamplePtr& sound, const Channel& channel) override;
    void SetChannelVolume(const Channel& channel, float volume) override;
    void SetChannelPan(const Channel& channel, float pan) override;
    void SetChannelRate(const Channel& channel, float rate) override;
    bool ChannelPlaying(const Channel& channel) override;
    void StopChannel(const Channel& channel) override;
    void PauseChannel(const Channel& channel) override;
    void ResumeChannel(const Channel& channel) override;
    void StreamMusic(const BankPtr& bank, const Channel& channel, bool startPaused) override;
    // Commands lost because the audio side stopped taking them.
    uint64_t DroppedCommands() const { return dropped_; }

    // --- audio side ---
    // Renders `frames` interleaved stereo frames into out (overwritten).
    void Mix(float* out, int frames);
    // Moves every voice on by `frames` without rendering: the silent output.
    void Advance(int64_t frames);
    // Effect voices that are playing now.
    int ActiveEffectVoices() const;

    // --- decoder side ---
    // Decodes ahead into every stream's ring and frees finished streams.
    void PumpDecoders();

private:
    struct Command;
    struct EffectVoice;
    struct MusicStream;
    struct VoiceBook;
    class MixerChannel;

    MixerChannel* Resolve(const Channel& channel) const;
    bool Send(Command& command);
    void ReleaseRetired();
    bool EffectLive(const MixerChannel& c) const;
    bool MusicLive(const MixerChannel& c) const;
    void Unbind(MixerChannel& c);
    void SendGains(const MixerChannel& c);
    int PickEffectVoice() const;

    void ApplyCommands();
    void Apply(const Command& command);
    void RenderEffect(EffectVoice& v, int index, float* out, int64_t frames);
    void RenderMusic(MusicStream& s, float* out, int64_t frames);
    void EndMusic(MusicStream& s);

    const uint64_t id_;  // channels of another (or an earlier) mixer are ignored
    std::unique_ptr<SpscQueue<Command, kQueueSize>> queue_;
    std::atomic<uint64_t> appliedSeq_{0};

    // Main side.
    uint64_t nextSeq_ = 0;
    uint64_t playSerial_ = 0;
    uint64_t dropped_ = 0;
    std::unique_ptr<VoiceBook[]> book_;
    std::vector<std::pair<uint64_t, SoundSamplePtr>> retired_;

    // Audio side, with the finished generations the main side reads.
    std::unique_ptr<EffectVoice[]> voices_;
    std::unique_ptr<std::atomic<uint32_t>[]> voiceDone_;
    std::unique_ptr<MusicStream[]> streams_;
};

}  // namespace plat
