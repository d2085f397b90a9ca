/*
 * Turns two float channels into a complete Ogg Vorbis stream held in a byte vector. Samples go to
 * the analysis state in chunks, come back as blocks, pass through the bitrate manager as packets
 * and leave the Ogg stream as pages appended to the result. The three header packets must go in
 * first, and a zero-length write at the end makes the encoder mark its last packet.
 */
#include "tools/assets/music_ogg.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

#include "tools/assets/music_dsp.h"

namespace assets {
namespace music {

namespace {

// Copies header and body at once, because the page only points into Ogg stream buffers that later
// calls reuse.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOgg(const std::vector<float>& left, const std::vector<float>& right,
                               int serial, const std::string& title, float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kRate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("music: vorbis encoder refused the settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
    vorbis_comment_add_tag(&vc, "ARTIST", "Zarnok");

    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    std::vector<uint8_t> out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces the headers out on pages of their own, since Vorbis audio has to begin on a
    // fresh page.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);

    // A longer channel loses its extra tail. With 10000 samples the writes are 4096, 4096, 1808
    // and then 0; with none, just the 0.
    const size_t total = std::min(left.size(), right.size());
    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false, ended = false;
    while (!eos) {
        if (pos < total) {
            size_t n = std::min(chunk, total - pos);
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::copy(left.begin() + pos, left.begin() + pos + n, buf[0]);
            std::copy(right.begin() + pos, right.begin() + pos + n, buf[1]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        } else if (!ended) {
            vorbis_analysis_wrote(&vd, 0);
            ended = true;
        } else {
            // The end was already signalled and drained, so stop even if no end-of-stream page was
            // seen.
            break;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }

    // The analysis state refers to vi, so vi is cleared after it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace music
}  // namespace assets
