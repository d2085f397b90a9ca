/*
 * Turns channel calls into queued commands, plays them on a fixed set of voices and streams, and
 * mixes these into limited stereo. The main side books which generation holds a voice; the audio
 * side applies commands in order before it renders, and reports an ended sound by storing its
 * generation. A channel plays while its generation matches the book and is not reported ended.
 * Music streams go from free to active to released and back to free, and the decoder side makes
 * the last step.
 */
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

constexpr float kLimiterKnee = 0.8f;
constexpr float kLimiterCeiling = 0.98f;
constexpr double kFixedOne = 4294967296.0;  // voice positions are 32.32 fixed point
constexpr float kSampleScale = 1.0f / 32768.0f;

enum StreamState : int { kStreamFree, kStreamActive, kStreamReleased };

// The position step of one output frame for a sound of the given rate.
uint64_t StepFor(float rate, int sampleRate) {
    // The rate is held to 1/64 .. 64, and a sound without a positive sample rate counts as 44100
    // Hz. A 22050 Hz sound at rate 1 has ratio 0.5 and steps 2147483648, half a source frame for
    // each output frame.
    const double r = std::clamp(static_cast<double>(rate), 1.0 / 64.0, 64.0);
    const double ratio = static_cast<double>(sampleRate > 0 ? sampleRate : kMixRate) / kMixRate;
    return static_cast<uint64_t>(std::llround(r * ratio * kFixedOne));
}

// Generation 0 is skipped on wrap-around, because it stands for a voice on which nothing has ended
// yet: 4294967295 is followed by 1.
uint32_t NextGen(uint32_t gen) { return gen + 1 == 0 ? 1 : gen + 1; }

}  // namespace

void PanGains(float volume, float pan, float& left, float& right) {
    const float v = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 8.0f);
    const float p = std::clamp(std::isfinite(pan) ? pan : 0.0f, -1.0f, 1.0f);
    left = p > 0.0f ? v * (1.0f - p) : v;
    right = p < 0.0f ? v * (1.0f + p) : v;
}

float SoftLimit(float x) {
    const float a = std::fabs(x);
    if (a <= kLimiterKnee) return x;
    // NaN fails the comparison above and lands here as silence; an infinity becomes about 0.979
    // with its sign.
    if (!std::isfinite(a)) return std::isnan(x) ? 0.0f : std::copysign(kLimiterCeiling * 0.999f, x);
    // The bend starts with slope 1, so it joins the straight part without a kink. An input of 1.0
    // is 0.2 over the knee: tanh(0.2 / 0.18) is about 0.804, which gives 0.945.
    const float room = kLimiterCeiling - kLimiterKnee;
    // tanh reaches 1.0f in float for large inputs: keep a hair below the ceiling.
    const float bent = kLimiterKnee + room * std::min(std::tanh((a - kLimiterKnee) / room), 0.999f);
    return std::copysign(bent, x);
}

// One message from the main side to the audio side. The music flag tells whether index means a
// stream or an effect voice, and gen names the sound meant, so that a late command for an ended
// one is ignored.
struct Mixer::Command {
    enum Type : uint8_t { kPlay, kGains, kRate, kPause, kResume, kStop, kStartMusic };
    Type type = kPlay;
    bool music = false;
    bool paused = false;
    uint8_t channels = 1;
    int32_t index = 0;
    uint32_t gen = 0;
    uint32_t frames = 0;
    const int16_t* data = nullptr;
    uint64_t step = 0;
    uint64_t seq = 0;
    float left = 0.0f;
    float right = 0.0f;
};

struct Mixer::EffectVoice {
    bool active = false;
    bool paused = false;
    uint8_t channels = 1;
    uint32_t gen = 0;
    uint32_t frames = 0;
    const int16_t* data = nullptr;
    uint64_t pos = 0;
    uint64_t step = 0;
    float curL = 0, curR = 0, tgtL = 0, tgtR = 0;
};

struct Mixer::MusicStream {
    // Handed between the sides: free (main side may fill it), active
    // (decoder writes, audio side reads), released (decoder cleans up).
    std::atomic<int> state{kStreamFree};
    std::atomic<bool> eof{false};
    // Both counters run on without wrapping to the ring size: written - read is the number of
    // buffered frames, and the remainder by kMusicRingFrames is the place in the ring.
    std::atomic<uint64_t> written{0};
    std::atomic<uint64_t> read{0};
    std::unique_ptr<float[]> ring{new float[2 * static_cast<size_t>(kMusicRingFrames)]()};

