// The three stadium dressings around the pitch, placed behind and beside the goal
// and behind the kicker (where the back camera looks):
//   ground: a grass stadium, stands of crowd on three sides, boards, floodlights;
//   street: an asphalt court fenced in between terraced houses;
//   beach:  a sand pitch by the sea, palms, umbrellas and a lifeguard tower.
// Each sets the sun, sky, ambient light and fog, the pitch surface and the wall's
// kit. Props are meshgen's OBJ files with the detail in their textures. Nothing
// here casts or receives shadows (the shadow pass is for the ball, keeper, wall
// and goal); soft blobs under the tall props ground them instead.
//
// Metres. The goal line is z = 0 and the net's back z = 2; the back camera stands
// 10 m from the goal centre, so everything behind the goal starts at z = 11.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "game/dressing/FogController.h"
#include "game/dressing/UVScroll.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"
#include "scenes/Rigs.h"
#include "scenes/Stadiums.h"

namespace scenes {
namespace {

using tc::GameObject;
using Materials = std::vector<std::shared_ptr<tc::Material>>;

using Look = StadiumLook;

std::shared_ptr<tc::Material> material(std::string_view shader, glm::vec4 color, const char* texture = nullptr,
                                       glm::vec2 scale = glm::vec2(1)) {
  auto m = tc::Material::create(shader, color);
  if (texture) m->mainTexture = tc::Texture::load(texture);
  m->mainTextureScale = scale;
  return m;
}

std::shared_ptr<tc::Material> solid(glm::vec3 color) {
  return material("Diffuse", glm::vec4(color, 1), "Textures/white");
}

glm::vec3 rgb(uint32_t hex) { return glm::vec3((hex >> 16) & 255, (hex >> 8) & 255, hex & 255) / 255.0f; }

// Yaw in degrees that turns an object's front (-z) from `from` toward `to`.
float facing(glm::vec3 from, glm::vec3 to) {
  const glm::vec3 d = to - from;
  return glm::degrees(std::atan2(-d.x, -d.z));
}

// Builds one dressing under its root object. Props that never move are merged
// into one renderer per material when the dressing is finished: a few dozen
// draws instead of a few hundred, which a software rasteriser (and a phone)
// feels more than the extra triangles outside the view.
class Dresser {
 public:
  Dresser(MatchSet& set, const char* name) : _set(set), _root(GameObject::create(name)) { set.stadium = _root; }
  ~Dresser() { finish(); }

  GameObject* root() const { return _root; }
  MatchSet& set() const { return _set; }

  std::shared_ptr<tc::Mesh> mesh(const std::string& name) {
    auto& m = _meshes[name];
    if (!m) m = tc::Mesh::load("Meshes/" + name);
    return m;
  }

  // An object of its own, for what moves or carries components.
  GameObject* place(const char* name, glm::vec3 at, float yaw = 0, float scale = 1) {
    GameObject* go = GameObject::create(name, _root);
    go->transform().setPosition(at);
    go->transform().setEulerAngles({0, yaw, 0});
    go->transform().setLocalScale(glm::vec3(scale));
    return go;
  }

  tc::MeshRenderer* draw(GameObject* go, std::shared_ptr<tc::Mesh> m, Materials materials) {
    auto* r = go->addComponent<tc::MeshRenderer>();
    r->mesh = std::move(m);
    r->setSharedMaterials(std::move(materials));
    r->castShadows = false;
    r->receiveShadows = false;
    return r;
  }

  // A still meshgen prop; materials in the order of its parts.
  void prop(const std::string& mesh, const Materials& materials, glm::vec3 at, float yaw = 0, float scale = 1) {
    if (auto m = this->mesh(mesh)) add(*m, materials, pose(at, yaw, scale));
  }

  // A still box whose texture repeats `tiles` times across each face.
  void block(glm::vec3 size, const std::shared_ptr<tc::Material>& m, glm::vec3 at, float yaw = 0,
             glm::vec2 tiles = glm::vec2(1)) {
    auto box = tc::Mesh::box(size);
    for (glm::vec2& uv : box->uvs) uv *= tiles;
    add(*box, {m}, pose(at, yaw, 1));
  }

