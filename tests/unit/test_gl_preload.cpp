// The choice of the GL driver file loaded ahead of the window: only Mesa's
// software driver, only when Mesa will render in software, only where Mesa
// looks for it, and nothing when the file is not there. And the pages filled
// in beside that load: only the relocated ones of the libraries it brings,
// with the libraries loaded just as without.
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gl_preload.h"
#include "tests/libs/relocated_table.h"

namespace {

struct Machine {
    std::map<std::string, std::string> env;
    std::set<std::string> files;
    bool renderNode = false;
    bool nvidia = false;
    std::string glFolder = "/usr/lib/x86_64-linux-gnu";
};

std::string Choice(const Machine& m) {
    plat::DriverPreloadProbe probe;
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

const std::string kDriver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";

TEST(GLDriverPreload, LoadsTheSoftwareDriverOnlyWhenMesaWillUseIt) {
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
    EXPECT_EQ(Choice(m), "/opt/mesa/b/swrast_dri.so");
    m.env["LIBGL_DRIVERS_PATH"] = "/opt/mesa/a";
    EXPECT_EQ(Choice(m), "") << "the default folder is not searched when others are named";

    // Otherwise the dri folder beside the GL library; none when that is unknown.
    m.env.erase("LIBGL_DRIVERS_PATH");
    EXPECT_EQ(Choice(m), kDriver);
    m.glFolder = "/usr/lib64";
    EXPECT_EQ(Choice(m), "");
    m.glFolder.clear();
    EXPECT_EQ(Choice(m), "");
}

ElfW(Phdr) Header(uint32_t type, uint32_t flags, uintptr_t vaddr, uintptr_t fileSize, uintptr_t memSize) {
    ElfW(Phdr) h{};
    h.p_type = type;
    h.p_flags = flags;
    h.p_vaddr = vaddr;
    h.p_filesz = fileSize;
    h.p_memsz = memSize;
    return h;
}

TEST(GLDriverPreload, FillsOnlyTheFilePartOfWritableSegments) {
    constexpr uintptr_t kPage = 0x1000;
    constexpr uintptr_t kBias = 0x7f3a12340000;
    constexpr uint32_t RW = PF_R | PF_W;
    using Ranges = std::vector<plat::PageRange>;
    const struct {
        const char* what;
        uintptr_t bias;
        std::vector<ElfW(Phdr)> headers;
        Ranges expected;
    } cases[] = {
        {"code and read-only data",
         kBias,
         {Header(PT_LOAD, PF_R | PF_X, 0, 0x5000, 0x5000), Header(PT_LOAD, PF_R, 0x5000, 0x1200, 0x1200)},
         {}},
        {"a writable segment, rounded out to whole pages",
         kBias,
         {Header(PT_LOAD, RW, 0x6e10, 0x2300, 0x2300)},
         {{kBias + 0x6000, kBias + 0xa000}}},
        {"page-aligned edges stay", kBias, {Header(PT_LOAD, RW, 0x8000, 0x2000, 0x2000)}, {{kBias + 0x8000, kBias + 0xa000}}},
        {"the zeroes past the file are left out",
         kBias,
         {Header(PT_LOAD, RW, 0x6e10, 0x400, 0x9000)},
         {{kBias + 0x6000, kBias + 0x8000}}},
        {"a segment of zeroes only", kBias, {Header(PT_LOAD, RW, 0x6000, 0, 0x4000)}, {}},
        {"writable headers that load nothing",
         kBias,
         {Header(PT_DYNAMIC, RW, 0x6e10, 0x200, 0x200), Header(PT_GNU_RELRO, PF_R, 0x6e10, 0x1000, 0x1000),
          Header(PT_TLS, PF_R, 0x6e10, 0x10, 0x40), Header(PT_GNU_STACK, RW, 0, 0, 0)},
         {}},
        {"two writable segments, in their order",
         kBias,
         {Header(PT_LOAD, PF_R | PF_X, 0, 0x3000, 0x3000), Header(PT_LOAD, RW, 0x3f00, 0x200, 0x200),
          Header(PT_LOAD, RW, 0x9000, 0x10, 0x5000)},
         {{kBias + 0x3000, kBias + 0x5000}, {kBias + 0x9000, kBias + 0xa000}}},
        {"a program at the address it was linked for",
         0,
         {Header(PT_LOAD, RW, 0x403e10, 0x230, 0x240)},
         {{0x403000, 0x405000}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::RelocatedPages(c.bias, c.headers.data(), c.headers.size(), kPage), c.expected) << c.what;
}

std::string RealPath(const std::string& path) {
    char real[PATH_MAX];
    return realpath(path.c_str(), real) ? std::string(real) : path;
}

// The mappings of this process, from /proc/self/maps.
struct Mapping {
    uintptr_t begin = 0, end = 0;
    std::string perms, path;
};

std::vector<Mapping> Mappings() {
    std::vector<Mapping> found;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        Mapping m;
        char perms[8] = {};
        int pathAt = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %7s %*s %*s %*s %n", &m.begin, &m.end, perms, &pathAt) < 3) continue;
        m.perms = perms;
        if (pathAt > 0) m.path = line.substr(static_cast<size_t>(pathAt));
        found.push_back(m);
    }
    return found;
}

// Whether every byte of [begin, end) is mapped from the file, never as code.
bool MappedFromFileAsData(uintptr_t begin, uintptr_t end, const std::string& file) {
    const std::vector<Mapping> maps = Mappings();
    for (uintptr_t at = begin; at < end;) {
        const Mapping* holder = nullptr;
        for (const Mapping& m : maps)
            if (m.begin <= at && at < m.end) holder = &m;
        if (!holder || RealPath(holder->path) != file || holder->perms.find('x') != std::string::npos) return false;
        at = holder->end;
    }
    return true;
}

bool InRanges(const void* begin, size_t size, const std::vector<plat::PageRange>& ranges) {
    const auto b = reinterpret_cast<uintptr_t>(begin);
    for (const plat::PageRange& r : ranges)
        if (r.begin <= b && b + size <= r.end) return true;
    return false;
}

bool TouchesRanges(const void* begin, size_t size, const std::vector<plat::PageRange>& ranges) {
    const auto b = reinterpret_cast<uintptr_t>(begin);
    for (const plat::PageRange& r : ranges)
        if (b < r.end && r.begin < b + size) return true;
    return false;
}

size_t ThreadCount() {
    size_t count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        closedir(dir);
    }
    return count;
}

// A library and the one it needs, loaded with the pre-faulter beside them:
// every pointer the loader filled in is right, the pre-faulter saw both
// libraries, and the pages it filled are their relocated data and nothing
// else. Its thread is gone when the load returns.
TEST(GLDriverPreload, PrefaultingLeavesTheLoadAsItWouldBe) {
    const size_t threadsBefore = ThreadCount();
    void* handle = nullptr;
    const plat::PrefaultedLoad load =
        plat::LoadWithPrefault([&handle] { handle = dlopen(ZARNOK_RELOCATED_TABLE, RTLD_NOW | RTLD_LOCAL); });
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_EQ(ThreadCount(), threadsBefore);

    const auto* cells = static_cast<const std::array<int, kRelocatedCells>*>(dlsym(handle, "zk_base_cells"));
    const auto* table = static_cast<const std::array<const int*, kRelocatedCells>*>(dlsym(handle, "zk_table_cells"));
    auto* handlers = static_cast<int (**)(int)>(dlsym(handle, "zk_table_handlers"));
    const auto* words = static_cast<const char* const*>(dlsym(handle, "zk_table_words"));
    const auto negate = reinterpret_cast<int (*)(int)>(dlsym(handle, "zk_base_negate"));
    ASSERT_TRUE(cells && table && handlers && words && negate);
    size_t wrong = 0;
    for (size_t i = 0; i < kRelocatedCells; ++i)
        if ((*table)[i] != &(*cells)[i] || *(*table)[i] != static_cast<int>(i * 7 + 3)) ++wrong;
    EXPECT_EQ(wrong, 0u) << "pointers across to the library it needs";
    EXPECT_EQ(handlers[0](5), 10);
    EXPECT_EQ(handlers[1](5), 25);
    EXPECT_EQ(handlers[2], negate);
    EXPECT_EQ(handlers[2](5), -5);
    EXPECT_STREQ(words[0], "seed");
    EXPECT_STREQ(words[2], "bomb");

    if (!load.prefaulted) GTEST_SKIP() << "this kernel does not fill pages on request (before Linux 5.14)";
    const std::string tableFile = RealPath(ZARNOK_RELOCATED_TABLE), baseFile = RealPath(ZARNOK_RELOCATED_BASE);
    std::vector<std::string> seen;
    for (const auto& object : load.objects) seen.push_back(RealPath(object.name));
    ASSERT_EQ(seen, (std::vector<std::string>{tableFile, baseFile})) << "the objects new to the process, in loading order";
    const auto& tablePages = load.objects[0].pages;
    const auto& basePages = load.objects[1].pages;

    link_map* map = nullptr;
    ASSERT_EQ(dlinfo(handle, RTLD_DI_LINKMAP, &map), 0);
    EXPECT_EQ(load.objects[0].bias, map->l_addr);
    for (const auto& object : load.objects) {
        EXPECT_FALSE(object.pages.empty()) << object.name;
        for (const plat::PageRange& r : object.pages) {
            EXPECT_EQ(r.begin % getpagesize(), 0u);
            EXPECT_EQ(r.end % getpagesize(), 0u);
            EXPECT_TRUE(MappedFromFileAsData(r.begin, r.end, RealPath(object.name)))
                << object.name << ": pages " << std::hex << r.begin << "-" << r.end;
        }
    }
    // The relocated tables are filled in; the read-only cells and the code
    // are not touched.
    EXPECT_TRUE(InRanges(table->data(), sizeof(*table), tablePages));
    EXPECT_TRUE(InRanges(handlers, 3 * sizeof(*handlers), tablePages));
    EXPECT_TRUE(InRanges(words, 3 * sizeof(*words), tablePages));
    EXPECT_FALSE(TouchesRanges(cells->data() + 1024, 2048 * sizeof(int), basePages)) << "read-only data";
    EXPECT_FALSE(TouchesRanges(reinterpret_cast<const void*>(negate), 16, basePages)) << "code";
}

// Loads that bring no library that stays: nothing the pre-faulter reports
// is left in the process afterwards, and none of those already there.
TEST(GLDriverPreload, PrefaultingReportsNoLibraryALoadDidNotBring) {
    const struct {
        const char* what;
        const char* file;
        bool loads;
    } cases[] = {
        {"a library already in the process", "libc.so.6", true},
        {"a file that is not there", "/nonexistent/libzk_missing.so", false},
        {"a library mapped, then taken away for a missing symbol", ZARNOK_RELOCATED_UNRESOLVED, false},
    };
    for (const auto& c : cases) {
        void* handle = nullptr;
        const plat::PrefaultedLoad load =
            plat::LoadWithPrefault([&] { handle = dlopen(c.file, RTLD_NOW | RTLD_LOCAL); });
        EXPECT_EQ(handle != nullptr, c.loads) << c.what << ": " << (handle ? "" : dlerror());
        for (const auto& object : load.objects)
            EXPECT_EQ(dlopen(object.name.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << c.what << ": " << object.name;
    }
}

}  // namespace
