/*
 * Turns drop requests into collectable items, ages them and pays out their effects. Spawn passes
 * the requested kind through a chain of dice rules fed by the ship's levels, the score and the
 * seed difficulty, then adds the survivor to List. Each tick Update tries Collision first, which
 * leads to PickUp, and otherwise runs the life down to TimeOut. Both endings remove the item from
 * List and, for a SHOT, give back the FieldCount that Spawn took, a count the later spawn rules
 * read. PickUp writes the ship's levels and end times and moves ProximityMeter, while drawing only
 * reads the state Update left.
 */
#include "world/power_up.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/loaders.h"
#include "shell/game_state.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "world/run_state.h"
#include "world/seed.h"
#include "world/effects/flash.h"
#include "world/effects/score_register.h"
#include "world/effects/shock_wave.h"
#include "world/player_ship.h"

namespace {

// The archive images this type loads.
constexpr const char* kImageFile = "Graphics/powerups.png";
constexpr const char* kMarkerFile = "Graphics/marker.png";

}  // namespace

plat::TList<TPowerUp> TPowerUp::List;
plat::ImagePtr TPowerUp::Image;
plat::ImagePtr TPowerUp::MarkerImage;
int32_t TPowerUp::LastSpawnTime = -1;
// Starts equal to SHOT, so a cannon requested before any other drop already meets the repeat
// rules.
int32_t TPowerUp::LastKind = 0;
int32_t TPowerUp::FieldCount = 0;
int32_t (*TPowerUp::Roll)(int32_t, int32_t) = irnd;

namespace {

constexpr int32_t kIconSize = 39;
// Nothing is placed this close to a live power-up.
constexpr float kSpacing = 66.0f;
// The ship collects a power-up closer than this.
constexpr float kPickUpDistance = 24.0f;
// A new power-up's life in ticks, and when it starts to warn and blink.
constexpr float kLife = 2070.0f;
// Counted in remaining life, not elapsed time: the warning starts once 1385 of the 2070 are used
// up.
constexpr float kVanishing = 685.0f;
// Power-ups keep this far from the arena edge.
constexpr int32_t kEdgeMargin = 42;
// A rule that re-rolls while the kind stays the same rolls at most this often.
constexpr int kRerolls = 9;

// The kind rolled in [a, b] again while it is `unwanted`, at most nine times.
int32_t RerollWhile(int32_t unwanted, int32_t a, int32_t b) {
    // Starting from the unwanted kind makes the loop roll at least once. The cap keeps it finite,
    // so the unwanted kind can still come back after nine equal rolls. When it lies outside [a,
    // b], the first roll settles it.
    int32_t kind = unwanted;
    for (int n = 0; n < kRerolls && kind == unwanted; ++n) kind = TPowerUp::Roll(a, b);
    return kind;
}

// The recent-cannon rule: a cannon soon after the last cannon upgrade
// becomes something else.
int32_t AfterRecentCannon(int32_t kind, int32_t now) {
    if (kind != TPowerUp::SHOT) return kind;
    const int32_t since = now - TPlayerShip::LastCannonPickup;
    // Seeds above 79 hold cannons back for 68.7 s instead of 58.7 s and roll only up to 9, which
    // leaves out EXTREME. Both ranges start at 1, so the replacement is not another SHOT (0).
    if (SeedDifficulty > 79.0f) {
        if (since < 68700) return TPowerUp::Roll(1, 9);
    } else if (since < 58700) {
        return TPowerUp::Roll(1, 10);
    }
    return kind;
}

// The award of a pick-up whose level is already at its maximum.
int32_t MaxedAward() {
    return ScaledAward(150);
}

// Image and MarkerImage are null until Init has loaded them; drawing before that shows nothing.
void DrawIf(const plat::ImagePtr& image, float x, float y, int frame = 0) {
    if (image) plat::DrawImage(*image, x, y, frame);
}

// The handle goes to the middle so that positions mean centres and rotation turns the image in
// place.
plat::ImagePtr LoadCentred(const char* path, int flags) {
    plat::ImagePtr image = LoadImageOrDie(DataPath(path), flags);
    plat::MidHandleImage(*image);
    return image;
}

}  // namespace

void TPowerUp::PrepareFrame(const plat::ImagePtr& image) {
    if (image) PrecacheImageFrames(*image);
}

