#include "platform/http.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>

namespace plat {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCancelCheckMs = 50;

std::once_flag g_curlReady;

void EnsureCurl() {
    std::call_once(g_curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

// Host names and dotted addresses only: nothing that could change the URL
// handed to the library (a scheme, a path, user info, another port).
bool PlainHost(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    for (unsigned char c : host)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
            return false;
    return true;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Milliseconds left before the deadline, at least 0.
int Remaining(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the socket to be ready in slices, asking `cancelled` between
// them. Returns the outcome that ends the wait, or Ok when ready.
HttpOutcome WaitFor(curl_socket_t socket, short events, Clock::time_point deadline,
                    const std::function<bool()>& cancelled) {
    for (;;) {
        if (cancelled && cancelled()) return HttpOutcome::Cancelled;
        const int left = Remaining(deadline);
        if (left == 0) return HttpOutcome::Timeout;
        pollfd fd{socket, events, 0};
        const int ready = poll(&fd, 1, std::min(left, kCancelCheckMs));
        if (ready > 0) return HttpOutcome::Ok;
        if (ready < 0 && errno != EINTR) return HttpOutcome::NoConnection;
    }
}

// The Content-Length of a reply header, or -1 when it has none.
long long ContentLength(const std::string& header) {
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find('\n', start);
        if (end == std::string::npos) end = header.size();
        const std::string line = Lower(header.substr(start, end - start));
        if (line.rfind("content-length:", 0) == 0) {
            const long long n = std::atoll(line.c_str() + 15);
            return n >= 0 ? n : -1;
        }
        start = end + 1;
    }
    return -1;
}

// The offset of the body in what has arrived, or npos while the header is
// incomplete.
size_t BodyStart(const std::string& reply) {
    const size_t crlf = reply.find("\r\n\r\n");
    const size_t lf = reply.find("\n\n");
    if (crlf == std::string::npos && lf == std::string::npos) return std::string::npos;
    if (lf == std::string::npos || (crlf != std::string::npos && crlf < lf)) return crlf + 4;
    return lf + 2;
}

struct CurlHandle {
    CURL* curl = curl_easy_init();
    ~CurlHandle() {
        if (curl) curl_easy_cleanup(curl);
    }
};

}  // namespace

std::string FormEncode(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (Unreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string FormBody(const std::vector<HttpField>& fields) {
    std::string body;
    for (const HttpField& field : fields) body += FormEncode(field.name) + "=" + FormEncode(field.value) + "&";
    return body;
}

std::string FormPostBytes(const HttpRequest& request) {
    const std::string body = FormBody(request.fields);
    std::string out;
    out += "POST " + request.path + " HTTP/1.0\r\n";
    out += "Accept: */*\r\n";
    out += "Host: " + request.host + "\r\n";
    out += "User-Agent: " + request.userAgent + "\r\n";
    out += "Content-Type: application/x-www-form-urlencoded\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += "Pragma: no-cache\r\n";
    out += "Connection: keep-alive\r\n";
    out += "\r\n";
    out += body;
    return out;
}

bool IsSuccessStatus(const std::string& statusLine) {
    if (statusLine.size() < 12 || statusLine.compare(0, 7, "HTTP/1.") != 0) return false;
    if (!std::isdigit(static_cast<unsigned char>(statusLine[7])) || statusLine[8] != ' ') return false;
    if (statusLine.compare(9, 3, "200") != 0) return false;
    return statusLine.size() == 12 || statusLine[12] == ' ';
}

bool SplitReply(const std::string& reply, std::string& statusLine, std::string& body) {
    statusLine.clear();
    body.clear();
    if (reply.empty()) return false;
    size_t end = reply.find('\n');
    statusLine = reply.substr(0, end);
    if (!statusLine.empty() && statusLine.back() == '\r') statusLine.pop_back();
    const size_t start = BodyStart(reply);
    if (start != std::string::npos) body = reply.substr(start);
    return true;
}

void InitHttp() { EnsureCurl(); }

HttpReply PostForm(const HttpRequest& request, const std::function<bool()>& cancelled) {
    HttpReply reply;
    if (request.fields.empty()) {
        reply.outcome = HttpOutcome::NoFields;
        return reply;
    }
    if (!PlainHost(request.host)) {
        reply.outcome = HttpOutcome::BadHost;
        return reply;
    }
    EnsureCurl();
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(request.deadlineMs, 1));

    CurlHandle handle;
    if (!handle.curl) return reply;
    CURL* curl = handle.curl;
    const std::string url = "http://" + request.host + ":" + std::to_string(request.port & 0xFFFF) + "/";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Remaining(deadline)));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(Remaining(deadline)));
    const CURLcode connected = curl_easy_perform(curl);
    if (connected != CURLE_OK) {
        if (connected == CURLE_COULDNT_RESOLVE_HOST)
            reply.outcome = HttpOutcome::Unresolved;
        else if (connected == CURLE_OPERATION_TIMEDOUT)
            reply.outcome = HttpOutcome::Timeout;
        else
            reply.outcome = HttpOutcome::NoConnection;
        return reply;
    }
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD) return reply;

    // The library sends with MSG_NOSIGNAL: a server that closes early gives
    // an error here, never SIGPIPE.
    const std::string bytes = FormPostBytes(request);
    size_t sent = 0;
    while (sent < bytes.size()) {
        size_t n = 0;
        const CURLcode result = curl_easy_send(curl, bytes.data() + sent, bytes.size() - sent, &n);
        if (result == CURLE_AGAIN) {
            const HttpOutcome waited = WaitFor(socket, POLLOUT, deadline, cancelled);
            if (waited != HttpOutcome::Ok) {
                reply.outcome = waited;
                return reply;
            }
            continue;
        }
        if (result != CURLE_OK) {
            reply.outcome = HttpOutcome::Closed;
            return reply;
        }
        sent += n;
    }

    std::string received;
    long long wanted = -1;  // the whole reply's size once the header told it
    char buffer[4096];
    for (;;) {
        if (wanted >= 0 && static_cast<long long>(received.size()) >= wanted) break;
        size_t n = 0;
        const CURLcode result = curl_easy_recv(curl, buffer, sizeof buffer, &n);
        if (result == CURLE_AGAIN) {
            const HttpOutcome waited = WaitFor(socket, POLLIN, deadline, cancelled);
            if (waited != HttpOutcome::Ok) {
                reply.outcome = waited;
                return reply;
            }
            continue;
        }
        if (result != CURLE_OK || n == 0) break;  // the server closed
        received.append(buffer, n);
        if (received.size() > request.replyCap) {
            reply.outcome = HttpOutcome::TooLarge;
            return reply;
        }
        if (wanted < 0) {
            const size_t start = BodyStart(received);
            if (start != std::string::npos) {
                const long long length = ContentLength(received.substr(0, start));
                if (length >= 0) wanted = static_cast<long long>(start) + length;
            }
        }
        if (cancelled && cancelled()) {
            reply.outcome = HttpOutcome::Cancelled;
            return reply;
        }
    }

    if (!SplitReply(received, reply.statusLine, reply.body)) {
        reply.outcome = HttpOutcome::Closed;
        return reply;
    }
    if (!IsSuccessStatus(reply.statusLine)) {
        reply.body.clear();
        reply.outcome = HttpOutcome::BadStatus;
        return reply;
    }
    if (wanted >= 0 && static_cast<long long>(received.size()) > wanted) reply.body.resize(reply.body.size() - (received.size() - wanted));
    reply.outcome = HttpOutcome::Ok;
    return reply;
}

}  // namespace plat
