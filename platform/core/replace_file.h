// Replacing a whole file safely: the new content goes to a temporary file of
// its own name in the same folder, is flushed to disk and then renamed over
// the old file, so a crash or a full disk at any moment leaves either the
// old or the new file, never a mix or nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// The steps of a replacement, in order. Writing takes one step per block.
enum class ReplaceStep { CreateTemp, Write, Flush, Close, Rename, SyncFolder };

// Writes `bytes` over `path` (resolved like every plain path) through a
// uniquely named temporary in the same folder. False when any step failed;
// the old file is then untouched and the temporary is gone.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Tests stand in for a failing disk or a killed process: the hook runs before
// every step (with the byte offset of a write block) and a false answer makes
// that step fail. An empty function removes it.
using ReplaceStepHook = std::function<bool(ReplaceStep step, size_t offset)>;
void SetReplaceStepHook(ReplaceStepHook hook);

}  // namespace plat
