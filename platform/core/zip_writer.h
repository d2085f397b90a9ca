// Writes zip archives whose entries are deflated and, when a password is
// given, encrypted with the traditional zip scheme. The output depends only on
// the entries added and their order: fixed dates and a fixed-seed encryption
// header keep asset builds byte-identical.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool Open(const std::string& path);  // creates or truncates
    // Adds one entry; level is the deflate level (0 stores). An empty password
    // writes a plain entry.
    bool Add(const std::string& name, const std::vector<uint8_t>& data, const std::string& password,
             int level = 9);
    bool Close();  // writes the central directory; false when anything failed

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
