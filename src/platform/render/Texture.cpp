#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"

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

std::shared_ptr<Texture> Texture::white() {
  static std::shared_ptr<Texture> w = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  return w;
}

namespace {
// Bottom row first, as GL wants; files store the top row first.
bool decode(const std::string& file, int& w, int& h, std::vector<uint8_t>& pixels) {
  int channels = 0;
  stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!data) return false;
  pixels.resize(size_t(w) * size_t(h) * 4);
  const size_t row = size_t(w) * 4;
  for (int y = 0; y < h; ++y) std::memcpy(&pixels[size_t(h - 1 - y) * row], data + size_t(y) * row, row);
  stbi_image_free(data);
  return true;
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
  if (!stbi_info(file.c_str(), &w, &h, &channels) || w <= 0 || h <= 0) {
    if (warned->insert(resourcePath).second) log::warning("Texture not found: " + file);
    return nullptr;
  }
  auto t = std::make_shared<Texture>(w, h, std::vector<uint8_t>{});
  t->_path = resourcePath;
  (*cache)[resourcePath] = t;
  return t;
}

const std::vector<uint8_t>& Texture::pixels() const {
  if (_pixels.empty()) {
    int w = 0, h = 0;
    std::vector<uint8_t> again;
    const std::string file = assets::file(_path, ".png");
    if (decode(file, w, h, again) && w == _width && h == _height) {
      _pixels = std::move(again);
    } else {
      log::warning("Texture cannot be read again: " + file);
      _pixels.assign(size_t(_width) * size_t(_height) * 4, 0);  // transparent black
    }
  }
  return _pixels;
}

void Texture::releasePixels() const {
  // Only a file can give the pixels back; made textures keep theirs.
  if (keepPixels || _edited || _path.empty()) return;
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