  // A ground strip (y up) of `size` at `at`, with `alpha` of the colour at its rows
  // from -z to +z, so an edge can fade into what is under it.
  void strip(glm::vec2 size, glm::vec3 at, glm::vec3 color, const std::vector<float>& alpha) {
    auto m = tc::Mesh::plane(size, {1, int(alpha.size()) - 1});
    m->colors.resize(m->positions.size());
    for (size_t i = 0; i < m->positions.size(); ++i) m->colors[i] = glm::vec4(color, alpha[i / 2]);
    add(*m, {material("Unlit/Transparent", glm::vec4(1), "Textures/white")}, pose(at, 0, 1));
  }

  // A soft shadow on the ground under a point `above` it, along the sun.
  void blob(glm::vec3 above, float size, float strength) {
    glm::vec3 d = _set.sun ? _set.sun->direction() : glm::vec3(0, -1, 0);
    d.y = std::min(d.y, -0.2f);
    const glm::vec3 at = above - d * (above.y / d.y);
    auto& m = _blobs[strength];
    if (!m) m = material("Unlit/Transparent", {0, 0, 0, strength}, "Textures/ball_shadow");
    add(*tc::Mesh::plane({size, size * 0.8f}), {m}, pose({at.x, 0.012f, at.z}, 0, 1));
  }

  // Makes the merged renderers; later props start new ones.
  void finish() {
    for (Batch& b : _batches) {
      b.mesh->name = "StaticBatch";
      b.mesh->markChanged();
      draw(GameObject::create("StaticBatch", _root), b.mesh, {b.material});
    }
    _batches.clear();
  }

 private:
  struct Batch {
    std::shared_ptr<tc::Material> material;
    std::shared_ptr<tc::Mesh> mesh;
  };

  static glm::mat4 pose(glm::vec3 at, float yaw, float scale) {
    return glm::translate(glm::mat4(1), at) * glm::mat4_cast(tc::eulerToQuat({0, yaw, 0})) *
           glm::scale(glm::mat4(1), glm::vec3(scale));
  }

  Batch& batch(const std::shared_ptr<tc::Material>& m) {
    for (Batch& b : _batches)
      if (b.material == m) return b;
    _batches.push_back({m, std::make_shared<tc::Mesh>()});
    return _batches.back();
  }

  // Material i draws submesh i (the last one past the end), as on a renderer.
  void add(const tc::Mesh& mesh, const Materials& materials, const glm::mat4& model) {
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(model)));
    for (size_t i = 0; i < materials.size(); ++i) {
      if (!materials[i]) continue;
      const tc::Mesh::Submesh range = mesh.submesh(std::min(i, mesh.submeshCount() - 1));
      tc::Mesh& out = *batch(materials[i]).mesh;
      const bool colored = !mesh.colors.empty() || !out.colors.empty();
      if (colored) out.colors.resize(out.positions.size(), glm::vec4(1));
      std::vector<int64_t> at(mesh.positions.size(), -1);  // vertex of `mesh` -> vertex of `out`
      for (uint32_t k = range.firstIndex; k < range.firstIndex + range.indexCount; ++k) {
        const uint32_t v = mesh.indices[k];
        if (at[v] < 0) {
          at[v] = int64_t(out.positions.size());
          out.positions.push_back(glm::vec3(model * glm::vec4(mesh.positions[v], 1)));
          out.normals.push_back(
              glm::normalize(normals * (v < mesh.normals.size() ? mesh.normals[v] : glm::vec3(0, 1, 0))));
          out.uvs.push_back(v < mesh.uvs.size() ? mesh.uvs[v] : glm::vec2(0));
          if (colored) out.colors.push_back(v < mesh.colors.size() ? mesh.colors[v] : glm::vec4(1));
        }
        out.indices.push_back(uint32_t(at[v]));
      }
    }
  }

  MatchSet& _set;
  GameObject* _root;
  std::map<std::string, std::shared_ptr<tc::Mesh>> _meshes;
  std::map<float, std::shared_ptr<tc::Material>> _blobs;
  std::vector<Batch> _batches;
};

