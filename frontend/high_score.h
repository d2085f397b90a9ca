// The local top-ten table and hiscores.dat: its rows, the file format, and
// loading and saving it. Its screen is high_score_screen.cpp.
//
// hiscores.dat, all integers 32-bit little endian, every text one byte per
// character and enciphered on its own with Rc4Crypt under the table key:
//   16 bytes   "HIGHSCORE HEADER", enciphered, no length before it
//   10 rows    five lengths (score text, name, seed, play-time text,
//              tracking text), then those five texts back to back
//   32 bytes   the trailer: the checksum as signed decimal text padded with
//              random capital letters to 32 characters, enciphered
// The checksum is the CRC-32 of the file as FileCrc32 reads it, which leaves
// out the trailer and the two bytes before it.
//
// The cipher and the built-in key only keep casual editors away from the
// scores; anyone with the program can read and forge the file. Keep the
// format as it is: players' existing files depend on it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/object.h"

// The file every caller loads and saves the table through.
extern std::string HighscoreFile;
// Score of row 0 of the table last loaded: the best score the HUD shows.
extern int32_t BestScore;
// The table key in its stored form; every use shifts it back (ShiftString).
// A HISCORE_KEY in settings.ini replaces the built-in key.
extern std::string HighscoreCipherKey;

class THighscore : public TObject {
public:
    static constexpr int SCORE_COUNT = 10;
    // First character of every built-in name: such a row was never played.
    static constexpr char MARK = '*';
    static plat::TList<THighscore> List;

    std::array<int32_t, SCORE_COUNT> Scores{};
    std::array<std::string, SCORE_COUNT> Names;
    std::array<std::string, SCORE_COUNT> ScoreSeed;        // core seed of the run; "" for built-in rows
    std::array<std::string, SCORE_COUNT> ScoreDifficulty;  // kept empty: the difficulty is in Tracking
    std::array<std::string, SCORE_COUNT> Tracking;         // run statistics; "--" for built-in rows
    std::array<int32_t, SCORE_COUNT> PlayTime{};           // whole seconds; -1 for built-in rows
    std::array<int32_t, 15> MyScores{};
    // Row of the most recent Add (0-9); -1 = no row highlighted.
    int32_t HighLightID = 0;
    int32_t TotalPlayTime = 0;

    // Draws the table centred on x with its first row at y: the table's
    // screen, in high_score_screen.cpp.
    void Render(float x, float y);
    // 1 when the score beats some row (an equal score does not).
    int32_t IsHighScore(int64_t score) const;
    // Inserts a run above the first row it beats (row 9 when none), moving
    // the rows below down one place; the row becomes HighLightID.
    void Add(int64_t score, const std::string& name, const std::string& seed, int32_t playTime,
             const std::string& tracking);
    // Writes the table to the file through a temporary that replaces it
    // whole. A failure keeps the table in memory for the rest of the game
    // (Load of the same path hands it back) and is reported once.
    void Save(const std::string& path);
    // The file's table, or the built-in one when it is missing or damaged
    // (a damaged file is deleted and reported in a window); sets BestScore.
    static std::shared_ptr<THighscore> Load(const std::string& path);

    // The ten rows of a fresh installation.
    void FillBuiltIn();
    // The whole file image of the table with the given trailer text (the
    // trailer is padded or cut to 32 characters).
    std::vector<uint8_t> FileBytes(const std::string& trailer) const;
};

// The live table: start-up and every new run load it, the game-over
// screen adds the run to it.
extern std::shared_ptr<THighscore> Highscore;

// A play time as the tables show it: minutes, "'" and two-digit seconds;
// -1 (a built-in row) reads "--'--".
std::string FormatPlayTime(int32_t seconds);
// A row's difficulty as the score screens show it, read from its tracking
// text (BuildRunStats keeps it there): within its last 13 characters, the
// text between the first and the second "/".
std::string DifficultyOfTracking(const std::string& tracking);

// The shared table key as it is used (the stored form shifted back).
std::string HighscoreKey();

// RC4 over the text's bytes with the key's bytes; the same call enciphers
// and deciphers. An empty text gives "". The key must not be empty.
std::string Rc4Crypt(const std::string& text, const std::string& key);

// CRC-32 (the one of zlib and IEEE 802.3) of the bytes read in chunks of
// chunkSize, each chunk without its last 34 bytes.
int32_t Crc32OfChunks(const uint8_t* data, size_t size, size_t chunkSize);
// The same over a file; 0 when it cannot be read.
int32_t FileCrc32(const std::string& path, size_t chunkSize);
// The chunk size every caller passes.
constexpr size_t kCrcChunkSize = 262144;

// What Load does with a file's bytes, without touching the file: the table,
// or nullptr with the reason when the file is damaged.
enum class HighscoreDamage { None, Unreadable, Checksum };
std::shared_ptr<THighscore> ParseHighscoreFile(const std::vector<uint8_t>& bytes, HighscoreDamage& damage);

// The notices of a damaged or unsaved table.
extern const char* const kHighscoreReadNotice;
extern const char* const kHighscoreChecksumNotice;
extern const char* const kHighscoreSaveNotice;
// Forgets an unsaved table and that its failure was reported (tests).
void ResetHighscoreSaveState();
