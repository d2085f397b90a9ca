// The warm-up of the world pass. A software renderer builds the
// code for each drawing state (blend, texture filter, lines or quads, a
// render target) the first time a draw uses it, which would make the first
// bomb or explosion of a run stutter. The warm-up draws every kind once,
// off screen, as the first run of a process begins.
#pragma once

// Fires each effect twice in a row in two shades (a frame draws runs of one
// kind, and a renderer may send a run as one draw that needs code of its
// own), draws the world through the glow texture and the plain way with the
// scan lines, the frenzy meter and a quad and a line batch, then clears the screen, the glow texture and the arena again. The
// game's random sequence and run state are left as they were; nothing is
// shown.
void WarmUpWorldPass();
