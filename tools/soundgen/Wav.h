#pragma once
// 16-bit PCM WAV files: the only format the generator writes and its report reads.
#include <filesystem>
#include <optional>
#include <vector>

namespace tc::soundgen {

// Interleaved samples, full scale at ±1.
struct Audio {
  int channels = 1;
  int rate = 44100;
  std::vector<float> samples;
  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Rounds to 16 bits, clamping anything past full scale. Returns false if the file cannot be written.
bool writeWav(const std::filesystem::path& path, const Audio& audio);
// Reads a 16-bit PCM file; nullopt for anything else or a damaged header.
std::optional<Audio> readWav(const std::filesystem::path& path);

}  // namespace tc::soundgen
