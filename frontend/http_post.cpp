/*
 * Sends a form as one POST and hands back the body of a successful reply for reading line by line.
 * A request is made with Init, filled through AddInputField and sent by SendData, which uses up
 * the fields, so a repeat needs them added again.
 */
#include "frontend/http_post.h"

#include "platform/http.h"

std::string TReplyLines::ReadLine() {
    if (Eof()) return std::string();
    size_t end = body_.find('\n', pos_);
    if (end == std::string::npos) end = body_.size();
    std::string line = body_.substr(pos_, end - pos_);
    // Steps over the LF. A last line without one leaves pos_ one past the size, which Eof still
    // counts as the end; a closing LF gives no extra empty line.
    pos_ = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

TPost TPost::Init(const std::string& host, const std::string& path, int port, const std::string& userAgent) {
    TPost post;
    post.host = host;
    post.path = path;
    post.port = port;
    post.user_agent = userAgent;
    return post;
}

void TPost::AddInputField(const std::string& name, const std::string& value) {
    input_fields.push_back({name, value});
}

std::unique_ptr<TReplyLines> TPost::SendData(const std::function<bool()>& cancelled) {
    plat::HttpRequest request;
    request.host = host;
    request.path = path;
    request.port = port;
    request.userAgent = user_agent;
    for (const TInputFields& field : input_fields) request.fields.push_back({field.input_name, field.input_value});
    // Cleared before the outcome is known, so a failed send drops them too.
    input_fields.clear();
    plat::HttpReply reply = plat::PostForm(request, cancelled);
    if (!reply.Ok()) return nullptr;
    return std::make_unique<TReplyLines>(std::move(reply.body));
}

void InitHttpPostModule() { plat::InitHttp(); }