void TPowerUp::Init() {
    LastSpawnTime = -1;
    if (!Image) {
        // The sheet is cut into KindCount frames and Draw uses Kind directly as the frame index,
        // so a new kind needs both a higher KindCount and its own 39 x 39 frame in the same
        // position.
        Image = LoadAnimImageOrDie(DataPath(kImageFile), kIconSize, kIconSize, 0, KindCount,
                                   plat::IMG_FILTERED);
        plat::MidHandleImage(*Image);
        PrepareFrame(Image);
    }
    if (!MarkerImage) {
        MarkerImage = LoadCentred(kMarkerFile, plat::IMG_MASKED);
        PrepareFrame(MarkerImage);
    }
}

void TPowerUp::ReCache() {
    PrepareFrame(Image);
    PrepareFrame(MarkerImage);
}

// Each rule works on the kind the rules before it left, so their order decides the odds. An early
// return places nothing and leaves LastKind and LastSpawnTime as they were, so a refused drop does
// not delay the next one. A stolen drop skips the rules and keeps its exact position.
void TPowerUp::Spawn(int32_t x, int32_t y, int32_t kind, uint8_t stolen) {
    const int32_t now = plat::MilliSecs();
    // Without a ship the cannon and bomb counts read as 0 and the tests on shot speed and interval
    // are passed over.
    TPlayerShip* ship = Player.get();
    const int32_t cannons = ship ? ship->HasShot : 0;

    // No clusters. A thief's drop is always placed, so the level it stole
    // comes back.
    if (stolen == 0) {
        // The callback only sets a flag; the refusal has to wait until the walk over List is done.
        // A distance of exactly 66 still counts as crowded.
        bool crowded = false;
        List.ForEach([&](const std::shared_ptr<TPowerUp>& p) {
            if (Distance(static_cast<int32_t>(p->X), static_cast<int32_t>(p->Y), x, y) <= kSpacing) crowded = true;
        });
        if (crowded) return;
    }

    // Within 3250 ms of the last spawn six of the seven possible rolls refuse the drop;
    // LastSpawnTime at -1 skips this test for the first drop of a run.
    if (stolen == 0) {
        // No rapid drops.
        if (LastSpawnTime != -1 && now - LastSpawnTime < 3250 && Roll(0, 6) < 6) return;

        // 22 of the 50 rolls replace a super shot, and three of four of those replacements are
        // BOUNCE, the fourth IMMOLATION.
        if (kind == SUPERSHOT && Roll(1, 50) > 28) kind = Roll(0, 3) < 3 ? BOUNCE : IMMOLATION;
        // Early in a run a single cannon is the likely upgrade.
        if (kind != SHOT && cannons == 0 && Score < 65000 && Roll(0, 30) > 12) kind = SHOT;
        // Rarely the same kind twice.
        if (kind == LastKind && Roll(0, 19) > 1) kind = RerollWhile(LastKind, 1, 10);
        // Cannons get scarce once the ship has some.
        if (kind == SHOT && (cannons == 1 || cannons == 2) && Roll(0, 65) > 25 - 8 * cannons) kind = Roll(1, 10);
        // Rolls from 1 up cannot give SHOT, so once a rule has turned a cannon away no later roll
        // brings it back; only the owed cannon further down can.
        if (kind == SHOT && cannons >= 3) kind = Roll(1, 10);
        // Levels already at their top are rolled away.
        if (kind == SHOTINTERVAL && ship && ship->ShotInterval < 105) kind = RerollWhile(SHOTINTERVAL, 2, 10);
        // The rerolls for this and the previous rule start at 2, so they cannot give FASTERSHOT
        // (1) in place of a maxed level.
        if (kind == FASTERSHOT && ship && ship->ShotSpeed >= 7.0f) kind = RerollWhile(FASTERSHOT, 2, 10);
        // Keeps ordinary drops from putting a second cannon on the field while one is waiting.
        if (kind == SHOT && FieldCount > 0) kind = Roll(1, 7);
        // The shield comes only later in a run.
        if (kind == SHIELD && Score < 125000) kind = RerollWhile(SHIELD, 1, 10);
        const int32_t bombs = ship ? ship->HasBomb : 0;
        // A reroll from 1 to 8 can land on BOMB (6) again, so bombs become rarer with each one
        // held but are not ruled out.
        if (kind == BOMB && bombs >= 1 && Roll(0, 1) == 1) kind = Roll(1, 8);
        if (kind == BOMB && bombs >= 2) kind = Roll(1, 8);

        // Off the arena edge.
        if (x < kEdgeMargin) x += kEdgeMargin;
        // The position moves by the whole margin instead of stopping at it: a point 10 inside the
        // right edge ends 52 inside.
        if (x > ArenaWidth - kEdgeMargin) x -= kEdgeMargin;
        if (y < kEdgeMargin) y += kEdgeMargin;
        if (y > ArenaHeight - kEdgeMargin) y -= kEdgeMargin;

        kind = AfterRecentCannon(kind, now);

        // Easier seeds get more cannons and repeats.
        if (SeedDifficulty < 55.0f) {
            // With one cannon, 8 of 12 rolls swap the cannon for another kind, so something still
            // drops; with two, 9 of 12 cancel the drop altogether.
            if (kind == SHOT && cannons == 1 && Roll(0, 11) < 8) kind = Roll(1, 10);
            if (kind == SHOT && cannons == 2 && Roll(0, 11) < 9) return;
            if (kind == SLOW && kind == LastKind && Roll(0, 20) < 7) return;
        } else {
            // From difficulty 55 up, both cannon rules cancel the drop instead of swapping it, and
            // a repeat of any kind, not just SLOW, is cancelled on 7 of 21 rolls.
            if (kind == SHOT && cannons == 1 && Roll(0, 11) < 9) return;
            if (kind == SHOT && cannons == 2 && Roll(0, 11) < 10) return;
            if (kind == LastKind && Roll(0, 20) < 7) return;
        }
    }

    // A cannon the director owes the player.
    if (CannonPityPending != 0 && stolen == 0 && FieldCount == 0) {
        // Overrides whatever kind the chain chose. The recent-cannon rule must run again because
        // its first run saw the old kind.
        kind = SHOT;
        CannonPityPending = 0;
        DropLuck = 0;
        kind = AfterRecentCannon(kind, now);
    }

    // Stolen cannons count too, since PickUp and TimeOut take one off for every SHOT without
    // looking at Stolen.
    if (kind == SHOT) ++FieldCount;

    // A stolen drop leaves the last kind and time alone, so it neither delays the next ordinary
    // drop nor makes it a repeat.
    if (stolen == 0) {
        TShockWave::Fire(static_cast<float>(x), static_cast<float>(y), 175.0f, -1.2f, false, false);
        LastKind = kind;
        LastSpawnTime = now;
        PlaySfx(SndNtPowerupBorn, static_cast<float>(x), static_cast<float>(y), 1, 1, 0);
    }

    // The angle is drawn with irnd rather than Roll, so a scripted Roll only has to supply the
    // rule draws. RingAlpha stays at its default 0, which lets the ring fade in.
    auto p = std::make_shared<TPowerUp>();
    p->X = static_cast<float>(x);
    p->Y = static_cast<float>(y);
    p->Direction = static_cast<float>(irnd(1, 360));
    p->Size = 1.1f;
    p->Rotation = p->Direction;
    p->RotationSpeed = 0.75f;
    p->Kind = kind;
    p->DrawMode = 1;
    p->Age = kLife;
    p->Stolen = stolen;
    List.Add(p);
}