// Sun, sky, ambient and the fog controller that carries the stadium's fog.
void applyLook(Dresser& d, const Look& look) {
  MatchSet& set = d.set();
  if (set.sun) {
    set.sun->transform().setEulerAngles(look.sunEuler);
    set.sun->color = look.sunColor;
    set.sun->intensity = look.sunIntensity;
  }
  tc::RenderSettings::ambientLight = look.ambient;
  tc::RenderSettings::skyMode = tc::SkyMode::Gradient;
  tc::RenderSettings::skyTopColor = look.skyTop;
  tc::RenderSettings::skyHorizonColor = look.skyHorizon;
  tc::RenderSettings::skyBottomColor = look.skyBottom;
  auto* fog = d.root()->addComponent<FogController>();
  fog->isFogActive = true;
  fog->fogColor = look.fogColor;
  fog->fogMode = tc::FogMode::Linear;
  fog->fogStartDistance = look.fogStart;
  fog->fogEndDistance = look.fogEnd;
  set.wallKit = look.kit;
}

// A flat ground (y up) over world x and z ranges for an object at `origin`.
std::shared_ptr<tc::Mesh> groundPlane(glm::vec3 origin, glm::vec2 x, glm::vec2 z, glm::ivec2 cells) {
  auto m = tc::Mesh::plane({x.y - x.x, z.y - z.x}, cells);
  const glm::vec3 shift(0.5f * (x.x + x.y) - origin.x, 0, 0.5f * (z.x + z.y) - origin.z);
  for (glm::vec3& p : m->positions) p += shift;
  m->markChanged();
  return m;
}

// The sky as a closed band around the play area, coloured as the renderer's sky
// gradient would colour it seen from the pitch at eye height, for stadiums whose
// buildings hide the horizon: the cameras then only clear the screen to the
// horizon colour, and the sky costs only the pixels above the stands instead of
// a full-screen pass under them. Radius 90 m about the middle of the stadium
// (24 m in front of the goal): outside every stand, floodlight and house, and
// around every camera.
void skyBand(Dresser& d, const Look& look) {
  constexpr float kRadius = 90, kEye = 1.7f;
  constexpr int kSides = 32;
  const float heights[] = {4, 9, 16, 26, 40, 58, 82, 110};
  auto m = std::make_shared<tc::Mesh>();
  auto color = [&](float y) {
    const float e = std::max(0.0f, std::sin(std::atan2(y - kEye, kRadius)));
    return glm::vec4(glm::mix(look.skyHorizon, look.skyTop, std::sqrt(e)), 1);
  };
  for (float y : heights)
    for (int s = 0; s <= kSides; ++s) {
      const float a = 2 * std::numbers::pi_v<float> * float(s) / kSides;
      const glm::vec3 out(std::cos(a), 0, std::sin(a));
      m->positions.push_back(out * kRadius + glm::vec3(0, y, 0));
      m->normals.push_back(-out);
      m->colors.push_back(y <= heights[0] ? glm::vec4(look.skyHorizon, 1) : color(y));
    }
  const uint32_t top = uint32_t(m->positions.size());
  m->positions.push_back({0, heights[std::size(heights) - 1] + 40, 0});
  m->normals.push_back({0, -1, 0});
  m->colors.push_back(glm::vec4(look.skyTop, 1));
  m->uvs.assign(m->positions.size(), glm::vec2(0));
  // Front faces inward: the cross product of two edges points to the middle.
  auto face = [&](uint32_t a, uint32_t b, uint32_t c) {
    const glm::vec3 n = glm::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
    if (glm::dot(n, m->normals[a] + m->normals[b] + m->normals[c]) < 0) std::swap(b, c);
    m->indices.insert(m->indices.end(), {a, b, c});
  };
  const uint32_t stride = kSides + 1;
  for (uint32_t r = 0; r + 1 < std::size(heights); ++r)
    for (uint32_t s = 0; s < kSides; ++s) {
      const uint32_t a = r * stride + s;
      face(a, a + 1, a + 1 + stride);
      face(a, a + 1 + stride, a + stride);
    }
  const uint32_t last = (uint32_t(std::size(heights)) - 1) * stride;
  for (uint32_t s = 0; s < kSides; ++s) face(last + s, last + s + 1, top);
  m->name = "SkyBand";
  m->markChanged();
  GameObject* band = d.place("SkyBand", {0, 0, -24});
  d.draw(band, m, {material("Unlit/Texture", glm::vec4(1), "Textures/white")});
  for (GameObject* c : {d.set().mainCamera, d.set().backCamera})
    if (auto* cam = c ? c->getComponent<tc::Camera>() : nullptr) {
      cam->clearFlags = tc::CameraClear::SolidColor;
      cam->clearColor = glm::vec4(look.skyHorizon, 1);
    }
}

