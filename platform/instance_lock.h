// One running copy per user: a lock file named after the window title, held
// with flock until the process ends (the kernel releases it even on a crash).
#pragma once

#include <string>

namespace plat {

// Takes the lock; false when another process holds it. The lock is kept
// until the process exits. Calling it again after success returns true.
bool AcquireInstanceLock(const std::string& name);

}  // namespace plat
