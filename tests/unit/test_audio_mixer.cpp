// The effect mixer and the music streams, rendered offline: known voices
// give known samples, the voice pool holds its size, the limiter keeps the
// mix below full scale, music decodes from memory to its real length, damaged
// tracks end cleanly, and the silent output still lets sounds end on time.
#include "platform/audio.h"
#include "platform/audio_mixer.h"
#include "platform/audio_ogg.h"
#include "platform/core/clock.h"
#include "platform/core/stream.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using plat::Mixer;

// Builds the sound a test plays from 16-bit samples. With two channels the samples are
// interleaved, left first, so six values make three frames.
plat::SoundSamplePtr MakeSound(std::vector<int16_t> samples, int rate = 44100, int channels = 1) {
    auto s = std::make_shared<plat::SoundSample>();
    s->rate = rate;
    s->channels = channels;
    s->samples = std::move(samples);
    return s;
}

// Returns interleaved stereo, two floats per frame. Each call carries on where the last one
// stopped, so tests step through time by calling it again. It does not decode music; a test that
// streams calls PumpDecoders first.
std::vector<float> Render(Mixer& mixer, int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    mixer.Mix(out.data(), frames);
    return out;
}

// Encodes interleaved floats as Ogg Vorbis, the way the asset builder does.
std::vector<uint8_t> EncodeOgg(const std::vector<float>& interleaved, int rate, int channels) {
    std::vector<uint8_t> bytes;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Settings the encoder refuses give an empty result instead of an error, so a caller that
    // needs the track has to check that the bytes are there.
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0) return bytes;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial number only has to tell logical streams in one file apart. There is a single
    // stream here, so a fixed number will do.
    ogg_stream_init(&os, 7);
    auto append = [&](const ogg_page& page) {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comments, codebooks;
    // A Vorbis stream opens with exactly these three packets in this order, and a decoder cannot
    // start without them.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces the headers out even though their last page is not full, so the first audio
    // packet begins on a page of its own, as Ogg Vorbis requires.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) append(page);

    // Moves everything the encoder has ready through its stages: block, analysis, bitrate
    // management, packet, page. It has to run after each write, and it stops when the encoder
    // needs more input.
    auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here because bitrate management is in use: the block is handed to
            // it, and finished packets come out of the flush loop below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) append(page);
            }
        }
    };
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    // The last chunk may be short: 44100 frames make 43 chunks of 1024 and one of 68.
    for (size_t at = 0; at < frames; at += 1024) {
        const size_t n = std::min<size_t>(1024, frames - at);
        // The encoder wants one array per channel, so the interleaved input is split up here. The
        // buffer belongs to the encoder and is requested anew for every chunk.
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(at + i) * channels + c];
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    // Writing zero frames marks the end of the stream. Only then does the encoder release its last
    // blocks and flag the final packet, so one more drain and a page flush must follow or the tail
    // would be lost.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &page) != 0) append(page);

    // The block goes before the state it was made from, and the info goes last because the encoder
    // state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return bytes;
}

// A sine tone at half scale as an Ogg Vorbis bank.
plat::BankPtr ToneBank(double seconds, int rate, int channels) {
    // Lengths are in frames at the source rate, so one second at 22050 Hz is 22050 frames. Every
    // channel carries the same tone.
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<float> pcm(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[i * channels + c] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / rate));
    auto bank = std::make_shared<plat::Bank>();
    bank->data = EncodeOgg(pcm, rate, channels);
    return bank;
}

// Plays the channel's stream to its end; the frames rendered and the peak.
struct Played {
    // Counts whole blocks after which the channel was still playing. The block in which it ends is
    // left out, so a track of 44100 frames that ends inside the 87th block reports 86 * 512 =
    // 44032.
    int64_t frames = 0;
    float peak = 0.0f;
    // Stays false when the frame limit was reached first, which is how a stream that never ends
    // shows up as a failure and not as a hang.
    bool ended = false;
};
Played PlayToEnd(Mixer& mixer, const plat::Channel& channel, int64_t limitFrames) {
    Played p;
    std::vector<float> out(1024);
    while (p.frames < limitFrames) {
        // Decoding is driven by hand: without a pump before each mix the stream would run out of
        // decoded audio.
        mixer.PumpDecoders();
        mixer.Mix(out.data(), 512);
        // The peak is taken before the end check, so the final block counts toward it although its
        // frames do not.
        for (float v : out) p.peak = std::max(p.peak, std::fabs(v));
        if (!mixer.ChannelPlaying(channel)) {
            p.ended = true;
            break;
        }
        p.frames += 512;
    }
    return p;
}