// The painted lines as strips over just the lines, cut from the 60 x 40 m plane
// that carries their texture and mapped as it was: a software rasteriser pays
// for every pixel a transparent plane covers, and this one covers most of the
// picture's lower half. Distances are from the goal line (the plane's +z edge).
std::shared_ptr<tc::Mesh> markingStrips() {
  constexpr float kHalfWidth = 30, kHalfDepth = 20, kLine = 0.15f, kMargin = 0.15f;
  auto m = std::make_shared<tc::Mesh>();
  auto vertex = [&](float x, float depth) {
    const float z = kHalfDepth - std::max(0.0f, depth);
    m->positions.push_back({x, 0, z});
    m->normals.push_back({0, 1, 0});
    m->uvs.push_back({(x + kHalfWidth) / (2 * kHalfWidth), (z + kHalfDepth) / (2 * kHalfDepth)});
    return uint32_t(m->positions.size() - 1);
  };
  // Corners in order around the edge; the pass at the end turns each triangle up.
  auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m->indices.insert(m->indices.end(), {a, c, b, a, d, c});
  };
  auto band = [&](float x0, float x1, float d0, float d1) {
    x0 = std::max(x0 - kMargin, -kHalfWidth), x1 = std::min(x1 + kMargin, kHalfWidth);
    d0 -= kMargin, d1 += kMargin;
    quad(vertex(x0, d0), vertex(x0, d1), vertex(x1, d1), vertex(x1, d0));
  };
  auto box = [&](float half, float depth) {
    band(-half, -half + kLine, 0, depth);
    band(half - kLine, half, 0, depth);
    band(-half, half, depth - kLine, depth);
  };
  band(-kHalfWidth, kHalfWidth, 0, kLine);  // goal line
  box(18.32f / 2, 5.5f);                    // goal area
  box(40.32f / 2, 16.5f);                   // penalty area
  band(-0.2f, 0.2f, 11 - 0.2f, 11 + 0.2f);  // penalty spot
  // The arc about the spot (radius 9.15 to the line's outside), where it leaves the area.
  const float r0 = 9.15f - kLine - kMargin, r1 = 9.15f + kMargin, reach = std::acos(5.2f / r1);
  const int steps = 16;
  for (int i = 0; i < steps; ++i) {
    const float a0 = -reach + 2 * reach * float(i) / steps, a1 = -reach + 2 * reach * float(i + 1) / steps;
    quad(vertex(r0 * std::sin(a0), 11 + r0 * std::cos(a0)), vertex(r1 * std::sin(a0), 11 + r1 * std::cos(a0)),
         vertex(r1 * std::sin(a1), 11 + r1 * std::cos(a1)), vertex(r0 * std::sin(a1), 11 + r0 * std::cos(a1)));
  }
  // Each triangle faces up, whatever order its corners came in.
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
    const glm::vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
                    c = m->positions[m->indices[i + 2]];
    if (glm::cross(b - a, c - a).y < 0) std::swap(m->indices[i + 1], m->indices[i + 2]);
  }
  m->name = "PitchMarkings";
  m->markChanged();
  return m;
}

// The pitch's own surface and its painted lines.
void dressPitch(MatchSet& set, std::shared_ptr<tc::Material> surface, float metresPerTile, glm::vec4 lines) {
  if (set.pitch && surface) {
    surface->mainTextureScale = glm::vec2(120, 160) / metresPerTile;  // the ground plane is 120 x 160 m
    set.pitch->setSharedMaterial(std::move(surface));
  }
  if (set.pitchMarkings) {
    set.pitchMarkings->mesh = markingStrips();
    set.pitchMarkings->material()->color = lines;
  }
}

