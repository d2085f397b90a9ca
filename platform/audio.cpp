// The audio engine: one mixer, the music decoder thread, and the output that
// drives the mixer (an RtAudio stream, or the clock while there is none).
#include "platform/audio.h"

#include <dlfcn.h>
#include <rtaudio/RtAudio.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/core/clock.h"

namespace plat {

namespace {

constexpr unsigned kBufferFrames = 512;  // about 12 ms per callback
constexpr int kDecoderPollMs = 10;
constexpr double kRunawaySeconds = 3.0;  // output this far ahead of the clock is not being played

// Set from RtAudio's error callback, which carries no user pointer.
std::atomic<bool> g_deviceError{false};

void OnRtAudioError(RtAudioError::Type type, const std::string& text) {
    if (type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING) return;
    std::fprintf(stderr, "Audio output error: %s\n", text.c_str());
    g_deviceError.store(true);
}

// libasound prints every failed probe of a missing card to stderr; the
// handler is looked up at run time (the library comes with RtAudio), so the
// quiet probing needs no ALSA headers or link of its own.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void SetAlsaErrorHandler(AlsaErrorHandler handler) {
    using Setter = int (*)(AlsaErrorHandler);
    if (void* sym = dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler")) reinterpret_cast<Setter>(sym)(handler);
}

class Engine final : public AudioLayer {
public:
    Engine(AudioDriver driver, const std::string& apiPreference) : lastMs_(MilliSecs()) {
        decoder_ = std::thread([this] { DecoderLoop(); });
        if (driver == AudioDriver::RtAudio) {
            opening_ = true;
            opener_ = std::thread([this, apiPreference] { OpenDevice(apiPreference); });
        }
    }

    ~Engine() override {
        if (opener_.joinable()) opener_.join();
        CloseDevice();
        {
            std::lock_guard<std::mutex> lock(decoderMutex_);
            decoderStop_ = true;
        }
        decoderWake_.notify_all();
        if (decoder_.joinable()) decoder_.join();
    }

    bool WaitOpen(int timeoutMs) {
        std::unique_lock<std::mutex> lock(stateMutex_);
        openDone_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !opening_; });
        return deviceReady_.load();
    }

    std::string OutputName() {
        std::lock_guard<std::mutex> lock(stateMutex_);
        return deviceReady_.load() && !deviceFailed_ ? apiName_ : std::string("silent");
    }

    std::string Report() {
        std::lock_guard<std::mutex> lock(stateMutex_);
        return report_;
    }

    Channel AllocChannel() override { return mixer_.AllocChannel(); }
    void PlaySound(const SoundSamplePtr& sound, const Channel& channel) override {
        Sync();
        mixer_.PlaySound(sound, channel);
    }
    void SetChannelVolume(const Channel& channel, float volume) override {
        Sync();
        mixer_.SetChannelVolume(channel, volume);
    }
    void SetChannelPan(const Channel& channel, float pan) override {
        Sync();
        mixer_.SetChannelPan(channel, pan);
    }
    void SetChannelRate(const Channel& channel, float rate) override {
        Sync();
        mixer_.SetChannelRate(channel, rate);
    }
    bool ChannelPlaying(const Channel& channel) override {
        Sync();
        return mixer_.ChannelPlaying(channel);
    }
    void StopChannel(const Channel& channel) override {
        Sync();
        mixer_.StopChannel(channel);
        decoderWake_.notify_one();  // the stream it played can be freed
    }
    void PauseChannel(const Channel& channel) override {
        Sync();
        mixer_.PauseChannel(channel);
    }
    void ResumeChannel(const Channel& channel) override {
        Sync();
        mixer_.ResumeChannel(channel);
    }
    void StreamMusic(const BankPtr& bank, const Channel& channel, bool startPaused) override {
        Sync();
        mixer_.StreamMusic(bank, channel, startPaused);
        decoderWake_.notify_one();
    }

private:
    static int Callback(void* output, void*, unsigned int frames, double, RtAudioStreamStatus, void* user) {
        auto* self = static_cast<Engine*>(user);
        auto* out = static_cast<float*>(output);
        self->framesOut_.fetch_add(frames, std::memory_order_relaxed);
        if (self->live_.load(std::memory_order_acquire)) {
            self->mixer_.Mix(out, static_cast<int>(frames));
        } else {
            for (unsigned i = 0; i < 2 * frames; ++i) out[i] = 0.0f;
        }
        return 0;
    }

