/*
 * Builds the ship's shot sprite from the seeded generator and runs the shots from firing to
 * removal. Generate leaves one sharp and one glow image that the shots share; Fire puts a new shot
 * in List, UpdateAll moves the live ones, and DrawAll and DrawAllGlow paint them. A shot leaves
 * List through Destroy, reached when it passes the arena edge, uses up its rebounds or is ended
 * through EnemyDestroy. The super and bouncy properties are read from the player at firing and
 * stay with the shot.
 */
#include "world/shot.h"

#include <cmath>

#include "platform/core/random.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/loaders.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/game_state.h"
#include "world/effects/blur.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/particles.h"
#include "world/effects/shot_ghost.h"
#include "world/player_ship.h"

plat::TList<TShot> TShot::List;
plat::ImagePtr TShot::Image;
plat::ImagePtr TShot::GlowImage;
std::array<int32_t, 3> TShot::Color{};

namespace {

constexpr double kPi = 3.14159265358979323846;
double Rad(double degrees) { return degrees * kPi / 180.0; }

// The sprite grid: 3 columns by 7 rows, cell (x, y) at pixel (x + 2, y + 2)
// of a 7 x 11 pixmap; column 1 is the centre line.
constexpr int kColumns = 3;
constexpr int kRows = 7;
constexpr int kSpriteWidth = 7;
constexpr int kSpriteHeight = 11;
constexpr int32_t kCoreGrey = 185;

void DrawIf(const plat::ImagePtr& image, float x, float y) {
    if (image) plat::DrawImage(*image, x, y);
}

}  // namespace

uint32_t TShot::ToRGBA(int32_t r, int32_t g, int32_t b, int32_t a) { return TPlayerShip::ToRGBA(r, g, b, a); }

void TShot::PrepareFrame(const plat::ImagePtr& image) {
    // An image that has not been generated yet is skipped, so ReCache before Generate has no
    // effect.
    if (!image) return;
    plat::PrepareImageFrame(*image, 0);
    plat::MidHandleImage(*image);
}

void TShot::Generate() {
    GenerateShot();
    PrepareFrame(Image);
    PrepareFrame(GlowImage);
}

void TShot::GenerateShot() {
    int32_t cell[kColumns][kRows] = {};
    int32_t c[kColumns] = {};
    int32_t sum = 0;
    do {
        // The sum covers all 21 drawn cells, the third column included, although that column is
        // overwritten below; 11 to 19 pass. Each draw advances the shared seeded sequence, so
        // adding, dropping or reordering one changes this sprite and what is generated after it.
        sum = 0;
        for (int x = 0; x < kColumns; ++x) {
            for (int y = 0; y < kRows; ++y) sum += cell[x][y] = irnd(0, 1);
            c[x] = irnd(55, 150);
        }
    } while (!(sum > 10 && sum < 20));

    // The sprite is symmetric about its centre column.
    for (int y = 0; y < kRows; ++y) cell[2][y] = cell[0][y];

    // A busy sprite may lose its centre line or get a dotted one.
    if (sum > 15 && irnd(0, 15) > 13) {
        // Of the draws 0 to 15 only a 15 empties the centre line; the others leave rows 1, 3 and 5
        // set.
        const bool clear = irnd(0, 15) > 14;
        for (int y = 0; y < kRows; ++y) cell[1][y] = clear ? 0 : y % 2;
    }

    // A greyish colour gets a quarter more saturation.
    RgbToHsl(c[0], c[1], c[2]);
    // The conversions hand their results back in shared globals, which must be read before another
    // conversion overwrites them. A saturation of 0.10 becomes 0.35, while 0.23 stays.
    float saturation = HslSaturation;
    if (saturation < 0.23f) saturation += 0.25f;
    HslToRgb(HslHue, saturation, HslLightness);
    c[0] = static_cast<int32_t>(RgbRed);
    c[1] = static_cast<int32_t>(RgbGreen);
    c[2] = static_cast<int32_t>(RgbBlue);
    if (ColorMode != 0 || TPlayerShip::FixedShipSeed()) c[0] = c[2] = c[1];

    plat::PixmapPtr sprite = plat::CreatePixmap(kSpriteWidth, kSpriteHeight, 0u);
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (cell[x][y] != 0) sprite->WritePixel(x + 2, y + 2, ToRGBA(c[0], c[1], c[2], 255));

    // The grey core: under the set centre cells, or a solid bar.
    const uint32_t grey = ToRGBA(kCoreGrey, kCoreGrey, kCoreGrey, 255);
    // One case in five. Grid rows 2 to 5 land on pixel rows 4 to 7, the same rows the solid bar
    // fills.
    if (irnd(0, 4) == 0) {
        for (int y = 2; y <= 5; ++y)
            if (cell[1][y] != 0) sprite->WritePixel(3, y + 2, grey);
    } else {
        for (int y = 4; y <= 7; ++y) sprite->WritePixel(3, y, grey);
    }

    Color = {c[0], c[1], c[2]};
    Image = LoadImageOrDie(sprite, plat::IMG_MASKED);
    GlowImage = LoadImageOrDie(GaussianBlur(sprite->Copy(), 3, 225, 5, 225), plat::IMG_FILTERED);
}