// The wear of the pitch over the ball's skin: a second pass of the ball's sphere.
void dressBall(MatchSet& set, const char* wear) {
  if (!set.ballRenderer) return;
  auto m = material("Transparent/Diffuse", glm::vec4(1), wear);
  auto materials = set.ballRenderer->sharedMaterials();
  materials.push_back(m);
  set.ballRenderer->setSharedMaterials(std::move(materials));
  set.footBallMaterial.push_back(std::move(m));
}

// ---- ground -----------------------------------------------------------------

void buildGround(MatchSet& set, const Look& look) {
  Dresser d(set, "GroundMode");
  applyLook(d, look);
  skyBand(d, look);
  dressPitch(set, nullptr, 10, glm::vec4(1));
  dressBall(set, "Textures/Ball/wear_grass");

  const auto concrete = solid({0.6f, 0.61f, 0.64f});
  // Dimmed a little so the goal, the keeper and the ball stand out against it.
  const auto crowd = material("Diffuse", {0.76f, 0.76f, 0.8f, 1}, "Textures/crowd");
  const auto ads = material("Diffuse", glm::vec4(1), "Textures/ad_board");
  const auto roof = solid({0.82f, 0.84f, 0.88f});
  // Behind the goal, open to the sky; along both touchlines; and a roofed one
  // behind the kicker for the back camera.
  d.prop("stand_end", {concrete, crowd, ads}, {0, 0, 14});
  d.prop("stand_side", {concrete, crowd, ads, roof}, {-40, 0, -24}, -90);
  d.prop("stand_side", {concrete, crowd, ads, roof}, {40, 0, -24}, 90);
  d.prop("stand_end_roofed", {concrete, crowd, ads, roof}, {0, 0, -62}, 180);

  // Advertising boards around the pitch, 0.9 m tall; the band tiles every 8 m.
  auto boards = [&](float length, glm::vec3 at, float yaw) {
    d.block({length, 0.9f, 0.12f}, ads, at + glm::vec3(0, 0.45f, 0), yaw, {length / 8, 1});
  };
  boards(64, {0, 0, 11}, 0);       // behind the goal
  boards(70, {-35, 0, -25}, -90);  // along the touchlines
  boards(70, {35, 0, -25}, 90);
  boards(64, {0, 0, -61}, 180);  // behind the kicker

  const auto steel = solid({0.55f, 0.57f, 0.6f});
  const auto lamps = material("Unlit/Texture", {1, 0.98f, 0.9f, 1}, "Textures/white");
  for (glm::vec3 at : {glm::vec3(-54, 0, 33), glm::vec3(54, 0, 33), glm::vec3(-54, 0, -80), glm::vec3(54, 0, -80)})
    d.prop("floodlight", {steel, lamps}, at, facing(at, {0, 0, -15}));
}

// ---- street -----------------------------------------------------------------

