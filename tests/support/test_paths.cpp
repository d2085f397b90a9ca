#include "tests/support/test_paths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
    char tmpl[] = "/tmp/zarnok-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

namespace {

// Tests never write into the user's own data folder: a game folder that
// cannot be written sends the files to $XDG_DATA_HOME/zarnok, which points
// into a folder of this test process (tests may still set their own).
struct PrivateUserDataFolder {
    PrivateUserDataFolder() { setenv("XDG_DATA_HOME", dir.File("user-data").c_str(), 1); }
    TempDir dir;
};
const PrivateUserDataFolder kPrivateUserDataFolder;

}  // namespace

}  // namespace testsupport
