// Compiled in here, private to this file and PNG only (all our textures are
// PNG): less code reading outside bytes, and the sanitizer and fuzz builds see inside it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"
#include "platform/render/TextureDecode.h"

namespace tc {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : _width(width), _height(height), _pixels(std::move(rgba)) {}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
    log::error("Texture pixels do not match " + std::to_string(width) + "x" + std::to_string(height));
    return nullptr;
  }
  return std::make_shared<Texture>(width, height, rgba);
}

std::shared_ptr<Texture> Texture::remade(int width, int height, std::function<std::vector<uint8_t>()> make) {
  if (width <= 0 || height <= 0 || !make) return nullptr;
  auto t = std::make_shared<Texture>(width, height, std::vector<uint8_t>());
  t->_make = std::move(make);
  return t;
}

std::shared_ptr<Texture> Texture::white() {
  static std::shared_ptr<Texture> w = std::make_shared<Texture>(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
  return w;
}

namespace detail {

namespace {

// A PNG's chunks must each fit in the file: the decoder grows its buffer to the
// length a chunk claims before reading it, so one lying chunk header would make
// it allocate gigabytes. Empty when they fit (or the bytes are no PNG), else why not.
std::string pngChunkProblem(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return "";
  size_t at = 8;
  while (at + 12 <= bytes.size()) {
    const uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
                            uint32_t(bytes[at + 3]);
    if (length > bytes.size() - at - 12) return "a chunk runs past the end of the file";
    if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) return "";
    at += 12 + size_t(length);
  }
  return "";  // cut short: the decoder reports it
}

}  // namespace

bool readImageSize(std::span<const uint8_t> bytes, int& w, int& h, std::string& why) {
  why = pngChunkProblem(bytes);
  if (!why.empty()) return false;
  int channels = 0;
  if (bytes.empty() || bytes.size() > size_t(INT32_MAX) ||
      !stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels)) {
    why = "not an image";
    return false;
  }
  why = imageSizeProblem(w, h);
  return why.empty();
}

std::string imageSizeProblem(int w, int h) {
  if (w > 0 && h > 0 && w <= kMaxTextureSide && h <= kMaxTextureSide) return "";
  return std::to_string(w) + "x" + std::to_string(h) + " is beyond " + std::to_string(kMaxTextureSide) + " a side";
}

bool decodeImage(std::span<const uint8_t> bytes, int& w, int& h, std::vector<uint8_t>& pixels, std::string& why) {
  // The header first: a claimed size past the cap is refused before anything is allocated for it.
  if (!readImageSize(bytes, w, h, why)) return false;
  int channels = 0, dw = 0, dh = 0;
  stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &dw, &dh, &channels, 4);
  if (!data || dw != w || dh != h) {
    stbi_image_free(data);
    why = std::string("cannot decode: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return false;
  }
  // Bottom row first, as GL wants; files store the top row first.
  pixels.resize(size_t(w) * size_t(h) * 4);
  const size_t row = size_t(w) * 4;
  for (int y = 0; y < h; ++y) std::memcpy(&pixels[size_t(h - 1 - y) * row], data + size_t(y) * row, row);
  stbi_image_free(data);
  return true;
}

}  // namespace detail

namespace {
std::vector<uint8_t> readBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

std::shared_ptr<Texture> Texture::load(const std::string& resourcePath) {
  // Weak entries: a texture no material uses any more is freed, and loads again when asked.
  static auto* cache = new std::map<std::string, std::weak_ptr<Texture>>();
  static auto* warned = new std::set<std::string>();
  if (auto it = cache->find(resourcePath); it != cache->end())
    if (auto t = it->second.lock()) return t;
  const std::string file = assets::file(resourcePath, ".png");
  // Only the size now: the pixels are decoded when first drawn or read, and let go after upload.
  int w = 0, h = 0, channels = 0;
  if (!stbi_info(file.c_str(), &w, &h, &channels)) {
    if (warned->insert(resourcePath).second) log::warning("Texture not found: " + file);
    return nullptr;
  }
  if (const std::string why = detail::imageSizeProblem(w, h); !why.empty()) {
    if (warned->insert(resourcePath).second) log::warning("Texture refused: " + file + ": " + why);
    return nullptr;
  }
  auto t = std::make_shared<Texture>(w, h, std::vector<uint8_t>{});
  t->_path = resourcePath;
  (*cache)[resourcePath] = t;
  return t;
}

const std::vector<uint8_t>& Texture::pixels() const {
  if (_pixels.empty() && _make) {
    _pixels = _make();
    if (_pixels.size() != size_t(_width) * size_t(_height) * 4) {
      log::error("Texture maker gave the wrong number of pixels for " + std::to_string(_width) + "x" +
                 std::to_string(_height));
      _pixels.assign(size_t(_width) * size_t(_height) * 4, 0);
    }
  } else if (_pixels.empty()) {
    int w = 0, h = 0;
    std::vector<uint8_t> again;
    std::string why;
    const std::string file = assets::file(_path, ".png");
    if (detail::decodeImage(readBytes(file), w, h, again, why) && w == _width && h == _height) {
      _pixels = std::move(again);
    } else {
      // One transparent pixel stands in: nothing is allocated for a size the file failed to give.
      log::warning("Texture cannot be read: " + file + (why.empty() ? " changed size" : ": " + why));
      _width = _height = 1;
      _pixels.assign(4, 0);
    }
  }
  return _pixels;
}

void Texture::releasePixels() const {
  // Only a file or a maker can give the pixels back; other made textures keep theirs.
  if (keepPixels || _edited || (_path.empty() && !_make)) return;
  std::vector<uint8_t>().swap(_pixels);
}

glm::vec4 Texture::pixel(int x, int y) const {
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  const uint8_t* p = &pixels()[(size_t(y) * size_t(_width) + size_t(x)) * 4];
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture::setPixels(std::vector<uint8_t> rgba) {
  if (rgba.size() != size_t(_width) * size_t(_height) * 4) {
    log::error("Texture pixels do not match its size");
    return;
  }
  _pixels = std::move(rgba);
  _edited = true;
  ++_version;
}

}  // namespace tc