void buildStreet(MatchSet& set, const Look& look) {
  Dresser d(set, "StreetMode");
  applyLook(d, look);
  skyBand(d, look);
  dressPitch(set, material("Diffuse", glm::vec4(1), "Textures/asphalt_court"), 8, {1, 1, 1, 0.85f});
  dressBall(set, "Textures/Ball/wear_dust");

  const auto kerbStone = solid({0.62f, 0.6f, 0.58f});
  const auto metal = solid({0.22f, 0.24f, 0.27f});
  const auto brick = material("Diffuse", glm::vec4(1), "Textures/brick_wall");  // 2 m a tile

  // The court: a railing on a kerb behind the goal, brick walls down the sides and
  // behind the kicker.
  d.block({64.4f, 0.3f, 0.35f}, kerbStone, {0, 0.15f, 12});
  for (float x : {-16.0f, 16.0f}) d.prop("fence", {metal}, {x, 0.3f, 12});
  d.block({72, 3, 0.4f}, brick, {-31.2f, 1.5f, -24}, 90, {36, 1.5f});
  d.block({72, 3, 0.4f}, brick, {31.2f, 1.5f, -24}, -90, {36, 1.5f});
  d.block({62.8f, 3, 0.4f}, brick, {0, 1.5f, -60}, 180, {31.4f, 1.5f});

  // The road behind the fence (its painted line down the middle) and the pavement.
  GameObject* road = d.place("Road", {0, 0.01f, 17.5f}, 90);
  d.draw(road, tc::Mesh::plane({9, 130}), {material("Diffuse", glm::vec4(1), "Textures/asphalt", {1, 130 / 9.0f})});
  d.block({130, 0.16f, 2.4f}, solid({0.7f, 0.68f, 0.64f}), {0, 0.08f, 23.2f});

  // Terraced houses: behind the goal, behind both side walls, behind the kicker.
  const Materials facades[] = {
      {material("Diffuse", glm::vec4(1), "Textures/house_facade0"), solid(rgb(0xD9A852)), solid(rgb(0x9A4B3A))},
      {material("Diffuse", glm::vec4(1), "Textures/house_facade1"), solid(rgb(0x58A89C)), solid(rgb(0x4A4F5A))},
      {material("Diffuse", glm::vec4(1), "Textures/house_facade2"), solid(rgb(0xDE8373)), solid(rgb(0x8C4A38))},
  };
  const char* kinds[] = {"house_narrow", "house_wide", "house_wide_pitched", "house_narrow", "house_wide_pitched"};
  // Storeys of 2.7 m: the houses stay under the top of the main camera's view.
  const float scale = 0.85f;
  const float widths[] = {9.6f * scale, 19.2f * scale, 19.2f * scale, 9.6f * scale, 19.2f * scale};
  // A row along the local x of a frame at `origin` turned by `yaw`, fronts toward the court.
  auto row = [&](glm::vec3 origin, float yaw, float from, float to, int seed) {
    const float c = std::cos(glm::radians(yaw)), s = std::sin(glm::radians(yaw));
    for (float x = from; x < to - 1;) {
      int k = (seed++) % 5;
      if (x + widths[k] > to) k = 0;  // a narrow one to finish the row
      if (x + widths[k] > to) break;
      const float w = widths[k], mid = x + w / 2;
      const glm::vec3 at = origin + glm::vec3(c * mid, 0, -s * mid);
      d.prop(kinds[k], facades[size_t(seed % 3)], at, yaw, scale);
      x += w;
    }
  };
  row({0, 0, 24.4f}, 0, -67, 67, 0);
  row({-38, 0, -24}, -90, -48, 48, 2);
  row({38, 0, -24}, 90, -48, 48, 4);
  row({0, 0, -64}, 180, -55, 55, 1);

  // Lamps along the side walls, arms over the court, and on the pavement.
  const auto glass = material("Unlit/Texture", {1, 0.93f, 0.75f, 1}, "Textures/white");
  for (float z : {-48.0f, -30.0f, -12.0f, 6.0f}) {
    d.prop("street_lamp", {metal, glass}, {-30.6f, 0, z}, 0);
    d.prop("street_lamp", {metal, glass}, {30.6f, 0, z}, 180);
  }
  for (float x : {-36.0f, -12.0f, 12.0f, 36.0f}) d.prop("street_lamp", {metal, glass}, {x, 0.16f, 23.4f}, 90);

  // Cars parked on the far side of the road; bins on the pavement.
  const auto carGlass = solid({0.16f, 0.22f, 0.3f});
  const auto rubber = solid({0.08f, 0.08f, 0.09f});
  const struct {
    float x, yaw;
    uint32_t paint;
  } cars[] = {{-25, 0, 0xC8322B}, {-9, 180, 0x2F6DB5}, {11, 0, 0xF2C230}, {27, 180, 0xE8E8E4}};
  for (const auto& car : cars) d.prop("car", {solid(rgb(car.paint)), carGlass, rubber}, {car.x, 0, 20.6f}, car.yaw);
  const auto binGreen = solid(rgb(0x2E6B3F));
  for (float x : {-30.0f, 4.0f, 21.0f}) d.prop("bin", {binGreen}, {x, 0.16f, 23.3f});
}

// ---- beach ------------------------------------------------------------------

