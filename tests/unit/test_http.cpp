// The form POST against the test score server on loopback: the bytes that
// go out, and what every kind of reply or fault comes back as.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/http.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/score_test_server.h"

namespace {

using plat::HttpOutcome;
using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

plat::HttpRequest ListRequest(int port) {
    plat::HttpRequest request;
    request.host = "127.0.0.1";
    request.path = "/pes_scores/_hgh.php";
    request.port = port;
    request.userAgent = "Zarnok";
    request.fields = {{"action", "1"}, {"v", "127"}, {"f", "0"}, {"l", "21"}};
    return request;
}

TEST(HttpForm, BodyKeepsTheFieldOrderEndsWithAnAmpersandAndEscapesWhatCouldAddAField) {
    EXPECT_EQ(plat::FormBody({{"a", "1"}, {"b", "2"}}), "a=1&b=2&");
    EXPECT_EQ(plat::FormBody({}), "");
    EXPECT_EQ(plat::FormBody({{"user", "A&score=9 x"}}), "user=A%26score%3D9%20x&");
    EXPECT_EQ(plat::FormEncode("-6"), "-6");
    EXPECT_EQ(plat::FormEncode(std::string("\x01\xff/+", 4)), "%01%FF%2F%2B");
}

TEST(HttpForm, OnlyAStatusLineOf200IsSuccess) {
    const struct {
        const char* line;
        bool ok;
    } cases[] = {
        {"HTTP/1.0 200 OK", true},           {"HTTP/1.1 200 OK", true},
        {"HTTP/1.1 200", true},              {"HTTP/1.0 2000 OK", false},
        {"HTTP/1.1 404 Not Found", false},   {"HTTP/1.1 500 Internal Server Error", false},
        {"HTTP/1.1 503 Service Unavailable", false}, {"HTTP/1.1 302 Found", false},
        {"HTTP/2 200", false},               {"200 OK", false},
        {"", false},                         {"garbage HTTP/1.0 200 OK", false},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::IsSuccessStatus(c.line), c.ok) << c.line;
}

TEST(HttpForm, SplitReplyFindsTheBodyAfterTheBlankLine) {
    std::string status, body;
    ASSERT_TRUE(plat::SplitReply("HTTP/1.0 200 OK\r\nA: b\r\n\r\n1\r\n2\r\n", status, body));
    EXPECT_EQ(status, "HTTP/1.0 200 OK");
    EXPECT_EQ(body, "1\r\n2\r\n");
    ASSERT_TRUE(plat::SplitReply("HTTP/1.0 200 OK\n\nx", status, body));
    EXPECT_EQ(body, "x");
    ASSERT_TRUE(plat::SplitReply("HTTP/1.0 200 OK\r\n", status, body));
    EXPECT_EQ(body, "");
    EXPECT_FALSE(plat::SplitReply("", status, body));
}

class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server_.Ok()) GTEST_SKIP() << "python3 could not start the test score server";
    }
    testsupport::ScoreTestServer server_{"unused-key", 300};
};

// The request line, the header fields in their order, the body and its
// length, and nothing after the body.
TEST_F(HttpServerTest, TheRequestGoesOutByteForByte) {
    plat::HttpRequest request = ListRequest(server_.Port());
    request.fields = {{"a", "1"}, {"b", "2"}};
    plat::PostForm(request);
    EXPECT_EQ(server_.LastRequest(),
              "POST /pes_scores/_hgh.php HTTP/1.0\r\n"
              "Accept: */*\r\n"
              "Host: 127.0.0.1\r\n"
              "User-Agent: Zarnok\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: 8\r\n"
              "Pragma: no-cache\r\n"
              "Connection: keep-alive\r\n"
              "\r\n"
              "a=1&b=2&");
    // A port beyond 16 bits is taken modulo 65536.
    request.port = server_.Port() + 65536;
    request.fields = {{"c", "3"}};
    EXPECT_NE(plat::PostForm(request).outcome, HttpOutcome::NoConnection);
    EXPECT_NE(server_.LastRequest().find("\r\n\r\nc=3&"), std::string::npos);
}

TEST_F(HttpServerTest, EveryReplyAndFaultEndsInItsOutcome) {
    const struct {
        const char* fault;
        HttpOutcome outcome;
    } cases[] = {
        {"", HttpOutcome::Ok},
        {"delay:300", HttpOutcome::Ok},
        {"404", HttpOutcome::BadStatus},
        {"500", HttpOutcome::BadStatus},
        {"503", HttpOutcome::BadStatus},
        {"redirect", HttpOutcome::BadStatus},
        {"close", HttpOutcome::Closed},
        {"garbage", HttpOutcome::BadStatus},
        {"endless", HttpOutcome::TooLarge},
    };
    for (const auto& c : cases) {
        server_.SetFault(c.fault);
        const auto start = Clock::now();
        const plat::HttpReply reply = plat::PostForm(ListRequest(server_.Port()));
        EXPECT_EQ(reply.outcome, c.outcome) << c.fault;
        EXPECT_LT(MsSince(start), 5000) << c.fault;
        if (c.outcome != HttpOutcome::Ok) {
            EXPECT_EQ(reply.body, "") << c.fault;
        }
    }
}