    // Brings the main thread's view up to date: while the output is silent,
    // the mixer moves on by the clock; once a device has opened, the mixer
    // is handed to its callback; after a device failure it comes back.
    void Sync() {
        if (live_.load(std::memory_order_relaxed)) {
            if (!g_deviceError.load() && !RunningAway()) return;
            FallBackToSilent();
        }
        const int32_t now = MilliSecs();
        const int64_t elapsed = static_cast<int64_t>(now) - lastMs_;
        lastMs_ = now;
        if (elapsed > 0) {
            const int64_t total = elapsed * kMixRate + remainder_;
            remainder_ = total % 1000;
            mixer_.Advance(total / 1000);
        } else {
            mixer_.Advance(0);
        }
        if (deviceReady_.load(std::memory_order_acquire) && !deviceFailed_) {
            framesOut_.store(0, std::memory_order_relaxed);
            liveSince_ = std::chrono::steady_clock::now();
            nextWatch_ = liveSince_;
            live_.store(true, std::memory_order_release);
        }
    }

    // A stream whose server has gone may call back as fast as it can
    // without playing anything: far more frames than time has passed.
    bool RunningAway() {
        const auto now = std::chrono::steady_clock::now();
        if (now < nextWatch_) return false;
        nextWatch_ = now + std::chrono::milliseconds(250);
        const double played = static_cast<double>(framesOut_.load(std::memory_order_relaxed)) / kMixRate;
        const double elapsed = std::chrono::duration<double>(now - liveSince_).count();
        return played > elapsed + kRunawaySeconds;
    }

    void FallBackToSilent() {
        {
            std::lock_guard<std::mutex> lock(deviceMutex_);
            try {
                if (rt_ && rt_->isStreamRunning()) rt_->abortStream();
            } catch (...) {
            }
        }
        // The callback no longer runs: the clock drives the mixer again.
        live_.store(false, std::memory_order_release);
        deviceFailed_ = true;
        lastMs_ = MilliSecs();
        remainder_ = 0;
        std::lock_guard<std::mutex> lock(stateMutex_);
        report_ += "output failed; continuing silently\n";
        std::fprintf(stderr, "Sound output lost; the game goes on without sound.\n");
    }

    // The APIs to try: PulseAudio, then ALSA, then the rest compiled in.
    static std::vector<RtAudio::Api> ApiOrder(const std::string& preference) {
        std::vector<RtAudio::Api> compiled;
        RtAudio::getCompiledApi(compiled);
        std::vector<RtAudio::Api> order;
        auto add = [&](RtAudio::Api api) {
            for (RtAudio::Api c : compiled)
                if (c == api && api != RtAudio::RTAUDIO_DUMMY) {
                    for (RtAudio::Api o : order)
                        if (o == api) return;
                    order.push_back(api);
                }
        };
        if (!preference.empty()) {
            for (RtAudio::Api c : compiled)
                if (RtAudio::getApiName(c) == preference) add(c);
            return order;
        }
        add(RtAudio::LINUX_PULSE);
        add(RtAudio::LINUX_ALSA);
        for (RtAudio::Api c : compiled) add(c);
        return order;
    }

