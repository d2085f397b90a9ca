// The score board's replies: a loopback server thread answers the real
// form requests of the score client (the platform's POST over a real
// connection) with fuzzed bytes, status line and header included. The
// client turns them into numbers and rows, the exchange into its tables,
// and the online screens into their headings and row texts.
//
// Input: the first byte picks what the game asks (its value modulo 8: one
// client action, or a whole list or ranking exchange; its bit 3 the monthly
// list in a list exchange); the rest is the replies, one per request
// in the order the requests come, cut at every NUL byte (the last reply
// answers every request after it). Every reply ends with the server
// closing, so nothing waits for a deadline.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/high_score.h"
#include "frontend/online_high_score.h"
#include "frontend/score_screens.h"
#include "frontend/score_server.h"
#include "platform/graphics.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "tests/support/loopback_listener.h"

namespace {

// Answers every connection with the next reply of the current input.
class ReplyServer {
public:
    ReplyServer() {
        listener_ = testsupport::ListenOnLoopback(16, port_);
        if (listener_ < 0) std::abort();
        std::thread([this] { Serve(); }).detach();
    }
    int Port() const { return port_; }
    void SetReplies(std::vector<std::string> replies) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_ = std::move(replies);
        next_ = 0;
    }

private:
    std::string NextReply() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (replies_.empty()) return std::string();
        const std::string& reply = replies_[next_ < replies_.size() ? next_ : replies_.size() - 1];
        ++next_;
        return reply;
    }
    // The request as the game sends it: a header, then its counted body.
    static void ReadRequest(int fd) {
        std::string in;
        char buffer[4096];
        size_t bodyEnd = std::string::npos;
        while (bodyEnd == std::string::npos || in.size() < bodyEnd) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            in.append(buffer, static_cast<size_t>(n));
            if (bodyEnd == std::string::npos) {
                const size_t head = in.find("\r\n\r\n");
                if (head == std::string::npos) continue;
                const size_t field = in.find("Content-Length: ");
                const size_t length = field < head ? std::strtoul(in.c_str() + field + 16, nullptr, 10) : 0;
                bodyEnd = head + 4 + length;
            }
        }
    }
    void Serve() {
        for (;;) {
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ReadRequest(fd);
            const std::string reply = NextReply();
            size_t sent = 0;
            while (sent < reply.size()) {
                const ssize_t n = send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            close(fd);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<std::string> replies_;
    size_t next_ = 0;
};

ReplyServer& Server() {
    static ReplyServer* server = [] {
        ResetSettings();
        CreateScoreServerLocks();
        plat::InitGraphics(plat::Backend::Headless);
        plat::OpenGraphics(1024, 768, false);
        VirtualWidth = 1024;
        VirtualHeight = 768;
        auto* s = new ReplyServer;
        ScoreServerHost = "127.0.0.1";
        ScoreServerPort = s->Port();
        OnlineHighScore = TOnlineHighScore::InitHighScore("127", "127.0.0.1", "/pes_scores/_hgh.php", s->Port());
        UniqueId = "AbCdEf0123456789AbCdEf0123456789";
        return s;
    }();
    return *server;
}

std::vector<std::string> Replies(const uint8_t* data, size_t size) {
    std::vector<std::string> replies(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            replies.emplace_back();
        else
            replies.back().push_back(static_cast<char>(data[i]));
    }
    return replies;
}

// The online screen as the game draws it after the exchange.
void Show(int32_t ranking) {
    GameState = STATE_SCORES;
    ScoreScreen = ranking ? 5 : 4;
    float y = 0;
    OnlineResultsHeading(ranking, 64.0f, y);
    TScoreServer::Render(512.0f, 64.0f, ranking);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    ReplyServer& server = Server();
    server.SetReplies(Replies(data + 1, size - 1));
    TOnlineHighScore& client = *OnlineHighScore;
    client.Unload();
    TScoreServer::ClearRows();
    TScoreServer::Rank = -1;
    TScoreServer::ScoreCount = 0;
    switch (data[0] % 8) {
        case 0:
            client.GetScores(0, 21);
            break;
        case 1:
            client.GetMonthly(0, 21);
            break;
        case 2:
            client.GetMonth();
            break;
        case 3:
            client.SetScore("1", "2", UniqueId, "3", "4", "5");
            break;
        case 4:
            client.CountScores();
            break;
        case 5:
            client.RankScore("00000000");
            break;
        case 6:
        case 7: {
            const bool ranking = data[0] % 8 == 7;
            TScoreServer::Monthly = (data[0] & 8) ? 1 : 0;
            OnlineRequestPending = 1;
            if (ranking) {
                Highscore = std::make_shared<THighscore>();
                Highscore->FillBuiltIn();
                Highscore->Names[0] = "FUZZ";
                TScoreServer::RankScore(123456, "FUZZ", UniqueId, "SEED", 65, "k:1/aim:2/50/x1");
            } else if (TScoreServer::Monthly) {
                TScoreServer::GetMonthlyScores();
            } else {
                TScoreServer::GetTopScores();
            }
            // No frames to draw while the worker runs: the wait only gives way.
            while (TScoreServer::PollExchange()) std::this_thread::yield();
            OnlineRequestPending = 0;
            Show(ranking ? 1 : 0);
            break;
        }
    }
    client.Unload();
    return 0;
}
