// A small arena for the tests of the ship's arms: the headless backend, a
// fake clock, a log of the sounds the game starts, the live ship as Player,
// every world list empty and the settings a run starts with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "world/player_ship.h"

namespace testsupport {

// Records every sound started, in order.
class SoundLog : public plat::AudioLayer {
public:
    std::vector<plat::SoundSamplePtr> plays;
    plat::Channel AllocChannel() override;
    void PlaySound(const plat::SoundSamplePtr& sound, const plat::Channel&) override { plays.push_back(sound); }
    void SetChannelVolume(const plat::Channel&, float) override {}
    void SetChannelPan(const plat::Channel&, float) override {}
    void SetChannelRate(const plat::Channel&, float) override {}
    bool ChannelPlaying(const plat::Channel&) override { return false; }
    void StopChannel(const plat::Channel&) override {}
    void PauseChannel(const plat::Channel&) override {}
    void ResumeChannel(const plat::Channel&) override {}
    void StreamMusic(const plat::BankPtr&, const plat::Channel&, bool) override {}
    // How often this sound was started.
    size_t Count(const plat::SoundSamplePtr& sound) const;
};

class WorldTest : public ::testing::Test {
protected:
    // Opens the headless display and points the loaders at the real data.big.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Every list of the world emptied.
    static void ClearWorld();
    // Lets the fake clock run on.
    void Advance(int32_t ms) { now += ms; }

    int32_t now = 5000000;
    SoundLog sound;
    std::shared_ptr<TPlayerShip> ship;  // also Player
};

}  // namespace testsupport