void TShot::Init() {
    // The list is a member and always exists; nothing else to set up.
}

void TShot::ReCache() {
    PrepareFrame(Image);
    PrepareFrame(GlowImage);
}

void TShot::Fire(int32_t x, int32_t y, int32_t direction, int32_t shipXSpeed, int32_t shipYSpeed, uint8_t kind,
                 float speed, uint8_t immolation) {
    auto s = std::make_shared<TShot>();
    s->X = static_cast<float>(x);
    s->Y = static_cast<float>(y);
    // Direction 0 flies right while the unrotated sprite points up, hence the 90. Direction -90 at
    // speed 8 from a ship moving (2, 0) gives speed (2, -8) and a sprite angle of 0.
    s->Direction = static_cast<float>(direction + 90);
    s->Age = 1.0f;
    s->MaxAge = 150.0f;
    s->Size = 1.0f;
    s->Transparency = 0.0f;
    s->Kind = kind;
    s->Shooter = 1;
    s->SuperShot = Player && Player->HasSuper != 0 ? 1 : 0;
    s->BouncyShot = Player && Player->HasBounce != 0 ? 1 : 0;
    s->ImmolationShot = immolation;
    s->XSpeed = static_cast<float>(std::cos(Rad(direction)) * speed + shipXSpeed);
    s->YSpeed = static_cast<float>(std::sin(Rad(direction)) * speed + shipYSpeed);
    List.Add(s);
}

void TShot::UpdateAll() { UpdateList(List); }

int TShot::Destroy() {
    // This drops the list's shared pointer, which may be the last one, so Update returns without
    // touching the shot again.
    List.Remove(this);
    return 0;
}

void TShot::EndSparks() {
    if (ParticleDensity < 1.0f) return;
    const float toCentre = AngleTo(ArenaWidth / 2.0f, ArenaHeight / 2.0f, X, Y);
    if (SuperShot != 0)
        TGlow::MassFire(X, Y, 1.5f, 0.25f, 4.0f, toCentre, Color[0] + 128, Color[1] - 160, Color[2] - 160, 0, 1, 0, 0,
                        1);
    else
        TGlow::MassFire(X, Y, 1.5f, 0.25f, 4.0f, toCentre, Color[0], Color[1], Color[2], 0, 1, 0, 0, 0);
}

int TShot::Update() {
    const float delta = static_cast<float>(Delta);
    // The counter also grows outside slow motion, so the first after-image can come at once when
    // slow motion begins.
    i += delta;

    // In slow motion (and for good afterwards) the shot leaves after-images.
    if (InSlowMotion() || ImmolationShot != 0) {
        ImmolationShot = 1;
        if (i >= 12.0f / MotionBlurFactor) {
            i = 0.0f;
            TShotGhost::Fire(X, Y, Direction, SuperShot);
        }
    }

    X += XSpeed * delta;
    Y += YSpeed * delta;
    // Cannon shots slow down less than the world.
    if (InSlowMotion() && LogicRate <= 194.0f && Kind == 1) {
        // The extra travel grows as the logic rate falls: a tenth more at LogicRate 115, a quarter
        // more at 46.
        X += XSpeed * (11.5f / LogicRate) * delta;
        Y += YSpeed * (11.5f / LogicRate) * delta;
    }

    if (BouncyShot == 0 && IsOnScreen(X, Y, -1.0f) == 0) {
        EndSparks();
        Destroy();
        return 0;
    }

    if (Immune > 0.0f) Immune -= 0.1f * delta;

    if (BouncyShot != 0) {
        // Right, bottom, left, top: the first edge reached rebounds the shot,
        // every edge reached counts.
        auto edge = [this](bool hit, float& pos, float& speed, float inside) {
            // Each call's test is worked out after the edge before it may have moved the shot. In
            // a corner the first edge turns the shot and the second only counts, which brings
            // Bounce to 2 and ends the shot below.
            if (!hit) return;
            if (Bounce == 0) {
                TFlash::Fire(static_cast<int32_t>(X), static_cast<int32_t>(Y), 0.2f, 50, 255, 255, 255, false, false);
                speed = -speed;
                pos = inside;
                Direction = -Direction;
            }
            ++Bounce;
        };
        const float w = static_cast<float>(ArenaWidth), h = static_cast<float>(ArenaHeight);
        edge(X > w, X, XSpeed, w - 2.0f);
        edge(Y > h, Y, YSpeed, h - 2.0f);
        edge(X < 0.0f, X, XSpeed, 2.0f);
        edge(Y < 0.0f, Y, YSpeed, 2.0f);
    }

    if (Bounce >= 2) {
        EndSparks();
        Destroy();
    }
    return 0;
}

