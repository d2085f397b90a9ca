// The label logo's tree: a recursive branching drawing made once at start-up
// and grabbed into an image for the intro. Its random draws are part of the
// seeded sequence, so the seeded renders make the same draws without drawing.
#pragma once

#include <cstdint>

#include "platform/core/pixmap.h"
#include "platform/graphics.h"

class TreeLogo {
public:
    static inline float LengthFactor = 0.75f;  // branch length as a fraction of the parent's
    static inline float BranchAngle = 33.0f;   // mean branch spread in degrees; every Init lowers it
    static inline float TrunkLength = 150.0f;
    static inline int32_t Depth = 0;           // current recursion depth
    static inline int32_t Tilt = 0;
    static inline float LengthScale = 0.0f;    // where along the parent the next branch starts
    static inline plat::ImagePtr LogoImage;    // the label logo the tree stands in
    static inline plat::PixmapPtr TreePixmap;  // the grabbed tree
    static inline plat::ImagePtr TreeImage;    // the tree as an image
    static inline float ScaleX = 1.0f;         // virtual size / display size, per axis
    static inline float ScaleY = 1.0f;

    // Branches per tree: 14 levels of a binary tree.
    static constexpr int32_t kLevels = 14;
    static constexpr int32_t kSegments = (1 << kLevels) - 1;
    // Float draws of one tree: 4 per segment on the first four levels, 5 below.
    static constexpr int32_t kFloatDraws = 4 * 15 + 5 * (kSegments - 15);

    // Queues the archive images this type loads to be read ahead (start-up,
    // while the window opens).
    static void ReadAhead();
    // Takes the display scale and tilts the branches a little further; with
    // flag 0 it also loads the label logo the first time.
    static void Init(int flag);
    // flag 0 draws a tree on the back buffer and grabs it into TreeImage
    // (start-up, before the core seed); flag 1 makes the same random draws
    // only, drawing nothing and keeping TreeImage.
    static void Render(int flag);
    // Drops the label, the grabbed tree and its image once the intro is over.
    static void Remove();
    // The label logo with the tree in it, centred on (x, y).
    static void Draw(float x, float y);
    // One branch and, recursively, everything growing from it; angle in degrees.
    static void Generate(float x, float y, float length, float angle);

    // Whether the core seed is the one that asks for the coarse logo.
    static bool CoarseSeedActive();
    // The date the grabbed tree hangs upside down: the 5th of October.
    static bool IsUpsideDownDay(int day, int month);
    // Reverses the pixmap's rows.
    static void TurnUpsideDown(plat::Pixmap& pixmap);
    // A quarter of the width and height (integer division), each pixel the
    // mean of the block it covers.
    static plat::PixmapPtr ShrinkToQuarter(const plat::Pixmap& pixmap);

private:
    static inline bool drawing_ = true;  // false while Render(1) only makes the draws
};
