// Control codes, their names, the bindings and the input devices.
#pragma once

// Fills the names of the input codes shown in menus and help pages.
void LoadInputNames();

// Hits of a control code since the last read (the read consumes them).
int KeyHit(int code);
// Whether the control code is held now.
int KeyDown(int code);
// Pointer position in virtual-screen pixels.
int MouseX();
int MouseY();
