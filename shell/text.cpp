#include "shell/text.h"

std::string GenerateUniqueId(const std::string& seed) { return ""; }
