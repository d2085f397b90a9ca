// The shared base of every enemy type: the type's live list, its bank of
// generated sprites and the type-level operations that walk the list. An
// enemy type derives from TEnemy<itself> and keeps only its own values and
// what it really does differently.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/geometry.h"
#include "shell/loaders.h"
#include "shell/object.h"

// Closes the near-miss window when the enemy that opened it leaves the
// arena (world/enemy_hits.cpp).
void CloseNearMissWindowOf(const std::string& missId);
// The near-miss test of one enemy for one tick (world/enemy_hits.h).
void EnemyNearMiss(TObject& enemy, const std::string& missId, int32_t& nearMissTime, float f);

// The colour of one generated variant.
struct EnemyColor {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
};

// One table of generated images, entries 1 to SpriteCount.
using SpriteTable = std::vector<plat::ImagePtr>;

// What every Spawn starts with (world/enemy.cpp): whether the cap (one
// while the ship is alive, one while it is not) or the spacing from the ship
// refuses a spawn at (x, y); and the spawn mark in a variant's colour.
bool SpawnRefused(size_t listed, size_t capAlive, size_t capDead, float spacing, int32_t x, int32_t y);
void SpawnMark(float x, float y, float size, const EnemyColor& color);

// Destroys every object of a list through its own Destroy; an object whose
// Destroy keeps it listed leaves the list all the same.
template <class T>
void DestroyEvery(plat::TList<T>& list) {
    if (list.Empty()) return;
    list.ForEach([&list](const std::shared_ptr<T>& obj) {
        obj->Destroy();
        list.Remove(obj.get());
    });
}

// Empties entries 0 to count of a generated sprite table.
inline void ReleaseVariants(SpriteTable& images, int32_t count) {
    const size_t end = count < 0 ? 0 : std::min(images.size(), static_cast<size_t>(count) + 1);
    for (size_t i = 0; i < end; ++i) images[i].reset();
}

template <class T>
class TEnemy : public TObject {
public:
    static inline plat::TList<T> List;
    // Generated variants 1 to SpriteCount; entry 0 stays empty.
    static inline int32_t SpriteCount = 0;
    static inline SpriteTable Images, GlowImages;
    static inline std::vector<EnemyColor> Colors;

    // Drawing scales of the body and of its glow on the plain path, and of
    // the glow into the glow texture; a type hides them with its own.
    static constexpr float kBodyScale = 4.0f;
    static constexpr float kGlowScale = 5.0f;
    static constexpr float kGlowPassScale = 4.5f;
    // How far the sprites are drawn turned from the heading (a type whose
    // sprites point up hides it with 90).
    static constexpr float kDrawTurn = 0.0f;

    // What every generated enemy keeps.
    int32_t SpriteNumber = 0;   // sprite variant, 1 to SpriteCount
    float MaxSpeed = 0.0f;      // top speed in px per tick
    float BlurSteps = 0.0f;     // ticks since the last after-image
    std::string MissID;         // identity for near-miss counting
    int32_t NearMissTime = 0;   // ms the moving ship was last close; 0 = none

    // The sharp picture and the glow picture of one enemy: by default its
    // variant's body and glow turned to Direction (and the type's turn).
    virtual void Draw() {
        plat::SetRotation(Direction + T::kDrawTurn);
        if (plat::ImagePtr image = Body()) plat::DrawImage(*image, X, Y);
    }
    virtual void DrawGlow() {
        plat::SetRotation(Direction + T::kDrawTurn);
        if (plat::ImagePtr image = Glow()) plat::DrawImage(*image, X, Y);
    }

    // The near-miss test of this tick, with a near zone of f x 16 px. An
    // enemy that its hit test has just taken out of the arena (the shield
    // rammed it, say, with the ship inside its zone) tests nothing: it
    // would open a window under its name that no pass of its own closes,
    // and the next single near miss would pay the double award.
    void NearMissCheck(float f) {
        if (!List.Contains(static_cast<T*>(this))) return;
        EnemyNearMiss(*this, MissID, NearMissTime, f);
    }

    // The start of every accepted spawn: a new enemy at (x, y) appended to
    // the list, its variant irnd(1, SpriteCount) (one other than the last
    // when the type keeps its last variant in `lastSprite`, which becomes
    // the new one; see VariantOtherThan), its near-miss id (the
    // variant, `separator`, irnd(idLow, idHigh)) and its spawn mark of
    // `markSize` in the variant's colour (none for a size of 0).
    static std::shared_ptr<T> SpawnAt(int32_t x, int32_t y, const char* separator, int32_t idLow, int32_t idHigh,
                                      float markSize, int32_t* lastSprite = nullptr) {
        auto e = std::make_shared<T>();
        List.Add(e);
        e->SpriteNumber = lastSprite ? (*lastSprite = VariantOtherThan(*lastSprite)) : irnd(1, SpriteCount);
        e->MissID = std::to_string(e->SpriteNumber) + separator + std::to_string(irnd(idLow, idHigh));
        e->X = static_cast<float>(x);
        e->Y = static_cast<float>(y);
        if (markSize > 0.0f) SpawnMark(e->X, e->Y, markSize, e->VariantColor());
        return e;
    }
    // A variant for a new enemy that is not `last` (the type's previous
    // one): irnd(1, SpriteCount), drawn again while it equals `last`, eight
    // draws at most (the eighth is kept whatever it is).
    static int32_t VariantOtherThan(int32_t last) {
        int32_t sprite = irnd(1, SpriteCount);
        for (int draws = 1; sprite == last && draws < 8; ++draws) sprite = irnd(1, SpriteCount);
        return sprite;
    }
    // The start of a spawn that avoids the variant of the type's last one: a
    // new enemy at (x, y) appended to the list, its variant
    // VariantOtherThan(lastSprite); `lastSprite` becomes it.
    static std::shared_ptr<T> SpawnAvoiding(int32_t x, int32_t y, int32_t& lastSprite) {
        auto e = std::make_shared<T>();
        List.Add(e);
        e->SpriteNumber = lastSprite = VariantOtherThan(lastSprite);
        e->X = static_cast<float>(x);
        e->Y = static_cast<float>(y);
        return e;
    }
    // Sets off at half a pixel per tick along `direction`.
    void SetOff(float direction) {
        XSpeed += CosD(direction) / 2.0f;
        YSpeed += SinD(direction) / 2.0f;
    }

