// The defensive wall: a pool of eight low-poly players, 1.85 m tall, standing
// with their hands crossed in front, facing the kicker (-z). Each player is one
// renderer over one shared mesh whose submeshes follow the material order Wall
// relies on (0 back number, 1 front number, 2 kit), then skin, boots and hair.
// Box colliders tagged "Wall" cover the body; with no Rigidbody they follow the
// player's transform as kinematic bodies. The players face -z and are never
// turned: the wall's line runs along x, square to the goal line, and bodies
// turned toward each kick's ball would overlap unevenly along it.
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "game/wall/Wall.h"
#include "game/wall/WallKeeperReveal.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "scenes/MatchPhysics.h"
#include "scenes/Rigs.h"
#include "scenes/Scenes.h"

namespace scenes {
namespace {

using tc::GameObject;

constexpr int kPoolSize = 8;  // the largest wall is 6
constexpr float kPi = std::numbers::pi_v<float>;

// Submeshes, in the renderer's material order.
enum Part { BackNumber = 0, FrontNumber, Kit, Skin, Boots, Hair, PartCount };

// Kit texture rows, as v (1 at the collar): shirt above 0.4, shorts 0.15..0.4, socks below.
constexpr float kShirtV = 0.4f, kShortsV = 0.15f;

// One ring of a tube: an ellipse about `centre` spanned by the unit axes x and z.
struct Ring {
  glm::vec3 centre;
  float rx, rz;
  float v;
};

class BodyBuilder {
 public:
  explicit BodyBuilder(tc::Mesh& mesh) : _mesh(mesh) {}

  uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    _mesh.positions.push_back(p);
    _mesh.normals.push_back(glm::normalize(n));
    _mesh.uvs.push_back(uv);
    return uint32_t(_mesh.positions.size() - 1);
  }

