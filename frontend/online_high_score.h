// The online score client.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TOnlineHighScore : public TObject {
public:
    static plat::TList<TOnlineHighScore> List;
    std::string current_version;
    std::string host;
    std::string php_script;
    int port = 80;
    static std::shared_ptr<TOnlineHighScore> InitHighScore(const std::string& version, const std::string& host, const std::string& script, int port);
};
