#include "shell/virtual_screen.h"

#include "platform/graphics.h"

void ClearVirtualScreen() { plat::Cls(); }