    // Decoder side.
    BankPtr bank;
    std::unique_ptr<OggDecoder> decoder;

    // Audio side.
    bool active = false;
    bool paused = false;
    uint32_t gen = 0;
    float curL = 0, curR = 0, tgtL = 0, tgtR = 0;
    std::atomic<uint32_t> done{0};

    // Main side.
    uint32_t bookGen = 0;
    bool bookStopped = true;
};

// The main side's own record of an effect voice, so that it need not read EffectVoice, which
// belongs to the audio side. Stopped means free.
struct Mixer::VoiceBook {
    uint32_t gen = 0;
    bool stopped = true;
    uint64_t started = 0;
    SoundSamplePtr sample;  // kept alive while the audio side may read it
};

// Holds the settings and a loose link to a voice or stream. The link is not cleared when the sound
// ends or its voice is taken over; the generation shows that it is void. Dropping the last handle
// sends no stop, so the sound plays on.
class Mixer::MixerChannel : public ChannelObject {
public:
    explicit MixerChannel(uint64_t owner) : owner(owner) {}
    enum class Bound { kNone, kEffect, kMusic };
    uint64_t owner;  // the id of the mixer that made it
    float volume = 1.0f;
    float pan = 0.0f;
    float rate = 1.0f;
    bool paused = false;
    Bound bound = Bound::kNone;
    int index = -1;
    uint32_t gen = 0;
};

namespace {
std::atomic<uint64_t> g_nextMixerId{1};
}  // namespace

Mixer::Mixer()
    : id_(g_nextMixerId.fetch_add(1)),
      queue_(new SpscQueue<Command, kQueueSize>()),
      book_(new VoiceBook[kEffectVoices]),
      voices_(new EffectVoice[kEffectVoices]),
      voiceDone_(new std::atomic<uint32_t>[kEffectVoices]),
      streams_(new MusicStream[kMusicStreams]) {
    for (int v = 0; v < kEffectVoices; ++v) voiceDone_[v].store(0);
    retired_.reserve(64);
}

Mixer::~Mixer() = default;

// --- main side ------------------------------------------------------------------

Mixer::MixerChannel* Mixer::Resolve(const Channel& channel) const {
    // The cast gives null for an empty handle and for a channel of another layer; the id turns
    // away channels of another mixer, whose index would point into the wrong pool.
    auto* c = dynamic_cast<MixerChannel*>(channel.get());
    return (c && c->owner == id_) ? c : nullptr;
}

bool Mixer::Send(Command& command) {
    command.seq = ++nextSeq_;
    if (queue_->Push(command)) return true;
    --nextSeq_;
    ++dropped_;
    return false;
}

void Mixer::ReleaseRetired() {
    if (retired_.empty()) return;
    // A sample replaced by play command 12 may go once 12 has been applied, since the voice then
    // reads the new data. Letting go here keeps the freeing of memory out of the audio callback.
    const uint64_t applied = appliedSeq_.load(std::memory_order_acquire);
    retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                  [applied](const auto& r) { return r.first <= applied; }),
                   retired_.end());
}

bool Mixer::EffectLive(const MixerChannel& c) const {
    const VoiceBook& b = book_[c.index];
    // There are three ways to lose a voice: another sound took it, the main side stopped it, or
    // the audio side reported its end.
    return b.gen == c.gen && !b.stopped && voiceDone_[c.index].load(std::memory_order_acquire) != c.gen;
}

bool Mixer::MusicLive(const MixerChannel& c) const {
    const MusicStream& s = streams_[c.index];
    return s.bookGen == c.gen && !s.bookStopped && s.done.load(std::memory_order_acquire) != c.gen;
}

void Mixer::Unbind(MixerChannel& c) {
    if (c.bound == MixerChannel::Bound::kEffect && EffectLive(c)) {
        Command cmd;
        cmd.type = Command::kStop;
        cmd.index = c.index;
        cmd.gen = c.gen;
        Send(cmd);
        // Marking the book at once frees the voice before the audio side has seen the stop.
        // Reusing it straight away works because the queue keeps order: the stop is applied before
        // the next play.
        book_[c.index].stopped = true;
    } else if (c.bound == MixerChannel::Bound::kMusic && MusicLive(c)) {
        Command cmd;
        cmd.type = Command::kStop;
        cmd.music = true;
        cmd.index = c.index;
        cmd.gen = c.gen;
        Send(cmd);
        streams_[c.index].bookStopped = true;
    }
    c.bound = MixerChannel::Bound::kNone;
    c.index = -1;
    c.gen = 0;
}