    // Opens one stereo 44100 Hz float stream on the given API; returns the
    // running RtAudio object, or nullptr with the reason in `why`.
    std::unique_ptr<RtAudio> TryApi(RtAudio::Api api, std::string& why) {
        try {
            auto rt = std::make_unique<RtAudio>(api);
            rt->showWarnings(false);
            const unsigned count = rt->getDeviceCount();
            if (count == 0) {
                why = "no device";
                return nullptr;
            }
            std::vector<unsigned> devices{rt->getDefaultOutputDevice()};
            for (unsigned d = 0; d < count; ++d)
                if (d != devices[0]) devices.push_back(d);
            for (unsigned device : devices) {
                if (device >= count) continue;
                RtAudio::StreamParameters params;
                params.deviceId = device;
                params.nChannels = 2;
                params.firstChannel = 0;
                RtAudio::StreamOptions options;
                options.streamName = "Zarnok";
                if (api == RtAudio::LINUX_ALSA) options.flags = RTAUDIO_ALSA_USE_DEFAULT;
                unsigned frames = kBufferFrames;
                try {
                    rt->openStream(&params, nullptr, RTAUDIO_FLOAT32, kMixRate, &frames, &Engine::Callback, this,
                                   &options, &OnRtAudioError);
                    rt->startStream();
                    return rt;
                } catch (const std::exception& e) {
                    why = e.what();
                } catch (...) {
                    why = "unknown failure";
                }
                try {
                    if (rt->isStreamOpen()) rt->closeStream();
                } catch (...) {
                }
                if (api == RtAudio::LINUX_ALSA) break;  // the default device was what it opened
            }
        } catch (const std::exception& e) {
            why = e.what();
        } catch (...) {
            why = "unknown failure";
        }
        return nullptr;
    }

    void OpenDevice(const std::string& preference) {
        SetAlsaErrorHandler(&QuietAlsa);
        std::string report;
        std::string name;
        std::unique_ptr<RtAudio> rt;
        try {
            for (RtAudio::Api api : ApiOrder(preference)) {
                std::string why;
                rt = TryApi(api, why);
                const std::string apiName = RtAudio::getApiName(api);
                if (rt) {
                    name = apiName;
                    report += apiName + ": opened\n";
                    break;
                }
                report += apiName + ": " + why + "\n";
            }
        } catch (...) {
            rt.reset();
        }
        SetAlsaErrorHandler(nullptr);
        if (report.empty()) report = "no audio API available\n";
        const bool ok = rt != nullptr;
        {
            std::lock_guard<std::mutex> lock(deviceMutex_);
            rt_ = std::move(rt);
        }
        {
            std::lock_guard<std::mutex> lock(stateMutex_);
            apiName_ = name;
            report_ = report;
            opening_ = false;
            if (ok) deviceReady_.store(true, std::memory_order_release);
        }
        openDone_.notify_all();
    }

    void CloseDevice() {
        std::lock_guard<std::mutex> lock(deviceMutex_);
        if (!rt_) return;
        try {
            // Dropped, not drained: nothing queued needs to be heard at the end.
            if (rt_->isStreamRunning()) rt_->abortStream();
        } catch (...) {
        }
        try {
            if (rt_->isStreamOpen()) rt_->closeStream();
        } catch (...) {
        }
        rt_.reset();
        live_.store(false);
    }

    void DecoderLoop() {
        std::unique_lock<std::mutex> lock(decoderMutex_);
        while (!decoderStop_) {
            lock.unlock();
            mixer_.PumpDecoders();
            lock.lock();
            decoderWake_.wait_for(lock, std::chrono::milliseconds(kDecoderPollMs));
        }
    }

    Mixer mixer_;

    // Silent output.
    int32_t lastMs_;
    int64_t remainder_ = 0;

    // Real output.
    std::atomic<bool> live_{false};         // the callback drives the mixer
    std::atomic<uint64_t> framesOut_{0};    // frames the callback was asked for since live
    std::chrono::steady_clock::time_point liveSince_;
    std::chrono::steady_clock::time_point nextWatch_;
    std::atomic<bool> deviceReady_{false};  // a stream is running
    bool deviceFailed_ = false;
    std::mutex deviceMutex_;
    std::unique_ptr<RtAudio> rt_;
    std::thread opener_;
    std::mutex stateMutex_;
    std::condition_variable openDone_;
    bool opening_ = false;
    std::string apiName_;
    std::string report_;

