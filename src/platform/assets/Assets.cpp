/*
 * Turns resource names into paths under one root folder and reads whole files with a size limit.
 * The root is worked out at first use and kept, so later changes to the environment variable have
 * no effect; setRoot replaces it. Failures come back as return values, with a reason on request.
 */
#include "platform/assets/Assets.h"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tc::assets {
namespace {
std::string defaultRoot() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("TC_ASSETS_DIR"); env && *env) return env;
  // Beside the executable, wherever the platform says that is.
  if (char* base = SDL_GetBasePath()) {
    std::string dir = (std::filesystem::path(base) / "assets").string();
    // SDL allocates this string for the caller to free; dir already holds its own copy.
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
  // The error_code overload makes a missing or unreachable path return false instead of throwing.
  return std::filesystem::is_regular_file(file(resource, extension), ec);
}

std::optional<std::string> readText(const std::string& path, std::string* why, size_t maxBytes, bool* tooLarge) {
  auto fail = [&](const std::string& reason) -> std::optional<std::string> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (tooLarge) *tooLarge = false;
  std::error_code ec;
  // Checked first because on some systems a folder opens like a file and fails only when read.
  if (std::filesystem::is_directory(path, ec)) return fail("a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open it");
  // In pieces, so a device that never ends (/dev/zero) stops at the limit.
  std::string text;
  char chunk[1 << 16];
  // The last, short piece fails the read but still has a count: 100000 bytes arrive as 65536, then
  // 34464, then 0 ends the loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, size_t(in.gcount()));
    // Exactly maxBytes still passes; text overshoots the limit by at most one chunk.
    if (text.size() > maxBytes) {
      if (tooLarge) *tooLarge = true;
      return fail(maxBytes >= (1u << 20) ? "larger than " + std::to_string(maxBytes >> 20) + " MB"
                                         : "larger than " + std::to_string(maxBytes) + " bytes");
    }
  }
  // End of file also ends the loop, but sets eofbit and failbit; badbit marks a real I/O error.
  if (in.bad()) return fail("a read failed");
  return text;
}

}  // namespace tc::assets
