/*
 * Collects vertices and triangle indices for a prop and writes them out as OBJ text. The shape
 * methods work out corners and normals, and pass them through vertex(), which applies the current
 * transform, and triangle(), which drops slivers and settles the winding. Parts are just marks in
 * the shared index list, so part() has to come before the first triangle and the order of calls
 * decides which part a shape lands in. writeObj() checks the finished mesh before it opens the
 * file.
 */
#include "meshgen/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace meshgen {

// Takes an axis not close to `along`, removes its component along the way, and gets the third
// direction by a cross product. For along = (0, 1, 0) that gives x = (1, 0, 0) and z = (0, 0, -1).
// `along` must not be zero, or the result is not a number.
void across(glm::vec3 along, glm::vec3& x, glm::vec3& z) {
  along = glm::normalize(along);
  // The x axis serves until `along` comes near it; there the subtraction below would leave almost
  // nothing to normalise, so y takes over.
  const glm::vec3 ref = std::fabs(along.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  x = glm::normalize(ref - along * glm::dot(ref, along));
  z = glm::cross(along, x);
}

float hash01(uint32_t seed, uint32_t i) {
  uint32_t h = seed * 0x9E3779B1u ^ (i + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // Dropping 8 bits leaves 24, which a float holds exactly, so the largest result is (2^24 - 1) /
  // 2^24 and never rounds up to 1.
  return float(h >> 8) / float(1u << 24);
}

// Stores where the part begins; it ends where the next one begins, or at the end of the indices.
void MeshBuilder::part(std::string name) { _parts.push_back({std::move(name), _indices.size()}); }

uint32_t MeshBuilder::vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  // The inverse transpose keeps normals perpendicular to their surface when the transform scales
  // unevenly; it needs a transform that can be inverted.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(_transform)));
  _positions.push_back(glm::vec3(_transform * glm::vec4(p, 1)));
  _normals.push_back(glm::normalize(normalMatrix * n));
  _uvs.push_back(uv);
  return uint32_t(_positions.size() - 1);
}

void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c) {
  const glm::vec3 face = glm::cross(_positions[b] - _positions[a], _positions[c] - _positions[a]);
  // `face` is twice the triangle's area long, so this skips areas under about 5e-8 square metres,
  // which have no dependable front. Their vertices stay in the mesh.
  if (glm::dot(face, face) < 1e-14f) return;
  // Clockwise from the front in our left-handed axes: this cross product points out of the front.
  if (glm::dot(face, _normals[a] + _normals[b] + _normals[c]) < 0) std::swap(b, c);
  _indices.insert(_indices.end(), {a, b, c});
}

// Cut along a-c. Each half finds its own winding, so the corners may run either way round, but
// they must follow the edge.
void MeshBuilder::quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  triangle(a, b, c);
  triangle(a, c, d);
}

void MeshBuilder::panel(glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec2 size, glm::vec2 tiles) {
  right = glm::normalize(right);
  up = glm::normalize(up);
  // With right = x and up = y this is -z, so a panel faces someone who sees `right` on their
  // right.
  const glm::vec3 n = glm::normalize(glm::cross(up, right));
  const glm::vec3 r = right * (size.x / 2), u = up * (size.y / 2);
  const uint32_t bl = vertex(centre - r - u, n, {0, 0});
  const uint32_t tl = vertex(centre - r + u, n, {0, tiles.y});
  const uint32_t tr = vertex(centre + r + u, n, tiles);
  const uint32_t br = vertex(centre + r - u, n, {tiles.x, 0});
  quad(bl, tl, tr, br);
}

