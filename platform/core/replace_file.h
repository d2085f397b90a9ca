// Replacing a whole file safely, the one way every file the game rewrites is
// written: the new content goes to a temporary of this process beside the
// file (see UniqueTempPath; what killed writers left there goes first), is
// flushed to disk and then renamed over the old file, so a crash or a full
// disk at any moment leaves either the old or the new file, never a mix or
// nothing.
//
// A path that is a symbolic link is written through: its target is
// replaced (the temporary lies beside the target) and the link stays. An
// existing file the game cannot read is never replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// The steps of a replacement, in order. Writing takes one step per block.
enum class ReplaceStep { CreateTemp, Write, Flush, Close, Rename, SyncFolder };

enum class ReplaceResult {
    Done,
    Unreadable,    // the file is there but cannot be read (or is no plain file): left alone
    CannotCreate,  // no temporary could be made
    CannotWrite,   // writing, flushing or closing the temporary failed
    CannotRename,  // the temporary could not take the file's place
};

// Writes `bytes` over `path` (resolved like every plain path, its links
// followed). The temporary is named after `tempBase` (a file name beside the
// target) when given, else after the target itself. Anything but Done leaves
// the old file untouched and no temporary behind.
ReplaceResult ReplaceFileContent(const std::string& path, const std::vector<uint8_t>& bytes,
                                 const std::string& tempBase = {});
// The same, true when done.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The file a path names once its symbolic links are followed (the path
// itself when it is no link; a link to nothing gives where it points).
std::string FollowLinks(const std::string& path);

// Tests stand in for a failing disk or a killed process: the hook runs before
// every step (with the byte offset of a write block) and a false answer makes
// that step fail. An empty function removes it.
using ReplaceStepHook = std::function<bool(ReplaceStep step, size_t offset)>;
void SetReplaceStepHook(ReplaceStepHook hook);

}  // namespace plat