// Pan leaves the near side at full level and scales the far side by 1 - |pan|. In frame 0 the left
// is 8192/32768 * 0.5 + 4096/32768 * 0.5 = 0.1875 and the right is -0.125, both before the bus
// gain. No sum exceeds 0.5, which keeps the expected values on the straight part of the limiter;
// louder samples would need SoftLimit in the expectation.
TEST(AudioMixer, KnownVoicesMixToTheExpectedSamples) {
    Mixer mixer;
    // A mono voice at half volume hard left, and a stereo voice at full
    // volume panned halfway right (its left side at half).
    const std::vector<int16_t> mono = {8192, 16384, -8192, 0, 4096};
    const std::vector<int16_t> stereo = {4096, -4096, 8192, 16384, -16384, 0};
    plat::Channel a = mixer.AllocChannel();
    plat::Channel b = mixer.AllocChannel();
    // Volume and pan are set before the sound starts, so they hold from its first frame. A change
    // while it plays is only reached over the next buffer.
    mixer.SetChannelVolume(a, 0.5f);
    mixer.SetChannelPan(a, -1.0f);
    mixer.SetChannelPan(b, 0.5f);
    mixer.PlaySound(MakeSound(mono), a);
    mixer.PlaySound(MakeSound(stereo, 44100, 2), b);
    ASSERT_TRUE(mixer.ChannelPlaying(a));
    ASSERT_TRUE(mixer.ChannelPlaying(b));

    const std::vector<float> out = Render(mixer, 6);
    for (int i = 0; i < 6; ++i) {
        float left = 0.0f, right = 0.0f;
        // The mono voice is five frames long and the stereo one three, and a finished voice adds
        // nothing. Hard left means the mono voice has no share in the right sum.
        if (i < 5) left += mono[i] / 32768.0f * 0.5f;
        if (i < 3) {
            left += stereo[2 * i] / 32768.0f * 0.5f;
            right += stereo[2 * i + 1] / 32768.0f;
        }
        // The effects reach the output through their bus's headroom.
        EXPECT_FLOAT_EQ(out[2 * i], left * Mixer::kEffectBusGain) << "frame " << i;
        EXPECT_FLOAT_EQ(out[2 * i + 1], right * Mixer::kEffectBusGain) << "frame " << i;
    }
    EXPECT_FALSE(mixer.ChannelPlaying(a));
    EXPECT_FALSE(mixer.ChannelPlaying(b));
    EXPECT_EQ(mixer.ActiveEffectVoices(), 0);
}