void Mixer::SendGains(const MixerChannel& c) {
    Command cmd;
    cmd.type = Command::kGains;
    cmd.music = c.bound == MixerChannel::Bound::kMusic;
    cmd.index = c.index;
    cmd.gen = c.gen;
    PanGains(c.volume, c.pan, cmd.left, cmd.right);
    Send(cmd);
}

// A voice that is free, or else the one playing longest.
int Mixer::PickEffectVoice() const {
    int oldest = 0;
    for (int v = 0; v < kEffectVoices; ++v) {
        const VoiceBook& b = book_[v];
        if (b.stopped || voiceDone_[v].load(std::memory_order_acquire) == b.gen) return v;
        // A lower start number is older: with 7, 3 and 9 in use, the voice started as 3 is taken,
        // even if it is paused.
        if (b.started < book_[oldest].started) oldest = v;
    }
    return oldest;
}

Channel Mixer::AllocChannel() { return std::make_shared<MixerChannel>(id_); }

void Mixer::PlaySound(const SoundSamplePtr& sound, const Channel& channel) {
    ReleaseRetired();
    MixerChannel* c = Resolve(channel);
    if (!c) return;
    // Done before the sound is checked, so an empty or unsuitable sound still stops the old one.
    Unbind(*c);
    if (!sound || (sound->channels != 1 && sound->channels != 2)) return;
    const size_t frames = sound->Frames();
    // The limit keeps frames << 32 below 2^63, which leaves the 64-bit position room to run past
    // the end.
    if (frames == 0 || frames > 0x7FFFFFFFu) return;

    const int v = PickEffectVoice();
    VoiceBook& b = book_[v];
    Command cmd;
    cmd.type = Command::kPlay;
    cmd.index = v;
    cmd.gen = NextGen(b.gen);
    cmd.data = sound->samples.data();
    cmd.frames = static_cast<uint32_t>(frames);
    cmd.channels = static_cast<uint8_t>(sound->channels);
    cmd.step = StepFor(c->rate, sound->rate);
    cmd.paused = c->paused;
    PanGains(c->volume, c->pan, cmd.left, cmd.right);
    // With a full queue the book stays as it was and the channel is left unbound: the sound is
    // skipped.
    if (!Send(cmd)) return;

    // The voice's former sample may still be read until this command is applied, so it waits in
    // retired_ under the command's number instead of being freed here.
    if (b.sample) retired_.emplace_back(cmd.seq, std::move(b.sample));
    b.sample = sound;
    b.gen = cmd.gen;
    b.stopped = false;
    b.started = ++playSerial_;
    c->bound = MixerChannel::Bound::kEffect;
    c->index = v;
    c->gen = cmd.gen;
}

void Mixer::SetChannelVolume(const Channel& channel, float volume) {
    MixerChannel* c = Resolve(channel);
    if (!c) return;
    c->volume = volume;
    if (ChannelPlaying(channel)) SendGains(*c);
}

void Mixer::SetChannelPan(const Channel& channel, float pan) {
    MixerChannel* c = Resolve(channel);
    if (!c) return;
    c->pan = pan;
    if (ChannelPlaying(channel)) SendGains(*c);
}

void Mixer::SetChannelRate(const Channel& channel, float rate) {
    MixerChannel* c = Resolve(channel);
    if (!c) return;
    c->rate = rate;
    // The rate is stored but not sent to a music stream, which plays at its own speed.
    if (c->bound != MixerChannel::Bound::kEffect || !EffectLive(*c)) return;
    Command cmd;
    cmd.type = Command::kRate;
    cmd.index = c->index;
    cmd.gen = c->gen;
    cmd.step = StepFor(rate, book_[c->index].sample->rate);
    Send(cmd);
}

bool Mixer::ChannelPlaying(const Channel& channel) {
    const MixerChannel* c = Resolve(channel);
    if (!c) return false;
    if (c->bound == MixerChannel::Bound::kEffect) return EffectLive(*c);
    if (c->bound == MixerChannel::Bound::kMusic) return MusicLive(*c);
    return false;
}

