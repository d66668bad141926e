#pragma once
// Where the game's resources live. A resource path has no extension
// ("Sound/whistle", "Textures/grass"); each loader adds its own.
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

// The whole of a text file (any path, bytes as they are), or nothing when it cannot be read.
std::optional<std::string> readText(const std::string& path);

}  // namespace tc::assets
