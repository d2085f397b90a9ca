/*
 * Finds the program's folder by cutting the target of the /proc/self/exe link at its last slash.
 */
#include "platform/core/own_folder.h"

#include <limits.h>
#include <unistd.h>

namespace plat {

std::string ExecutableFolder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    // readlink writes no terminating zero, so the length it returned bounds the string.
    const std::string exe(buf, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return exe.substr(0, slash);
}

}  // namespace plat