// The voice advances by rate * sampleRate / 44100 source frames per output frame and interpolates
// between neighbours. At half speed the step is 0.5: output frame 1 sits between 0 and 1000 and
// gives 500, and 8 source frames last 8 / 0.5 = 16 output frames.
TEST(AudioMixer, RateAndSampleRateResampleLinearly) {
    struct Case {
        const char* name;
        float rate;
        int sampleRate;
        std::vector<float> firstValues;  // in sample units
        int framesToEnd;                 // output frames until the voice has ended
    };
    // The sound is a ramp 0, 1000, 2000, ... over 8 frames.
    const std::vector<Case> cases = {
        {"normal", 1.0f, 44100, {0, 1000, 2000, 3000}, 8},
        {"double speed", 2.0f, 44100, {0, 2000, 4000, 6000}, 4},
        {"half speed", 0.5f, 44100, {0, 500, 1000, 1500}, 16},
        {"22050 Hz sound", 1.0f, 22050, {0, 500, 1000, 1500}, 16},
        {"22050 Hz at double speed", 2.0f, 22050, {0, 1000, 2000, 3000}, 8},
    };
    std::vector<int16_t> ramp;
    for (int i = 0; i < 8; ++i) ramp.push_back(static_cast<int16_t>(1000 * i));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer heads;
        plat::Channel ch = heads.AllocChannel();
        heads.SetChannelRate(ch, c.rate);
        heads.PlaySound(MakeSound(ramp, c.sampleRate), ch);
        const std::vector<float> head = Render(heads, 4);
        for (size_t i = 0; i < c.firstValues.size(); ++i) {
            // Dividing by the bus gain and multiplying by 32768 brings the output back to sample
            // units, so it can be compared with the ramp directly.
            EXPECT_NEAR(head[2 * i] * 32768.0f / Mixer::kEffectBusGain, c.firstValues[i], 0.01f) << "frame " << i;
            EXPECT_FLOAT_EQ(head[2 * i], head[2 * i + 1]);
        }

        // The end is timed on a fresh mixer because the first has already played four frames,
        // which is the whole sound at double speed.
        Mixer whole;
        ch = whole.AllocChannel();
        whole.SetChannelRate(ch, c.rate);
        whole.PlaySound(MakeSound(ramp, c.sampleRate), ch);
        // Stopping one frame short pins the end from both sides: still playing after framesToEnd -
        // 1 frames, over after one more.
        Render(whole, c.framesToEnd - 1);
        EXPECT_TRUE(whole.ChannelPlaying(ch)) << "ended a frame early";
        Render(whole, 1);
        EXPECT_FALSE(whole.ChannelPlaying(ch));
    }
}

TEST(AudioMixer, PauseHoldsTheSoundStopEndsItVolumeFollows) {
    Mixer mixer;
    std::vector<int16_t> ramp;
    for (int i = 0; i < 100; ++i) ramp.push_back(static_cast<int16_t>(100 * i));
    plat::Channel ch = mixer.AllocChannel();
    mixer.PlaySound(MakeSound(ramp), ch);
    // Plays samples 0 to 9, so the next one due is sample 10 with the value 1000, which the check
    // after the resume expects.
    Render(mixer, 10);

    mixer.PauseChannel(ch);
    std::vector<float> out = Render(mixer, 20);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(mixer.ChannelPlaying(ch)) << "a paused channel still counts as playing";

    mixer.ResumeChannel(ch);
    out = Render(mixer, 1);
    EXPECT_NEAR(out[0] * 32768.0f / Mixer::kEffectBusGain, 1000.0f, 0.01f) << "resumes where it paused";

    // A new volume is reached within one buffer and holds from the next.
    mixer.SetChannelVolume(ch, 0.25f);
    // These eight frames use up samples 11 to 18 while the volume moves to its new value. The next
    // frame is sample 19, so 1900 at a quarter volume.
    Render(mixer, 8);
    out = Render(mixer, 1);
    EXPECT_NEAR(out[0] * 32768.0f / Mixer::kEffectBusGain, 1900.0f * 0.25f, 0.01f);

    mixer.StopChannel(ch);
    EXPECT_FALSE(mixer.ChannelPlaying(ch)) << "stopping takes effect at once";
    out = Render(mixer, 8);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));

    // Replaying on the same channel restarts from the top on one voice.
    mixer.PlaySound(MakeSound(ramp), ch);
    mixer.PlaySound(MakeSound(ramp), ch);
    out = Render(mixer, 2);
    // Index 2 is the left side of the second frame, sample 1 of the ramp with the value 100. The
    // channel keeps its 0.25 volume through the stop and the replay.
    EXPECT_NEAR(out[2] * 32768.0f / Mixer::kEffectBusGain, 100.0f * 0.25f, 0.01f);
    EXPECT_EQ(mixer.ActiveEffectVoices(), 1);
}

