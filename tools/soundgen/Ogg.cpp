/*
 * Encodes interleaved float audio to Ogg Vorbis, decodes it back, and picks Ogg or WAV by file
 * extension. Writing passes samples through libvorbis analysis into packets, which an Ogg stream
 * gathers into pages for the file. Reading appends decoded blocks to one interleaved sample
 * vector.
 */
#include "Ogg.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <vector>

namespace tc::soundgen {

namespace {

constexpr int kSerial = 1;  // a fixed stream serial keeps the bytes reproducible

struct Encoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  // Clears in reverse order of set-up: the block refers to the dsp state, which refers to info, so
  // info goes last.
  ~Encoder() {
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
};

bool put(std::FILE* f, const ogg_page& page) {
  return std::fwrite(page.header, 1, size_t(page.header_len), f) == size_t(page.header_len) &&
         std::fwrite(page.body, 1, size_t(page.body_len), f) == size_t(page.body_len);
}

}  // namespace

bool writeOgg(const std::filesystem::path& path, const Audio& audio, float quality) {
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, audio.channels, audio.rate, quality) != 0) return false;
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  ogg_stream_init(&e.stream, kSerial);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  ogg_packet id, comments, codebooks;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
  ogg_stream_packetin(&e.stream, &id);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &codebooks);
  // Flush forces out a partly filled page, so the audio packets start on a fresh page after the
  // headers, as Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&e.stream, &page)) ok &= put(f, page);

  const size_t frames = audio.frames(), chunk = 4096;
  // The extra pass with n = 0 ends the stream: 10000 frames go in as 4096, 4096, 1808, then 0.
  for (size_t at = 0;; at += chunk) {
    const size_t n = at < frames ? std::min(chunk, frames - at) : 0;
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&e.dsp, int(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < audio.channels; ++c)
          buffer[c][i] = audio.samples[(at + i) * size_t(audio.channels) + size_t(c)];
    }
    vorbis_analysis_wrote(&e.dsp, int(n));  // 0 marks the end
    // The encoder buffers input, so one chunk may yield no block or several; the end mark releases
    // the rest, hence the break comes after this loop.
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
      vorbis_analysis(&e.block, nullptr);
      vorbis_bitrate_addblock(&e.block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
        ogg_stream_packetin(&e.stream, &packet);
        while (ogg_stream_pageout(&e.stream, &page)) ok &= put(f, page);
      }
    }
    if (n == 0) break;
  }
  while (ogg_stream_flush(&e.stream, &page)) ok &= put(f, page);
  // Closing comes first so that it happens even after a failed write, and because buffered data
  // may only fail here.
  return (std::fclose(f) == 0) && ok;
}

std::optional<Audio> readOgg(const std::filesystem::path& path) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return std::nullopt;
  const vorbis_info* info = ov_info(&vf, -1);
  Audio audio;
  audio.channels = info->channels;
  audio.rate = int(info->rate);
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    const long n = ov_read_float(&vf, &pcm, 4096, &section);
    // A decoding error or a gap in the data rejects the whole clip, dropping what was already
    // read.
    if (n < 0) {
      ov_clear(&vf);
      return std::nullopt;
    }
    if (n == 0) break;
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < audio.channels; ++c) audio.samples.push_back(pcm[c][i]);
  }
  ov_clear(&vf);
  return audio;
}

// The match is case-sensitive: ".OGG" is written as WAV.
bool writeClip(const std::filesystem::path& path, const Audio& audio) {
  return path.extension() == ".ogg" ? writeOgg(path, audio) : writeWav(path, audio);
}

std::optional<Audio> readClip(const std::filesystem::path& path) {
  return path.extension() == ".ogg" ? readOgg(path) : readWav(path);
}

}  // namespace tc::soundgen