    // Music decoding.
    std::thread decoder_;
    std::mutex decoderMutex_;
    std::condition_variable decoderWake_;
    bool decoderStop_ = false;
};

// What the channel calls reach once the program is ending: nothing plays.
class EndedLayer final : public AudioLayer {
public:
    Channel AllocChannel() override { return nullptr; }
    void PlaySound(const SoundSamplePtr&, const Channel&) override {}
    void SetChannelVolume(const Channel&, float) override {}
    void SetChannelPan(const Channel&, float) override {}
    void SetChannelRate(const Channel&, float) override {}
    bool ChannelPlaying(const Channel&) override { return false; }
    void StopChannel(const Channel&) override {}
    void PauseChannel(const Channel&) override {}
    void ResumeChannel(const Channel&) override {}
    void StreamMusic(const BankPtr&, const Channel&, bool) override {}
};

std::unique_ptr<Engine> g_engine;
AudioLayer* g_testLayer = nullptr;
std::string g_apiPreference;
bool g_exitHookSet = false;
bool g_programEnded = false;

EndedLayer g_endedLayer;

// The channel calls go to a test's layer, else to the engine, which starts
// silent when the game has not opened the audio.
AudioLayer& Layer() {
    if (g_testLayer) return *g_testLayer;
    if (g_programEnded) return g_endedLayer;
    if (!g_engine) OpenAudio(AudioDriver::Silent);
    return *g_engine;
}

}  // namespace

void OpenAudio(AudioDriver driver) {
    ShutdownAudio();
    if (g_programEnded) return;
    g_deviceError.store(false);
    if (!g_exitHookSet) {
        g_exitHookSet = true;
        std::atexit([] {
            ShutdownAudio();
            g_programEnded = true;
        });
    }
    if (driver == AudioDriver::RtAudio) {
        // PulseAudio buffers about 300 ms for a stream that names no latency:
        // far too late for a shot. A latency the user chose is kept.
        setenv("PULSE_LATENCY_MSEC", "40", 0);
    }
    g_engine = std::make_unique<Engine>(driver, g_apiPreference);
}

void ShutdownAudio() { g_engine.reset(); }

bool WaitForAudioOutput(int timeoutMs) { return g_engine ? g_engine->WaitOpen(timeoutMs) : false; }

std::string AudioOutputName() { return g_engine ? g_engine->OutputName() : std::string("silent"); }

std::string AudioOpenReport() { return g_engine ? g_engine->Report() : std::string(); }

void SetAudioApiPreference(const std::string& apiName) { g_apiPreference = apiName; }

void SetAudioLayerForTests(AudioLayer* layer) { g_testLayer = layer; }

Channel AllocChannel() { return Layer().AllocChannel(); }
void PlaySound(const SoundSamplePtr& sound, const Channel& channel) { Layer().PlaySound(sound, channel); }
void SetChannelVolume(const Channel& channel, float volume) { Layer().SetChannelVolume(channel, volume); }
void SetChannelPan(const Channel& channel, float pan) { Layer().SetChannelPan(channel, pan); }
void SetChannelRate(const Channel& channel, float rate) { Layer().SetChannelRate(channel, rate); }
bool ChannelPlaying(const Channel& channel) { return Layer().ChannelPlaying(channel); }
void StopChannel(const Channel& channel) { Layer().StopChannel(channel); }
void PauseChannel(const Channel& channel) { Layer().PauseChannel(channel); }
void ResumeChannel(const Channel& channel) { Layer().ResumeChannel(channel); }
void StreamMusic(const BankPtr& bank, const Channel& channel, bool startPaused) {
    Layer().StreamMusic(bank, channel, startPaused);
}

}  // namespace plat
