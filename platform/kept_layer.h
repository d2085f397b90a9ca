// A layer drawn over a kept picture of the window that mostly draws the same
// from one frame to the next: the pause's HUD and overlay over its frozen
// world. Between Begin and End the layer's draws are held back, then
// compared with the frame before's. Once they have been the same two frames
// running (and no texture was uploaded since: an image may have been
// rewritten), the window with the layer on it is kept as a picture and put back
// in one draw for as long as they stay the same; a frame whose draws differ
// puts the base picture back and draws them over it in their order, as an
// ordinary frame would. The window ends up the same to the pixel either way.
//
// Only for a backend that keeps pixels (KeepFrame gives a picture): on one
// that records draws instead the caller draws the layer as it goes.
#pragma once

#include <memory>

#include "platform/graphics.h"

namespace plat {

class KeptLayer {
public:
    KeptLayer();
    ~KeptLayer();
    KeptLayer(const KeptLayer&) = delete;
    KeptLayer& operator=(const KeptLayer&) = delete;

    // Starts holding the layer's draws. `base` is the picture the layer goes
    // over (from KeepFrame); null when the window already holds it.
    void Begin(ImagePtr base);
    // Puts the frame on the window: the kept picture, or the base with the
    // held draws over it. With `leaveWhenSame`, a frame that would put the
    // kept picture back draws nothing at all: the caller knows the window
    // still shows that picture (it was the last frame shown and the window
    // lost nothing since), and may leave it there unflipped. True when the
    // frame was left so.
    bool End(bool leaveWhenSame = false);
    // Puts the kept picture on the window after an End that left the frame
    // (before something reads or shows the back buffer).
    void PutBack();
    // Drops the kept picture and the draws it was kept for.
    void Forget();

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

}  // namespace plat