void MeshBuilder::box(glm::vec3 c, glm::vec3 size, float metresPerTile) {
  const glm::vec3 h = size / 2.0f;
  const float k = 1 / metresPerTile;
  const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
  panel(c - Z * h.z, X, Y, {size.x, size.y}, glm::vec2(size.x, size.y) * k);   // front (-z)
  // `right` is reversed here so that up x right still points out of the box; the other faces
  // choose their axes by the same rule.
  panel(c + Z * h.z, -X, Y, {size.x, size.y}, glm::vec2(size.x, size.y) * k);  // back
  panel(c + X * h.x, Z, Y, {size.z, size.y}, glm::vec2(size.z, size.y) * k);
  panel(c - X * h.x, -Z, Y, {size.z, size.y}, glm::vec2(size.z, size.y) * k);
  panel(c + Y * h.y, X, Z, {size.x, size.z}, glm::vec2(size.x, size.z) * k);
  panel(c - Y * h.y, X, -Z, {size.x, size.z}, glm::vec2(size.x, size.z) * k);
}

// Four walls and a top, with no underside. A bottom of 0.55 makes a foot 1.1 m wide.
void MeshBuilder::taperedBox(glm::vec3 base, glm::vec2 bottom, glm::vec2 top, float height) {
  // Corners counter-clockwise seen from above, half sizes in x and z.
  const std::array<glm::vec2, 4> signs = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
  for (size_t i = 0; i < 4; ++i) {
    const glm::vec2 s0 = signs[i], s1 = signs[(i + 1) % 4];
    const glm::vec3 b0 = base + glm::vec3(s0.x * bottom.x, 0, s0.y * bottom.y);
    const glm::vec3 b1 = base + glm::vec3(s1.x * bottom.x, 0, s1.y * bottom.y);
    const glm::vec3 t0 = base + glm::vec3(s0.x * top.x, height, s0.y * top.y);
    const glm::vec3 t1 = base + glm::vec3(s1.x * top.x, height, s1.y * top.y);
    glm::vec3 n = glm::normalize(glm::cross(t0 - b0, b1 - b0));
    const glm::vec3 outward = (b0 + b1) * 0.5f - base;
    if (glm::dot(n, outward) < 0) n = -n;
    // The foot's width is used for u at the top as well, so the texture narrows with the wall.
    const float w = glm::length(b1 - b0);
    quad(vertex(b0, n, {0, 0}), vertex(t0, n, {0, height}), vertex(t1, n, {w, height}), vertex(b1, n, {w, 0}));
  }
  const glm::vec3 up(0, 1, 0), c = base + up * height;
  panel(c, {1, 0, 0}, {0, 0, 1}, {2 * top.x, 2 * top.y});
}

void MeshBuilder::tube(const std::vector<Ring>& rings, int sides, bool capStart, bool capEnd) {
  if (rings.size() < 2) return;
  const uint32_t first = uint32_t(_positions.size());
  std::vector<glm::vec3> xs, zs;
  for (size_t r = 0; r < rings.size(); ++r) {
    // The way at a ring runs from the ring before to the ring after, which tilts the rings evenly
    // through a bend; an end ring uses its one neighbour. These two centres must differ.
    const glm::vec3 a = rings[r == 0 ? 0 : r - 1].centre, b = rings[std::min(r + 1, rings.size() - 1)].centre;
    glm::vec3 x, z;
    across(b - a, x, z);
    xs.push_back(x);
    zs.push_back(z);
    // One vertex more than there are sides: the last lies on the first but has u = 1, so the
    // texture doesn't run backwards across the seam.
    for (int s = 0; s <= sides; ++s) {
      const float phi = 2 * kPi * float(s) / float(sides);
      const glm::vec3 radial = x * std::cos(phi) + z * std::sin(phi);
      vertex(rings[r].centre + radial * rings[r].radius, radial, {float(s) / float(sides), rings[r].v});
    }
  }
  const uint32_t stride = uint32_t(sides + 1);
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (int s = 0; s < sides; ++s) {
      // With 5 sides the stride is 6, so ring 1, side 2 starts at first + 8 and joins 8, 9, 15 and
      // 14.
      const uint32_t a = first + uint32_t(r) * stride + uint32_t(s);
      quad(a, a + 1, a + 1 + stride, a + stride);
    }
  // A cap has its own rim vertices, since its normals point along the tube while the wall's point
  // outwards. It reuses the ring's frame so both rims coincide.
  auto cap = [&](size_t r, float sign) {
    const glm::vec3 along = rings[std::min(r + 1, rings.size() - 1)].centre - rings[r == 0 ? 0 : r - 1].centre;
    const glm::vec3 n = glm::normalize(along) * sign;
    const uint32_t centre = vertex(rings[r].centre, n, {0.5f, 0.5f});
    std::vector<uint32_t> rim;
    for (int s = 0; s <= sides; ++s) {
      const float phi = 2 * kPi * float(s) / float(sides);
      const glm::vec3 radial = xs[r] * std::cos(phi) + zs[r] * std::sin(phi);
      rim.push_back(vertex(rings[r].centre + radial * rings[r].radius, n,
                           {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)}));
    }
    for (int s = 0; s < sides; ++s) triangle(centre, rim[size_t(s)], rim[size_t(s) + 1]);
  };
  if (capStart) cap(0, -1);
  if (capEnd) cap(rings.size() - 1, 1);
}

