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

#include "platform/graphics.h"
#include "shell/loaders.h"
#include "shell/object.h"

// Closes the near-miss window when the enemy that opened it leaves the
// arena (world/enemy_kit.cpp).
void CloseNearMissWindowOf(const std::string& missId);

// The colour of one generated variant.
struct EnemyColor {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
};

// One table of generated images, entries 1 to SpriteCount.
using SpriteTable = std::vector<plat::ImagePtr>;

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

    // What every generated enemy keeps.
    int32_t SpriteNumber = 0;   // sprite variant, 1 to SpriteCount
    float MaxSpeed = 0.0f;      // top speed in px per tick
    float BlurSteps = 0.0f;     // ticks since the last after-image
    std::string MissID;         // identity for near-miss counting
    int32_t NearMissTime = 0;   // ms the moving ship was last close; 0 = none

    // The sharp picture and the glow picture of one enemy.
    virtual void Draw() {}
    virtual void DrawGlow() {}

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
    // variant through T::GenerateVariant(i), then both its images uploaded.
    // The old list is dropped without Destroy.
    static void GenerateBank(int count) {
        List.Clear();
        SpriteCount = count < 0 ? 0 : count;
        Images.assign(static_cast<size_t>(SpriteCount) + 1, nullptr);
        GlowImages.assign(static_cast<size_t>(SpriteCount) + 1, nullptr);
        Colors.assign(static_cast<size_t>(SpriteCount) + 1, EnemyColor{});
        for (int32_t i = 1; i <= SpriteCount; ++i) {
            T::GenerateVariant(i);
            PrepareFrame(Images[i]);
            PrepareFrame(GlowImages[i]);
        }
    }
    // Uploads frame 0 and centres the handle.
    static void PrepareFrame(const plat::ImagePtr& image) {
        if (!image) return;
        plat::PrepareImageFrame(*image, 0);
        plat::MidHandleImage(*image);
    }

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
