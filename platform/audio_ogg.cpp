/*
 * Decodes an in-memory Ogg Vorbis bank and resamples it to stereo at the output rate. Open hooks
 * vorbisfile to the bank through callbacks that share the byte position pos_. Read then pulls
 * frames through NextSourceFrame, which calls DecodeChunk when its buffer is used up, and blends
 * two neighbouring source frames, a and b, by the fraction frac_. That state lasts from one Read
 * to the next, so the pieces join without a seam.
 */
#include "platform/audio_ogg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {
constexpr int kChunkFrames = 4096;
constexpr int kMaxHoles = 64;  // damaged pages in a row before the track counts as ended
}  // namespace

OggDecoder::~OggDecoder() {
    if (open_) ov_clear(&file_);
}

size_t OggDecoder::ReadCallback(void* ptr, size_t size, size_t count, void* source) {
    auto* self = static_cast<OggDecoder*>(source);
    if (size == 0 || !self->bank_) return 0;
    const std::vector<uint8_t>& data = self->bank_->data;
    // Clamped, so a position at or past the end gives 0 items, which vorbisfile takes as the end
    // of the data.
    const size_t left = data.size() - std::min(self->pos_, data.size());
    const size_t items = std::min(count, left / size);
    if (items > 0) std::memcpy(ptr, data.data() + self->pos_, items * size);
    self->pos_ += items * size;
    return items;
}

int OggDecoder::SeekCallback(void* source, ogg_int64_t offset, int whence) {
    auto* self = static_cast<OggDecoder*>(source);
    const int64_t size = static_cast<int64_t>(self->bank_->data.size());
    int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<int64_t>(self->pos_);
    else if (whence == SEEK_END) base = size;
    else if (whence != SEEK_SET) return -1;
    const int64_t target = base + offset;
    // The position right after the last byte is allowed: vorbisfile seeks there and asks for the
    // position to learn the size.
    if (target < 0 || target > size) return -1;
    self->pos_ = static_cast<size_t>(target);
    return 0;
}

long OggDecoder::TellCallback(void* source) { return static_cast<long>(static_cast<OggDecoder*>(source)->pos_); }

bool OggDecoder::Open(const BankPtr& bank) {
    if (open_) {
        ov_clear(&file_);
        open_ = false;
    }
    ended_ = false;
    primed_ = haveB_ = false;
    frac_ = 0.0;
    sourceFrames_ = 0;
    chunkFrames_ = chunkPos_ = 0;
    rate_ = channels_ = 0;
    if (!bank || bank->data.empty()) return false;
    bank_ = bank;
    pos_ = 0;
    ov_callbacks callbacks{};
    // vorbisfile is given this object as its data source, so the decoder must stay at the same
    // address while it is open.
    callbacks.read_func = &OggDecoder::ReadCallback;
    callbacks.seek_func = &OggDecoder::SeekCallback;
    callbacks.tell_func = &OggDecoder::TellCallback;
    callbacks.close_func = nullptr;
    // On failure vorbisfile clears the struct itself.
    if (ov_open_callbacks(this, &file_, nullptr, 0, callbacks) != 0) {
        bank_.reset();
        return false;
    }
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info || info->channels < 1 || info->rate < 1000 || info->rate > 384000) {
        ov_clear(&file_);
        open_ = false;
        bank_.reset();
        return false;
    }
    rate_ = static_cast<int>(info->rate);
    channels_ = info->channels;
    // Source frames per output frame: 0.5 for a track at half the output rate.
    step_ = static_cast<double>(rate_) / kOutputRate;
    chunk_.resize(static_cast<size_t>(kChunkFrames) * 2);
    return true;
}

bool OggDecoder::DecodeChunk() {
    chunkFrames_ = 0;
    chunkPos_ = 0;
    for (int holes = 0; holes < kMaxHoles;) {
        float** pcm = nullptr;
        int link = 0;
        const long got = ov_read_float(&file_, &pcm, kChunkFrames, &link);
        // A gap in the data is passed over and decoding goes on; the count starts afresh with the
        // next chunk.
        if (got == OV_HOLE) {
            ++holes;
            continue;
        }
        if (got <= 0) return false;  // end of stream, or a broken link
        const vorbis_info* info = ov_info(&file_, link);
        const int channels = info ? info->channels : 0;
        if (channels < 1) return false;
        const float* left = pcm[0];
        // Mono goes to both sides; of more than two channels the first two are kept.
        const float* right = channels > 1 ? pcm[1] : pcm[0];
        for (long i = 0; i < got; ++i) {
            chunk_[2 * i] = left[i];
            chunk_[2 * i + 1] = right[i];
        }
        chunkFrames_ = static_cast<size_t>(got);
        sourceFrames_ += got;
        return true;
    }
    return false;
}

bool OggDecoder::NextSourceFrame(float& l, float& r) {
    if (chunkPos_ >= chunkFrames_ && !DecodeChunk()) return false;
    l = chunk_[2 * chunkPos_];
    r = chunk_[2 * chunkPos_ + 1];
    ++chunkPos_;
    return true;
}

int OggDecoder::Read(float* out, int frames) {
    if (!open_ || ended_ || frames <= 0) return 0;
    if (!primed_) {
        if (!NextSourceFrame(aL_, aR_)) {
            ended_ = true;
            return 0;
        }
        haveB_ = NextSourceFrame(bL_, bR_);
        primed_ = true;
    }
    int n = 0;
    while (n < frames) {
        // A step above 1 can pass several source frames in one turn. With step 0.5 and a track of
        // two frames A and B, the output is A, the midpoint, B, B; then the count returned falls
        // short, which PumpDecoders takes as the end.
        while (frac_ >= 1.0) {
            if (!haveB_) {
                ended_ = true;
                return n;
            }
            aL_ = bL_;
            aR_ = bR_;
            haveB_ = NextSourceFrame(bL_, bR_);
            frac_ -= 1.0;
        }
        const float t = static_cast<float>(frac_);
        const float nextL = haveB_ ? bL_ : aL_;
        const float nextR = haveB_ ? bR_ : aR_;
        out[2 * n] = aL_ + (nextL - aL_) * t;
        out[2 * n + 1] = aR_ + (nextR - aR_) * t;
        ++n;
        frac_ += step_;
    }
    return n;
}

}  // namespace plat
