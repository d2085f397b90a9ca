/*
 * Keeps the table of the ten best runs and the encrypted file it lives in. A finished run goes
 * through IsHighScore and Add, then Save writes the table with a checksum in its trailer; if that
 * fails, a copy stays in memory. Load prefers such a copy, then takes a file that
 * ParseHighscoreFile accepts, and otherwise falls back on the built-in table, trying to delete a
 * damaged file on the way. Each way through Load also sets BestScore. FileBytes and
 * ParseHighscoreFile share one layout and one key, so they must change together.
 */
#include "frontend/high_score.h"

#include <algorithm>
#include <limits>
#include <map>

#include "platform/core/random.h"
#include "platform/core/replace_file.h"
#include "platform/core/secrets.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/settings.h"
#include "shell/text.h"

plat::TList<THighscore> THighscore::List;
std::string HighscoreFile = "hiscores.dat";
std::shared_ptr<THighscore> Highscore;
int32_t BestScore = 0;
std::string HighscoreCipherKey = secrets::BuiltInHiscoreKeyStored();

const char* const kHighscoreReadNotice = "Problem reading HighScore file -- Scores Reset!";
const char* const kHighscoreChecksumNotice = "Highscore file checksum failed -- Scores Reset!";
const char* const kHighscoreSaveNotice =
    "Problem saving HighScore file -- your scores are kept until you quit the game!";

