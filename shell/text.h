// Text, number and score helpers.
#pragma once

#include <string>

// A player id for the online board, drawn from the random generator.
std::string GenerateUniqueId(const std::string& seed);
