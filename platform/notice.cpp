// Notice and question boxes. The text always goes to stderr, so a player
// starting the game from a terminal (or a test) sees it without a display.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/gfx_backend.h"
#include "platform/graphics.h"

namespace plat {
namespace {

// Boxes need a display, and block with nobody to click them under a bare
// virtual X server: ZARNOK_NO_MESSAGE_BOXES turns them off.
bool BoxesAllowed() {
    if (std::getenv("ZARNOK_NO_MESSAGE_BOXES")) return false;
    gfx::Backend* backend = gfx::Active();
    return backend && backend->HasDisplay();
}

SDL_Window* BoxParent() { return static_cast<SDL_Window*>(gfx::Active()->NativeWindow()); }

void ToStderr(const std::string& text) {
    std::fprintf(stderr, "Zarnok: %s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace

void Notify(const std::string& text, bool serious) {
    ToStderr(text);
    if (!BoxesAllowed()) return;
    Uint32 kind = serious ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    SDL_ShowSimpleMessageBox(kind, gfx::AppTitle().c_str(), text.c_str(), BoxParent());
}

bool QuestionBoxesAvailable() { return BoxesAllowed(); }

bool Confirm(const std::string& text) {
    ToStderr(text);
    if (!BoxesAllowed()) return false;
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = BoxParent();
    box.title = gfx::AppTitle().c_str();
    box.message = text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return false;
    return pressed == 1;
}

}  // namespace plat
