// The virtual screen: game coordinates mapped onto the real display.
#pragma once

// Clears the display at the start of every pass.
void ClearVirtualScreen();
