// The shared base of every enemy type: the type's live list, its bank of
// generated sprites and the type-level operations that walk the list. An
// enemy type derives from TEnemy<itself> and keeps only its own values and
// what it really does differently.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics.h"
#include "shell/loaders.h"
#include "shell/object.h"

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

    // The sharp picture and the glow picture of one enemy.
    virtual void Draw() {}
    virtual void DrawGlow() {}

    // Every table of generated images the type keeps; a type with more
    // tables (flash images, small rocks, heads) hides this with its own.
    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages}; }

    // One tick of every live enemy of the type (from the world update).
    static void UpdateAll() { UpdateList(List); }
    // Every live enemy on the plain path and in the sharp pass.
    static void DrawAll() {
        List.ForEach([](const std::shared_ptr<T>& e) { e->Draw(); });
    }
    // Every live enemy into the glow texture.
    static void DrawAllGlow() {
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
