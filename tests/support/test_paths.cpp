#include "tests/support/test_paths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/core/secrets.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"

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

bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

std::string DisplayTestUnavailable() {
    if (!HaveDisplay()) return "needs an X display (DISPLAY unset)";
    if (!plat::FileExists(ZARNOK_DATA_BIG)) return "data.big has not been built yet";
    return "";
}

bool OpenGLTestWindow(int width, int height) {
    setenv("ZARNOK_NO_MESSAGE_BOXES", "1", 1);
    if (!plat::InitGraphics(plat::Backend::GL) || !plat::OpenGraphics(width, height, false)) return false;
    plat::SetVirtualResolution(width, height);
    return true;
}

std::string UseBuiltDataBig() {
    const std::string saved = plat::BaseFolder();
    const std::string archive = ZARNOK_DATA_BIG;
    plat::SetBaseFolder(archive.substr(0, archive.rfind('/')));
    plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
    return saved;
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
