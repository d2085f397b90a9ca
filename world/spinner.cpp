#include "world/spinner.h"

void TSpinner::Generate(int count) {}
