// Where the game writes its files (settings.ini, hiscores.dat, screenshots),
// and the temporary names it writes them under.
//
// The program's folder is used while it is writable, as a game unpacked into
// a folder of its own expects; a game installed read-only (a system folder,
// a read-only medium) writes into the user's data folder instead.
#pragma once

#include <string>

namespace plat {

// The folder every file the game writes goes to: the program's folder
// (BaseFolder) when a file can be created there, else the user's data folder
// for the game, made on first use. When neither can be written, the
// program's folder, so that the writes fail there and say so.
std::string WritableDataFolder();
// A file of that name in WritableDataFolder().
std::string WritablePath(const std::string& name);
// The user's data folder for the game: $XDG_DATA_HOME/zarnok when that is
// an absolute path, else ~/.local/share/zarnok; empty when no home folder is
// known. It may not exist yet.
std::string UserDataFolder();
// Whether a file can be created in the folder (tried, not guessed from the
// mode bits, so a read-only mount and root's rights are both seen right).
bool FolderWritable(const std::string& folder);

// A temporary name beside `path` that no other running copy of the game
// uses: `path` + "." + the process id + ".tmp".
std::string UniqueTempPath(const std::string& path);
// Removes what a writer killed in the middle of a save left beside `path`:
// `path` + ".tmp" and every `path` + ".<id>.tmp" whose process no longer
// runs (or is this one). Temporaries of a running copy are kept.
void RemoveStaleTemps(const std::string& path);

}  // namespace plat
