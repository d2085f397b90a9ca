// The choice of the GL driver file loaded ahead of the window: only Mesa's
// software driver, only when Mesa will render in software, only where Mesa
// looks for it, and nothing when the file is not there.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/gl_preload.h"

namespace {

// Describes a pretend computer by its environment, files and GPU, and checks which driver file
// DriverFileToPreload picks for it. Choice turns a Machine into the probe that function asks, so
// the answers about variables, files and hardware do not depend on the computer running the tests.
// An empty result means that nothing is loaded ahead. The defaults are a machine without a render
// node or NVIDIA driver, with no variables set and no files.
struct Machine {
    std::map<std::string, std::string> env;
    std::set<std::string> files;
    bool renderNode = false;
    bool nvidia = false;
    std::string glFolder = "/usr/lib/x86_64-linux-gnu";
};

std::string Choice(const Machine& m) {
    plat::DriverPreloadProbe probe;
    // Returns null for an unset variable, as getenv does, so a DISPLAY that is set but empty stays
    // a case of its own. The pointer leads into m's map and is good only while m is unchanged.
    probe.env = [&m](const char* name) -> const char* {
        auto found = m.env.find(name);
        return found == m.env.end() ? nullptr : found->second.c_str();
    };
    probe.fileExists = [&m](const std::string& path) { return m.files.count(path) != 0; };
    probe.hasRenderNode = [&m] { return m.renderNode; };
    probe.hasNvidiaDriver = [&m] { return m.nvidia; };
    probe.glLibraryFolder = m.glFolder;
    return plat::DriverFileToPreload(probe);
}

// Has to match Machine's default glFolder plus "/dri/swrast_dri.so", or the cases that use the
// default folder would find no file.
const std::string kDriver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";

TEST(GLDriverPreload, LoadsTheSoftwareDriverOnlyWhenMesaWillUseIt) {
    // The rows for NVIDIA and for the missing file also ask for software rendering, so the one
    // fact they are named after decides the empty result.
    const struct {
        const char* what;
        std::map<std::string, std::string> env;
        bool renderNode;
        bool nvidia;
        bool fileThere;
        std::string expected;
    } cases[] = {
        {"software asked for", {{"DISPLAY", ":0"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}}, false, false, true, kDriver},
        {"software asked for beside a GPU", {{"DISPLAY", ":0"}, {"LIBGL_ALWAYS_SOFTWARE", "yes"}}, true, false, true, kDriver},
        {"a machine without a GPU", {{"DISPLAY", ":0"}}, false, false, true, kDriver},
        {"a Wayland session", {{"WAYLAND_DISPLAY", "wayland-0"}}, false, false, true, kDriver},
        {"a GPU: its own driver", {{"DISPLAY", ":0"}}, true, false, true, ""},
        {"software refused beside a GPU", {{"DISPLAY", ":0"}, {"LIBGL_ALWAYS_SOFTWARE", "0"}}, true, false, true, ""},
        {"no display to reach", {{"LIBGL_ALWAYS_SOFTWARE", "1"}}, false, false, true, ""},
        {"an empty DISPLAY", {{"DISPLAY", ""}}, false, false, true, ""},
        {"turned off", {{"DISPLAY", ":0"}, {"ZARNOK_GL_PRELOAD", "0"}}, false, false, true, ""},
        {"another GL vendor named", {{"DISPLAY", ":0"}, {"__GLX_VENDOR_LIBRARY_NAME", "nvidia"}}, false, false, true, ""},
        {"Mesa named as the vendor", {{"DISPLAY", ":0"}, {"__GLX_VENDOR_LIBRARY_NAME", "mesa"}}, false, false, true, kDriver},
        {"NVIDIA's driver loaded", {{"DISPLAY", ":0"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}}, false, true, true, ""},
        {"no driver file", {{"DISPLAY", ":0"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}}, false, false, false, ""},
    };
    for (const auto& c : cases) {
        // A new Machine for each row, so no variable or file carries over.
        Machine m;
        m.env = c.env;
        m.renderNode = c.renderNode;
        m.nvidia = c.nvidia;
        if (c.fileThere) m.files.insert(kDriver);
        EXPECT_EQ(Choice(m), c.expected) << c.what;
    }
}

TEST(GLDriverPreload, LooksWhereMesaLooks) {
    Machine m;
    m.env = {{"DISPLAY", ":0"}};
    m.files = {kDriver, "/opt/mesa/b/swrast_dri.so"};

    // The folders the player named, in order, and nothing else.
    m.env["LIBGL_DRIVERS_PATH"] = "/opt/mesa/a::/opt/mesa/b";
    // The first folder holds no driver and the empty part between the two colons is passed over,
    // so the search ends in the third.
    EXPECT_EQ(Choice(m), "/opt/mesa/b/swrast_dri.so");
    m.env["LIBGL_DRIVERS_PATH"] = "/opt/mesa/a";
    EXPECT_EQ(Choice(m), "") << "the default folder is not searched when others are named";

    // Otherwise the dri folder beside the GL library; none when that is unknown.
    m.env.erase("LIBGL_DRIVERS_PATH");
    EXPECT_EQ(Choice(m), kDriver);
    m.glFolder = "/usr/lib64";
    // The path would now be /usr/lib64/dri/swrast_dri.so, which this machine lacks, and the driver
    // in the former folder is not used instead.
    EXPECT_EQ(Choice(m), "");
    m.glFolder.clear();
    EXPECT_EQ(Choice(m), "");
}

}  // namespace