void Mixer::StopChannel(const Channel& channel) {
    ReleaseRetired();
    if (MixerChannel* c = Resolve(channel)) Unbind(*c);
}

void Mixer::PauseChannel(const Channel& channel) {
    MixerChannel* c = Resolve(channel);
    if (!c || c->paused) return;
    c->paused = true;
    if (!ChannelPlaying(channel)) return;
    Command cmd;
    cmd.type = Command::kPause;
    cmd.music = c->bound == MixerChannel::Bound::kMusic;
    cmd.index = c->index;
    cmd.gen = c->gen;
    Send(cmd);
}

void Mixer::ResumeChannel(const Channel& channel) {
    MixerChannel* c = Resolve(channel);
    if (!c || !c->paused) return;
    c->paused = false;
    if (!ChannelPlaying(channel)) return;
    Command cmd;
    cmd.type = Command::kResume;
    cmd.music = c->bound == MixerChannel::Bound::kMusic;
    cmd.index = c->index;
    cmd.gen = c->gen;
    Send(cmd);
}

void Mixer::StreamMusic(const BankPtr& bank, const Channel& channel, bool startPaused) {
    ReleaseRetired();
    MixerChannel* c = Resolve(channel);
    if (!c) return;
    Unbind(*c);
    // Unlike PlaySound, this overrides a pause set on the channel earlier.
    c->paused = startPaused;
    if (!bank || bank->data.empty()) return;

    int index = -1;
    // A stopped stream is not free at once: PumpDecoders must first drop its decoder and bank.
    for (int i = 0; i < kMusicStreams && index < 0; ++i)
        if (streams_[i].state.load(std::memory_order_acquire) == kStreamFree) index = i;
    if (index < 0) return;  // every stream still busy: the track is skipped

    // A free stream belongs to the main side alone until it is marked active.
    MusicStream& s = streams_[index];
    s.bank = bank;
    s.decoder.reset();
    s.eof.store(false, std::memory_order_relaxed);
    s.written.store(0, std::memory_order_relaxed);
    s.read.store(0, std::memory_order_relaxed);

    Command cmd;
    cmd.type = Command::kStartMusic;
    cmd.music = true;
    cmd.index = index;
    cmd.gen = NextGen(s.bookGen);
    cmd.paused = startPaused;
    PanGains(c->volume, c->pan, cmd.left, cmd.right);
    if (!Send(cmd)) {
        s.bank.reset();
        return;
    }
    // The release store hands the bank and the zeroed counters to the decoder side. The audio side
    // may have started the stream already; it then finds no frames and no end flag, and plays
    // silence.
    s.state.store(kStreamActive, std::memory_order_release);
    s.bookGen = cmd.gen;
    s.bookStopped = false;
    c->bound = MixerChannel::Bound::kMusic;
    c->index = index;
    c->gen = cmd.gen;
}

// --- audio side -----------------------------------------------------------------

void Mixer::ApplyCommands() {
    Command cmd;
    uint64_t last = 0;
    while (queue_->Pop(cmd)) {
        Apply(cmd);
        last = cmd.seq;
    }
    // Numbers start at 1, so 0 means that nothing was popped. The store comes after the commands
    // have taken effect, since ReleaseRetired frees samples on the strength of it.
    if (last != 0) appliedSeq_.store(last, std::memory_order_release);
}

void Mixer::Apply(const Command& cmd) {
    if (cmd.type == Command::kPlay) {
        EffectVoice& v = voices_[cmd.index];
        if (v.active) voiceDone_[cmd.index].store(v.gen, std::memory_order_release);
        v.active = true;
        v.paused = cmd.paused;
        v.gen = cmd.gen;
        v.data = cmd.data;
        v.frames = cmd.frames;
        v.channels = cmd.channels;
        v.pos = 0;
        v.step = cmd.step;
        v.curL = v.tgtL = cmd.left;
        v.curR = v.tgtR = cmd.right;
        return;
    }
    if (cmd.type == Command::kStartMusic) {
        MusicStream& s = streams_[cmd.index];
        s.active = true;
        s.paused = cmd.paused;
        s.gen = cmd.gen;
        s.curL = s.tgtL = cmd.left;
        s.curR = s.tgtR = cmd.right;
        return;
    }
    if (cmd.music) {
        MusicStream& s = streams_[cmd.index];
        if (!s.active || s.gen != cmd.gen) return;
        switch (cmd.type) {
            case Command::kGains:
                s.tgtL = cmd.left;
                s.tgtR = cmd.right;
                break;
            case Command::kPause: s.paused = true; break;
            case Command::kResume: s.paused = false; break;
            case Command::kStop: EndMusic(s); break;
            default: break;
        }
        return;
    }
    EffectVoice& v = voices_[cmd.index];
    if (!v.active || v.gen != cmd.gen) return;
    switch (cmd.type) {
        case Command::kGains:
            v.tgtL = cmd.left;
            v.tgtR = cmd.right;
            break;
        case Command::kRate: v.step = cmd.step; break;
        case Command::kPause: v.paused = true; break;
        case Command::kResume: v.paused = false; break;
        case Command::kStop:
            v.active = false;
            voiceDone_[cmd.index].store(v.gen, std::memory_order_release);
            break;
        default: break;
    }
}