TEST(AudioMixer, VoicePoolNeverGrowsAndGivesUpTheOldest) {
    Mixer mixer;
    // One second of a constant value. The test renders about 700 frames in all, so no voice ends
    // by itself and each one that is gone was taken over. The constant also makes the final sum
    // independent of where each voice stands.
    auto sound = MakeSound(std::vector<int16_t>(44100, 1000));
    std::vector<plat::Channel> channels;
    for (int i = 0; i < 100; ++i) {
        channels.push_back(mixer.AllocChannel());
        mixer.PlaySound(sound, channels.back());
        // Rendering only after every tenth start leaves ten voices at the same play position, so
        // age has to follow the order of starting, not how far a voice has played.
        if (i % 10 == 9) Render(mixer, 64);
        ASSERT_LE(mixer.ActiveEffectVoices(), Mixer::kEffectVoices);
    }
    Render(mixer, 64);
    EXPECT_EQ(mixer.ActiveEffectVoices(), Mixer::kEffectVoices);
    for (int i = 0; i < 100; ++i) {
        const bool newest = i >= 100 - Mixer::kEffectVoices;
        EXPECT_EQ(mixer.ChannelPlaying(channels[i]), newest) << "channel " << i;
    }
    // A stolen channel's settings no longer reach the voice that took over.
    mixer.SetChannelVolume(channels[0], 0.0f);
    const std::vector<float> out = Render(mixer, 1);
    // All voices are centred and at full volume, so they add up to the pool size times 1000. Had
    // the volume 0 of channel 0 still reached a voice, the sum would be one voice short.
    EXPECT_NEAR(out[0], plat::SoftLimit(Mixer::kEffectVoices * 1000.0f / 32768.0f * Mixer::kEffectBusGain), 1e-5f);
}

TEST(AudioMixer, SoftLimiterBendsOnlyTheLoudPartAndStaysBelowFullScale) {
    // Up to and including 0.8 the limiter must return its input bit for bit, hence the exact
    // comparison.
    for (float x : {0.0f, 0.1f, -0.5f, 0.8f, -0.8f}) EXPECT_EQ(plat::SoftLimit(x), x);
    float previous = 0.0f;
    for (float x = 0.8f; x < 50.0f; x += 0.01f) {
        const float y = plat::SoftLimit(x);
        // A curve that approaches 1 can round to exactly 1.0f for large input, so the strict bound
        // matters most at the far end. For the same reason neighbouring outputs may be equal, and
        // the next check allows that.
        EXPECT_LT(y, 1.0f);
        EXPECT_GE(y, previous) << "not monotonic at " << x;
        EXPECT_FLOAT_EQ(plat::SoftLimit(-x), -y);
        previous = y;
    }
    EXPECT_LT(plat::SoftLimit(INFINITY), 1.0f);
    // A NaN becomes silence, so one bad sample does not travel on to the output.
    EXPECT_EQ(plat::SoftLimit(NAN), 0.0f);

    // A burst of full-scale explosions at the loudest effects volume.
    Mixer mixer;
    std::vector<int16_t> loud;
    // A square wave with a period of 64 samples. All voices start together, so their peaks line up
    // and add in full.
    for (int i = 0; i < 4096; ++i) loud.push_back(i % 64 < 32 ? 32767 : -32768);
    auto sound = MakeSound(loud);
    std::vector<plat::Channel> channels;
    for (int i = 0; i < Mixer::kEffectVoices; ++i) {
        channels.push_back(mixer.AllocChannel());
        mixer.SetChannelVolume(channels.back(), 1.09f);
        mixer.PlaySound(sound, channels.back());
    }
    const std::vector<float> out = Render(mixer, 4096);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 1.0f);
    // The lower bound proves that the burst really went past the 0.8 knee; a mix that was merely
    // quiet would pass the upper one.
    EXPECT_GT(peak, 0.9f);
}

