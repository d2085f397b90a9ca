// Small fakes that many tests share: the fatal stop turned into an
// exception, and a sound layer that records what was played.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio.h"

// What FatalError throws once a test has set a handler that throws it.
struct FatalStop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A sound channel that only knows whether it plays.
struct FakeChannel : plat::ChannelObject {
    bool playing = false;
};

// A sound layer that keeps every sound played, with its channel, and plays
// nothing.
class SoundLog : public plat::AudioLayer {
public:
    struct Play {
        plat::SoundSamplePtr sound;
        plat::Channel channel;
    };
    std::vector<Play> plays;
    std::vector<plat::Channel> allocated;

    plat::Channel AllocChannel() override {
        allocated.push_back(std::make_shared<FakeChannel>());
        return allocated.back();
    }
    void PlaySound(const plat::SoundSamplePtr& sound, const plat::Channel& channel) override {
        plays.push_back({sound, channel});
        if (channel) static_cast<FakeChannel*>(channel.get())->playing = true;
    }
    void SetChannelVolume(const plat::Channel&, float) override {}
    void SetChannelPan(const plat::Channel&, float) override {}
    void SetChannelRate(const plat::Channel&, float) override {}
    bool ChannelPlaying(const plat::Channel& c) override {
        return c && static_cast<FakeChannel*>(c.get())->playing;
    }
    void StopChannel(const plat::Channel&) override {}
    void PauseChannel(const plat::Channel&) override {}
    void ResumeChannel(const plat::Channel&) override {}
    void StreamMusic(const plat::BankPtr&, const plat::Channel&, bool) override {}
};