void TPowerUp::UpdateAll() { UpdateList(List); }

// Only takes the item off List. FieldCount is left to PickUp and TimeOut, so removing a SHOT by
// this call alone would leave it counted as on the field.
int TPowerUp::Destroy() {
    List.Remove(this);
    return 0;
}

void TPowerUp::PowerupCycleColors(float step) {
    if (GameState == STATE_PAUSED) return;
    // The value is pinned to the bound before the direction flips. Green starts at 20, below its
    // floor of 45: with a step of 3 it reaches 21.5, is lifted to 45 and turned downwards, drops
    // to 43.5, is pinned again and then climbs.
    auto cycle = [step](float& c, float& delta, float low) {
        c += delta / 10.0f * step;
        if (c < low) {
            c = low;
            delta = -delta;
        } else if (c > 255.0f) {
            c = 255.0f;
            delta = -delta;
        }
    };
    cycle(PRCol, PRColDelta, 80.0f);
    cycle(PGCol, PGColDelta, 45.0f);
    cycle(PBCol, PBColDelta, 35.0f);
}

int TPowerUp::Update() {
    const float delta = static_cast<float>(Delta);
    PowerupCycleColors(3.0f * delta);

    // With Delta at 1 the ring needs about 334 ticks to fade in. The fade-out takes 0.005 a tick
    // from Age 140, so at full logic rate about 0.3 is left when the life ends.
    if (Age >= 550.0f && RingAlpha < 1.0f)
        RingAlpha += 0.003f * delta;
    else if (Age <= 140.0f && RingAlpha > 0.0f)
        RingAlpha -= 0.005f * delta;

    // From 1.1 the icon first shrinks for about 125 ticks to 0.85, then swings between the two
    // limits, 200 ticks each way.
    Size += (DrawMode == 1 ? -0.002f : 0.002f) * delta;
    Rotation += RotationSpeed * delta;
    if (Size >= 1.25f) DrawMode = 1;
    if (Size <= 0.85f) DrawMode = 2;

    // Collected: gone, so it cannot also time out in this tick.
    if (Collision()) return 0;

    // Away from the full logic rate a unit of Delta costs only 0.7 of life, so 2070 lasts about
    // 2957 units.
    Age -= (TargetLogicRate == kFullLogicRate ? 1.0f : 0.7f) * delta;
    BlinkInterval += delta;
    if (Age <= 0.0f) {
        TimeOut();
        return 0;
    }
    if (Age <= kVanishing) {
        IsVanishing = 1;
        if (PlayOnce == 0) {
            PlaySfx(SndNtPowerupTimeout, X, Y, 1, 1, 0);
            PlayOnce = 1;
        }
    }
    // The phase runs through the whole life, but Draw heeds it only once IsVanishing is set.
    if (BlinkInterval > 31.0f) BlinkInterval = 0.0f;
    return 0;
}