// The last argument of StreamMusic starts the stream paused, and a paused stream counts as
// playing. Both sources last one second, so both must give about 44100 output frames whatever
// their own rate.
TEST(AudioMusic, StreamsFromMemoryPausedUntilResumedAndEndsOnTime) {
    struct Case {
        const char* name;
        int rate;
        int channels;
    };
    for (const Case& c : {Case{"44100 Hz stereo", 44100, 2}, Case{"22050 Hz mono", 22050, 1}}) {
        SCOPED_TRACE(c.name);
        plat::BankPtr bank = ToneBank(1.0, c.rate, c.channels);
        ASSERT_FALSE(bank->data.empty());
        Mixer mixer;
        plat::Channel ch = mixer.AllocChannel();
        mixer.SetChannelVolume(ch, 0.8f);
        mixer.StreamMusic(bank, ch, true);
        EXPECT_TRUE(mixer.ChannelPlaying(ch));
        // Ten blocks are 5120 frames. If the pause let them slip by, the length measured after the
        // resume would be short by far more than its tolerance of 600.
        for (int i = 0; i < 10; ++i) {
            mixer.PumpDecoders();
            std::vector<float> out = Render(mixer, 512);
            ASSERT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
        }
        ASSERT_TRUE(mixer.ChannelPlaying(ch));

        mixer.ResumeChannel(ch);
        const Played played = PlayToEnd(mixer, ch, 10 * 44100);
        ASSERT_TRUE(played.ended);
        EXPECT_NEAR(static_cast<double>(played.frames), 44100.0, 600.0);
        // Tone level times channel volume, 0.4, with no effects bus gain in it. The tolerance
        // leaves room for the lossy encoding.
        EXPECT_NEAR(played.peak, 0.5f * 0.8f, 0.03f);
    }
}

TEST(AudioMusic, DamagedTracksPlayNothingAndEndCleanly) {
    plat::BankPtr good = ToneBank(2.0, 44100, 2);
    auto bankOf = [](std::vector<uint8_t> bytes) {
        auto b = std::make_shared<plat::Bank>();
        b->data = std::move(bytes);
        return b;
    };
    std::vector<uint8_t> noise(20000);
    // A fixed formula, so the noise is the same in every run.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    std::vector<uint8_t> truncated(good->data.begin(), good->data.begin() + 300);
    std::vector<uint8_t> corrupted = good->data;
    // The damage starts three fifths of the way in, so the headers stay whole and the track still
    // opens. XOR with a nonzero value changes every byte it touches, which breaks the checksums of
    // the pages hit.
    for (size_t i = corrupted.size() * 3 / 5; i < corrupted.size(); i += 7) corrupted[i] ^= 0x5A;

    struct Case {
        const char* name;
        plat::BankPtr bank;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"no bank", nullptr, false},
        {"empty", bankOf({}), false},
        {"noise", bankOf(noise), false},
        {"cut inside the headers", bankOf(truncated), false},
        {"damaged audio pages", bankOf(corrupted), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::OggDecoder decoder;
        EXPECT_EQ(decoder.Open(c.bank), c.opens);
        if (c.opens) {
            std::vector<float> buf(2 * 4096);
            // Only reaching the end matters, so the loop has no body. The cap of 1000 reads is far
            // above what two seconds need and keeps a decoder that never ends from hanging the
            // test.
            for (int i = 0; i < 1000 && decoder.Read(buf.data(), 4096) > 0; ++i) {
            }
            EXPECT_TRUE(decoder.Ended());
        }
        // The same bank goes through the mixer, where a track that cannot be opened must also let
        // its channel end.
        Mixer mixer;
        plat::Channel ch = mixer.AllocChannel();
        mixer.StreamMusic(c.bank, ch, false);
        const Played played = PlayToEnd(mixer, ch, 5 * 44100);
        EXPECT_TRUE(played.ended);
        // The track with damaged audio may still sound for its intact part, so only the ceiling is
        // checked.
        EXPECT_LE(played.peak, 1.0f);
    }
}

