#include "platform/assets/Assets.h"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tc::assets {
namespace {
std::string defaultRoot() {
  if (const char* env = std::getenv("TC_ASSETS_DIR"); env && *env) return env;
  // Beside the executable, wherever the platform says that is.
  if (char* base = SDL_GetBasePath()) {
    std::string dir = (std::filesystem::path(base) / "assets").string();
    SDL_free(base);
    return dir;
  }
  return "assets";
}
std::string& rootRef() {
  static std::string r = defaultRoot();
  return r;
}
}  // namespace

const std::string& root() { return rootRef(); }
void setRoot(std::string dir) { rootRef() = std::move(dir); }

std::string file(std::string_view resource, std::string_view extension) {
  std::string p = root();
  p += '/';
  p += resource;
  p += extension;
  return p;
}

bool exists(std::string_view resource, std::string_view extension) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file(resource, extension), ec);
}

std::optional<std::string> readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

}  // namespace tc::assets
