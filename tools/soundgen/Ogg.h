#pragma once
// Ogg Vorbis files for the long loops (music and ambience), which would weigh
// megabytes as WAV. Short effects stay WAV: they must start the moment they play.
#include <filesystem>
#include <optional>

#include "Wav.h"

namespace tc::soundgen {

// Variable bit rate at libvorbis quality 0..1 (0.5 is about 160 kbit/s in stereo).
// The same samples always give the same bytes. False if the file cannot be written.
bool writeOgg(const std::filesystem::path& path, const Audio& audio, float quality = 0.5f);
// Decodes a whole file; nullopt for anything that is not Ogg Vorbis.
std::optional<Audio> readOgg(const std::filesystem::path& path);

// By the path's extension: ".ogg" is Ogg Vorbis, anything else WAV.
bool writeClip(const std::filesystem::path& path, const Audio& audio);
std::optional<Audio> readClip(const std::filesystem::path& path);

}  // namespace tc::soundgen
