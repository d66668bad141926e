/*
 * Converts PCM bytes between two formats, copying them unchanged when both are the same. Empty
 * input gives an empty vector, while nullopt means that SDL failed.
 */
#include "platform/audio/PcmConversion.h"

namespace tc::detail {

std::optional<std::vector<uint8_t>> convertPcm(const void* data, size_t bytes, const PcmFormat& from,
                                               const PcmFormat& to) {
  if (from.format == to.format && from.channels == to.channels && from.rate == to.rate) {
    const auto* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + bytes);
  }
  SDL_AudioStream* stream =
      SDL_NewAudioStream(from.format, Uint8(from.channels), from.rate, to.format, Uint8(to.channels), to.rate);
  if (!stream) return std::nullopt;
  std::optional<std::vector<uint8_t>> out;
  // The flush releases samples the stream holds back while resampling; without it the end of the
  // sound would be missing.
  if (bytes == 0 || (SDL_AudioStreamPut(stream, data, int(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0)) {
    std::vector<uint8_t> buf(size_t(SDL_AudioStreamAvailable(stream)));
    const int got = buf.empty() ? 0 : SDL_AudioStreamGet(stream, buf.data(), int(buf.size()));
    if (got >= 0) {
      buf.resize(size_t(got));
      out = std::move(buf);
    }
  }
  SDL_FreeAudioStream(stream);
  return out;
}

}  // namespace tc::detail
