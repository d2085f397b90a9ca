// The music of data.big: five songs, the game-over jingle and the
// special-seed march, all composed and synthesised here.
#include <stdexcept>
#include <thread>

#include "tools/assets/assets.h"
#include "tools/assets/music_mixer.h"
#include "tools/assets/music_ogg.h"
#include "tools/assets/music_songs.h"
#include "tools/assets/music_tracks.h"

namespace assets {
namespace music {

namespace {

// A name listed in Tracks() needs a branch here too, because BuildTrack looks it up in both places
// and throws out_of_range if either lookup fails.
Song Arrange(const std::string& name) {
    if (name == "music/song1.ogg") return SongNeonDrive();
    if (name == "music/song2.ogg") return SongIronPulse();
    if (name == "music/song3.ogg") return SongPixelRush();
    if (name == "music/song4.ogg") return SongDeepOrbit();
    if (name == "music/song5.ogg") return SongSkyline();
    if (name == "music/gameover.ogg") return JingleGameOver();
    if (name == "music/spaceinv.ogg") return TrackMarch();
    throw std::out_of_range("music: no track " + name);
}

}  // namespace

// The table is a function-local static, built once on the first call, so references and TrackInfo
// pointers taken from it stay valid for the rest of the run.
const std::vector<TrackInfo>& Tracks() {
    static const std::vector<TrackInfo> tracks = {
        {"music/gameover.ogg", "Game Over", 0x5A4B0001, 4.0, 8.0},
        {"music/song1.ogg", "Neon Drive", 0x5A4B0011, 120.0, 180.0},
        {"music/song2.ogg", "Iron Pulse", 0x5A4B0012, 120.0, 180.0},
        {"music/song3.ogg", "Pixel Rush", 0x5A4B0013, 120.0, 180.0},
        {"music/song4.ogg", "Deep Orbit", 0x5A4B0014, 120.0, 180.0},
        {"music/song5.ogg", "Skyline", 0x5A4B0015, 120.0, 180.0},
        {"music/spaceinv.ogg", "Saucer March", 0x5A4B0021, 30.0, 60.0},
    };
    return tracks;
}

std::vector<uint8_t> BuildTrack(const std::string& name) {
    const TrackInfo* info = nullptr;
    for (const TrackInfo& t : Tracks())
        if (name == t.name) info = &t;
    if (!info) throw std::out_of_range("music: no track " + name);
    Song song = Arrange(name);
    std::vector<float> left, right;
    RenderSong(song, left, right);
    return EncodeOgg(left, right, info->serial, info->title, kQuality);
}

}  // namespace music

AssetList BuildMusic() {
    const std::vector<music::TrackInfo>& tracks = music::Tracks();
    // Both vectors get their full size before a thread starts. Each worker writes only to its own
    // index, so no lock is needed, but resizing either one while workers run would invalidate
    // their references.
    AssetList out(tracks.size());
    std::vector<std::exception_ptr> errors(tracks.size());
    std::vector<std::thread> workers;
    // One thread per track; each owns its arrangement, voices and buffers.
    for (size_t i = 0; i < tracks.size(); ++i) {
        out[i].name = tracks[i].name;
        // The index is captured by value because the loop keeps changing i. Everything else is
        // captured by reference, so the locals must outlive the joins below.
        workers.emplace_back([&, i] {
            try {
                out[i].data = music::BuildTrack(tracks[i].name);
            } catch (...) {
                // An exception leaving a thread function would end the process through
                // std::terminate, so it is stored and carried back to the calling thread.
                errors[i] = std::current_exception();
            }
        });
    }
    // All threads are joined before an error is rethrown, since destroying a joinable std::thread
    // also terminates. If several tracks fail, the first in table order is reported.
    for (std::thread& t : workers) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
    return out;
}

}  // namespace assets