void MeshBuilder::cone(glm::vec3 rimCentre, float radius, glm::vec3 apex, int sides, int firstSide, int step) {
  glm::vec3 x, z;
  across(apex - rimCentre, x, z);
  // With 12 sides and step 2, starting at 0 draws the even sides and starting at 1 the odd ones,
  // so two parts can share a striped cone. The step is raised to at least 1 so that the loop ends.
  for (int s = firstSide; s < sides; s += std::max(1, step)) {
    const float p0 = 2 * kPi * float(s) / float(sides), p1 = 2 * kPi * float(s + 1) / float(sides);
    const glm::vec3 a = rimCentre + (x * std::cos(p0) + z * std::sin(p0)) * radius;
    const glm::vec3 b = rimCentre + (x * std::cos(p1) + z * std::sin(p1)) * radius;
    glm::vec3 n = glm::normalize(glm::cross(b - a, apex - a));
    if (glm::dot(n, (a + b) * 0.5f - rimCentre) < 0) n = -n;
    triangle(vertex(a, n, {float(s) / float(sides), 0}), vertex(b, n, {float(s + 1) / float(sides), 0}),
             vertex(apex, n, {(float(s) + 0.5f) / float(sides), 1}));
  }
}

void MeshBuilder::rock(glm::vec3 centre, glm::vec3 radii, uint32_t seed, bool split) {
  const float t = (1 + std::sqrt(5.0f)) / 2;
  std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  for (auto& p : v) p = glm::normalize(p);
  const int faces[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                            {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                            {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  // Split every edge once; shared midpoints keep the surface closed.
  std::map<std::pair<int, int>, int> mid;
  auto midpoint = [&](int a, int b) {
    // Neighbouring faces walk their common edge in opposite directions; sorting the pair lets both
    // find the same midpoint.
    const auto key = std::minmax(a, b);
    if (auto it = mid.find(key); it != mid.end()) return it->second;
    v.push_back(glm::normalize(v[size_t(a)] + v[size_t(b)]));
    return mid[key] = int(v.size() - 1);
  };
  std::vector<std::array<int, 3>> tris;
  for (const auto& f : faces) {
    if (!split) {
      tris.push_back({f[0], f[1], f[2]});
      continue;
    }
    const int a = midpoint(f[0], f[1]), b = midpoint(f[1], f[2]), c = midpoint(f[2], f[0]);
    tris.push_back({f[0], a, c});
    tris.push_back({f[1], b, a});
    tris.push_back({f[2], c, b});
    tris.push_back({a, b, c});
  }
  std::vector<glm::vec3> p(v.size());
  // The noise depends on the vertex index, so faces that share a corner move it alike and no
  // cracks open. The factor runs from 0.8 to just under 1.15 of the radii.
  for (size_t i = 0; i < v.size(); ++i) p[i] = centre + v[i] * radii * (0.8f + 0.35f * hash01(seed, uint32_t(i)));
  for (const auto& f : tris) {
    const glm::vec3 a = p[size_t(f[0])], b = p[size_t(f[1])], c = p[size_t(f[2])];
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0) n = -n;
    // Each face gets three vertices of its own to stay flat-shaded; uv is the position seen from
    // above, in metres.
    triangle(vertex(a, n, {a.x, a.z}), vertex(b, n, {b.x, b.z}), vertex(c, n, {c.x, c.z}));
  }
}

// Without vertices this returns 1e9 and max() returns -1e9, so min exceeds max.
glm::vec3 MeshBuilder::min() const {
  glm::vec3 m(1e9f);
  for (const auto& p : _positions) m = glm::min(m, p);
  return m;
}

glm::vec3 MeshBuilder::max() const {
  glm::vec3 m(-1e9f);
  for (const auto& p : _positions) m = glm::max(m, p);
  return m;
}

// The checks come before fopen, so a refused mesh leaves an existing file untouched.
bool MeshBuilder::writeObj(const std::string& path) const {
  for (size_t i = 0; i < _parts.size(); ++i) {
    const size_t end = i + 1 < _parts.size() ? _parts[i + 1].firstIndex : _indices.size();
    if (end == _parts[i].firstIndex) {
      std::fprintf(stderr, "meshgen: %s: part %s has no triangles\n", path.c_str(), _parts[i].name.c_str());
      return false;
    }
  }
  // Catches, among others, normals made by normalising a zero vector, which would otherwise be
  // printed as text that is no number.
  auto finite = [](auto v) {
    for (int k = 0; k < v.length(); ++k)
      if (!std::isfinite(v[k])) return false;
    return true;
  };
  for (size_t i = 0; i < _positions.size(); ++i)
    if (!finite(_positions[i]) || !finite(_normals[i]) || !finite(_uvs[i])) {
      std::fprintf(stderr, "meshgen: %s: vertex %zu is not a number\n", path.c_str(), i);
      return false;
    }
  // Triangles ahead of the first part would belong to no group, and the loop that writes the faces
  // would pass over them.
  if (_parts.empty() || _parts.front().firstIndex != 0) {
    std::fprintf(stderr, "meshgen: %s: triangles before the first part\n", path.c_str());
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "meshgen: cannot write %s\n", path.c_str());
    return false;
  }
  std::fprintf(f, "# Top Corner prop, made by meshgen. Metres; clockwise front faces.\n");
  for (const auto& p : _positions) std::fprintf(f, "v %.4f %.4f %.4f\n", p.x, p.y, p.z);
  for (const auto& t : _uvs) std::fprintf(f, "vt %.4f %.4f\n", t.x, t.y);
  for (const auto& n : _normals) std::fprintf(f, "vn %.4f %.4f %.4f\n", n.x, n.y, n.z);
  for (size_t i = 0; i < _parts.size(); ++i) {
    std::fprintf(f, "g %s\n", _parts[i].name.c_str());
    const size_t end = i + 1 < _parts.size() ? _parts[i + 1].firstIndex : _indices.size();
    for (size_t k = _parts[i].firstIndex; k < end; k += 3) {
      // OBJ counts from 1. Position, uv and normal are stored in step, so one index serves for all
      // three.
      const uint32_t a = _indices[k] + 1, b = _indices[k + 1] + 1, c = _indices[k + 2] + 1;
      std::fprintf(f, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, b, b, b, c, c, c);
    }
  }
  // Closing flushes what is still buffered, so a full disk may not show until here.
  const bool ok = std::fclose(f) == 0;
  if (!ok) std::fprintf(stderr, "meshgen: cannot finish %s\n", path.c_str());
  return ok;
}

}  // namespace meshgen
