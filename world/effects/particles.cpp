#include "world/effects/particles.h"

#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/random.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/loaders.h"
#include "shell/settings.h"

namespace {

// The archive images this type loads.
constexpr const char* kImageFile = "Graphics/particle.png";

}  // namespace

ParticleList ParticleManager::List;
plat::ImagePtr ParticleManager::Image;
float ParticleManager::SpeedDecay = 1.0f;
float ParticleManager::FadeSlow = 1.0f;
float ParticleManager::FadeFast = 1.0f;

namespace {

constexpr double kSpeedDivisor = 7.15;  // speed units per pixel of travel per tick
constexpr double kStartOffsetDivisor = 12.0;
constexpr int32_t kShortestLife = 125;
constexpr double kAimSpread = 20.0;  // degrees either side of an aimed burst
constexpr float kSpeedForLongLife = 3.0f;
constexpr float kLongLifeBonus = 10.0f;
// Densities beyond the settings' range (0.1 to 4.0) would lengthen life.
constexpr float kDenseDensity = 150.0f;
constexpr float kDenseLifeBonus = 35.0f;
constexpr float kSlowFadeAge = 50.0f;
constexpr float kFastFadeAge = 25.0f;
constexpr float kGlowAlpha = 0.6f;
constexpr float kScreenAlpha = 0.8f;
constexpr float kSpriteAlpha = 0.4f;
constexpr float kScreenLineWidth = 2.0f;

// A colour channel as it can be drawn: 0 to 255, truncated.
int32_t ClampChannel(double v) {
    if (!(v > 0.0)) return 0;  // NaN too
    if (v >= 255.0) return 255;
    return static_cast<int32_t>(v);
}

// A colour channel faded by one factor, truncated toward zero. The product
// never grows past the channel, but it is range-checked before it becomes
// an integer again.
int32_t FadeChannel(int32_t c, float factor) {
    const float v = static_cast<float>(c) * factor;
    if (std::isnan(v)) return 0;
    if (v >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Counts a tick of life off an age. A step too small to change the float
// still takes the age one step closer to zero, so every spark ends.
float AgedBy(float age, double delta) {
    const float aged = static_cast<float>(static_cast<double>(age) - delta);
    if (delta > 0.0 && aged == age) return std::nextafter(age, -std::numeric_limits<float>::infinity());
    return aged;
}

// The sparks' colour through the colour mode, converted once per distinct
// colour in a row: the sparks of one burst share their colour and age.
class StreakColor {
public:
    // Converts (r, g, b), clamped to 0-255, without changing the drawing colour.
    void Convert(int32_t r, int32_t g, int32_t b) {
        r = ClampChannel(r);
        g = ClampChannel(g);
        b = ClampChannel(b);
        if (valid_ && r == inR_ && g == inG_ && b == inB_) return;
        valid_ = true;
        inR_ = r;
        inG_ = g;
        inB_ = b;
        SetGameColor(r, g, b);
        plat::GetColor(outR_, outG_, outB_);
    }
    // Converts and makes it the drawing colour.
    void Apply(int32_t r, int32_t g, int32_t b) {
        Convert(r, g, b);
        plat::SetColor(outR_, outG_, outB_);
    }
    float Red() const { return static_cast<float>(outR_); }
    float Green() const { return static_cast<float>(outG_); }
    float Blue() const { return static_cast<float>(outB_); }

private:
    bool valid_ = false;
    int32_t inR_ = 0, inG_ = 0, inB_ = 0;
    int outR_ = 0, outG_ = 0, outB_ = 0;
};

// A spark's colour on the screen: a quarter brighter.
int32_t Brightened(int32_t c) { return ClampChannel(std::trunc(1.25 * static_cast<double>(c))); }

// The draws of an empty list: only rotation and scale go back to rest.
void ResetTransform() {
    plat::SetRotation(0.0f);
    plat::SetScale(1.0f, 1.0f);
}

// The state every pass leaves behind: opaque white, alpha blending, no transform.
void RestoreDrawingState() {
    plat::SetAlpha(1.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
    ResetTransform();
    SetGameColor(255, 255, 255);
}

// The glow texture's line width: thinner lines in the small textures.
float GlowLineWidth() {
    if (BackbufferRes <= 256 && BackbufferEnable != 0) return 1.5f;
    if (BackbufferRes <= 512) return 2.5f;
    return 3.0f;
}

// Every streak of a pass, from each spark's position along twice its
// velocity: one raw line batch on the GL path, one line call each on the
// portable one (scale 2 doubles the segment about its start).
void DrawStreaks(float alpha, bool brighten) {
    StreakColor color;
    auto channels = [brighten](const ParticleManager& p, int32_t& r, int32_t& g, int32_t& b) {
        r = brighten ? Brightened(p.R) : p.R;
        g = brighten ? Brightened(p.G) : p.G;
        b = brighten ? Brightened(p.B) : p.B;
    };
    const float length = static_cast<float>(ParticleManager::LengthMultiplier);
    if (UseGL != 0) {
        plat::BeginBatch(plat::BatchKind::Lines);
        ParticleManager::List.ForEach([&](const ParticleManager& p) {
            int32_t r, g, b;
            channels(p, r, g, b);
            color.Convert(r, g, b);
            plat::BatchVertex(p.X, p.Y, color.Red(), color.Green(), color.Blue(), alpha);
            plat::BatchVertex(p.X + length * p.XSpeed, p.Y + length * p.YSpeed, color.Red(), color.Green(),
                              color.Blue(), alpha);
        });
        plat::EndBatch();
        return;
    }
    plat::SetRotation(0.0f);
    plat::SetScale(length, length);
    ParticleManager::List.ForEach([&](const ParticleManager& p) {
        int32_t r, g, b;
        channels(p, r, g, b);
        color.Apply(r, g, b);
        plat::DrawLine(p.X, p.Y, p.X + p.XSpeed, p.Y + p.YSpeed);
    });
}

// The soft sprite of every spark, stretched along its flight and shrinking
// with its speed, at the middle of its streak.
void DrawSprites() {
    if (!ParticleManager::Image) return;
    plat::Image& image = *ParticleManager::Image;
    StreakColor color;
    plat::SetAlpha(kSpriteAlpha);
    ParticleManager::List.ForEach([&](const ParticleManager& p) {
        color.Apply(Brightened(p.R), Brightened(p.G), Brightened(p.B));
        const double vx = p.XSpeed, vy = p.YSpeed;
        const float speed = static_cast<float>(std::sqrt(vx * vx + vy * vy));
        plat::SetTransform(p.Direction, speed * 0.4f, 1.2f);
        plat::DrawImage(image, p.X + p.XSpeed, p.Y + p.YSpeed, 0);
    });
}

}  // namespace

// --- the list -------------------------------------------------------------

size_t ParticleList::IndexOf(const ParticleManager* particle) const {
    if (!particle || items_.empty()) return items_.size();
    std::less<const ParticleManager*> before;
    const ParticleManager* first = items_.data();
    const ParticleManager* end = first + items_.size();
    if (before(particle, first) || !before(particle, end)) return items_.size();
    return static_cast<size_t>(particle - first);
}

ParticleManager* ParticleList::Add(const ParticleManager& particle) {
    if (live_ >= kCapacityLimit) return nullptr;
    items_.push_back(particle);
    items_.back().removed_ = false;
    ++live_;
    return &items_.back();
}

bool ParticleList::Remove(ParticleManager* particle) {
    const size_t i = IndexOf(particle);
    if (i >= items_.size() || items_[i].removed_) return false;
    items_[i].removed_ = true;
    --live_;
    holes_ = true;
    return true;
}

bool ParticleList::Contains(const ParticleManager* particle) const {
    const size_t i = IndexOf(particle);
    return i < items_.size() && !items_[i].removed_;
}

ParticleManager* ParticleList::First() {
    for (ParticleManager& p : items_)
        if (!p.removed_) return &p;
    return nullptr;
}

ParticleManager* ParticleList::Last() {
    for (size_t i = items_.size(); i-- > 0;)
        if (!items_[i].removed_) return &items_[i];
    return nullptr;
}

void ParticleList::Clear() {
    for (ParticleManager& p : items_) p.removed_ = true;
    live_ = 0;
    holes_ = !items_.empty();
    Collect();
}

void ParticleList::Collect() {
    if (walking_ == 0) Compact();
}

void ParticleList::Compact() {
    if (!holes_) return;
    size_t out = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].removed_) continue;
        if (out != i) items_[out] = items_[i];
        ++out;
    }
    items_.resize(out);
    holes_ = false;
}