void buildBeach(MatchSet& set, const Look& look) {
  Dresser d(set, "BeachMode");
  applyLook(d, look);
  // Sand in full sun is bright: toned down so it does not burn out to white.
  const glm::vec4 sandTone(0.8f, 0.78f, 0.74f, 1);
  dressPitch(set, material("Diffuse", sandTone, "Textures/sand"), 6, {0.2f, 0.45f, 0.95f, 0.9f});
  dressBall(set, "Textures/Ball/wear_dust");  // as on the street
  // The beach reaches to the dunes and the sides, and stops under the surf: no
  // second layer of sand where the sea is drawn.
  if (set.pitch) {
    set.pitch->mesh = groundPlane(set.pitch->transform().position(), {-150, 150}, {-150, 29}, {16, 8});
    set.pitch->sharedMaterial()->mainTextureScale = glm::vec2(300, 179) / 6.0f;
  }

  // The sea from 28 m behind the goal line to the fog, waves rolling in.
  GameObject* sea = d.place("Sea", {0, 0.03f, 103});
  d.draw(sea, tc::Mesh::plane({440, 150}), {material("Diffuse", {0.68f, 0.76f, 0.8f, 1}, "Textures/sea", {44, 15})});
  auto* waves = sea->addComponent<UVScroll>();
  waves->scrollSpeedX = 0.004f;
  waves->scrollSpeedY = 0.03f;
  d.strip({440, 4}, {0, 0.015f, 26}, {0.25f, 0.18f, 0.08f}, {0, 0.22f});
  d.strip({440, 1.8f}, {0, 0.045f, 28.4f}, {1, 1, 1}, {0, 0.9f, 0});
  const auto stone = solid(rgb(0x7D7A74));
  d.prop("rock0", {stone}, {-68, 0, 62}, 30, 1.4f);
  d.prop("rock1", {stone}, {-58, 0, 50}, 80);
  d.prop("rock0", {stone}, {92, 0, 78}, 200, 1.8f);
  d.prop("dune1", {solid(rgb(0x7E9A72))}, {-48, -0.3f, 110}, 12, 1.3f);  // an island far out, in the haze

  // Dunes close the beach behind the kicker and beyond both sides.
  const auto duneSand = material("Diffuse", sandTone * glm::vec4(0.97f, 0.95f, 0.92f, 1), "Textures/sand");
  d.prop("dune0", {duneSand}, {-26, 0, -80}, 180);
  d.prop("dune1", {duneSand}, {30, 0, -78}, 172);
  d.prop("dune1", {duneSand}, {-58, 0, -24}, -90);
  d.prop("dune0", {duneSand}, {60, 0, -30}, 90);

  // Palms down both sides, a few by the water behind the goal and behind the kicker.
  const auto trunk = material("Diffuse", glm::vec4(1), "Textures/palm_trunk");
  auto frond = material("Transparent/Diffuse", glm::vec4(1), "Textures/palm_leaf");
  frond->doubleSided = true;
  const struct {
    glm::vec3 at;
    int shape;
    float yaw, scale;
  } palms[] = {
      {{-33, 0, -44}, 0, 20, 1.0f},  {{-37, 0, -24}, 1, 160, 1.1f}, {{-32, 0, -6}, 2, 75, 1.0f},
      {{-36, 0, 12}, 0, 250, 1.05f}, {{-22, 0, 21}, 1, 200, 0.95f}, {{33, 0, -40}, 1, -20, 1.0f},
      {{37, 0, -18}, 0, 110, 1.1f},  {{33, 0, 2}, 2, 300, 1.0f},    {{37, 0, 17}, 1, 10, 1.05f},
      {{24, 0, 22}, 2, 140, 0.9f},   {{-18, 0, -58}, 0, 60, 1.0f},  {{14, 0, -56}, 1, 190, 1.0f},
      {{-34, 0, -70}, 2, 15, 1.1f},  {{-6, 0, -74}, 1, 230, 1.05f}, {{24, 0, -70}, 0, 120, 1.0f},
      {{42, 0, -64}, 2, 300, 1.0f},
  };
  const float leans[] = {0.9f, 2.2f, 0.5f}, heights[] = {7.5f, 8.5f, 5.6f};  // as meshgen shapes them
  for (const auto& p : palms) {
    const std::string mesh = "palm" + std::to_string(p.shape);
    d.prop(mesh, {trunk, frond}, p.at, p.yaw, p.scale);
    const float yaw = glm::radians(p.yaw);
    const glm::vec3 crown =
        p.at + p.scale * glm::vec3(leans[p.shape] * std::cos(yaw), heights[p.shape], -leans[p.shape] * std::sin(yaw));
    d.blob(crown, 6 * p.scale, 0.3f);
  }

  // Umbrellas with loungers either side of the goal, clear of the mouth.
  const auto white = solid({0.96f, 0.96f, 0.94f});
  const auto pole = solid({0.85f, 0.82f, 0.76f});
  const struct {
    float x, z;
    uint32_t canopy, towel;
  } spots[] = {{-27, 16, 0xE23B3B, 0x3A7BD5},
               {-16, 19, 0x2F78D8, 0xF2C230},
               {16, 18, 0xF2B62E, 0xE25A8C},
               {28, 15, 0x1FA37A, 0xE23B3B}};
  for (const auto& s : spots) {
    d.prop("umbrella", {solid(rgb(s.canopy)), white, pole}, {s.x, 0, s.z}, s.x * 7);
    d.prop("lounger", {white, solid(rgb(s.towel))}, {s.x + 1.5f, 0, s.z - 0.8f}, 200);
    d.blob({s.x, 2.1f, s.z}, 2.8f, 0.3f);
  }
  d.prop("lifeguard_tower", {white, solid(rgb(0xD8322E)), solid({0.15f, 0.18f, 0.22f})}, {40, 0, 24}, 160);

  // Huts behind the kicker and along the left, fronts to the pitch.
  const Materials huts[] = {
      {solid(rgb(0x4FB3D9)), solid(rgb(0xF4F1EA)), solid(rgb(0x3B3F46))},
      {solid(rgb(0xF2D45C)), solid(rgb(0xD8322E)), solid(rgb(0x3B3F46))},
      {solid(rgb(0xF08C6A)), solid(rgb(0xF4F1EA)), solid(rgb(0x3B3F46))},
  };
  d.prop("beach_hut", huts[0], {-12, 0, -62}, 180);
  d.prop("beach_hut", huts[1], {-4, 0, -63}, 180);
  d.prop("beach_hut", huts[2], {5, 0, -62}, 180);
  d.prop("beach_hut", huts[0], {-44, 0, -30}, -90);
  d.prop("beach_hut", huts[1], {-44, 0, -40}, -90);
}