  // A triangle turned to face its vertex normals (clockwise from the front).
  void triangle(Part part, uint32_t a, uint32_t b, uint32_t c) {
    const auto& p = _mesh.positions;
    const auto& n = _mesh.normals;
    const glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
    if (glm::dot(face, face) < 1e-14f) return;
    if (glm::dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
    _indices[part].insert(_indices[part].end(), {a, b, c});
  }

  // Rings along a tube joined by quads; u runs once around, from `u0`.
  void tube(Part part, const std::vector<Ring>& rings, glm::vec3 x, glm::vec3 z, int segments, float u0 = 0.75f) {
    const uint32_t first = uint32_t(_mesh.positions.size());
    for (const Ring& r : rings)
      for (int s = 0; s <= segments; ++s) {
        const float phi = 2 * kPi * float(s) / float(segments);
        const float c = std::cos(phi), sn = std::sin(phi);
        vertex(r.centre + x * (r.rx * c) + z * (r.rz * sn), x * (c / r.rx) + z * (sn / r.rz),
               {u0 + float(s) / float(segments), r.v});
      }
    const uint32_t stride = uint32_t(segments + 1);
    for (size_t r = 0; r + 1 < rings.size(); ++r)
      for (int s = 0; s < segments; ++s) {
        const uint32_t a = first + uint32_t(r) * stride + uint32_t(s), b = a + 1, c = a + stride + 1, d = a + stride;
        triangle(part, a, b, c);
        triangle(part, a, c, d);
      }
  }

  // A round limb from `from` to `to`, radius r0 at the start and r1 at the end.
  void limb(Part part, glm::vec3 from, glm::vec3 to, float r0, float r1, float v0, float v1, int segments = 8) {
    const glm::vec3 axis = glm::normalize(to - from);
    const glm::vec3 ref = std::abs(axis.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    const glm::vec3 x = glm::normalize(ref - axis * glm::dot(ref, axis));
    const glm::vec3 z = glm::cross(axis, x);
    tube(part, {{from, r0, r0, v0}, {to, r1, r1, v1}}, x, z, segments);
  }

  // Latitude rings of a sphere from the pole (theta 0) down to theta1, radians;
  // v runs from v0 at the pole to v1 at the opposite pole.
  void dome(Part part, glm::vec3 centre, glm::vec3 radii, float theta1, int segments, int rings, float v0 = 1,
            float v1 = 0) {
    const uint32_t first = uint32_t(_mesh.positions.size());
    for (int r = 0; r <= rings; ++r) {
      const float theta = theta1 * float(r) / float(rings);
      for (int s = 0; s <= segments; ++s) {
        const float phi = 2 * kPi * float(s) / float(segments);
        const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        vertex(centre + n * radii, n / radii, {float(s) / float(segments), v0 + (v1 - v0) * theta / kPi});
      }
    }
    const uint32_t stride = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
      for (int s = 0; s < segments; ++s) {
        const uint32_t a = first + uint32_t(r) * stride + uint32_t(s), b = a + 1, c = a + stride + 1, d = a + stride;
        triangle(part, a, b, c);
        triangle(part, a, c, d);
      }
  }

  void box(Part part, glm::vec3 centre, glm::vec3 size) {
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
      for (float sign : {-1.0f, 1.0f}) {
        const glm::vec3 n = axes[a] * sign;
        const glm::vec3 u = axes[(a + 1) % 3] * h[(a + 1) % 3], w = axes[(a + 2) % 3] * h[(a + 2) % 3];
        const glm::vec3 c = centre + n * h[a];
        const uint32_t i0 = vertex(c - u - w, n, {0, 0}), i1 = vertex(c + u - w, n, {1, 0}),
                       i2 = vertex(c + u + w, n, {1, 1}), i3 = vertex(c - u + w, n, {0, 1});
        triangle(part, i0, i1, i2);
        triangle(part, i0, i2, i3);
      }
  }

  // A number decal bent round the torso's ellipse (rx, rz at its height), a few
  // millimetres off the shirt. `side` +1 is the back (+z), -1 the front.
  void decal(Part part, float side, float centreY, float size, float rx, float rz) {
    constexpr int kColumns = 4;
    const uint32_t first = uint32_t(_mesh.positions.size());
    for (int row = 0; row <= 1; ++row)
      for (int col = 0; col <= kColumns; ++col) {
        const float t = float(col) / float(kColumns);
        // Seen from outside, u runs left to right: toward -x on the back, +x on the front.
        const float x = (t - 0.5f) * size * (side > 0 ? -1.0f : 1.0f);
        const float z = side * (rz * std::sqrt(std::max(0.0f, 1 - (x / rx) * (x / rx))) + 0.004f);
        const glm::vec3 n(x / (rx * rx), 0, z / (rz * rz));
        vertex({x, centreY + (float(row) - 0.5f) * size, z}, n, {t, float(row)});
      }
    const uint32_t stride = kColumns + 1;
    for (int col = 0; col < kColumns; ++col) {
      const uint32_t a = first + uint32_t(col), b = a + 1, c = a + stride + 1, d = a + stride;
      triangle(part, a, b, c);
      triangle(part, a, c, d);
    }
  }

  void finish() {
    _mesh.indices.clear();
    _mesh.submeshes.clear();
    for (auto& list : _indices) {
      _mesh.submeshes.push_back({uint32_t(_mesh.indices.size()), uint32_t(list.size())});
      _mesh.indices.insert(_mesh.indices.end(), list.begin(), list.end());
    }
    _mesh.markChanged();
  }

 private:
  tc::Mesh& _mesh;
  std::array<std::vector<uint32_t>, PartCount> _indices;
};

// v of the shirt at a torso height: the collar at the top ring, the hem at the bottom.
float shirtV(float y) { return kShirtV + (1 - kShirtV) * (y - 0.92f) / (1.54f - 0.92f); }

std::shared_ptr<tc::Mesh> wallPlayerMesh() {
  auto mesh = std::make_shared<tc::Mesh>();
  mesh->name = "WallPlayer";
  BodyBuilder b(*mesh);
  const glm::vec3 X(1, 0, 0), Z(0, 0, 1);

  // Shirt: hem just over the shorts, chest, shoulders, collar.
  std::vector<Ring> torso = {{{0, 0.92f, 0}, 0.178f, 0.115f, 0},
                             {{0, 1.10f, 0}, 0.160f, 0.105f, 0},
                             {{0, 1.32f, 0}, 0.178f, 0.122f, 0},
                             {{0, 1.47f, 0}, 0.165f, 0.105f, 0},
                             {{0, 1.54f, 0}, 0.08f, 0.07f, 0}};
  for (Ring& r : torso) r.v = shirtV(r.centre.y);
  b.tube(Kit, torso, X, Z, 12);
  b.decal(BackNumber, +1, 1.24f, 0.24f, 0.172f, 0.117f);
  b.decal(FrontNumber, -1, 1.33f, 0.11f, 0.178f, 0.122f);

  // Shorts round the hips, under the shirt's hem.
  b.tube(Kit, {{{0, 0.78f, 0}, 0.175f, 0.105f, 0.30f}, {{0, 0.98f, 0}, 0.165f, 0.1f, kShirtV - 0.005f}}, X, Z, 12);

  for (float side : {-1.0f, 1.0f}) {
    const float x = 0.1f * side;
    // Shorts leg, bare knee, sock; boot.
    b.tube(Kit, {{{x, 0.92f, 0}, 0.092f, 0.092f, 0.36f}, {{x, 0.66f, 0}, 0.085f, 0.085f, kShortsV + 0.003f}}, X, Z, 8);
    b.tube(Skin, {{{x, 0.68f, 0}, 0.068f, 0.068f, 0}, {{x, 0.54f, 0}, 0.062f, 0.062f, 0}}, X, Z, 8);
    b.tube(Kit,
           {{{x, 0.56f, 0}, 0.064f, 0.064f, kShortsV - 0.005f},
            {{x, 0.36f, 0.005f}, 0.064f, 0.066f, 0.07f},
            {{x, 0.08f, 0.01f}, 0.043f, 0.045f, 0.0f}},
           X, Z, 8);
    b.box(Boots, {x, 0.045f, -0.04f}, {0.1f, 0.09f, 0.27f});

    // Arm: sleeve, bare upper arm, forearm across the front, hand over the groin.
    const glm::vec3 shoulder(0.196f * side, 1.45f, 0), elbow(0.198f * side, 1.17f, -0.07f);
    const glm::vec3 wrist(-0.05f * side, side > 0 ? 0.92f : 0.9f, side > 0 ? -0.21f : -0.2f);
    const glm::vec3 cuff = shoulder + (elbow - shoulder) * 0.45f;
    b.dome(Kit, shoulder, glm::vec3(0.05f), kPi, 6, 3, 0.92f, 0.8f);  // rounds the shoulder off
    b.limb(Kit, shoulder, cuff, 0.049f, 0.046f, 0.9f, 0.7f);
    b.limb(Skin, cuff, elbow, 0.042f, 0.038f, 0, 0);
    b.limb(Skin, elbow, wrist, 0.038f, 0.032f, 0, 0);
    b.box(Skin, wrist + glm::vec3(-0.035f * side, -0.02f, 0), {0.08f, 0.085f, 0.045f});
  }

  // Neck, head, hair.
  b.limb(Skin, {0, 1.5f, 0.005f}, {0, 1.66f, 0.005f}, 0.062f, 0.058f, 0, 0);
  b.dome(Skin, {0, 1.732f, -0.005f}, {0.088f, 0.113f, 0.098f}, kPi, 9, 6);
  b.dome(Hair, {0, 1.742f, 0.006f}, {0.093f, 0.113f, 0.103f}, 0.45f * kPi, 9, 2);
  b.finish();
  return mesh;
}

// A few skin tones and hair colours, given out by pool index.
constexpr glm::vec3 kSkins[] = {{0.87f, 0.68f, 0.55f}, {0.55f, 0.38f, 0.27f}, {0.95f, 0.8f, 0.68f},
                                {0.4f, 0.27f, 0.18f},  {0.78f, 0.58f, 0.43f}, {0.92f, 0.74f, 0.6f}};
constexpr glm::vec3 kHair[] = {
    {0.08f, 0.06f, 0.05f}, {0.2f, 0.13f, 0.07f}, {0.05f, 0.05f, 0.05f}, {0.55f, 0.42f, 0.22f}, {0.12f, 0.08f, 0.06f}};

std::vector<std::shared_ptr<tc::Material>> playerMaterials(int index) {
  auto number = [] { return tc::Material::create("Transparent/Diffuse", glm::vec4(1)); };
  auto plain = [](glm::vec3 c) { return tc::Material::create("Diffuse", glm::vec4(c, 1)); };
  return {number(),
          number(),
          tc::Material::create("Diffuse", glm::vec4(1)),
          plain(kSkins[size_t(index) % std::size(kSkins)]),
          plain({0.07f, 0.07f, 0.08f}),
          plain(kHair[size_t(index) % std::size(kHair)])};
}

void addColliders(GameObject& player) {
  auto box = [&](glm::vec3 centre, glm::vec3 size) {
    auto* c = player.addComponent<tc::BoxCollider>(size);
    c->setCenter(centre);
    c->setMaterial(matchPhysics().body);
  };
  box({0, 1.21f, -0.03f}, {0.5f, 0.62f, 0.3f});  // chest, shoulders and the crossed arms
  box({0, 0.45f, -0.01f}, {0.4f, 0.9f, 0.26f});  // hips and legs
  // A box, not a sphere: the swept ball stops dead on a sphere collider without a contact.
  box({0, 1.69f, 0}, {0.24f, 0.32f, 0.24f});  // neck and head
}

}  // namespace

void buildWall(MatchSet&, const MatchSetDef&) {
  GameObject* root = GameObject::create("Wall");
  auto mesh = wallPlayerMesh();
  std::vector<tc::Ref<GameObject>> pool;
  std::vector<tc::Ref<tc::MeshRenderer>> renderers;
  for (int i = 0; i < kPoolSize; ++i) {
    GameObject* player = GameObject::create("WallPlayer" + std::to_string(i), root);
    player->setTag("Wall");
    // Waiting off the pitch's play area until a turn lines it up.
    player->transform().setPosition({-2 + 0.5f * float(i), 0, -40});
    auto* r = player->addComponent<tc::MeshRenderer>();
    r->mesh = mesh;
    r->setSharedMaterials(playerMaterials(i));
    r->castShadows = true;
    addColliders(*player);
    player->setActive(false);
    pool.push_back(player);
    renderers.push_back(r);
  }
  auto* wall = root->addComponent<Wall>();
  root->addComponent<WallKeeperReveal>();
  wall->_bodiesEditor = pool;
  wall->_renderers = renderers;
  wall->_poleLeft = GameObject::find("PostLeft");
  wall->_poleRight = GameObject::find("PostRight");
  // A kit from the start; a scene may dress the wall in another.
  dressWall(*wall, Country::Spain);
}

}  // namespace scenes
