#pragma once
// Image decoding for textures (internal to the renderer; tests and fuzzing reach it).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tc::detail {

// Textures are at most this many pixels a side: a phone's GPU limit, and a
// bound on what a bad file can make us allocate.
constexpr int kMaxTextureSide = 4096;

// Empty when a w x h texture is allowed, else why not.
std::string imageSizeProblem(int w, int h);
// The size a PNG (or other stb_image format) claims; false with the reason when
// it is not an image or is beyond the cap.
bool readImageSize(std::span<const uint8_t> bytes, int& w, int& h, std::string& why);
// RGBA pixels, bottom row first; false with the reason, and nothing allocated
// for the claimed size, when the bytes do not decode.
bool decodeImage(std::span<const uint8_t> bytes, int& w, int& h, std::vector<uint8_t>& pixels, std::string& why);

}  // namespace tc::detail