// The membership test keeps an item that has already left List from lowering FieldCount a second
// time.
void TPowerUp::TimeOut() {
    if (!List.Contains(this)) return;
    TShockWave::Fire(X, Y, 0.5f, 1.2f, false, true);
    TFlash::Fire(static_cast<int32_t>(X), static_cast<int32_t>(Y), 0.4f, 10, 255, 255, 255, false, false);
    Destroy();
    if (Kind == SHOT) --FieldCount;
    ProximityMeter += 1.25f;
}

// Doubles as the guard for PickUp, which uses Player without a test of its own. The positions are
// cut to whole pixels before measuring, and a distance of exactly 24 does not collect.
bool TPowerUp::Collision() {
    TPlayerShip* ship = Player.get();
    if (!ship || ship->Alive == 0 || !List.Contains(this)) return false;
    if (Distance(static_cast<int32_t>(X), static_cast<int32_t>(Y), static_cast<int32_t>(ship->X),
                 static_cast<int32_t>(ship->Y)) >= kPickUpDistance)
        return false;
    PickUp();
    Destroy();
    return true;
}

void TPowerUp::PickUp() {
    TPlayerShip& s = *Player;
    const int32_t now = plat::MilliSecs();
    // A positive HasSlowmotion is an end time in ms; -1 means none is running.
    const bool slow = s.HasSlowmotion > 0;
    const int32_t ix = static_cast<int32_t>(X), iy = static_cast<int32_t>(Y);

    auto text = [&](const char* t) { TScoreRegister::Fire(ix, iy, 0, t, ScoreTextStyle::PowerUp); };
    auto sound = [&] { PlaySfx(SndPlayerPickup, X + 1.0f, Y + 1.0f, 1, 1, 0); };
    // Pays score in place of an upgrade; the ship's level and ProximityMeter are not changed here.
    auto maxed = [&](const char* t) {
        const int32_t m = MaxedAward();
        AwardScore(m, ScoreTextAt(ix, static_cast<int32_t>(Y - 25.0f)), m, "", ScoreTextStyle::KillAward, 0);
        text(t);
        PlaySfx(SndPlayerPickupMaxedout, X + 1.0f, Y + 1.0f, 1, 1, 0);
    };
    // A timed effect: a new end time, or more time on the running one; both
    // last 1.6 times as long in slow motion.
    auto timed = [&](int32_t& end, int32_t fresh, int32_t freshSlow, int32_t more, int32_t moreSlow) {
        // Zero means the effect is idle. Extra time is added to the old end, not to now, so
        // nothing left is lost: 2000 ms of super shots plus 5500 gives 7500.
        if (end == 0)
            end = now + (slow ? freshSlow : fresh);
        else
            end += slow ? moreSlow : more;
    };

    switch (Kind) {
        case SHIELD:
            // Level 2 is the top, and only the step from 0 to 1 lowers ProximityMeter.
            if (s.HasShield == 0) {
                s.HasShield = 1;
                ProximityMeter -= 15.0f;
                text("SHIELD ACQUIRED!");
                sound();
            } else if (s.HasShield == 1) {
                s.HasShield = 2;
                text("SHIELD BOOSTED!");
                sound();
            } else {
                maxed("SHIELD MAX!");
            }
            break;
        case BOMB:
            if (s.HasBomb < 3) {
                ++s.HasBomb;
                ++BombsCollected;
                // The second and third bombs also raise Level; the first does not.
                if (s.HasBomb >= 2) Level += 1;
                ProximityMeter -= 25.0f;
                text(Stolen != 0 ? "BOMB RECLAIMED!" : "BOMB ACQUIRED!");
                sound();
            } else {
                maxed("BOMB-SLOT FULL!");
            }
            break;
        case FASTERSHOT:
            // The test is on the speed before the step, so 6.5 still rises to 7.25 and only the
            // next pick-up counts as maxed.
            if (s.ShotSpeed < 6.75f) {
                s.ShotSpeed += 0.75f;
                ProximityMeter -= 5.0f;
                text("FASTER SHOTS!");
                sound();
            } else {
                maxed("SHOT SPEED MAX!");
            }
            break;
        case SHOTINTERVAL:
            if (s.ShotInterval > 100) {
                s.ShotInterval -= 20;
                ProximityMeter -= 5.0f;
                text("RATE OF FIRE UP!");
                sound();
            } else {
                maxed("RATE OF FIRE MAX!");
            }
            break;
        case SUPERSHOT:
            // HasSuper must be read before timed() sets it, or a fresh start would look like an
            // extension. The relief grows with the extra cannons: 30 at three, nothing at none.
            if (s.HasSuper == 0) {
                ProximityMeter -= 10.0f * static_cast<float>(s.HasShot);
                text("SUPER SHOT!");
            } else {
                text("SUPER SHOT EXTENDED!");
            }
            timed(s.HasSuper, 5900, 9440, 5500, 8800);
            sound();
            break;
        case SHOT:
            // Done before the level test because a cannon collected at the maximum leaves the
            // field as well.
            --FieldCount;
            if (s.HasShot < 3) {
                CannonPityPending = 0;
                ++s.HasShot;
                ++CannonsCollected;
                TPlayerShip::LastCannonPickup = now;
                // Indexed by HasShot after the increment, so 1 to 3 are used and the empty first
                // entry only fills the place of 0.
                static const char* const kPlain[] = {"", "DOUBLE CANNON!", "TRIPLE CANNON!", "QUAD CANNON!"};
                static const char* const kBack[] = {"", "DOUBLE CANNON RECLAIMED!", "TRIPLE CANNON RECLAIMED!",
                                                    "QUAD CANNON RECLAIMED!"};
                if (s.HasShot == 1) {
                    ProximityMeter -= 25.0f;
                } else if (s.HasShot == 2) {
                    Level += 1;
                    ProximityMeter -= 45.0f;
                    if (DropLuckUntilTick != 0) DropLuckUntilTick -= 450;
                } else {
                    Level += 2;
                    ProximityMeter -= 75.0f;
                    if (DropLuckUntilTick != 0) DropLuckUntilTick -= 950;
                }
                text(Stolen != 0 ? kBack[s.HasShot] : kPlain[s.HasShot]);
                sound();
            } else {
                maxed("CANNON MAX!");
            }
            break;
        case BOUNCE:
            if (s.HasBounce == 0) {
                ProximityMeter -= 10.0f;
                text("BOUNCY SHOT!");
            } else {
                text("BOUNCY SHOT EXTENDED!");
            }
            timed(s.HasBounce, 12850, 20560, 12000, 19200);
            sound();
            break;
        case SLOW:
            if (FrenzyUntil > 0) {
                FrenzyUntil += 5550;
                // Without a running slow motion the end is counted from now, because adding to -1
                // would not give a time ahead of the clock.
                if (s.HasSlowmotion > 0)
                    s.HasSlowmotion += 8750;
                else
                    s.HasSlowmotion = now + 8750;
                s.SpeedUpSoundMute = 0;
                text("FRENZY EXTENDED!");
                sound();
            } else if (s.HasSlowmotion == -1) {
                // Super and bouncy shots already running are stretched below to match those
                // collected in slow motion: 3000 ms left becomes 4800. Idle timers at 0 are
                // skipped.
                s.HasSlowmotion = now + 10500;
                s.SpeedUpSoundMute = 0;
                ProximityMeter -= 10.0f;
                PlaySfx(SndNtTimeSlow, ArenaWidth / 2.0f, ArenaHeight / 2.0f, 1, 1, 0);
                // The running timed shots stretch with the time.
                for (int32_t* end : {&s.HasSuper, &s.HasBounce})
                    if (*end > 0) *end = now + static_cast<int32_t>((*end - now) * 1.6);
                text("TIME STRETCH!");
                sound();
            } else if (s.HasSlowmotion > 0) {
                // A set SpeedUpSoundMute is cleared and earns 10200 ms with the starting text;
                // otherwise the extension is 10000 ms.
                if (s.SpeedUpSoundMute != 0) {
                    s.HasSlowmotion += 10200;
                    s.SpeedUpSoundMute = 0;
                    text("TIME STRETCH!");
                } else {
                    s.HasSlowmotion += 10000;
                    text("TIME STRETCH EXTENDED!");
                }
                sound();
            }
            // Slow motion that has ended but not yet handed back full speed
            // uses the power-up up without effect.
            break;
        case ENGINEBOOST:
            if (s.EngineBoost < 0.009f) {
                s.EngineBoost += 0.00225f;
                ProximityMeter -= 15.0f;
                text("THRUSTER BOOSTED!");
                sound();
            } else {
                maxed("THRUSTER MAX!");
            }
            break;
        case IMMOLATION:
            s.Immolation = 1;
            text("IMMOLATION!");
            sound();
            break;
        case EXTREME:
            // Tested before timed() fills HasSuper. The two timers are handled separately, so one
            // pick-up can extend running super shots and start bouncy ones.
            if (s.HasSuper == 0) ProximityMeter -= 10.0f * static_cast<float>(s.HasShot);
            timed(s.HasSuper, 5000, 8000, 5050, 8080);
            sound();
            timed(s.HasBounce, 5000, 8000, 5500, 8800);
            sound();
            text("SUPER BOUNCY SHOT!");
            break;
        default:
            break;
    }
}

