// The warm-up of the world pass. A software renderer builds the
// code for each drawing state (blend, texture filter, the image's size and
// kind, lines or quads, a render target) the first time a draw uses it,
// which would make the first bomb, explosion or crowd of enemies of a run
// stutter. The warm-up draws every kind once, off screen, cut to one pixel
// (the states are what it is after, not the fill): a step at a time over
// the title's frames, and what is left when the first run begins.
#pragma once

// Every step: each effect fired twice in a row in two shades (a frame
// draws runs of one kind, and a renderer may send a run as one draw that
// needs code of its own) and drawn as it starts and a few ticks on, through
// the glow texture and the plain way, with the scan lines and the frenzy
// meter; then, into the glow texture and on the screen, a quad and a line
// batch and every kind of generated enemy image (its size and flags) as
// enemies are drawn, blended and added, two in a row in two shades.
// Each step clears the screen, the glow texture and the arena after it.
// The game's random sequence and run state are left as they were; nothing
// is shown.
void WarmUpWorldPass();

// The same steps one at a time, once in the process: runs the next and
// returns true, or false when none is left.
bool WarmUpWorldPassStep();
// Whether every step has run.
bool WorldPassWarm();
// Runs the steps that are left.
void FinishWorldPassWarmUp();
