#pragma once
// Triangle meshes for the props, built from a few shapes and written as OBJ.
// Metres, x right, y up, z forward; triangles clockwise seen from their front
// (the side their normals point to). Each part becomes one submesh, in the
// order the parts were started, so a renderer's material i draws part i.
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace meshgen {

constexpr float kPi = std::numbers::pi_v<float>;

// One ring of a tube: a circle of `radius` about `centre`, normal to the tube's way.
struct Ring {
  glm::vec3 centre;
  float radius;
  float v;  // texture v of the ring
};

class MeshBuilder {
 public:
  // Starts a submesh; shapes added after it belong to it.
  void part(std::string name);
  // Positions and normals go through this transform (the default is none).
  void setTransform(const glm::mat4& m) { _transform = m; }
  void resetTransform() { _transform = glm::mat4(1); }

  uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv);
  // Turned so it faces the mean of its vertex normals.
  void triangle(uint32_t a, uint32_t b, uint32_t c);
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);  // a-b-c-d around the edge

  // A flat rectangle with its own normal; uv spans 0..1 times `tiles`.
  void panel(glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec2 size, glm::vec2 tiles = glm::vec2(1));
  // An axis-aligned box (before the transform); uv in metres / `metresPerTile`.
  void box(glm::vec3 centre, glm::vec3 size, float metresPerTile = 1);
  // A box whose top face is `topScale` of its bottom one (a tapered mast).
  void taperedBox(glm::vec3 base, glm::vec2 bottom, glm::vec2 top, float height);
  // Rings joined by quads; u runs once around. Caps close the first and last ring.
  void tube(const std::vector<Ring>& rings, int sides, bool capStart, bool capEnd);
  // A cone of `sides` from a rim (centre, radius) to an apex; flat-shaded faces.
  void cone(glm::vec3 rimCentre, float radius, glm::vec3 apex, int sides, int firstSide = 0, int step = 1);
  // A lumpy ball with flat faces: an icosahedron (20 faces; split once: 80), pushed in
  // or out per vertex.
  void rock(glm::vec3 centre, glm::vec3 radii, uint32_t seed, bool split = true);

  size_t vertexCount() const { return _positions.size(); }
  size_t triangleCount() const { return _indices.size() / 3; }
  glm::vec3 min() const;
  glm::vec3 max() const;
  // False with a message on stderr when the file cannot be written or a part is empty.
  bool writeObj(const std::string& path) const;

 private:
  struct Part {
    std::string name;
    size_t firstIndex;
  };
  std::vector<glm::vec3> _positions, _normals;
  std::vector<glm::vec2> _uvs;
  std::vector<uint32_t> _indices;
  std::vector<Part> _parts;
  glm::mat4 _transform{1};
};

// Frame of a tube's way: two unit vectors across `along`.
void across(glm::vec3 along, glm::vec3& x, glm::vec3& z);
// Deterministic noise in [0, 1) from a seed and an index.
float hash01(uint32_t seed, uint32_t i);

}  // namespace meshgen
