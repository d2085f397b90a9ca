// Builds data.big: every asset of the game, made by code, packed into one
// password-protected zip archive. Usage: zarnok_assets <output path>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "platform/core/stream.h"
#include "platform/core/zip_writer.h"
#include "platform/core/secrets.h"
#include "tools/assets/assets.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data.big>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const auto start = std::chrono::steady_clock::now();

    // The builders are independent: run them side by side, then pack in a
    // fixed order so the archive is the same on every build.
    std::vector<std::function<assets::AssetList()>> builders = {
        assets::BuildSettings, assets::BuildFonts, assets::BuildImages, assets::BuildSounds, assets::BuildMusic};
    std::vector<std::future<assets::AssetList>> parts;
    for (auto& b : builders) parts.push_back(std::async(std::launch::async, b));

    assets::AssetList all;
    for (auto& p : parts) {
        assets::AssetList list = p.get();
        all.insert(all.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    }
    if (all.empty()) {
        std::fprintf(stderr, "zarnok_assets: nothing was built\n");
        return 1;
    }
    std::sort(all.begin(), all.end(),
              [](const assets::AssetFile& a, const assets::AssetFile& b) { return a.name < b.name; });
    for (size_t i = 1; i < all.size(); ++i) {
        if (all[i].name == all[i - 1].name) {
            std::fprintf(stderr, "zarnok_assets: %s built twice\n", all[i].name.c_str());
            return 1;
        }
    }

    // Written beside the target and renamed over it only when complete.
    const std::string tmp = out + ".part";
    const std::string password = secrets::BuiltInArchivePassword();
    plat::ZipWriter zip;
    bool ok = zip.Open(tmp);
    uint64_t raw = 0;
    for (const auto& f : all) {
        if (!ok) break;
        // Ogg and PNG are compressed already: store them, deflate the rest.
        const bool packed = f.name.size() > 4 && (f.name.compare(f.name.size() - 4, 4, ".ogg") == 0 ||
                                                   f.name.compare(f.name.size() - 4, 4, ".png") == 0);
        ok = zip.Add(f.name, f.data, password, packed ? 0 : 9);
        raw += f.data.size();
    }
    ok = zip.Close() && ok;
    if (!ok || !plat::RenameFile(tmp, out)) {
        std::fprintf(stderr, "zarnok_assets: could not write %s\n", out.c_str());
        plat::DeleteFile(tmp);
        return 1;
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("data.big: %zu entries, %llu bytes of content, %lld bytes on disk, %.1f s\n", all.size(),
                static_cast<unsigned long long>(raw), static_cast<long long>(plat::FileSize(out)), secs);
    return 0;
}
