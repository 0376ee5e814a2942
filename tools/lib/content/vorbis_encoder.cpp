/*
 * Turns mono float samples into a complete Ogg Vorbis file held in memory. Samples go in chunks to
 * libvorbis, which cuts them into blocks; blocks become packets, the Ogg stream groups packets
 * into pages, and appendPage adds the pages to the result. The library states are set up in
 * dependency order and cleared in reverse.
 */
#include "tools/lib/content/vorbis_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace qmcontent {
namespace {

// The page points into buffers owned by libogg that the next call on the stream may reuse, so
// header and body are copied at once.
void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> encodeVorbis(const std::vector<float>& samples, int rate, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return {};
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "quillmoth build_content");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x514D);

  std::vector<uint8_t> out;
  ogg_packet header, commentPacket, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebooks);
  // Flushing forces the three header packets out, since Ogg Vorbis wants audio to start on a fresh
  // page.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

  size_t at = 0;
  bool ended = false, eos = false;
  while (!eos) {
    if (!ended) {
      // 2500 samples go in as 1024, 1024 and 452; the next pass finds 0 left and signals the end.
      const size_t chunk = std::min<size_t>(1024, samples.size() - at);
      if (chunk == 0) {
        vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
        ended = true;
      } else {
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
        std::copy_n(samples.begin() + static_cast<long>(at), chunk, buffer[0]);
        vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
        at += chunk;
      }
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          appendPage(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    // Once the input has ended and no page carried the end mark, the leftover packets are forced
    // out and the loop is stopped here.
    if (ended && !eos) {
      while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
      eos = true;
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace qmcontent
