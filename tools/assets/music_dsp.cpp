/*
 * Provides a shared sine table and two stereo effects, a reverb and an echo, that run over blocks
 * of samples. Setup has to come before Process because it sizes the delay buffers; their contents
 * carry over between calls, so a track can be rendered in blocks of differing length. Process
 * overwrites its outputs with the wet signal alone.
 */
#include "tools/assets/music_dsp.h"

namespace assets {
namespace music {

namespace {

struct SineData {
    float v[4097];
    SineData() {
        for (int i = 0; i <= 4096; ++i) v[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / 4096.0));
    }
};

}  // namespace

const float* SineTable() {
    static const SineData data;
    return data.v;
}

void Reverb::Setup(float room, float damp, float width) {
    static const int kCombs[8] = {1103, 1171, 1259, 1327, 1409, 1481, 1543, 1613};
    static const int kAllpasses[4] = {563, 443, 349, 227};
    for (int c = 0; c < 2; ++c) {
        // The right channel's lines are 23 samples longer, so the two tails differ even for a mono
        // input.
        int offset = c == 0 ? 0 : 23;
        for (int i = 0; i < 8; ++i) {
            combs_[c][i].buf.assign(kCombs[i] + offset, 0.0f);
            combs_[c][i].idx = 0;
            combs_[c][i].store = 0.0f;
        }
        for (int i = 0; i < 4; ++i) {
            allpasses_[c][i].buf.assign(kAllpasses[i] + offset, 0.0f);
            allpasses_[c][i].idx = 0;
        }
        lowCut_[c].SetHz(200.0f);
        highCut_[c].SetHz(7000.0f);
    }
    feedback_ = room;
    damp_ = damp;
    // Width 1 gives weights 1 and 0, keeping the sides apart; width 0 gives 0.5 and 0.5, the same
    // mix on both.
    wet1_ = 0.5f + 0.5f * width;
    wet2_ = 0.5f - 0.5f * width;
}

void Reverb::Process(const float* inL, const float* inR, float* outL, float* outR, int n) {
    for (int i = 0; i < n; ++i) {
        float in[2] = {inL[i], inR[i]};
        float wet[2];
        for (int c = 0; c < 2; ++c) {
            float x = highCut_[c].Low(lowCut_[c].High(in[c])) * 0.12f;
            float sum = 0.0f;
            for (Comb& cb : combs_[c]) {
                float out = cb.buf[cb.idx];
                // Smoothing the delayed sample before it is fed back makes high tones die sooner
                // as damp_ rises.
                cb.store = out * (1.0f - damp_) + cb.store * damp_;
                cb.buf[cb.idx] = x + cb.store * feedback_;
                if (++cb.idx == static_cast<int>(cb.buf.size())) cb.idx = 0;
                sum += out;
            }
            for (Allpass& ap : allpasses_[c]) {
                float b = ap.buf[ap.idx];
                float out = b - sum;
                ap.buf[ap.idx] = sum + b * 0.5f;
                if (++ap.idx == static_cast<int>(ap.buf.size())) ap.idx = 0;
                sum = out;
            }
            wet[c] = sum;
        }
        outL[i] = wet[0] * wet1_ + wet[1] * wet2_;
        outR[i] = wet[1] * wet1_ + wet[0] * wet2_;
    }
}

void Echo::Setup(int delaySamples, float feedback, float toneHz) {
    // A one-sample minimum keeps idx_ inside the buffers for a zero or negative delay.
    if (delaySamples < 1) delaySamples = 1;
    bufL_.assign(delaySamples, 0.0f);
    bufR_.assign(delaySamples, 0.0f);
    idx_ = 0;
    feedback_ = feedback;
    for (int c = 0; c < 2; ++c) {
        tone_[c].SetHz(toneHz);
        lowCut_[c].SetHz(250.0f);
    }
}

void Echo::Process(const float* inL, const float* inR, float* outL, float* outR, int n) {
    const int size = static_cast<int>(bufL_.size());
    for (int i = 0; i < n; ++i) {
        float in = 0.5f * (inL[i] + inR[i]);
        float dl = bufL_[idx_];
        float dr = bufR_[idx_];
        float back = tone_[0].Low(lowCut_[0].High(dr));
        // The input enters on the left only, and the right line is fed from the left one. With a
        // delay of 1000 samples, a click comes out left at 1000, right at 2000 and left again at
        // 3000, scaled by feedback_.
        bufL_[idx_] = in + back * feedback_;
        bufR_[idx_] = tone_[1].Low(dl);
        if (++idx_ == size) idx_ = 0;
        outL[i] = dl;
        outR[i] = dr;
    }
}

}  // namespace music
}  // namespace assets