// --- the sparks -----------------------------------------------------------

void ParticleManager::Init() {
    if (!Image) {
        Image = LoadImageOrDie(DataPath(kImageFile), plat::IMG_FILTERED);
        plat::MidHandleImage(*Image);
    }
    plat::PrepareImageFrame(*Image, 0);
}

void ParticleManager::ReCache() {
    if (Image) plat::PrepareImageFrame(*Image, 0);
}

void ParticleManager::Create(float x, float y, int32_t amount, int32_t r, int32_t g, int32_t b, float direction,
                             float speed) {
    const float wanted = std::trunc(static_cast<float>(amount) * ParticleDensity);
    if (!(wanted >= 1.0f)) return;
    const size_t room = List.Room();
    const size_t n = wanted >= static_cast<float>(room) ? room : static_cast<size_t>(wanted);
    for (size_t i = 0; i < n; ++i) List.Add(NewSpark(x, y, r, g, b, direction, speed));
}

// One spark of a burst, with its three draws: life, direction, speed.
ParticleManager ParticleManager::NewSpark(float x, float y, int32_t r, int32_t g, int32_t b, float direction,
                                          float speed) {
    ParticleManager p;
    p.X = x;
    p.Y = y;
    p.R = r;
    p.G = g;
    p.B = b;
    p.Age = static_cast<float>(irnd(kShortestLife, ParticleLife));
    if (speed >= kSpeedForLongLife) p.Age += kLongLifeBonus;
    if (ParticleDensity >= kDenseDensity) p.Age += kDenseLifeBonus;
    if (direction == 0.0f) {
        p.Direction = static_cast<float>(irnd(0, 359));
    } else {
        const double aim = direction;
        p.Direction = static_cast<float>(frnd(aim - kAimSpread, aim + kAimSpread));
    }
    const double v = frnd(7.5, 14.0);
    const double angle = static_cast<double>(p.Direction) * kDegToRad;
    p.XSpeed = static_cast<float>(std::cos(angle) * v * speed);
    p.YSpeed = static_cast<float>(std::sin(angle) * v * speed);
    p.X = static_cast<float>(p.X + p.XSpeed / kStartOffsetDivisor);
    p.Y = static_cast<float>(p.Y + p.YSpeed / kStartOffsetDivisor);
    return p;
}

