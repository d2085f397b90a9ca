#include "frontend/online_high_score.h"

plat::TList<TOnlineHighScore> TOnlineHighScore::List;

std::shared_ptr<TOnlineHighScore> TOnlineHighScore::InitHighScore(const std::string& version, const std::string& host, const std::string& script, int port) {
    auto client = std::make_shared<TOnlineHighScore>();
    client->current_version = version;
    client->host = host;
    client->php_script = script;
    client->port = port;
    return client;
}