TEST(AudioMusic, RestartingTracksRecyclesTheStreams) {
    plat::BankPtr bank = ToneBank(0.3, 44100, 2);
    Mixer mixer;
    plat::Channel music = mixer.AllocChannel();
    plat::Channel jingle = mixer.AllocChannel();
    // Two starts a round make eight times as many starts as there are streams, so a stream that
    // was not given back would soon leave none for the next start.
    for (int round = 0; round < 4 * Mixer::kMusicStreams; ++round) {
        mixer.StreamMusic(bank, music, false);
        ASSERT_TRUE(mixer.ChannelPlaying(music)) << "round " << round;
        mixer.StreamMusic(bank, jingle, false);
        ASSERT_TRUE(mixer.ChannelPlaying(jingle)) << "round " << round;
        mixer.PumpDecoders();
        Render(mixer, 512);
        // Alternates the two ways a stream is released, an explicit stop and running to its end.
        // The music channel covers a third: it is restarted each round without being stopped.
        if (round % 2 == 0) {
            mixer.StopChannel(jingle);
        } else {
            EXPECT_TRUE(PlayToEnd(mixer, jingle, 44100).ended);
        }
        mixer.PumpDecoders();  // frees what the stops released
    }
}

// The length ogginfo reports for a file, in seconds; negative when unknown.
double OggInfoLength(const std::string& path) {
    // Error output is merged in so that it is read from the pipe along with the rest. The quotes
    // let the path contain spaces.
    const std::string command = "/usr/bin/ogginfo '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1.0;
    std::string text;
    char buf[512];
    while (fgets(buf, sizeof buf, pipe)) text += buf;
    pclose(pipe);
    std::smatch m;
    // Matches a line such as "Playback length: 1m:23.456s", which gives 1 * 60 + 23.456 = 83.456.
    if (!std::regex_search(text, m, std::regex(R"(Playback length:\s*(\d+)m:(\d+(?:\.\d+)?)s)"))) return -1.0;
    return std::stod(m[1]) * 60.0 + std::stod(m[2]);
}

TEST(AudioMusic, GameOverTrackDecodesToTheLengthOggInfoReports) {
    if (!plat::FileExists(ZARNOK_DATA_BIG)) GTEST_SKIP() << "no data.big at " << ZARNOK_DATA_BIG;
    if (!plat::FileExists("/usr/bin/ogginfo")) GTEST_SKIP() << "ogginfo is not installed";
    // The password is set for "data.big" in the program's folder: the archive's.
    const std::string archive = ZARNOK_DATA_BIG;
    // Restoring in a destructor matters because a failed ASSERT returns from the test at once, and
    // later tests would otherwise run with the changed base folder.
    struct RestoreBase {
        std::string saved = testsupport::UseBuiltDataBig();
        ~RestoreBase() { plat::SetBaseFolder(saved); }
    } restore;
    plat::BankPtr bank = plat::LoadBank("zip::" + archive + "//music/gameover.ogg");
    ASSERT_TRUE(bank) << "music/gameover.ogg missing from data.big";

    testsupport::TempDir dir;
    const std::string path = dir.File("gameover.ogg");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before ogginfo reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bank->data.data()),
                                                static_cast<std::streamsize>(bank->data.size()));
    const double expected = OggInfoLength(path);
    ASSERT_GT(expected, 0.0) << "could not read ogginfo's playback length";

    plat::OggDecoder decoder;
    ASSERT_TRUE(decoder.Open(bank));
    std::vector<float> buf(2 * 8192);
    int64_t outFrames = 0;
    for (int got; (got = decoder.Read(buf.data(), 8192)) > 0;) outFrames += got;
    // The length is checked twice: in source frames at the track's own rate, and below in the
    // frames handed out at the output rate, which also covers the resampling.
    const double seconds = static_cast<double>(decoder.SourceFramesDecoded()) / decoder.SourceRate();
    EXPECT_NEAR(seconds, expected, 0.0015);
    EXPECT_NEAR(static_cast<double>(outFrames) / plat::OggDecoder::kOutputRate, expected, 0.002);
}

// The silent output: no device, yet sounds end when they would have ended.
class SilentOutput : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is replaced before audio opens, so the output runs on the test's time from the
        // start.
        plat::SetClockSource([this] { return now_; });
        plat::OpenAudio(plat::AudioDriver::Silent);
    }
    void TearDown() override {
        // Audio closes while the test clock is still in place. The clock source captures this
        // fixture, so it must be cleared before the fixture is destroyed.
        plat::ShutdownAudio();
        plat::SetClockSource(nullptr);
    }
    // In milliseconds. Time moves only when a test adds to it.
    int32_t now_ = 5000000;
};

