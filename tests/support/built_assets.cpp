/*
 * Lists the archive at ZARNOK_DATA_BIG and keeps the entries of one folder with their bytes,
 * registering the password before the archive is listed or read.
 */
#include "tests/support/built_assets.h"

#include "platform/core/archive.h"
#include "platform/core/secrets.h"
#include "platform/core/stream.h"

namespace testsupport {

assets::AssetList BuiltAssets(const std::string& folder) {
    const std::string archive = ZARNOK_DATA_BIG;
    plat::SetArchivePassword(archive, secrets::BuiltInArchivePassword());
    // The slash keeps "music" from also matching an entry such as "music2/a.ogg".
    const std::string prefix = folder + "/";
    assets::AssetList list;
    for (const std::string& name : plat::ListArchiveEntries(archive)) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        assets::AssetFile file;
        file.name = name;
        if (auto bytes = plat::ReadAll("zip::" + archive + "//" + name)) file.data = std::move(*bytes);
        list.push_back(std::move(file));
    }
    return list;
}

}  // namespace testsupport
