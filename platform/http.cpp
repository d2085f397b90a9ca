#include "platform/http.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace plat {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCancelCheckMs = 50;

// libcurl is opened on the first request, not linked to the game: it brings
// some 27 libraries of its own that every start would otherwise load. Where
// it cannot be opened, every request fails as one that found no server.
struct CurlApi {
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    CURLcode (*easySend)(CURL*, const void*, size_t, size_t*) = nullptr;
    CURLcode (*easyRecv)(CURL*, void*, size_t, size_t*) = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiCleanup)(CURLM*) = nullptr;
    CURLMcode (*multiAdd)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiRemove)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd*, unsigned int, int, int*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    bool ready = false;
};

template <class F>
bool Bind(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

const CurlApi& Curl() {
    static const CurlApi api = [] {
        CurlApi a;
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return a;
        CURLcode (*globalInit)(long) = nullptr;
        const bool bound = Bind(lib, "curl_global_init", globalInit) && Bind(lib, "curl_easy_init", a.easyInit) &&
                           Bind(lib, "curl_easy_cleanup", a.easyCleanup) &&
                           Bind(lib, "curl_easy_setopt", a.easySetopt) &&
                           Bind(lib, "curl_easy_getinfo", a.easyGetinfo) &&
                           Bind(lib, "curl_easy_send", a.easySend) && Bind(lib, "curl_easy_recv", a.easyRecv) &&
                           Bind(lib, "curl_multi_init", a.multiInit) &&
                           Bind(lib, "curl_multi_cleanup", a.multiCleanup) &&
                           Bind(lib, "curl_multi_add_handle", a.multiAdd) &&
                           Bind(lib, "curl_multi_remove_handle", a.multiRemove) &&
                           Bind(lib, "curl_multi_perform", a.multiPerform) &&
                           // The older wait takes the same arguments; it may
                           // return at once while nothing is open yet.
                           (Bind(lib, "curl_multi_poll", a.multiPoll) || Bind(lib, "curl_multi_wait", a.multiPoll)) &&
                           Bind(lib, "curl_multi_info_read", a.multiInfoRead);
        a.ready = bound && globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return a;
    }();
    return api;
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
            // Saturates at the largest number rather than overflowing.
            const long long n = std::strtoll(line.c_str() + 15, nullptr, 10);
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

// One request's handle, driven by a multi handle of its own so that the
// lookup and the connection run in slices with the cancel check between
// them. The connection stays with the multi handle until the request ends.
struct CurlHandle {
    CURL* curl = Curl().ready ? Curl().easyInit() : nullptr;
    CURLM* multi = curl ? Curl().multiInit() : nullptr;
    bool added = false;
    ~CurlHandle() {
        if (added) Curl().multiRemove(multi, curl);
        if (curl) Curl().easyCleanup(curl);
        if (multi) Curl().multiCleanup(multi);
    }
};

// Looks the host up and connects (the handle is set for a connection
// only), asking `cancelled` at least every kCancelCheckMs meanwhile: the
// library's own wait would hold the request for the whole deadline.
HttpOutcome Connect(CurlHandle& handle, Clock::time_point deadline, const std::function<bool()>& cancelled) {
    if (!handle.multi || Curl().multiAdd(handle.multi, handle.curl) != CURLM_OK) return HttpOutcome::NoConnection;
    handle.added = true;
    for (;;) {
        if (cancelled && cancelled()) return HttpOutcome::Cancelled;
        int running = 0;
        if (Curl().multiPerform(handle.multi, &running) != CURLM_OK) return HttpOutcome::NoConnection;
        int queued = 0;
        while (CURLMsg* message = Curl().multiInfoRead(handle.multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            switch (message->data.result) {
                case CURLE_OK:
                    return HttpOutcome::Ok;
                case CURLE_COULDNT_RESOLVE_HOST:
                    return HttpOutcome::Unresolved;
                case CURLE_OPERATION_TIMEDOUT:
                    return HttpOutcome::Timeout;
                default:
                    return HttpOutcome::NoConnection;
            }
        }
        const int left = Remaining(deadline);
        if (left == 0) return HttpOutcome::Timeout;
        if (Curl().multiPoll(handle.multi, nullptr, 0, std::min(left, kCancelCheckMs), nullptr) != CURLM_OK)
            return HttpOutcome::NoConnection;
    }
}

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
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(request.deadlineMs, 1));

    CurlHandle handle;
    if (!handle.curl) return reply;
    CURL* curl = handle.curl;
    const std::string url = "http://" + request.host + ":" + std::to_string(request.port & 0xFFFF) + "/";
    Curl().easySetopt(curl, CURLOPT_URL, url.c_str());
    Curl().easySetopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    Curl().easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl().easySetopt(curl, CURLOPT_PROXY, "");
    Curl().easySetopt(curl, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    Curl().easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Remaining(deadline)));
    Curl().easySetopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(Remaining(deadline)));
    // A cancelled lookup leaves the resolver's thread to end on its own
    // instead of waiting for it.
    Curl().easySetopt(curl, CURLOPT_QUICK_EXIT, 1L);
    const HttpOutcome connected = Connect(handle, deadline, cancelled);
    if (connected != HttpOutcome::Ok) {
        reply.outcome = connected;
        return reply;
    }
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (Curl().easyGetinfo(curl, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD) return reply;

    // The library sends with MSG_NOSIGNAL: a server that closes early gives
    // an error here, never SIGPIPE.
    const std::string bytes = FormPostBytes(request);
    size_t sent = 0;
    while (sent < bytes.size()) {
        size_t n = 0;
        const CURLcode result = Curl().easySend(curl, bytes.data() + sent, bytes.size() - sent, &n);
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
        const CURLcode result = Curl().easyRecv(curl, buffer, sizeof buffer, &n);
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
                // A length that could never fit under the cap is refused at
                // once (and is never added to the header's size).
                if (length > static_cast<long long>(request.replyCap - start)) {
                    reply.outcome = HttpOutcome::TooLarge;
                    return reply;
                }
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
    // Closed before the body reached its length: the reply is not whole.
    if (wanted >= 0 && static_cast<long long>(received.size()) < wanted) {
        reply.body.clear();
        reply.outcome = HttpOutcome::Incomplete;
        return reply;
    }
    if (wanted >= 0 && static_cast<long long>(received.size()) > wanted) reply.body.resize(reply.body.size() - (received.size() - wanted));
    reply.outcome = HttpOutcome::Ok;
    return reply;
}

}  // namespace plat