namespace {

constexpr const char* kHeader = "HIGHSCORE HEADER";
constexpr size_t kHeaderSize = 16;
constexpr size_t kTrailerSize = 32;
constexpr int kFieldsPerRow = 5;
// Far more than any table takes (ten rows of short texts): a larger file is
// damaged, and is not read into memory to find that out.
constexpr int64_t kMaxFileSize = 64 * 1024;
// The bytes at a chunk's end that the checksum leaves out.
constexpr size_t kUncheckedTail = 34;
// Stands in for the trailer while the checksum is taken; it lies outside it.
constexpr const char* kTrailerPlaceholder = "ZARNOK-HIGHSCORE-TRAILER-PENDING";

// The ten built-in names, one a line, scrambled like the secrets.
const uint8_t kBuiltInNames[] = {
    0x70, 0x3B, 0x29, 0x3D, 0x38, 0x32, 0xCF, 0x81, 0xB8, 0xD7, 0xE5, 0xF3, 0xF9, 0xFA, 0xEE, 0x88, 0xEA, 0x95,
    0x9D, 0x99, 0xA3, 0xA3, 0xB0, 0xBE, 0x50, 0x03, 0x3A, 0x53, 0x5B, 0x66, 0x63, 0x7E, 0x6A, 0x08, 0x04, 0x0A,
    0x04, 0x57, 0x4E, 0x3B, 0x33, 0x3A, 0xCB, 0xC2, 0xDA, 0xB5, 0xCF, 0xED, 0xE3, 0xF7, 0xFE, 0xFA, 0x94, 0xC7,
    0xFE, 0x9D, 0xAB, 0xBB, 0xB5, 0xA0, 0xBF, 0x49, 0x40, 0x19, 0x30, 0x65, 0x69, 0x6A, 0x7B, 0x72, 0x0A, 0x41,
    0x78, 0x12, 0x25, 0x35, 0x20, 0x30, 0x30, 0xA3, 0xDA, 0xD0, 0xD6, 0xD6, 0xE5, 0xA7, 0x9E, 0xF5, 0x97, 0x85,
    0x9C, 0xF7, 0x8E, 0xAA, 0xA5, 0xBD, 0xAE, 0x44, 0x5A, 0x05, 0x3C, 0x4E, 0x70, 0x6A, 0x71, 0x72, 0x60, 0x13,
    0x1C, 0x14, 0x1F, 0x26, 0x60, 0x5B, 0x2B, 0x3A, 0xC1, 0xCB, 0xD5, 0xCE, 0xEE, 0xFD};
// The ten built-in scores, best first, each xored with kScoreScramble.
constexpr uint32_t kScoreScramble = 0x5EED5EEDu;
const uint32_t kBuiltInScores[THighscore::SCORE_COUNT] = {0x5EEC12E5u, 0x5EEC45D9u, 0x5EEDB48Du, 0x5EED9DBDu,
                                                          0x5EEDC2ADu, 0x5EED2BDDu, 0x5EED0909u, 0x5EED6475u,
                                                          0x5EED79FDu, 0x5EED4D65u};

// A table whose save failed, by resolved path: it stands in for the file
// until a later save succeeds or the game ends.
std::map<std::string, std::shared_ptr<THighscore>>& UnsavedTables() {
    static std::map<std::string, std::shared_ptr<THighscore>> tables;
    return tables;
}
bool SaveFailureReported = false;
// Damaged files that could not be deleted, by path and content: reported
// once, then read as the built-in table without another word.
std::map<std::string, int32_t>& UndeletableFiles() {
    static std::map<std::string, int32_t> files;
    return files;
}

// A field added to the table must be added here as well, or it is lost whenever an unsaved table
// stands in for the file. The copy also keeps fields that the file does not hold, such as
// HighLightID.
std::shared_ptr<THighscore> CopyOf(const THighscore& table) {
    auto copy = std::make_shared<THighscore>();
    copy->Scores = table.Scores;
    copy->Names = table.Names;
    copy->ScoreSeed = table.ScoreSeed;
    copy->ScoreDifficulty = table.ScoreDifficulty;
    copy->Tracking = table.Tracking;
    copy->PlayTime = table.PlayTime;
    copy->MyScores = table.MyScores;
    copy->HighLightID = table.HighLightID;
    copy->TotalPlayTime = table.TotalPlayTime;
    return copy;
}

std::shared_ptr<THighscore> BuiltInTable() {
    auto table = std::make_shared<THighscore>();
    table->FillBuiltIn();
    BestScore = table->Scores[0];
    return table;
}

// Notices of the score file appear in a window only; in full screen a box
// would tear the player out of the game.
void ShowNotice(const char* text) {
    if (FullScreen == 0) plat::Notify(text, false);
}

const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// The number takes at most 11 characters, as in -2147483648, so at least 21 random capitals fill
// the rest. The first letter marks where the number ends; ParseHighscoreFile reads the number back
// with SettingsTextToInt.
std::string Trailer(int32_t checksum) {
    std::string text = std::to_string(checksum);
    while (text.size() < kTrailerSize) text.push_back(static_cast<char>(irnd(65, 90)));
    return text;
}

int32_t ClampScore(int64_t score) {
    return static_cast<int32_t>(std::clamp<int64_t>(score, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::string FormatPlayTime(int32_t seconds) {
    // 125 seconds give 2'05; the -1 of the built-in rows gives the dashes.
    if (seconds < 0) return "--'--";
    const int32_t rest = seconds % 60;
    return std::to_string(seconds / 60) + "'" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

std::string DifficultyOfTracking(const std::string& tracking) {
    if (tracking.size() <= 2) return std::string();
    // Thirteen characters reach back past the slash before the difficulty but not past the
    // 8-character check ahead of it. A text ending in AB/12.5/3/WIN yields 12.5, and with 100.0
    // the tail merely holds one check character less. A longer field near the end would push that
    // slash out of the tail.
    const std::string tail = tracking.size() > 13 ? tracking.substr(tracking.size() - 13) : tracking;
    const size_t first = tail.find('/');
    if (first == std::string::npos) return std::string();
    const size_t second = tail.find('/', first + 1);
    if (second == std::string::npos) return std::string();
    return tail.substr(first + 1, second - first - 1);
}

// Writing and reading must arrive at the same key: with another one the header does not match, and
// Load treats the file as damaged. The last fallback is there because Rc4Crypt leaves text as it
// is when the key is empty.
std::string HighscoreKey() {
    if (!HiscoreKey.empty()) return HiscoreKey;
    const std::string key = ShiftString(HighscoreCipherKey, 0, 0);
    return key.empty() ? ShiftString(secrets::BuiltInHiscoreKeyStored(), 0, 0) : key;
}

// The same call encrypts and decrypts, since xoring with the same key stream twice restores the
// text. The stream starts anew on each call and the length is kept, so every field can be decoded
// by itself.
std::string Rc4Crypt(const std::string& text, const std::string& key) {
    // An empty key has to leave here, as the key setup below takes a remainder by its size.
    if (text.empty() || key.empty()) return text.empty() ? std::string() : text;
    uint8_t s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<uint8_t>(j + s[i] + static_cast<uint8_t>(key[static_cast<size_t>(i) % key.size()]));
        std::swap(s[i], s[j]);
    }
    std::string out = text;
    uint8_t a = 0, b = 0;
    for (char& ch : out) {
        a = static_cast<uint8_t>(a + 1);
        b = static_cast<uint8_t>(b + s[a]);
        std::swap(s[a], s[b]);
        ch = static_cast<char>(static_cast<uint8_t>(ch) ^ s[static_cast<uint8_t>(s[a] + s[b])]);
    }
    return out;
}

// A chunk size of 0 takes the data as one chunk. With chunks larger than the unchecked tail, the
// 32-byte trailer stays outside the sum wherever the size falls: with chunks of 100 and 110 bytes
// in all it fills 78 to 109, while the first chunk counts 0 to 65 and the second, just 10 long, is
// skipped.
int32_t Crc32OfChunks(const uint8_t* data, size_t size, size_t chunkSize) {
    const std::array<uint32_t, 256>& table = CrcTable();
    uint32_t crc = 0xFFFFFFFFu;
    if (chunkSize == 0) chunkSize = size;
    for (size_t start = 0; start < size; start += chunkSize) {
        const size_t length = std::min(chunkSize, size - start);
        // A first chunk this short would make the unsigned subtraction below wrap to a huge end.
        if (length <= kUncheckedTail) continue;
        for (size_t i = start; i < start + length - kUncheckedTail; ++i)
            crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    }
    return static_cast<int32_t>(crc ^ 0xFFFFFFFFu);
}

int32_t FileCrc32(const std::string& path, size_t chunkSize) {
    const auto bytes = plat::ReadAll(path);
    if (!bytes) return 0;
    return Crc32OfChunks(bytes->data(), bytes->size(), chunkSize);
}

void THighscore::FillBuiltIn() {
    std::string names = secrets::Unscramble(kBuiltInNames);
    for (int row = 0; row < SCORE_COUNT; ++row) {
        const size_t end = names.find('\n');
        Names[row] = names.substr(0, end);
        // The last name may lack a line break: substr then takes the rest and the remainder
        // becomes empty, which leaves any further row without a name.
        names = end == std::string::npos ? std::string() : names.substr(end + 1);
        Scores[row] = static_cast<int32_t>(kBuiltInScores[row] ^ kScoreScramble);
        ScoreSeed[row].clear();
        // Two characters are too few for DifficultyOfTracking, so a built-in row shows no
        // difficulty; the play time of -1 likewise stands for unknown.
        Tracking[row] = "--";
        PlayTime[row] = -1;
    }
}

int32_t THighscore::IsHighScore(int64_t score) const {
    // A tie does not count: with 1000 as the lowest score, 1000 stays out and 1001 gets in.
    for (int32_t rowScore : Scores)
        if (score > rowScore) return 1;
    return 0;
}

void THighscore::Add(int64_t score, const std::string& name, const std::string& seed, int32_t playTime,
                     const std::string& tracking) {
    // Falls on the last row when no score is lower, and that row is then overwritten, so a caller
    // should ask IsHighScore first. An equal score goes below the older one.
    int target = SCORE_COUNT - 1;
    for (int row = 0; row < SCORE_COUNT; ++row) {
        if (Scores[row] < score) {
            target = row;
            break;
        }
    }
    HighLightID = target;
    // Runs from the bottom up, so each row is copied before it is overwritten; the last row drops
    // out of the table.
    for (int row = SCORE_COUNT - 1; row > target; --row) {
        Scores[row] = Scores[row - 1];
        Names[row] = Names[row - 1];
        ScoreSeed[row] = ScoreSeed[row - 1];
        PlayTime[row] = PlayTime[row - 1];
        Tracking[row] = Tracking[row - 1];
    }
    Scores[target] = ClampScore(score);
    Names[target] = name;
    ScoreSeed[target] = seed;
    PlayTime[target] = playTime;
    Tracking[target] = tracking;
}

// The layout is the encrypted header, then for each row five lengths followed by its five texts,
// then the trailer. The lengths are those of the encrypted texts, which equal the plain ones.
std::vector<uint8_t> THighscore::FileBytes(const std::string& trailer) const {
    const std::string key = HighscoreKey();
    plat::ByteWriter out;
    out.WriteString(Rc4Crypt(kHeader, key));
    for (int row = 0; row < SCORE_COUNT; ++row) {
        const std::string texts[kFieldsPerRow] = {
            Rc4Crypt(std::to_string(Scores[row]), key), Rc4Crypt(Names[row], key),
            Rc4Crypt(ScoreSeed[row], key), Rc4Crypt(std::to_string(PlayTime[row]), key),
            Rc4Crypt(Tracking[row], key)};
        for (const std::string& text : texts) out.WriteInt(static_cast<int32_t>(text.size()));
        for (const std::string& text : texts) out.WriteString(text);
    }
    std::string padded = trailer.substr(0, kTrailerSize);
    padded.resize(kTrailerSize, ' ');
    out.WriteString(Rc4Crypt(padded, key));
    return out.Bytes();
}

void THighscore::Save(const std::string& path) {
    // The checksum of the file with a stand-in trailer is the checksum of
    // the final file: the trailer lies outside it.
    const std::vector<uint8_t> draft = FileBytes(kTrailerPlaceholder);
    // The placeholder is as long as the real trailer, so draft and final file have the same size
    // and the chunks fall in the same places.
    const int32_t checksum = Crc32OfChunks(draft.data(), draft.size(), kCrcChunkSize);
    const std::vector<uint8_t> bytes = FileBytes(Trailer(checksum));

    const std::string resolved = plat::ResolvePath(path);
    if (plat::ReplaceFile(path, bytes)) {
        // A copy left from an earlier failure has to go, or Load would keep returning it instead
        // of the newer file.
        UnsavedTables().erase(resolved);
        return;
    }
    UnsavedTables()[resolved] = CopyOf(*this);
    if (!SaveFailureReported) {
        SaveFailureReported = true;
        ShowNotice(kHighscoreSaveNotice);
    }
}

std::shared_ptr<THighscore> ParseHighscoreFile(const std::vector<uint8_t>& bytes, HighscoreDamage& damage) {
    // Set first, so that each early return below reports unreadable data without saying so itself;
    // the checksum test and the success at the end change it.
    damage = HighscoreDamage::Unreadable;
    const std::string key = HighscoreKey();
    plat::ByteReader in(bytes);
    if (in.Remaining() < kHeaderSize || Rc4Crypt(in.ReadString(kHeaderSize), key) != kHeader) return nullptr;

    auto table = std::make_shared<THighscore>();
    for (int row = 0; row < THighscore::SCORE_COUNT; ++row) {
        int32_t lengths[kFieldsPerRow];
        // 64 bits wide because five lengths of up to 2147483647 would overflow an int32_t.
        int64_t total = 0;
        for (int32_t& length : lengths) {
            length = in.ReadInt();
            if (in.Failed() || length < 0) return nullptr;
            total += length;
        }
        // Every length is checked against what is left before a byte is read.
        if (total > static_cast<int64_t>(in.Remaining())) return nullptr;
        std::string texts[kFieldsPerRow];
        for (int field = 0; field < kFieldsPerRow; ++field)
            texts[field] = Rc4Crypt(in.ReadString(static_cast<size_t>(lengths[field])), key);
        table->Scores[row] = SettingsTextToInt(texts[0]);
        table->Names[row] = texts[1];
        table->ScoreSeed[row] = texts[2];
        table->PlayTime[row] = SettingsTextToInt(texts[3]);
        table->Tracking[row] = texts[4];
        if (in.Eof()) return nullptr;
    }
    if (in.Remaining() < kTrailerSize) return nullptr;
    const std::string trailer = Rc4Crypt(in.ReadString(kTrailerSize), key);

    if (SettingsTextToInt(trailer) != Crc32OfChunks(bytes.data(), bytes.size(), kCrcChunkSize)) {
        damage = HighscoreDamage::Checksum;
        return nullptr;
    }
    damage = HighscoreDamage::None;
    return table;
}

std::shared_ptr<THighscore> THighscore::Load(const std::string& path) {
    const std::string resolved = plat::ResolvePath(path);
    auto unsaved = UnsavedTables().find(resolved);
    if (unsaved != UnsavedTables().end()) {
        // A copy again, so that changes to the loaded table reach the stored one only through
        // another failed save.
        auto table = CopyOf(*unsaved->second);
        BestScore = table->Scores[0];
        return table;
    }

    // A file that is missing or cannot be opened: the built-in table, and
    // the file stays as it is (a save leaves one that cannot be read alone).
    const int64_t size = plat::FileSize(path);
    std::optional<std::vector<uint8_t>> bytes;
    HighscoreDamage damage = HighscoreDamage::None;
    int32_t fingerprint = 0;
    if (size > kMaxFileSize) {
        damage = HighscoreDamage::Unreadable;
        fingerprint = static_cast<int32_t>(size) ^ static_cast<int32_t>(size >> 32);
    } else {
        if (size >= 0) bytes = plat::ReadAll(path);
        if (!bytes) return BuiltInTable();
        if (auto table = ParseHighscoreFile(*bytes, damage)) {
            BestScore = table->Scores[0];
            return table;
        }
        // Recognises the same damage on a later load. The checksum skips the last 34 bytes, and
        // the size is mixed in to help tell apart files of different length.
        fingerprint = Crc32OfChunks(bytes->data(), bytes->size(), 0) ^ static_cast<int32_t>(bytes->size());
    }

    // A damaged file is deleted once and reported once; one that cannot be
    // deleted is not tried again for the same content. Behind a link the
    // file it leads to goes and the link stays, for the next save to write.
    auto known = UndeletableFiles().find(resolved);
    if (known != UndeletableFiles().end() && known->second == fingerprint) return BuiltInTable();
    if (plat::DeleteFile(plat::FollowLinks(resolved)))
        UndeletableFiles().erase(resolved);
    else
        UndeletableFiles()[resolved] = fingerprint;
    ShowNotice(damage == HighscoreDamage::Checksum ? kHighscoreChecksumNotice : kHighscoreReadNotice);
    return BuiltInTable();
}

// Scores kept in memory after a failed save are dropped here, so the next Load goes back to the
// file.
void ResetHighscoreSaveState() {
    UnsavedTables().clear();
    UndeletableFiles().clear();
    SaveFailureReported = false;
}
