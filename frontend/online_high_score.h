// The online score client: one operation per action of the score service,
// each one form request whose reply lines become numbers, a yes or no, or
// rows of ScoreList. It knows nothing of the game; the score-server
// exchange calls it on its worker thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/object.h"

// One row of a server list. Every text is as CleanServerText leaves it.
struct TScores {
    std::string score_id;
    std::string user_name;
    int32_t user_score = 0;
    std::string ScoreSeed;
    std::string ScoreDifficulty;
    int32_t ScoreTime = 0;

    // Appends a row to ScoreList; the score text is read as an integer.
    static void AddScore(const std::string& id, const std::string& name, const std::string& score,
                         const std::string& seed, const std::string& difficulty, int32_t playTime);
};

class TOnlineHighScore;
// The one client, made at start-up.
extern std::shared_ptr<TOnlineHighScore> OnlineHighScore;

// The rows of the list replies since the last Unload, in arrival order.
extern std::vector<TScores> ScoreList;

// A text from the server as the screens may show or adopt it: blanks and
// control codes trimmed from both ends, control codes inside dropped, and
// at most 64 characters.
std::string CleanServerText(const std::string& text);
constexpr size_t kServerTextMax = 64;

class TOnlineHighScore : public TObject {
public:
    static constexpr uint8_t ACTION_GETSCORE = 1;
    static constexpr uint8_t ACTION_SETSCORE = 2;
    static constexpr uint8_t ACTION_COUNTSCORES = 5;
    static constexpr uint8_t ACTION_GETRANK = 6;
    static constexpr uint8_t ACTION_GETMONTHLY = 7;
    static constexpr uint8_t ACTION_GETMONTH = 8;

    static plat::TList<TOnlineHighScore> List;

    std::string current_version;
    std::string url;         // host name, without scheme or trailing "/"
    std::string php_script;  // begins with "/"
    int port = 80;
    int32_t TimeStamp = 0;   // clock after the last list or month reply
    // Asked while a request waits for its reply: true ends it as failed.
    std::function<bool()> Cancelled;

    // A client: "http://" and a trailing "/" come off the url, the script
    // gets a leading "/", a port of 0 or less becomes 80.
    static std::shared_ptr<TOnlineHighScore> InitHighScore(const std::string& version, const std::string& url,
                                                           const std::string& script, int port);
    // Points the client at another server, normalised as InitHighScore does.
    void SetServer(const std::string& url, int port);

    // List rows first to first + count - 1 into ScoreList; 1 when a reply came.
    int32_t GetScores(int32_t first, int32_t count);
    int32_t GetMonthly(int32_t first, int32_t count);
    // The current month number (the last line with text); 0 without a reply.
    int32_t GetMonth();
    // 1 when a line of the reply begins with "success".
    int32_t SetScore(const std::string& user, const std::string& score, const std::string& uuid,
                     const std::string& seed, const std::string& playtime, const std::string& avatar);
    // The first positive number of the reply; 0 without one, -1 without a
    // reply.
    int32_t CountScores();
    // The rank the encoded score would take (the server's count above it
    // plus 1); -1 without a reply.
    int32_t RankScore(const std::string& score);
    // Forgets every row of ScoreList.
    void Unload();

private:
    std::unique_ptr<class TReplyLines> Request(const std::vector<std::pair<std::string, std::string>>& fields);
    int32_t ReadRows(uint8_t action, int32_t first, int32_t count);
};
