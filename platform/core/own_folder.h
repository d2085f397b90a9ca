// The folder of the running program's own file.
#pragma once

#include <string>

namespace plat {

// The folder of this program's file (/proc/self/exe, symbolic links
// resolved): "/" for a program at the root, "." when it cannot be told.
std::string ExecutableFolder();

}  // namespace plat