void TShot::CalculateNewDirection(float x1, float y1, float x2, float y2) {
    // (nx, ny) becomes the line's unit normal; its sign cancels out, so the order of the two
    // points does not matter. For a line from (0, 0) to (10, 0), speed (4, 6) gives d = -6 and
    // becomes (2, -3). Two equal points leave a zero normal: the speed halves without a turn.
    double nx = y1 - y2, ny = x2 - x1;
    const double length = std::sqrt(nx * nx + ny * ny);
    if (length > 0.0) {
        nx /= length;
        ny /= length;
    }
    const double d = -(XSpeed * nx + YSpeed * ny);
    XSpeed = static_cast<float>((XSpeed + 2.0 * nx * d) / 2.0);
    YSpeed = static_cast<float>((YSpeed + 2.0 * ny * d) / 2.0);
    Direction = static_cast<float>(std::atan2(YSpeed, XSpeed) * 180.0 / kPi + 90.0);
}

void TShot::EnemyDestroy(int32_t hit, uint8_t force) {
    if (SuperShot != 0 && force != 1) return;
    // A forced super shot shows its effects for any nonzero hit, a plain shot only for hit 1; with
    // hit 2 a plain shot goes silently.
    if (hit != 0 && (SuperShot != 0 || hit == 1)) {
        if (SuperShot != 0)
            ParticleManager::Create(X, Y, 8, Color[0] + 255, Color[1] - 130, Color[2] - 130, Direction + 90.0f, 1.5f);
        else
            ParticleManager::Create(X, Y, 8, Color[0] + 40, Color[1] + 40, Color[2] + 40, Direction + 90.0f, 1.5f);
        TFlash::Fire(static_cast<int32_t>(X), static_cast<int32_t>(Y), 0.15f, 8, 255, 255, 255, false, false);
        PlaySfx(SndPlayerShotFizzle, X, Y, 1, 1, 0);
    }
    Destroy();
}

void TShot::Draw() {
    if (SuperShot != 0)
        SetGameColor(235, 40, 0);
    else
        SetGameColor(255, 255, 255);
    plat::SetRotation(Direction);
    DrawIf(Image, X, Y);
}

void TShot::DrawGlow() {
    if (SuperShot != 0)
        SetGameColor(230, 40, 0);
    else
        SetGameColor(255, 255, 255);
    plat::SetRotation(Direction);
    DrawIf(GlowImage, X, Y);
}

void TShot::DrawAll() {
    plat::SetScale(3.0f, 3.0f);
    plat::SetAlpha(1.0f);
    // The sharp sprites all go first, so none covers a neighbour's glow. Draw and DrawGlow set
    // only colour and rotation and rely on the scale, alpha and blend set here.
    List.ForEach([](const std::shared_ptr<TShot>& s) { s->Draw(); });
    plat::SetScale(5.0f, 5.0f);
    plat::SetBlend(plat::BLEND_LIGHT);
    List.ForEach([](const std::shared_ptr<TShot>& s) { s->DrawGlow(); });
    plat::SetBlend(plat::BLEND_ALPHA);
    SetGameColor(255, 255, 255);
}

void TShot::DrawAllGlow() {
    // Alpha and blend mode are not set here, so the caller's settings apply.
    plat::SetScale(5.0f, 5.0f);
    List.ForEach([](const std::shared_ptr<TShot>& s) { s->DrawGlow(); });
    SetGameColor(255, 255, 255);
}