void Mixer::RenderEffect(EffectVoice& v, int index, float* out, int64_t frames) {
    // A paused voice keeps its position. Its gains jump to the target unheard, so a resume does
    // not ramp from an old volume.
    if (v.paused || frames <= 0) {
        v.curL = v.tgtL;
        v.curR = v.tgtR;
        return;
    }
    const uint64_t end = static_cast<uint64_t>(v.frames) << 32;
    if (!out) {
        // Silent output: jump ahead in steps small enough not to overflow.
        while (frames > 0 && v.pos < end) {
            // At rate 64 a 44100 Hz sound steps 2^38, so 2^20 frames add 2^58; from a position
            // below 2^63 the sum stays within 64 bits.
            const int64_t n = std::min<int64_t>(frames, 1 << 20);
            v.pos += v.step * static_cast<uint64_t>(n);
            frames -= n;
        }
    } else {
        // The change is spread over the block with i + 1, so that the last frame lands on the
        // target: from 0 to 1 in 4 frames gives 0.25, 0.5, 0.75, 1.
        const float dL = (v.tgtL - v.curL) / static_cast<float>(frames);
        const float dR = (v.tgtR - v.curR) / static_cast<float>(frames);
        const uint32_t last = v.frames - 1;
        for (int64_t i = 0; i < frames && v.pos < end; ++i) {
            // The high half of the position is the frame, the low half the fraction: 2.5 is stored
            // as 0x280000000 and gives frame 2 and t = 0.5.
            const uint32_t at = static_cast<uint32_t>(v.pos >> 32);
            const float t = static_cast<float>(static_cast<uint32_t>(v.pos)) * (1.0f / 4294967296.0f);
            const uint32_t next = at < last ? at + 1 : at;
            const float gL = v.curL + dL * static_cast<float>(i + 1);
            const float gR = v.curR + dR * static_cast<float>(i + 1);
            if (v.channels == 1) {
                const float s0 = v.data[at], s1 = v.data[next];
                const float s = (s0 + (s1 - s0) * t) * kSampleScale;
                out[2 * i] += s * gL;
                out[2 * i + 1] += s * gR;
            } else {
                const float l0 = v.data[2 * at], l1 = v.data[2 * next];
                const float r0 = v.data[2 * at + 1], r1 = v.data[2 * next + 1];
                out[2 * i] += (l0 + (l1 - l0) * t) * kSampleScale * gL;
                out[2 * i + 1] += (r0 + (r1 - r0) * t) * kSampleScale * gR;
            }
            v.pos += v.step;
        }
    }
    v.curL = v.tgtL;
    v.curR = v.tgtR;
    if (v.pos >= end) {
        v.active = false;
        voiceDone_[index].store(v.gen, std::memory_order_release);
    }
}

void Mixer::EndMusic(MusicStream& s) {
    s.active = false;
    // The stream is released rather than marked free, because the decoder side may still be
    // writing into the ring and is the one to let go of the decoder and bank.
    s.done.store(s.gen, std::memory_order_release);
    s.state.store(kStreamReleased, std::memory_order_release);
}