    // Leaves the type's list (safe during a walk, and again after that). An
    // enemy that opened the near-miss window closes it as it goes.
    int Destroy() override {
        if (List.Remove(static_cast<T*>(this))) CloseNearMissWindowOf(MissID);
        return 0;
    }

    // The colour row of this enemy's variant (black when out of range).
    EnemyColor VariantColor() const {
        if (SpriteNumber < 0 || static_cast<size_t>(SpriteNumber) >= Colors.size()) return {};
        return Colors[SpriteNumber];
    }

    // A white silhouette from `flashes` over the body just drawn, at
    // `alpha` (above 1 it shows as full white), while alpha is above 0; the
    // alpha is 1 again after.
    void DrawFlashOver(const SpriteTable& flashes, float alpha) const {
        if (!(alpha > 0.0f)) return;
        plat::SetAlpha(alpha);
        if (plat::ImagePtr flash = VariantOf(flashes, SpriteNumber)) plat::DrawImage(*flash, X, Y);
        plat::SetAlpha(1.0f);
    }

    // This enemy's body and glow image (null while there is none).
    static plat::ImagePtr VariantOf(const SpriteTable& table, int32_t n) {
        return n >= 0 && static_cast<size_t>(n) < table.size() ? table[n] : nullptr;
    }
    plat::ImagePtr Body() const { return VariantOf(Images, SpriteNumber); }
    plat::ImagePtr Glow() const { return VariantOf(GlowImages, SpriteNumber); }

    // Every table of generated images the type keeps; a type with more
    // tables (flash images, small rocks, heads) hides this with its own.
    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages}; }

    // A fresh list and `count` variants from the seeded sequence: every
    // table SpriteTables() names and the colours sized count + 1, then every
    // variant through T::GenerateVariant(i) and its images uploaded in the
    // order of the tables. The old list is dropped without Destroy.
    static void GenerateBank(int count) {
        List.Clear();
        SpriteCount = count < 0 ? 0 : count;
        const std::vector<SpriteTable*> tables = T::SpriteTables();
        for (SpriteTable* table : tables) table->assign(static_cast<size_t>(SpriteCount) + 1, nullptr);
        Colors.assign(static_cast<size_t>(SpriteCount) + 1, EnemyColor{});
        for (int32_t i = 1; i <= SpriteCount; ++i) {
            T::GenerateVariant(i);
            for (SpriteTable* table : tables) PrepareFrame((*table)[i]);
        }
    }
    // Uploads frame 0 and centres the handle.
    static void PrepareFrame(const plat::ImagePtr& image) {
        if (!image) return;
        plat::PrepareImageFrame(*image, 0);
        plat::MidHandleImage(*image);
    }

    // What the type adds to the director's weighted count of live enemies:
    // one per live object unless the type says otherwise.
    static int EnemyWeight(bool /*hardSeed*/) { return static_cast<int>(List.Count()); }

    // One tick of every live enemy of the type (from the world update).
    static void UpdateAll() { UpdateList(List); }
    // Every body at the body scale, then every glow added on top.
    static void DrawAll() {
        if (List.Empty()) return;
        plat::SetScale(T::kBodyScale, T::kBodyScale);
        List.ForEach([](const std::shared_ptr<T>& e) { e->Draw(); });
        plat::SetBlend(plat::BLEND_LIGHT);
        plat::SetScale(T::kGlowScale, T::kGlowScale);
        List.ForEach([](const std::shared_ptr<T>& e) { e->DrawGlow(); });
        plat::SetBlend(plat::BLEND_ALPHA);
    }
    // Every glow into the glow texture (blend, alpha and colour are the glow
    // pass's).
    static void DrawAllGlow() {
        if (List.Empty()) return;
        plat::SetScale(T::kGlowPassScale, T::kGlowPassScale);
        List.ForEach([](const std::shared_ptr<T>& e) { e->DrawGlow(); });
    }
    // Every live enemy leaves the arena.
    static void DestroyAll() { DestroyEvery(List); }
    // Uploads every generated image again (after a seed change).
    static void ReCache() {
        for (SpriteTable* table : T::SpriteTables())
            for (const plat::ImagePtr& image : *table)
                if (image) PrecacheImageFrames(*image);
    }
    // Drops the generated images, so that the next generation replaces them.
    static void ReleaseSprites() {
        for (SpriteTable* table : T::SpriteTables()) ReleaseVariants(*table, SpriteCount);
    }
};
