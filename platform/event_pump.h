// The window system's event pump, shared by the application events (see
// PollAppEvent in graphics.h) and the input devices.
#pragma once

namespace plat {

// Reads every pending window-system event: application events (focus, close,
// mouse leaving or entering the window) go to PollAppEvent's queue, all
// others (keys, mouse, controllers, other window events) to the raw sink.
void PumpEvents();

// Receives one SDL_Event (passed as a pointer to it) per input event. Events
// that arrive before a sink is installed are kept and handed over on the
// next pump once one is.
using RawEventSink = void (*)(const void* sdlEvent);
void SetRawEventSink(RawEventSink sink);

}  // namespace plat
