#pragma once
// Where the game's resources live. A resource path has no extension
// ("Sound/whistle", "Textures/grass"); each loader adds its own.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tc::assets {

// Defaults to $TC_ASSETS_DIR, else "assets" beside the executable (SDL_GetBasePath).
const std::string& root();
void setRoot(std::string dir);
// root + "/" + resource + extension, e.g. file("Sound/whistle", ".wav").
std::string file(std::string_view resource, std::string_view extension);
bool exists(std::string_view resource, std::string_view extension);

// Far beyond any file we read whole (a long pointer script is a few MB); a
// file or device larger than this is a mistake, not data.
inline constexpr size_t kMaxTextBytes = 16u << 20;

// The whole of a text file (any path, bytes as they are), or nothing when it
// cannot be read, is a folder or is larger than maxBytes; `why` then says which,
// and `tooLarge` is set for the last.
std::optional<std::string> readText(const std::string& path, std::string* why = nullptr,
                                    size_t maxBytes = kMaxTextBytes, bool* tooLarge = nullptr);

}  // namespace tc::assets
