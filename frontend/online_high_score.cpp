/*
 * Turns each score-service action into a form post and the reply lines into a result. An operation
 * lists its fields, Request sends them through a new TPost, and the operation then reads the reply
 * to its end or to the first line it needs. List replies append to the shared ScoreList and do not
 * clear it, so Unload must come first when old rows are unwanted. Nothing here locks ScoreList, so
 * calls from several threads must not overlap.
 */
#include "frontend/online_high_score.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "frontend/http_post.h"
#include "platform/core/clock.h"
#include "shell/settings.h"

plat::TList<TOnlineHighScore> TOnlineHighScore::List;
std::vector<TScores> ScoreList;
std::shared_ptr<TOnlineHighScore> OnlineHighScore;

namespace {

constexpr const char* kUserAgent = "Zarnok";
// A row of a list reply spans six lines in fixed order: id, name, score, seed, difficulty, play
// time.
constexpr int kRowLines = 6;

// Taking an unsigned char keeps bytes of 128 and above from turning negative and passing as
// blanks.
bool Blank(unsigned char c) { return c <= 32 || c == 127; }

std::string Lower(std::string text) {
    // tolower is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string CleanServerText(const std::string& text) {
    size_t start = 0, end = text.size();
    while (start < end && Blank(static_cast<unsigned char>(text[start]))) ++start;
    while (end > start && Blank(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string out;
    // The limit counts kept characters, so dropped control codes do not use it up. A text of two
    // spaces, "A", a tab, "B" and a newline comes out as "AB".
    for (size_t i = start; i < end && out.size() < kServerTextMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 32 && c != 127) out.push_back(static_cast<char>(c));
    }
    return out;
}

void TScores::AddScore(const std::string& id, const std::string& name, const std::string& score,
                       const std::string& seed, const std::string& difficulty, int32_t playTime) {
    TScores row;
    row.score_id = id;
    row.user_name = name;
    row.user_score = SettingsTextToInt(score);
    row.ScoreSeed = seed;
    row.ScoreDifficulty = difficulty;
    row.ScoreTime = playTime;
    ScoreList.push_back(std::move(row));
}

std::shared_ptr<TOnlineHighScore> TOnlineHighScore::InitHighScore(const std::string& version, const std::string& url,
                                                                  const std::string& script, int port) {
    auto client = std::make_shared<TOnlineHighScore>();
    client->current_version = version;
    // An empty script becomes "/" alone; "scores.php" becomes "/scores.php".
    client->php_script = !script.empty() && script[0] == '/' ? script : "/" + script;
    client->SetServer(url, port);
    return client;
}

void TOnlineHighScore::SetServer(const std::string& address, int serverPort) {
    std::string host = address;
    if (host.rfind("http://", 0) == 0) host = host.substr(7);
    if (!host.empty() && host.back() == '/') host.pop_back();
    url = host;
    port = serverPort <= 0 ? 80 : serverPort;
}

std::unique_ptr<TReplyLines> TOnlineHighScore::Request(
    const std::vector<std::pair<std::string, std::string>>& fields) {
    TPost post = TPost::Init(url, php_script, port, kUserAgent);
    for (const auto& [name, value] : fields) post.AddInputField(name, value);
    // Cancelled goes along so that a waiting request can be ended early. A null result means
    // failure, and the operations test for it before reading.
    return post.SendData(Cancelled);
}

int32_t TOnlineHighScore::ReadRows(uint8_t action, int32_t first, int32_t count) {
    auto reply = Request({{"action", std::to_string(action)},
                          {"v", current_version},
                          {"f", std::to_string(first)},
                          {"l", std::to_string(count)}});
    if (!reply) return 0;
    while (!reply->Eof()) {
        std::string lines[kRowLines];
        // Set by one non-empty line, so a row with some blank fields is still added.
        bool any = false;
        for (std::string& line : lines) {
            line = CleanServerText(reply->ReadLine());
            any = any || !line.empty();
        }
        // Blank lines at the end of a reply are no row.
        if (!any) continue;
        TScores::AddScore(lines[0], lines[1], lines[2], lines[3], lines[4], SettingsTextToInt(lines[5]));
    }
    // Reached for a reply without rows too, so 1 means answered, not that rows arrived. A failed
    // request leaves the old stamp.
    TimeStamp = plat::MilliSecs();
    return 1;
}

int32_t TOnlineHighScore::GetScores(int32_t first, int32_t count) { return ReadRows(ACTION_GETSCORE, first, count); }

int32_t TOnlineHighScore::GetMonthly(int32_t first, int32_t count) {
    return ReadRows(ACTION_GETMONTHLY, first, count);
}

int32_t TOnlineHighScore::GetMonth() {
    auto reply = Request({{"action", std::to_string(ACTION_GETMONTH)}});
    if (!reply) return 0;
    // Only lines with text replace it, so blank lines after the number do no harm: "7" followed by
    // an empty line gives 7.
    std::string last;
    while (!reply->Eof()) {
        const std::string line = CleanServerText(reply->ReadLine());
        if (!line.empty()) last = line;
    }
    TimeStamp = plat::MilliSecs();
    return SettingsTextToInt(last);
}

int32_t TOnlineHighScore::SetScore(const std::string& user, const std::string& score, const std::string& uuid,
                                   const std::string& seed, const std::string& playtime, const std::string& avatar) {
    auto reply = Request({{"action", std::to_string(ACTION_SETSCORE)},
                          {"user", user},
                          {"score", score},
                          {"uuid", uuid},
                          {"seed", seed},
                          {"playtime", playtime},
                          {"avatar", avatar},
                          {"v", current_version}});
    if (!reply) return 0;
    // One matching line anywhere is enough. The text is lowered first and the match must sit at
    // its start, so "SUCCESS 12" counts and "no success" does not.
    int32_t ok = 0;
    while (!reply->Eof())
        if (Lower(CleanServerText(reply->ReadLine())).rfind("success", 0) == 0) ok = 1;
    return ok;
}

int32_t TOnlineHighScore::CountScores() {
    auto reply = Request({{"action", std::to_string(ACTION_COUNTSCORES)}, {"v", current_version}});
    if (!reply) return -1;
    while (!reply->Eof()) {
        const int32_t n = SettingsTextToInt(CleanServerText(reply->ReadLine()));
        // Zero and negative lines are passed over: "0" followed by "250" gives 250.
        if (n > 0) return n;
    }
    return 0;
}

int32_t TOnlineHighScore::RankScore(const std::string& score) {
    auto reply = Request({{"action", std::to_string(ACTION_GETRANK)}, {"score", score}, {"v", current_version}});
    if (!reply) return -1;
    // A count at the largest number stays there rather than overflowing.
    const int32_t above = SettingsTextToInt(CleanServerText(reply->ReadLine()));
    // With 11 scores above, the rank is 12.
    return above == std::numeric_limits<int32_t>::max() ? above : above + 1;
}

void TOnlineHighScore::Unload() { ScoreList.clear(); }
