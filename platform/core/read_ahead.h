// Reading ahead: start-up names the files it is going to load, and a few
// worker threads read, decrypt, inflate and decode them while the main
// thread opens the window and draws the loading screen.
//
// A later ReadAll of a name read ahead as bytes, or a LoadPixmap of a name
// read ahead as a pixmap, takes the prepared result (waiting while a worker
// still has it, or doing the job itself when no worker has started it yet).
// The result is exactly what the direct read gives, failures included: a
// missing or damaged entry still fails at the same place on the main thread.
// Every result is taken once; a name read twice is read ahead twice only
// when it is listed twice.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/pixmap.h"

namespace plat {

using PixmapStep = std::function<PixmapPtr(const PixmapPtr&)>;
// Turns a file's bytes into what its loader makes of them (null on failure);
// runs on a worker, so it must be safe on any thread.
using ReadAheadDecoder = std::function<std::shared_ptr<void>(const std::vector<uint8_t>&)>;

// Queue a file's bytes (as ReadAll gives them).
void ReadAheadFile(const std::string& name);
// Queue a PNG decoded into a pixmap (as LoadPixmap gives it).
void ReadAheadPixmap(const std::string& name);
// Queue a PNG decoded and passed through `then` (which must be safe to run on
// any thread), kept under `key` for TakeReadAheadPixmap.
void ReadAheadPixmap(const std::string& key, const std::string& name, PixmapStep then);

// Queue a file decoded by `decode`, kept under `key` for TakeReadAheadDecoded.
// The loaders of each kind of file wrap this (pixmaps here, sounds in
// sound_data.h).
void ReadAheadDecoded(const std::string& key, const std::string& name, ReadAheadDecoder decode);

// The prepared bytes of a name, when it was queued and not yet taken.
std::optional<std::optional<std::vector<uint8_t>>> TakeReadAheadFile(const std::string& name);
// The prepared pixmap under a key (null when the read or the decode failed),
// when it was queued and not yet taken.
std::optional<PixmapPtr> TakeReadAheadPixmap(const std::string& key);
// The decoded result under a key (null when the read or the decode failed),
// when it was queued and not yet taken.
std::optional<std::shared_ptr<void>> TakeReadAheadDecoded(const std::string& key);

// What one round of reading ahead did, for the start-up test and for
// whoever keeps start-up's list of files.
struct ReadAheadReport {
    std::vector<std::string> unused;  // queued, never taken
    std::vector<std::string> missed;  // archive entries read directly by the thread that opened the round
};

// Waits for the workers, drops what was never taken and closes the round.
ReadAheadReport EndReadAhead();
// The report of the last round closed.
const ReadAheadReport& LastReadAheadReport();

// True while a queued job runs: its own read goes straight to the file.
bool OnReadAheadWorker();

}  // namespace plat
