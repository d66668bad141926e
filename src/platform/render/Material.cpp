/*
 * Describes how surfaces are drawn: a fixed table of shaders with their lighting, blending and
 * queue, and materials that point into it and carry colours. Names are resolved through the table,
 * and an unknown one falls back to its first entry, so a material's shader pointer is never null.
 */
#include <algorithm>
#include <array>

#include "platform/log/Log.h"
#include "platform/render/Render.h"

namespace tc {
namespace {
// Entry 0 is the fallback used by the constructor and setShader, so Diffuse must stay first.
constexpr std::array<ShaderInfo, 5> kShaders{{
    {"Diffuse", true, BlendMode::Opaque, false, RenderQueue::Geometry},
    {"Transparent/Diffuse", true, BlendMode::Alpha, true, RenderQueue::Transparent},
    {"Unlit/Texture", false, BlendMode::Opaque, false, RenderQueue::Geometry},
    {"Unlit/Transparent", false, BlendMode::Alpha, true, RenderQueue::Transparent},
    {"Particles/Additive", false, BlendMode::Additive, true, RenderQueue::Transparent},
}};
constexpr glm::vec4 kWhite(1);
}  // namespace

// The result points into the static table, so it stays valid for the whole run and must not be
// freed.
const ShaderInfo* Material::findShader(std::string_view name) {
  for (const ShaderInfo& s : kShaders)
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<std::string_view> Material::shaderNames() {
  std::vector<std::string_view> out;
  for (const ShaderInfo& s : kShaders) out.push_back(s.name);
  return out;
}

Material::Material(std::string_view shader) : _shader(&kShaders[0]) { setShader(shader); }

std::shared_ptr<Material> Material::create(std::string_view shader, glm::vec4 color) {
  auto m = std::make_shared<Material>(shader);
  m->color = color;
  return m;
}

void Material::setShader(std::string_view name) {
  if (const ShaderInfo* s = findShader(name)) {
    _shader = s;
  } else {
    log::warning("Unknown shader '" + std::string(name) + "', using Diffuse");
    _shader = &kShaders[0];
  }
  // Stores the name of the shader actually chosen, so after a fallback it reads Diffuse and not
  // the requested name.
  _shaderName = std::string(_shader->name);
}

// "_Color" is the color field itself and never enters the list, so both ways of setting it agree.
// Other names are updated in place, which keeps each name in the list once.
void Material::setColor(std::string_view name, glm::vec4 value) {
  if (name == "_Color") {
    color = value;
    return;
  }
  for (auto& [n, c] : _colors)
    if (n == name) {
      c = value;
      return;
    }
  _colors.emplace_back(std::string(name), value);
}

glm::vec4 Material::getColor(std::string_view name) const {
  if (name == "_Color") return color;
  for (const auto& [n, c] : _colors)
    if (n == name) return c;
  // An unset colour reads as white, so only hasColor can tell it from one set to white.
  return kWhite;
}

bool Material::hasColor(std::string_view name) const {
  if (name == "_Color") return true;
  return std::any_of(_colors.begin(), _colors.end(), [&](const auto& e) { return e.first == name; });
}

}  // namespace tc
