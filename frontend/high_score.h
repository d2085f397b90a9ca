// The local top-ten table and hiscores.dat.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

// The file every caller loads and saves the table through.
extern std::string HighscoreFile;

class THighscore : public TObject {
public:
    static plat::TList<THighscore> List;
    // Row of the most recent Add (0-9); -1 = no row highlighted.
    int32_t HighLightID = 0;
    // Reads the table from the file: a new table.
    static std::shared_ptr<THighscore> Load(const std::string& path);
};
