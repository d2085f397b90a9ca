// A stand-in for the game binary in the launcher's tests: it writes to the
// file named by ZARNOK_FAKE_GAME_REPORT which file it runs from, each
// argument it was given (argv[0] first), the C library tunables and the
// variable ZARNOK_FAKE_GAME_MARK, one per line, and ends.
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* reportPath = std::getenv("ZARNOK_FAKE_GAME_REPORT");
    if (!reportPath) return 2;
    std::FILE* report = std::fopen(reportPath, "w");
    if (!report) return 3;
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    exe[n > 0 ? n : 0] = '\0';
    std::fprintf(report, "exe %s\n", exe);
    for (int i = 0; i < argc; ++i) std::fprintf(report, "arg %s\n", argv[i]);
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables)
        std::fprintf(report, "tunables %s\n", tunables);
    else
        std::fprintf(report, "no tunables\n");
    const char* mark = std::getenv("ZARNOK_FAKE_GAME_MARK");
    std::fprintf(report, "mark %s\n", mark ? mark : "(none)");
    return std::fclose(report) == 0 ? 0 : 4;
}
