#pragma once
// Sample format, channel and rate conversion through SDL_AudioStream.
#include <SDL2/SDL_audio.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tc::detail {

struct PcmFormat {
  SDL_AudioFormat format = AUDIO_S16SYS;
  int channels = 1;
  int rate = 44100;
};

// Nullopt (SDL_GetError says why) when SDL cannot convert between the two.
std::optional<std::vector<uint8_t>> convertPcm(const void* data, size_t bytes, const PcmFormat& from,
                                               const PcmFormat& to);

}  // namespace tc::detail
