#include "shell/new_run.h"

void ResetGame(int32_t retry) {}

void ClearGameObjects(int32_t all) {}

void ReCacheAll() {}