TEST_F(SilentOutput, EffectsEndByTheClock) {
    EXPECT_EQ(plat::AudioOutputName(), "silent");
    EXPECT_FALSE(plat::WaitForAudioOutput(0));
    plat::Channel ch = plat::AllocChannel();
    plat::SetChannelRate(ch, 2.0f);
    plat::PlaySound(MakeSound(std::vector<int16_t>(44100, 1)), ch);  // 1 s at double speed
    // 44100 frames at double speed last 500 ms, so at 499 the sound is still on. The 5000 ms spent
    // paused do not count, and 2 more make 501.
    now_ += 499;
    EXPECT_TRUE(plat::ChannelPlaying(ch));
    plat::PauseChannel(ch);
    now_ += 5000;
    EXPECT_TRUE(plat::ChannelPlaying(ch)) << "a paused sound does not run out";
    plat::ResumeChannel(ch);
    now_ += 2;
    EXPECT_FALSE(plat::ChannelPlaying(ch));
}

TEST_F(SilentOutput, MusicEndsByTheClock) {
    plat::Channel ch = plat::AllocChannel();
    plat::StreamMusic(ToneBank(1.0, 44100, 2), ch, false);
    int32_t played = 0;
    // The cap allows 40 seconds of test time for a one-second track, so a stream that never ends
    // fails the check below and does not loop forever.
    for (int i = 0; i < 2000 && plat::ChannelPlaying(ch); ++i) {
        plat::Delay(1);  // the decoder thread fills the stream meanwhile
        now_ += 20;
        played += 20;
    }
    EXPECT_FALSE(plat::ChannelPlaying(ch));
    // Only a lower bound: the clock moves 20 ms for each 1 ms of delay and can outrun the
    // decoding, which makes the track end later but must not make it end early.
    EXPECT_GE(played, 1000);
}