void TPowerUp::DrawGlow() {
    plat::SetRotation(Rotation);
    plat::SetScale(1.0f, 1.0f);
    SetGameColor(static_cast<int32_t>(PRCol), static_cast<int32_t>(PGCol), static_cast<int32_t>(PBCol));
    plat::SetAlpha(RingAlpha);
    DrawIf(MarkerImage, X, Y);
}

void TPowerUp::Draw() {
    DrawGlow();
    // DrawGlow leaves its tint, scale, angle and alpha set, so all four are set anew for the icon.
    SetGameColor(255, 255, 255);
    plat::SetScale(Size, Size);
    plat::SetRotation(-Rotation);
    // While vanishing, the icon is solid for phases below 16 and faint from 16 to 31.
    plat::SetAlpha(IsVanishing != 0 && BlinkInterval >= 16.0f ? 0.2f : 1.0f);
    DrawIf(Image, X, Y, Kind);
}

void TPowerUp::DrawAll() {
    List.ForEach([](const std::shared_ptr<TPowerUp>& p) { p->Draw(); });
    plat::SetAlpha(1.0f);
}

void TPowerUp::DrawAllGlow() {
    plat::SetAlpha(0.5f);
    List.ForEach([](const std::shared_ptr<TPowerUp>& p) { p->DrawGlow(); });
    // The last ring's tint and alpha would otherwise carry over into whatever is drawn next.
    plat::SetAlpha(1.0f);
    SetGameColor(255, 255, 255);
}

// The icon is drawn with the colour and alpha the caller has set; the ring then goes over it,
// turned the opposite way.
void TPowerUp::HelpScreen(int32_t x, int32_t y, int32_t frame, int32_t rotation) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetRotation(static_cast<float>(rotation));
    plat::SetScale(1.0f, 1.0f);
    DrawIf(Image, fx, fy, frame);
    plat::SetAlpha(0.65f);
    SetGameColor(static_cast<int32_t>(CursorTintRed), static_cast<int32_t>(CursorTintGreen),
                 static_cast<int32_t>(CursorTintBlue));
    plat::SetRotation(static_cast<float>(-rotation));
    DrawIf(MarkerImage, fx, fy);
    SetGameColor(255, 255, 255);
    plat::SetRotation(0.0f);
    plat::SetAlpha(1.0f);
}

void TPowerUp::ReadAhead() { ReadAheadImages({kImageFile, kMarkerFile}); }
