// The form POST against the test score server on loopback: the bytes that
// go out, and what every kind of reply or fault comes back as.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/http.h"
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

TEST(HttpForm, AClosedPortIsNoConnection) {
    // Port 1 on loopback: nothing listens there for an unprivileged test.
    EXPECT_EQ(plat::PostForm(ListRequest(1)).outcome, HttpOutcome::NoConnection);
}

}  // namespace