// Every stadium, in the order the menus show them.
const Stadium kStadiums[] = {
    {"ground",
     {{50, -30, 0},
      {1, 0.97f, 0.9f},
      1.0f,
      {0.45f, 0.48f, 0.55f},
      rgb(0x2A73D6),
      rgb(0xD4ECFB),
      rgb(0x8FA3B0),
      {0.8f, 0.88f, 0.96f, 1},
      90,
      480,
      Country::Brazil},
     buildGround},
    {"street",
     {{36, -42, 0},
      {1, 0.88f, 0.74f},
      1.05f,
      {0.44f, 0.43f, 0.48f},
      rgb(0x3E7CCB),
      rgb(0xEDE6DA),
      rgb(0x8A8078),
      {0.9f, 0.87f, 0.82f, 1},
      60,
      380,
      Country::Italy},
     buildStreet},
    {"beach",
     {{58, -22, 0},
      {1, 0.97f, 0.9f},
      0.95f,
      {0.46f, 0.48f, 0.54f},
      rgb(0x2A73D6),
      rgb(0xD4ECFB),
      rgb(0xC9B48A),
      {0.84f, 0.92f, 0.98f, 1},
      60,
      320,
      Country::Spain},
     buildBeach},
};

}  // namespace

std::span<const Stadium> stadiums() { return kStadiums; }

const Stadium* findStadium(std::string_view name) {
  for (const Stadium& s : kStadiums)
    if (s.name == name) return &s;
  return nullptr;
}

std::string stadiumNames() {
  std::string out;
  for (size_t i = 0; i < std::size(kStadiums); ++i) {
    if (i) out += i + 1 == std::size(kStadiums) ? " or " : ", ";
    out += kStadiums[i].name;
  }
  return out;
}

void buildStadium(MatchSet& set, const MatchSetDef& def) {
  if (def.stadium) def.stadium->dress(set, def.stadium->look);
}

}  // namespace scenes
