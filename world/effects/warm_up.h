// The warm-up of the world pass. A software renderer builds the
// code for each drawing state (blend, texture filter, the image's size and
// kind, lines or quads, a render target) the first time a draw uses it,
// which would make the first bomb, explosion or crowd of enemies of a run
// stutter. The warm-up draws every kind once, off screen, as the first run
// of a process begins.
#pragma once

// Fires each effect twice in a row in two shades (a frame draws runs of one
// kind, and a renderer may send a run as one draw that needs code of its
// own), draws the world through the glow texture and the plain way with the
// scan lines and the frenzy meter; then, on the screen and into the glow
// texture, a quad and a line batch and every kind of generated enemy image
// (its size and flags) as enemies are drawn, blended and added, two in a
// row in two shades.
// Last it clears the screen, the glow texture and the arena again. The
// game's random sequence and run state are left as they were; nothing is
// shown.
void WarmUpWorldPass();