void Mixer::RenderMusic(MusicStream& s, float* out, int64_t frames) {
    if (s.paused || frames <= 0) {
        s.curL = s.tgtL;
        s.curR = s.tgtR;
        return;
    }
    // The end flag is read before the write count: once it is set, every
    // frame the decoder wrote is visible.
    const bool eof = s.eof.load(std::memory_order_acquire);
    const uint64_t written = s.written.load(std::memory_order_acquire);
    uint64_t read = s.read.load(std::memory_order_relaxed);
    // When the decoder is behind, the block is played short: with 512 frames asked for and 300
    // buffered, 212 get no music and the track goes on from the same place next time.
    const int64_t n = std::min<int64_t>(frames, static_cast<int64_t>(written - read));
    if (out) {
        const float dL = (s.tgtL - s.curL) / static_cast<float>(frames);
        const float dR = (s.tgtR - s.curR) / static_cast<float>(frames);
        const float* ring = s.ring.get();
        for (int64_t i = 0; i < n; ++i) {
            const size_t at = static_cast<size_t>((read + static_cast<uint64_t>(i)) % kMusicRingFrames);
            out[2 * i] += ring[2 * at] * (s.curL + dL * static_cast<float>(i + 1));
            out[2 * i + 1] += ring[2 * at + 1] * (s.curR + dR * static_cast<float>(i + 1));
        }
    }
    read += static_cast<uint64_t>(n);
    s.read.store(read, std::memory_order_release);
    s.curL = s.tgtL;
    s.curR = s.tgtR;
    // An empty ring without the end flag is a delay, not the end.
    if (eof && read == written) EndMusic(s);
}

void Mixer::Mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    ApplyCommands();
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    for (int v = 0; v < kEffectVoices; ++v)
        if (voices_[v].active) RenderEffect(voices_[v], v, out, frames);
    // Applied before the music is added, so it lowers the effects alone.
    for (int i = 0; i < 2 * frames; ++i) out[i] *= kEffectBusGain;
    for (int i = 0; i < kMusicStreams; ++i)
        if (streams_[i].active) RenderMusic(streams_[i], out, frames);
    for (int i = 0; i < 2 * frames; ++i) out[i] = SoftLimit(out[i]);
}

void Mixer::Advance(int64_t frames) {
    // Commands are applied even when no time has passed. However long the jump, a music stream
    // moves on by at most what its ring holds, 32768 frames.
    ApplyCommands();
    if (frames <= 0) return;
    for (int v = 0; v < kEffectVoices; ++v)
        if (voices_[v].active) RenderEffect(voices_[v], v, nullptr, frames);
    for (int i = 0; i < kMusicStreams; ++i)
        if (streams_[i].active) RenderMusic(streams_[i], nullptr, frames);
}

int Mixer::ActiveEffectVoices() const {
    // Paused voices count too. This reads audio-side state without a lock, so it belongs on that
    // side's thread.
    int n = 0;
    for (int v = 0; v < kEffectVoices; ++v) n += voices_[v].active ? 1 : 0;
    return n;
}

// --- decoder side ---------------------------------------------------------------

void Mixer::PumpDecoders() {
    for (int i = 0; i < kMusicStreams; ++i) {
        MusicStream& s = streams_[i];
        const int state = s.state.load(std::memory_order_acquire);
        if (state == kStreamReleased) {
            s.decoder.reset();
            s.bank.reset();
            s.state.store(kStreamFree, std::memory_order_release);
            continue;
        }
        if (state != kStreamActive || s.eof.load(std::memory_order_relaxed)) continue;
        // Opening here keeps that work off the main thread. A bank that fails to open is flagged
        // as ended with nothing written, so the stream closes at its next unpaused render.
        if (!s.decoder) {
            s.decoder = std::make_unique<OggDecoder>();
            if (!s.decoder->Open(s.bank)) {
                s.eof.store(true, std::memory_order_release);
                continue;
            }
        }
        uint64_t written = s.written.load(std::memory_order_relaxed);
        int64_t space = kMusicRingFrames - static_cast<int64_t>(written - s.read.load(std::memory_order_acquire));
        while (space > 0) {
            const size_t at = static_cast<size_t>(written % kMusicRingFrames);
            // A read stops at the ring's edge: with 1000 frames of space at place 32000, the first
            // turn asks for 768 and the next for 232 from place 0.
            const int want = static_cast<int>(std::min<int64_t>(space, kMusicRingFrames - static_cast<int64_t>(at)));
            const int got = s.decoder->Read(s.ring.get() + 2 * at, want);
            written += static_cast<uint64_t>(got);
            s.written.store(written, std::memory_order_release);
            space -= got;
            if (got < want) {
                s.eof.store(true, std::memory_order_release);
                break;
            }
        }
    }
}

}  // namespace plat