int ParticleManager::Update() {
    X = static_cast<float>(X + XSpeed / kSpeedDivisor * Delta);
    Y = static_cast<float>(Y + YSpeed / kSpeedDivisor * Delta);
    XSpeed *= SpeedDecay;
    YSpeed *= SpeedDecay;
    Age = AgedBy(Age, Delta);
    if (Age >= kSlowFadeAge) return 0;
    if (Age >= kFastFadeAge) {
        R = FadeChannel(R, FadeSlow);
        G = FadeChannel(G, FadeSlow);
        B = FadeChannel(B, FadeSlow);
        return 0;
    }
    if (!(Age > 0.0f)) Destroy();
    R = FadeChannel(R, FadeFast);
    G = FadeChannel(G, FadeFast);
    B = FadeChannel(B, FadeFast);
    return 0;
}

void ParticleManager::UpdateAll() {
    SpeedDecay = static_cast<float>(std::pow(static_cast<double>(ParticleDecay), Delta));
    FadeSlow = static_cast<float>(std::pow(0.98, Delta));
    FadeFast = static_cast<float>(std::pow(0.965, Delta));
    List.ForEach([](ParticleManager& p) { p.Update(); });
}

void ParticleManager::DrawAllGlow() {
    if (List.Empty()) {
        ResetTransform();
        return;
    }
    plat::SetAlpha(kGlowAlpha);
    plat::SetBlend(plat::BLEND_LIGHT);
    plat::SetLineWidth(GlowLineWidth());
    DrawStreaks(kGlowAlpha, false);
    RestoreDrawingState();
}

void ParticleManager::DrawAll() {
    if (List.Empty()) {
        ResetTransform();
        return;
    }
    plat::SetBlend(plat::BLEND_LIGHT);
    plat::SetAlpha(kScreenAlpha);
    plat::SetLineWidth(kScreenLineWidth);
    DrawStreaks(kScreenAlpha, true);
    DrawSprites();
    RestoreDrawingState();
}

int ParticleManager::Destroy() {
    List.Remove(this);
    return 0;
}

void ParticleManager::ReadAhead() { ReadAheadImages({kImageFile}); }
