// One HTTP/1.0 form POST over TCP, the only network traffic of the game (the
// online score board). The request bytes are built here, in a fixed order,
// and libcurl only resolves the host, connects and carries the bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace plat {

struct HttpField {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string host;  // a host name or a dotted IPv4 address
    std::string path;  // begins with "/"
    int port = 80;     // only the low 16 bits count
    std::string userAgent;
    std::vector<HttpField> fields;
    // The whole request, from the name lookup to the reply's last byte.
    int deadlineMs = 5000;
    // A longer reply is refused rather than read on without end.
    size_t replyCap = 65536;
};

enum class HttpOutcome {
    Ok,            // "HTTP/1.x 200": the body is the reply's
    NoFields,      // nothing to send
    BadHost,       // the host name holds characters no host name has
    Unresolved,    // the name lookup failed
    NoConnection,  // refused or unreachable
    Timeout,       // the deadline passed before the reply was complete
    Cancelled,     // the cancel check said so
    Closed,        // the server closed without a status line
    BadStatus,     // any status but 200 (errors, redirects, garbage)
    TooLarge,      // more than replyCap bytes, or a header announcing more
    Incomplete,    // the server closed before the body reached its Content-Length
};

struct HttpReply {
    HttpOutcome outcome = HttpOutcome::NoConnection;
    std::string statusLine;
    std::string body;
    bool Ok() const { return outcome == HttpOutcome::Ok; }
};

// A form value with every byte outside A-Z, a-z, 0-9 and "-_.~" written as
// %XX, so that no value can add or change a field.
std::string FormEncode(const std::string& text);
// name=value& for every field in order (the last one is followed by "&"
// as well).
std::string FormBody(const std::vector<HttpField>& fields);
// The request exactly as it goes out: the request line, the header fields
// in their order, the blank line and the body, and nothing after the body.
std::string FormPostBytes(const HttpRequest& request);
// True for a status line "HTTP/1.x 200" (with or without a reason).
bool IsSuccessStatus(const std::string& statusLine);
// Splits a whole reply into its status line and body; false when it has no
// status line.
bool SplitReply(const std::string& reply, std::string& statusLine, std::string& body);

// Sends the request and reads the reply to its end (the server closes, or
// the body reaches its Content-Length). Blocks for at most the deadline;
// `cancelled` is asked every 50 ms while waiting, from the name lookup and
// the connection to the reply's last byte.
HttpReply PostForm(const HttpRequest& request, const std::function<bool()>& cancelled = {});

}  // namespace plat
