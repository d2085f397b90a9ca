/*
 * Chooses the folder the game writes to and handles the names of its temporary files.
 * WritableDataFolder tries the program's folder first, then creates and tries the user's folder;
 * nothing is remembered, so each call tests the disk again. UniqueTempPath puts the process id
 * into a temporary's name, and RemoveStaleTemps reads it back to tell leftovers from files still
 * being written.
 */
#include "platform/core/data_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/stream.h"

namespace plat {
namespace {

constexpr const char* kGameFolderName = "zarnok";

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folder and every missing parent, private to the user as the
// data folders are meant to be.
bool MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    // Starts at 1 to pass over the root slash: for "/home/u/x" the loop makes "/home" and
    // "/home/u", and the call after it makes the last folder.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // EEXIST is also reported when a plain file has the name, so the result is checked.
    return IsFolder(path);
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
    return {};
}

std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process id of a temporary's name ("<base>.<digits>.tmp"), or 0.
pid_t TempOwner(const std::string& name, const std::string& base) {
    const std::string suffix = ".tmp";
    // Leaves room for at least one digit, so the dot and the suffix cannot overlap in short names.
    // With base "hiscores.dat", "hiscores.dat.123.tmp" gives 123.
    if (name.size() <= base.size() + 1 + suffix.size()) return 0;
    if (name.compare(0, base.size(), base) != 0 || name[base.size()] != '.') return 0;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return 0;
    const std::string digits = name.substr(base.size() + 1, name.size() - base.size() - 1 - suffix.size());
    // Nine digits reach at most 999999999, which fits a 32-bit process id.
    if (digits.empty() || digits.size() > 9) return 0;
    long id = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        id = id * 10 + (c - '0');
    }
    return static_cast<pid_t>(id);
}

// Signal 0 delivers nothing and only asks whether the process exists. EPERM means it does, but
// belongs to another user.
bool ProcessRuns(pid_t id) { return id > 0 && (kill(id, 0) == 0 || errno == EPERM); }

}  // namespace

bool FolderWritable(const std::string& folder) {
    if (!IsFolder(folder)) return false;
    const std::string probe = folder + "/.zarnok-write-test-" + std::to_string(getpid());
    // O_EXCL and O_NOFOLLOW make the open fail on an existing file or link, so the test never
    // touches anything it did not create.
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

std::string UserDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::string(data) + "/" + kGameFolderName;
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    return home + "/.local/share/" + kGameFolderName;
}

std::string WritableDataFolder() {
    const std::string program = ResolvePath("");
    if (FolderWritable(program)) return program;
    const std::string user = UserDataFolder();
    if (!user.empty() && MakeFolders(user) && FolderWritable(user)) return user;
    return program;
}

std::string WritablePath(const std::string& name) {
    std::string folder = WritableDataFolder();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + name;
}

std::string UniqueTempPath(const std::string& path) { return path + "." + std::to_string(getpid()) + ".tmp"; }

void RemoveStaleTemps(const std::string& path) {
    unlink((path + ".tmp").c_str());
    const std::string folder = Folder(path);
    const std::string base = NameOf(path);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* e = readdir(dir)) {
        const pid_t owner = TempOwner(e->d_name, base);
        if (owner == 0) continue;
        // A file with this process's own id is taken for the leftover of an earlier process with
        // the same number, so call this before starting a save to the same path.
        if (owner == getpid() || !ProcessRuns(owner)) unlink((folder + "/" + e->d_name).c_str());
    }
    closedir(dir);
}

}  // namespace plat
