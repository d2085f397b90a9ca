// Sound output: effect channels and streamed music, mixed into one stereo
// output stream.
//
// A channel is a handle the game keeps as long as it likes; playing a sound
// on it borrows one voice of a fixed pool (when every voice is busy the
// oldest one is taken over, and its old channel stops playing). Volume, pan,
// rate and pause are settings of the channel: set before a sound is played
// they apply to it, set while it plays they change it. Music streams an
// in-memory Ogg Vorbis track into a channel; decoding runs on a worker
// thread, never in the output callback.
//
// The output is RtAudio (PulseAudio first, then ALSA, then any other API the
// library offers), opened in the background so that start-up does not wait
// for it. Until it is open, and for good when there is no device, a silent
// output stands in that advances every channel by the game clock: sounds
// still end when they would have ended.
//
// Every function here is for the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/sound_data.h"
#include "platform/core/stream.h"

namespace plat {

// What a channel handle points to; each audio layer has its own kind.
struct ChannelObject {
    virtual ~ChannelObject() = default;
};
// A channel; an empty handle is no channel (every call on it does nothing,
// ChannelPlaying gives false).
using Channel = std::shared_ptr<ChannelObject>;

enum class AudioDriver {
    Silent,   // no device: the clocked silent output only
    RtAudio,  // the real output
};

// Starts the audio with the given output. Returns at once; a real device is
// opened on a background thread. Calling it again restarts the audio.
void OpenAudio(AudioDriver driver);
// Stops and closes the output and the decoder and frees every voice. Safe to
// call when nothing was opened, and more than once.
void ShutdownAudio();
// Waits until the background opening has finished (at most timeoutMs);
// true when a real device is playing.
bool WaitForAudioOutput(int timeoutMs);
// The output in use: the RtAudio API name ("pulse", "alsa", ...) or "silent".
std::string AudioOutputName();
// The APIs tried for the real output, for the log and the device tests.
std::string AudioOpenReport();
// Tries only the named RtAudio API ("pulse", "alsa") on the next OpenAudio;
// an empty name restores the normal order.
void SetAudioApiPreference(const std::string& apiName);

// --- channels ---------------------------------------------------------------

Channel AllocChannel();
// Plays the sound from its start on the channel, replacing what it played.
void PlaySound(const SoundSamplePtr& sound, const Channel& channel);
void SetChannelVolume(const Channel& channel, float volume);  // 1 = as recorded
void SetChannelPan(const Channel& channel, float pan);        // -1 left .. 1 right
void SetChannelRate(const Channel& channel, float rate);      // 1 = normal speed
// True from PlaySound or StreamMusic until the sound ends or is stopped; a
// paused channel still counts as playing.
bool ChannelPlaying(const Channel& channel);
void StopChannel(const Channel& channel);
void PauseChannel(const Channel& channel);
void ResumeChannel(const Channel& channel);

// Streams an in-memory Ogg Vorbis track into the channel, replacing what it
// played. With startPaused the track waits for ResumeChannel (so that its
// volume can be set first). A bank that is not Ogg Vorbis plays nothing.
void StreamMusic(const BankPtr& bank, const Channel& channel, bool startPaused = true);

// --- replacing the channel layer ------------------------------------------------

// The operations above, as one replaceable layer: the real mixer implements
// it, and tests put a recording fake in its place.
class AudioLayer {
public:
    virtual ~AudioLayer() = default;
    virtual Channel AllocChannel() = 0;
    virtual void PlaySound(const SoundSamplePtr& sound, const Channel& channel) = 0;
    virtual void SetChannelVolume(const Channel& channel, float volume) = 0;
    virtual void SetChannelPan(const Channel& channel, float pan) = 0;
    virtual void SetChannelRate(const Channel& channel, float rate) = 0;
    virtual bool ChannelPlaying(const Channel& channel) = 0;
    virtual void StopChannel(const Channel& channel) = 0;
    virtual void PauseChannel(const Channel& channel) = 0;
    virtual void ResumeChannel(const Channel& channel) = 0;
    virtual void StreamMusic(const BankPtr& bank, const Channel& channel, bool startPaused) = 0;
};

// Routes every channel call to the given layer; nullptr restores the real one.
// The layer must outlive its use.
void SetAudioLayerForTests(AudioLayer* layer);

}  // namespace plat
