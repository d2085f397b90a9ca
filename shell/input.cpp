#include "shell/input.h"

void LoadInputNames() {}

int KeyHit(int code) { return 0; }

int KeyDown(int code) { return 0; }

int MouseX() { return 0; }

int MouseY() { return 0; }
