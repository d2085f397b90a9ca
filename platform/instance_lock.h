// One running copy per data folder (the folder whose settings.ini and
// hiscores.dat the game rewrites): a lock file there named after the window
// title, held with a record lock (fcntl) until the process ends (the kernel
// releases it even on a crash). When no lock file of our own can be had, a
// socket name in the abstract namespace, derived from the lock file's path,
// stands in for it. A child process the game forks never holds the lock.
#pragma once

#include <string>

namespace plat {

// Takes the lock; false when another process holds it. The lock is kept
// until the process exits. Calling it again after success returns true.
bool AcquireInstanceLock(const std::string& name);
// The lock file of that name: "." + name + ".lock" in the data folder
// (WritableDataFolder, with its links resolved).
std::string InstanceLockPath(const std::string& name);

}  // namespace plat
