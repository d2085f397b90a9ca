// The form request of the score client: its fields in the order they are
// added, sent through the platform's POST, and the reply body read line by
// line.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One form field.
class TInputFields {
public:
    std::string input_name;
    std::string input_value;
    size_t GetContentSize() const { return input_name.size() + input_value.size(); }
};

// The body of a successful reply, read one line at a time: a line ends at
// LF, a CR before it is dropped, and the end of the body ends the last one.
class TReplyLines {
public:
    explicit TReplyLines(std::string body) : body_(std::move(body)) {}
    bool Eof() const { return pos_ >= body_.size(); }
    // The next line, "" at the end.
    std::string ReadLine();

private:
    std::string body_;
    size_t pos_ = 0;
};

class TPost {
public:
    // A request to host:port for the path (which begins with "/").
    static TPost Init(const std::string& host, const std::string& path, int port, const std::string& userAgent);
    void AddInputField(const std::string& name, const std::string& value);
    // Sends the request; the reply's body, or nullptr when the request
    // failed (no fields, no connection, a time-out, any status but 200).
    // `cancelled` is asked while the reply is awaited.
    std::unique_ptr<TReplyLines> SendData(const std::function<bool()>& cancelled = {});

    std::vector<TInputFields> input_fields;
    std::string host;
    std::string path;
    int port = 80;
    std::string protocol = "1.0";
    std::string user_agent;
};

// Sets up the network library; start-up runs it once on the main thread.
void InitHttpPostModule();