// The heaviest load the game puts on the mix: ten seconds of dense fire with
// three bombs, each clearing a screen of enemies, over a song, at the
// default volumes (sound 75, music 50), with the game's own sounds. The
// limiter only shapes rare peaks, and the mix is not made quiet to get there.
TEST(AudioMixer, DenseFireWithBombsOverTheMusicStaysUnderTheLimiter) {
    if (!plat::FileExists(ZARNOK_DATA_BIG)) GTEST_SKIP() << "no data.big at " << ZARNOK_DATA_BIG;
    const std::string archive = ZARNOK_DATA_BIG;
    struct RestoreBase {
        std::string saved = testsupport::UseBuiltDataBig();
        ~RestoreBase() { plat::SetBaseFolder(saved); }
    } restore;
    auto sound = [&archive](const std::string& name) {
        plat::SoundSamplePtr s = plat::LoadSound("zip::" + archive + "//sounds/" + name + ".wav", 0);
        // ASSERT cannot be used in a lambda that returns a value, so a missing sound is only named
        // here and the ASSERT after the loads stops the test.
        EXPECT_TRUE(s) << name;
        return s;
    };
    const plat::SoundSamplePtr shot = sound("player_shot"), hit = sound("player_shot_hit"),
                               explosion = sound("nt_explosion"), big = sound("nt_explosion_big"),
                               bomb = sound("player_bomb"), slow = sound("nt_time_slow");
    plat::BankPtr song = plat::LoadBank("zip::" + archive + "//music/song1.ogg");
    ASSERT_TRUE(shot && hit && explosion && big && bomb && slow && song);

    constexpr float kSoundGain = 0.75f, kMusicGain = 0.50f;
    Mixer mixer;
    plat::Channel music = mixer.AllocChannel();
    mixer.SetChannelVolume(music, kMusicGain / 1.35f);  // as the music player sets it
    mixer.StreamMusic(song, music, false);

    // A fixed seed gives the same pans in every run, so the measured share and level can be
    // compared between runs.
    uint32_t lcg = 12345;
    auto pan = [&lcg](float spread) {
        // The multiplication wraps at 32 bits by design. The upper 24 bits, divided by 2^23 and
        // less 1, give a value from -1 up to just below 1, which spread then scales.
        lcg = lcg * 1664525u + 1013904223u;
        return spread * (static_cast<float>(lcg >> 8) / 8388608.0f - 1.0f);
    };
    auto play = [&](const plat::SoundSamplePtr& s, float p) {
        // Each shot gets a channel of its own, so sounds overlap and do not cut each other off
        // until the voice pool is full.
        plat::Channel c = mixer.AllocChannel();
        mixer.SetChannelVolume(c, kSoundGain * 0.99f);  // about 80 px from the ship
        mixer.SetChannelPan(c, p);
        mixer.PlaySound(s, c);
    };

    constexpr int kBlock = 441;  // 10 ms
    constexpr int kBlocks = 1000;
    std::vector<float> out(2 * kBlock);
    int64_t limited = 0, samples = 0;
    double energy = 0.0;
    for (int b = 0; b < kBlocks; ++b) {
        const int ms = b * 10;
        if (ms % 70 == 0) play(shot, pan(0.2f));        // the cannon, every volley
        if (ms % 80 == 0) play(hit, pan(1.0f));         // shots landing
        if (ms % 200 == 0) play(explosion, pan(1.0f));  // five kills a second
        // Negative before each bomb and 0 at 1000, 4000 and 7000 ms. The tenth second ends at -10,
        // so there is no fourth bomb.
        const int sinceBomb = ms % 3000 - 1000;         // bombs at 1, 4 and 7 s
        if (sinceBomb == 0) {
            play(bomb, 0.0f);
            play(slow, 0.0f);
        }
        if (sinceBomb >= 0 && sinceBomb < 600) {  // the wave clears the screen: 30 kills
            // 600 ms in steps of 20 make the 30 explosions, and steps of 100 add 6 big ones. The
            // first of each falls in the same block as the bomb itself.
            if (sinceBomb % 20 == 0) play(explosion, pan(1.0f));
            if (sinceBomb % 100 == 0) play(big, pan(1.0f));
        }
        mixer.PumpDecoders();
        mixer.Mix(out.data(), kBlock);
        for (float v : out) {
            // Measured after the limiter, yet it still counts the right samples: the limiter
            // returns values up to 0.8 unchanged and never falls as its input rises, so an output
            // above 0.8 means an input above 0.8.
            limited += std::fabs(v) > 0.8f ? 1 : 0;  // the limiter's knee
            energy += static_cast<double>(v) * v;
        }
        samples += static_cast<int64_t>(out.size());
    }
    const double share = static_cast<double>(limited) / static_cast<double>(samples);
    // Energy is already squared, so the factor is 10 and not 20. An RMS of 0.1 gives -20 dB, and
    // the bound of -19 dB is an RMS of about 0.112.
    const double rmsDb = 10.0 * std::log10(energy / static_cast<double>(samples));
    // Ten seconds hold 882000 samples over both sides, so at most 882 of them may reach the knee.
    EXPECT_LE(share, 0.001) << limited << " of " << samples << " samples reached the limiter; RMS " << rmsDb << " dBFS";
    EXPECT_GT(rmsDb, -19.0) << "the mix became too quiet";
    std::printf("dense fire: %.4f %% of samples limited, RMS %.1f dBFS\n", 100.0 * share, rmsDb);
}

TEST(AudioShutdown, IsSafeWithNothingOpenAndTwice) {
    plat::ShutdownAudio();
    plat::ShutdownAudio();
    plat::OpenAudio(plat::AudioDriver::Silent);
    plat::Channel ch = plat::AllocChannel();
    plat::PlaySound(MakeSound(std::vector<int16_t>(100, 1)), ch);
    plat::ShutdownAudio();
    plat::ShutdownAudio();
    // The channel handle outlives the mixer it came from, so asking about it after the shutdown
    // must still give an answer.
    EXPECT_FALSE(plat::ChannelPlaying(ch)) << "a channel of a closed mixer plays nothing";
    EXPECT_FALSE(plat::ChannelPlaying(nullptr));
    plat::ShutdownAudio();
}

}  // namespace
