/*
 * Builds a zip archive through minizip, doing the compression and encryption itself and passing on
 * finished bytes. The order of calls is Open, any number of Add, then Close. A failure inside Add
 * sticks: later entries are refused and Close deletes the file, so one bad entry costs the whole
 * archive.
 */
#include "platform/core/zip_writer.h"

#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

#include "platform/core/zip_crypto.h"

namespace plat {

namespace {

// Every entry carries 2024-01-01 00:00 so that builds repeat byte for byte.
constexpr uLong kFixedDosDate = ((2024u - 1980u) << 25) | (1u << 21) | (1u << 16);
constexpr uLong kFlagEncrypted = 1u << 0;

// Raw deflate (no zlib header) of the whole buffer at the given level.
bool DeflateRaw(const std::vector<uint8_t>& data, int level, std::vector<uint8_t>& out) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // deflateBound leaves room for the worst case, so one deflate call with Z_FINISH can complete
    // the stream; the buffer is trimmed afterwards.
    out.resize(deflateBound(&zs, static_cast<uLong>(data.size())));
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return rc == Z_STREAM_END;
}

}  // namespace

struct ZipWriter::Impl {
    zipFile zip = nullptr;
    std::string path;
    bool failed = false;
};

ZipWriter::ZipWriter() : impl_(std::make_unique<Impl>()) {}

// Finishes an archive still open but drops the result and keeps the file; only Close reports
// failure and deletes.
ZipWriter::~ZipWriter() {
    if (impl_->zip) zipClose(impl_->zip, nullptr);
}

bool ZipWriter::Open(const std::string& path) {
    if (impl_->zip) zipClose(impl_->zip, nullptr);
    impl_->path = path;
    impl_->failed = false;
    impl_->zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    return impl_->zip != nullptr;
}

bool ZipWriter::Add(const std::string& name, const std::vector<uint8_t>& data, const std::string& password,
                    int level) {
    if (!impl_->zip || impl_->failed) return false;
    // The size limit keeps the input length within zlib's 32-bit counters.
    if (name.empty() || data.size() > 0x7FFFFFFFu || level < 0 || level > 9) {
        impl_->failed = true;
        return false;
    }
    // Taken over the original data, before compression and encryption; the encryption header's
    // check byte comes from it too.
    const uint32_t crc = ZipCrc32(data.data(), data.size());
    const int method = level == 0 ? 0 : Z_DEFLATED;
    std::vector<uint8_t> payload;
    if (method == 0) {
        payload = data;
    } else if (!DeflateRaw(data, level, payload)) {
        impl_->failed = true;
        return false;
    }
    const bool encrypt = !password.empty();
    // Compression comes first because encrypted bytes hardly shrink. The header adds 12 bytes: 100
    // stored bytes become 112, while the recorded uncompressed size stays 100.
    if (encrypt) payload = ZipEncrypt(password, name, crc, payload);

    zip_fileinfo info{};
    info.dosDate = kFixedDosDate;
    // Raw mode: we hand over the finished bytes (and the encryption header)
    // ourselves; minizip only frames them and records the sizes and CRC.
    bool ok = zipOpenNewFileInZip4(impl_->zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level,
                                   1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                   encrypt ? kFlagEncrypted : 0) == ZIP_OK;
    // The payload is empty only for an unencrypted, stored entry without data; deflate output and
    // the encryption header are never empty.
    if (ok && !payload.empty())
        ok = zipWriteInFileInZip(impl_->zip, payload.data(), static_cast<unsigned>(payload.size())) == ZIP_OK;
    if (ok) ok = zipCloseFileInZipRaw(impl_->zip, static_cast<uLong>(data.size()), crc) == ZIP_OK;
    if (!ok) impl_->failed = true;
    return ok;
}

bool ZipWriter::Close() {
    if (!impl_->zip) return false;
    // Closing runs even after a failed Add, to release the handle; clearing it keeps the
    // destructor from closing twice.
    const bool closed = zipClose(impl_->zip, nullptr) == ZIP_OK;
    impl_->zip = nullptr;
    const bool ok = closed && !impl_->failed;
    if (!ok) unlink(impl_->path.c_str());  // never leave a half-written archive behind
    return ok;
}

}  // namespace plat