// Only a whole reply counts: one that ends before the length its header
// gives is incomplete, and a length no reply within the cap can have is
// refused as soon as it is read.
TEST_F(HttpServerTest, AReplyCountsOnlyWhenItIsWhole) {
    const struct {
        const char* what;
        const char* reply;
        HttpOutcome outcome;
        const char* body;
    } cases[] = {
        {"the whole body", "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n1\n2\n", HttpOutcome::Ok, "1\n2\n"},
        {"bytes after the counted body", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n1\n2\n", HttpOutcome::Ok, "1\n"},
        {"no length: up to the close", "HTTP/1.0 200 OK\r\n\r\n1\n2\n", HttpOutcome::Ok, "1\n2\n"},
        {"a negative length: up to the close", "HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\n1\n", HttpOutcome::Ok,
         "1\n"},
        {"short of its length, then closed", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n1\n2\n",
         HttpOutcome::Incomplete, ""},
        {"no body of its length at all", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\n", HttpOutcome::Incomplete, ""},
        {"a length over the cap", "HTTP/1.0 200 OK\r\nContent-Length: 65536\r\n\r\n1\n", HttpOutcome::TooLarge, ""},
        {"the largest length there is", "HTTP/1.0 200 OK\r\nContent-Length: 9223372036854775807\r\n\r\n1\n",
         HttpOutcome::TooLarge, ""},
        {"a length beyond any number", "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n1\n",
         HttpOutcome::TooLarge, ""},
    };
    for (const auto& c : cases) {
        const std::string path = server_.File("raw.bin");
        { std::ofstream(path, std::ios::binary) << c.reply; }
        server_.SetFault("raw:" + path);
        const plat::HttpReply reply = plat::PostForm(ListRequest(server_.Port()));
        EXPECT_EQ(reply.outcome, c.outcome) << c.what;
        EXPECT_EQ(reply.body, c.body) << c.what;
    }
}

TEST_F(HttpServerTest, ASilentServerTimesOutAtTheDeadline) {
    server_.SetFault("hang");
    const auto start = Clock::now();
    const plat::HttpReply reply = plat::PostForm(ListRequest(server_.Port()));
    const long long took = MsSince(start);
    EXPECT_EQ(reply.outcome, HttpOutcome::Timeout);
    EXPECT_GE(took, 4900);
    EXPECT_LT(took, 6500);
}

TEST_F(HttpServerTest, ACancelEndsTheWaitWithinAMoment) {
    server_.SetFault("hang");
    const auto start = Clock::now();
    const plat::HttpReply reply =
        plat::PostForm(ListRequest(server_.Port()), [start] { return MsSince(start) > 200; });
    EXPECT_EQ(reply.outcome, HttpOutcome::Cancelled);
    EXPECT_LT(MsSince(start), 5000);  // ended by the cancel, not by the request's 5 s deadline
}

TEST(HttpForm, AHostThatIsNotThereFailsAtOnce) {
    const struct {
        const char* host;
        HttpOutcome outcome;
    } cases[] = {
        {"no-such-host.invalid", HttpOutcome::Unresolved},
        {"evil.example/other?x=", HttpOutcome::BadHost},
        {"user@127.0.0.1", HttpOutcome::BadHost},
        {"", HttpOutcome::BadHost},
    };
    for (const auto& c : cases) {
        plat::HttpRequest request = ListRequest(80);
        request.host = c.host;
        const auto start = Clock::now();
        EXPECT_EQ(plat::PostForm(request).outcome, c.outcome) << c.host;
        EXPECT_LT(MsSince(start), 5500) << c.host;
    }
    plat::HttpRequest empty = ListRequest(80);
    empty.fields.clear();
    EXPECT_EQ(plat::PostForm(empty).outcome, HttpOutcome::NoFields);
}

// A loopback port whose listener never answers a connection attempt, as a
// firewall that drops them: its queue (of one) holds a first connection it
// never accepts, and the kernel drops every later attempt's SYN.
class DroppingListener {
public:
    DroppingListener() {
        int port = 0;
        listener_ = testsupport::ListenOnLoopback(0, port);
        if (listener_ < 0) return;
        const sockaddr_in addr = testsupport::LoopbackAddress(port);
        filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (filler_ < 0 || connect(filler_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return;
        // The filler is queued once the listener reads as ready.
        pollfd ready{listener_, POLLIN, 0};
        if (poll(&ready, 1, 10000) == 1) port_ = port;
    }
    ~DroppingListener() {
        if (filler_ >= 0) close(filler_);
        if (listener_ >= 0) close(listener_);
    }
    int Port() const { return port_; }
    // The connections that reached the queue (the filler among them).
    int Queued() {
        fcntl(listener_, F_SETFL, O_NONBLOCK);
        int n = 0;
        for (int fd; (fd = accept(listener_, nullptr, nullptr)) >= 0; ++n) close(fd);
        return n;
    }

private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

// Esc while the game still connects: the cancel reaches the connection
// attempt, which is asked as often as every other wait, and the request
// ends as cancelled, not at its deadline.
TEST(HttpForm, ACancelReachesAConnectionAttemptThatGetsNoAnswer) {
    DroppingListener listener;
    ASSERT_GT(listener.Port(), 0);
    int asked = 0;
    const plat::HttpReply reply =
        plat::PostForm(ListRequest(listener.Port()), [&asked] { return ++asked >= 3; });
    EXPECT_EQ(reply.outcome, HttpOutcome::Cancelled);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(listener.Queued(), 1) << "the attempt was never taken: it waited on its connection";
}

TEST(HttpForm, AClosedPortIsNoConnection) {
    // Port 1 on loopback: nothing listens there for an unprivileged test.
    EXPECT_EQ(plat::PostForm(ListRequest(1)).outcome, HttpOutcome::NoConnection);
}

// A loopback server that answers one request with the given bytes, then
// closes the connection or holds it open until the server goes away.
class RawReplyServer {
public:
    RawReplyServer(std::string reply, bool closeAfter) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listen_, 1) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, reply = std::move(reply), closeAfter] { Serve(reply, closeAfter); });
    }
    ~RawReplyServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        if (listen_ >= 0) ::shutdown(listen_, SHUT_RDWR);  // an accept still waiting returns
        if (thread_.joinable()) thread_.join();
        if (listen_ >= 0) ::close(listen_);
    }
    int Port() const { return port_; }

private:
    void Serve(const std::string& reply, bool closeAfter) {
        const int c = ::accept(listen_, nullptr, nullptr);
        if (c < 0) return;
        // The whole request: its header and as much body as it announces.
        std::string got;
        char buffer[1024];
        for (;;) {
            const size_t end = got.find("\r\n\r\n");
            if (end != std::string::npos) {
                const size_t at = got.find("Content-Length: ");
                const size_t length = at < end ? std::stoul(got.substr(at + 16)) : 0;
                if (got.size() >= end + 4 + length) break;
            }
            const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        for (size_t sent = 0; sent < reply.size();) {
            const ssize_t n = ::send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        if (!closeAfter) {
            std::unique_lock<std::mutex> lock(mutex_);
            ended_.wait(lock, [this] { return done_; });
        }
        ::close(c);
    }

    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
};

// The reply's edges: a reply of exactly the cap is read and one byte more is
// refused; a Content-Length ends the read, in any letter case, even while the
// server holds the line open, and bytes past it are not the body; without
// one the body runs to the close.
TEST(HttpReply, TheCapAndTheContentLengthBoundTheReply) {
    const std::string head = "HTTP/1.0 200 OK\r\n";
    const std::string forty(40, 'x');
    const struct {
        const char* name;
        std::string reply;
        bool closeAfter;
        size_t cap;
        HttpOutcome outcome;
        std::string body;
    } cases[] = {
        {"exactly the cap", head + "\r\n" + forty, true, head.size() + 2 + 40, HttpOutcome::Ok, forty},
        {"a byte over the cap", head + "\r\n" + forty, true, head.size() + 2 + 39, HttpOutcome::TooLarge, ""},
        {"the length ends the read", head + "Content-Length: 5\r\n\r\nhello", false, 65536, HttpOutcome::Ok,
         "hello"},
        {"the length in small letters", head + "content-length: 5\r\n\r\nhello", false, 65536, HttpOutcome::Ok,
         "hello"},
        {"an empty body by its length", head + "Content-Length: 0\r\n\r\n", false, 65536, HttpOutcome::Ok, ""},
        {"bytes past the length", head + "Content-Length: 5\r\n\r\nhello world", true, 65536, HttpOutcome::Ok,
         "hello"},
        {"no length: up to the close", head + "Server: t\r\n\r\n1\r\n2\r\n", true, 65536, HttpOutcome::Ok,
         "1\r\n2\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawReplyServer server(c.reply, c.closeAfter);
        ASSERT_NE(server.Port(), 0);
        plat::HttpRequest request = ListRequest(server.Port());
        request.replyCap = c.cap;
        const plat::HttpReply reply = plat::PostForm(request);
        EXPECT_EQ(reply.outcome, c.outcome);
        EXPECT_EQ(reply.body, c.body);
    }
}

}  // namespace
