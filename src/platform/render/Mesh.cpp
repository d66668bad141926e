/*
 * Builds triangle meshes, from shape parameters or from OBJ text, and keeps their normals, bounds
 * and version. The shape builders append vertices through shared quad, grid and disc helpers that
 * make each triangle's cross product agree with its normals, then finish by naming the mesh and
 * raising its version. Cached bounds and GL copies compare that version, so code that edits the
 * arrays directly must call markChanged afterwards. The OBJ path merges equal corners and records
 * index ranges as submeshes.
 */
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <tuple>

#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"

namespace tc {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Adds a rectangle facing n; v is its up as seen from the front.
void addQuad(Mesh& m, glm::vec3 c, glm::vec3 n, glm::vec3 v, float halfU, float halfV) {
  const glm::vec3 u = glm::cross(n, v);  // right as seen from the front
  // Taken before the corners are added, so the indices below count from this quad's first vertex
  // and several quads can share one mesh.
  const uint32_t base = uint32_t(m.positions.size());
  const glm::vec3 corners[4] = {c - u * halfU - v * halfV, c - u * halfU + v * halfV, c + u * halfU + v * halfV,
                                c + u * halfU - v * halfV};
  const glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    m.positions.push_back(corners[i]);
    m.normals.push_back(n);
    m.uvs.push_back(uv[i]);
  }
  // The corners run bottom left, top left, top right, bottom right as seen from the front. Both
  // triangles take them in that clockwise order, and their cross products point along n.
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Joins rows of `columns + 1` vertices each (starting at `first`) with triangles,
// then makes each one face its vertex normals; slivers at poles are dropped.
void addGrid(Mesh& m, uint32_t first, int columns, int rows) {
  // A row has one vertex more than it has columns, because the seam is stored twice with different
  // texture coordinates.
  const uint32_t stride = uint32_t(columns + 1);
  auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
    const glm::vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
    const glm::vec3 face = glm::cross(pb - pa, pc - pa);
    if (glm::dot(face, face) < 1e-14f) return;
    // Callers need not care about row direction: a triangle whose cross product points against the
    // sum of its vertex normals has two corners swapped. The normals must therefore be filled in
    // before this runs.
    if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  };
  for (int r = 0; r < rows; ++r)
    for (int s = 0; s < columns; ++s) {
      // The cell's corners are a and b in this row, d and c below them. With 4 columns the stride
      // is 5, so row 1, column 2 gives a = 7, b = 8, c = 13, d = 12 when first is 0.
      const uint32_t a = first + uint32_t(r) * stride + uint32_t(s);
      const uint32_t b = a + 1, c = a + stride + 1, d = a + stride;
      add(a, b, c);
      add(a, c, d);
    }
}

// A flat disc of `segments` facing up or down, at height y.
void addDisc(Mesh& m, float radius, float y, int segments, bool up) {
  const glm::vec3 n(0, up ? 1 : -1, 0);
  // The disc adds its own centre and rim even where a side wall has vertices at the same places,
  // because its normals differ and the edge should look sharp.
  const uint32_t centre = uint32_t(m.positions.size());
  m.positions.push_back({0, y, 0});
  m.normals.push_back(n);
  m.uvs.push_back({0.5f, 0.5f});
  // The rim's first point is repeated at the end, so b + 1 below is a valid vertex for the last
  // segment as well.
  for (int s = 0; s <= segments; ++s) {
    const float phi = 2 * kPi * float(s) / float(segments);
    m.positions.push_back({radius * std::cos(phi), y, radius * std::sin(phi)});
    m.normals.push_back(n);
    m.uvs.push_back({0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
  }
  for (int s = 0; s < segments; ++s) {
    uint32_t a = centre, b = centre + 1 + uint32_t(s), c = b + 1;
    const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // The rim runs the same way for both discs, so for one of the two facings each triangle has to
    // be reversed.
    if (glm::dot(face, n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
}

std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m, const char* name) {
  m->name = name;
  m->markChanged();
  return m;
}
}  // namespace

Mesh::Mesh() = default;
Mesh::~Mesh() = default;

// An empty submesh list means one range over all the indices. An index past the end returns a
// default Submesh instead of failing.
Mesh::Submesh Mesh::submesh(size_t i) const {
  if (submeshes.empty()) return {0, uint32_t(indices.size())};
  return i < submeshes.size() ? submeshes[i] : Submesh{};
}

Bounds Mesh::bounds() const {
  // Computed again only when the version has changed, so positions edited without markChanged
  // leave the old box in place.
  if (_boundsVersion != _version) {
    _boundsVersion = _version;
    if (positions.empty()) {
      _bounds = {};
    } else {
      // Starts from a real vertex, since starting from an empty box at the origin would wrongly
      // include the origin.
      _bounds = {positions[0], positions[0]};
      for (const glm::vec3& p : positions) _bounds.encapsulate(p);
    }
  }
  return _bounds;
}

void Mesh::markChanged() { ++_version; }

// Sums the unnormalised face normals at each vertex, so larger triangles count for more and faces
// sharing a vertex shade smoothly. Triangles with an index out of range are skipped, and vertices
// without a usable face get an upward normal.
void Mesh::recalculateNormals() {
  normals.assign(positions.size(), glm::vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  for (glm::vec3& n : normals) n = glm::dot(n, n) > 0 ? glm::normalize(n) : glm::vec3(0, 1, 0);
  markChanged();
}

std::shared_ptr<Mesh> Mesh::box(glm::vec3 size) {
  auto m = std::make_shared<Mesh>();
  const glm::vec3 h = size * 0.5f;
  // Each face has its own four vertices, 24 in all, so that every corner keeps three separate flat
  // normals.
  addQuad(*m, {0, 0, -h.z}, {0, 0, -1}, {0, 1, 0}, h.x, h.y);
  addQuad(*m, {0, 0, h.z}, {0, 0, 1}, {0, 1, 0}, h.x, h.y);
  addQuad(*m, {h.x, 0, 0}, {1, 0, 0}, {0, 1, 0}, h.z, h.y);
  addQuad(*m, {-h.x, 0, 0}, {-1, 0, 0}, {0, 1, 0}, h.z, h.y);
  addQuad(*m, {0, h.y, 0}, {0, 1, 0}, {0, 0, 1}, h.x, h.z);
  addQuad(*m, {0, -h.y, 0}, {0, -1, 0}, {0, 0, -1}, h.x, h.z);
  return finish(m, "Box");
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
  // Below 3 segments or 2 rings the shape would enclose no volume, so smaller requests are raised.
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  auto m = std::make_shared<Mesh>();
  for (int r = 0; r <= rings; ++r) {
    const float theta = kPi * float(r) / float(rings);  // 0 at the top
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2 * kPi * float(s) / float(segments);
      const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      m->positions.push_back(n * radius);
      m->normals.push_back(n);
      // v falls from 1 at the top pole to 0 at the bottom, and u reaches 1 on the repeated seam
      // column.
      m->uvs.push_back({float(s) / float(segments), 1 - float(r) / float(rings)});
    }
  }
  addGrid(*m, 0, segments, rings);
  return finish(m, "Sphere");
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  auto m = std::make_shared<Mesh>();
  const float h = height * 0.5f;
  for (int r = 0; r <= 1; ++r)
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2 * kPi * float(s) / float(segments);
      const glm::vec3 n(std::cos(phi), 0, std::sin(phi));
      // Row 0 is the top edge and row 1 the bottom. Normals stay horizontal, so the wall shades as
      // round while the discs stay flat.
      m->positions.push_back(n * radius + glm::vec3(0, r ? -h : h, 0));
      m->normals.push_back(n);
      m->uvs.push_back({float(s) / float(segments), r ? 0.0f : 1.0f});
    }
  addGrid(*m, 0, segments, 1);
  addDisc(*m, radius, h, segments, true);
  addDisc(*m, radius, -h, segments, false);
  return finish(m, "Cylinder");
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(1, rings);
  auto m = std::make_shared<Mesh>();
  // The height includes both caps: height 2 with radius 0.5 leaves a straight half of 0.5. A
  // height below twice the radius gives a sphere, taller than asked for.
  const float halfCyl = std::max(0.0f, height * 0.5f - radius);
  const float total = 2 * (halfCyl + radius);
  // Rows from the top pole to the equator of the top cap, then the bottom cap's
  // equator to its pole; the two equators make the straight part.
  int rows = 0;
  for (int half = 0; half < 2; ++half)
    for (int k = 0; k <= rings; ++k, ++rows) {
      // The first half sweeps theta from 0 to 90 degrees and the second from 90 to 180. The
      // equator is thus written twice, at different heights but with equal normals.
      const float theta = kPi * 0.5f * (float(k) / float(rings) + float(half));
      const float yc = half ? -halfCyl : halfCyl;
      for (int s = 0; s <= segments; ++s) {
        const float phi = 2 * kPi * float(s) / float(segments);
        const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        const glm::vec3 p = n * radius + glm::vec3(0, yc, 0);
        m->positions.push_back(p);
        m->normals.push_back(n);
        // v follows the actual height, so the texture is not squeezed in the caps: with height 2
        // and radius 0.5 the upper equator at y = 0.5 gets (0.5 + 1) / 2 = 0.75.
        m->uvs.push_back({float(s) / float(segments), total > 0 ? (p.y + total * 0.5f) / total : 0});
      }
    }
  // There is one strip fewer than rows: 4 rings make 10 rows and 9 strips, the middle one being
  // the straight wall.
  addGrid(*m, 0, segments, rows - 1);
  return finish(m, "Capsule");
}

std::shared_ptr<Mesh> Mesh::cone(float radius, float height, int segments) {
  segments = std::max(3, segments);
  auto m = std::make_shared<Mesh>();
  const float slant = std::sqrt(radius * radius + height * height);
  for (int r = 0; r <= 1; ++r)
    for (int s = 0; s <= segments; ++s) {
      // The apex repeats per segment so each side keeps its own normal.
      const float phi = 2 * kPi * (float(s) + (r ? 0.0f : 0.5f)) / float(segments);
      // The half step turns each apex vertex to the middle of its side, between the two base
      // vertices it joins.
      const glm::vec3 dir(std::cos(phi), 0, std::sin(phi));
      // Perpendicular to the sloping side: radius 3 and height 4 give a slant of 5 and a normal
      // 0.8 outward and 0.6 up. The minimum guards against a cone of zero size.
      const glm::vec3 n = glm::vec3(dir.x * height, radius, dir.z * height) / std::max(slant, 1e-6f);
      m->positions.push_back(r ? dir * radius : glm::vec3(0, height, 0));
      m->normals.push_back(n);
      m->uvs.push_back({float(s) / float(segments), r ? 0.0f : 1.0f});
    }
  addGrid(*m, 0, segments, 1);
  // The base lies at y = 0 and the apex at y = height, so the cone stands on its origin, while the
  // cylinder and capsule are centred on theirs.
  addDisc(*m, radius, 0, segments, false);
  return finish(m, "Cone");
}

std::shared_ptr<Mesh> Mesh::plane(glm::vec2 size, glm::ivec2 divisions) {
  // At least one cell each way, which also keeps the divisions below from dividing by zero.
  divisions = glm::max(divisions, glm::ivec2(1));
  auto m = std::make_shared<Mesh>();
  for (int j = 0; j <= divisions.y; ++j)
    for (int i = 0; i <= divisions.x; ++i) {
      const glm::vec2 f(float(i) / float(divisions.x), float(j) / float(divisions.y));
      m->positions.push_back({(f.x - 0.5f) * size.x, 0, (f.y - 0.5f) * size.y});
      m->normals.push_back({0, 1, 0});
      m->uvs.push_back(f);
    }
  addGrid(*m, 0, divisions.x, divisions.y);
  return finish(m, "Plane");
}

std::shared_ptr<Mesh> Mesh::quad(glm::vec2 size) {
  auto m = std::make_shared<Mesh>();
  // Faces negative z, towards a viewer looking along positive z.
  addQuad(*m, glm::vec3(0), {0, 0, -1}, {0, 1, 0}, size.x * 0.5f, size.y * 0.5f);
  return finish(m, "Quad");
}

// ---- OBJ --------------------------------------------------------------------

std::shared_ptr<Mesh> Mesh::parseObj(std::string_view text, std::string* error) {
  std::vector<glm::vec3> v, vn;
  std::vector<glm::vec2> vt;
  auto m = std::make_shared<Mesh>();
  // Maps each position, uv and normal combination to its output vertex. Corners that match in all
  // three share a vertex; those differing in uv or normal get separate ones.
  std::map<std::tuple<int, int, int>, uint32_t> seen;
  bool anyNormal = false;
  uint32_t submeshStart = 0;
  auto closeSubmesh = [&] {
    const uint32_t n = uint32_t(m->indices.size());
    // Ranges without triangles are not recorded, so o, g and usemtl lines in a row start one
    // submesh between them, not three.
    if (n > submeshStart) m->submeshes.push_back({submeshStart, n - submeshStart});
    submeshStart = n;
  };
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  // Gives up on the whole mesh. The message carries the number of the line last read, counting
  // blank and comment lines too.
  auto fail = [&](const std::string& why) -> std::shared_ptr<Mesh> {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return nullptr;
  };
  // OBJ indices count from 1; negative ones count back from the end.
  auto resolve = [](int i, size_t count) { return i > 0 ? i - 1 : int(count) + i; };
  while (std::getline(in, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::string key;
    if (!(ls >> key)) continue;
    if (key == "v") {
      glm::vec3 p;
      if (!(ls >> p.x >> p.y >> p.z)) return fail("v needs x y z");
      v.push_back(p);
    } else if (key == "vt") {
      glm::vec2 t;
      if (!(ls >> t.x >> t.y)) return fail("vt needs u v");
      vt.push_back(t);
    } else if (key == "vn") {
      glm::vec3 n;
      if (!(ls >> n.x >> n.y >> n.z)) return fail("vn needs x y z");
      vn.push_back(n);
    } else if (key == "f") {
      std::vector<uint32_t> corners;
      std::string corner;
      while (ls >> corner) {
        // 0 is not a valid OBJ index, so it marks a missing uv or normal. The accepted forms are
        // 5, 5/2, 5//7 and 5/2/7.
        int iv = 0, it = 0, in_ = 0;
        const size_t s1 = corner.find('/');
        try {
          iv = std::stoi(corner.substr(0, s1));
          if (s1 != std::string::npos) {
            const size_t s2 = corner.find('/', s1 + 1);
            const std::string t = corner.substr(s1 + 1, s2 == std::string::npos ? std::string::npos : s2 - s1 - 1);
            if (!t.empty()) it = std::stoi(t);
            if (s2 != std::string::npos) in_ = std::stoi(corner.substr(s2 + 1));
          }
        } catch (...) {
          return fail("bad face corner '" + corner + "'");
        }
        // With four positions read so far, 4 and -1 both resolve to 3. A position index of 0
        // resolves to the count itself and is refused by the range check below.
        const int pv = resolve(iv, v.size());
        const int pt = it ? resolve(it, vt.size()) : -1;
        const int pn = in_ ? resolve(in_, vn.size()) : -1;
        // Checked against what has been read so far, so a face may only use elements that appear
        // above it in the text.
        if (pv < 0 || pv >= int(v.size()) || (it && (pt < 0 || pt >= int(vt.size()))) ||
            (in_ && (pn < 0 || pn >= int(vn.size()))))
          return fail("face index out of range in '" + corner + "'");
        const auto key3 = std::make_tuple(pv, pt, pn);
        auto found = seen.find(key3);
        if (found == seen.end()) {
          found = seen.emplace(key3, uint32_t(m->positions.size())).first;
          m->positions.push_back(v[size_t(pv)]);
          m->uvs.push_back(pt >= 0 ? vt[size_t(pt)] : glm::vec2(0));
          m->normals.push_back(pn >= 0 ? vn[size_t(pn)] : glm::vec3(0));
          anyNormal |= pn >= 0;
        }
        corners.push_back(found->second);
      }
      if (corners.size() < 3) return fail("a face needs three corners");
      // Splits the polygon into a fan around its first corner: four corners give (0, 1, 2) and (0,
      // 2, 3). The fan covers convex faces correctly, and the file's winding is kept.
      for (size_t i = 1; i + 1 < corners.size(); ++i)
        m->indices.insert(m->indices.end(), {corners[0], corners[i], corners[i + 1]});
    } else if (key == "g" || key == "o" || key == "usemtl") {
      closeSubmesh();
    }
    // Other keys (s, mtllib, l, p) do not change the triangles.
  }
  closeSubmesh();
  if (m->indices.empty()) return fail("no faces");
  // A single range covers all the indices, which is what submesh() reports for an empty list
  // anyway.
  if (m->submeshes.size() == 1) m->submeshes.clear();
  // Runs after all faces are read, because a vertex's normal sums every triangle that uses it.
  if (!anyNormal) m->recalculateNormals();
  m->markChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::load(const std::string& resourcePath) {
  const std::string path = assets::file(resourcePath, ".obj");
  const std::optional<std::string> text = assets::readText(path);
  // Both failures return null, but a missing file is logged as a warning and malformed text as an
  // error with its line number.
  if (!text) {
    log::warning("Mesh not found: " + path);
    return nullptr;
  }
  std::string error;
  auto m = parseObj(*text, &error);
  if (!m) {
    log::error("Bad mesh " + path + ": " + error);
    return nullptr;
  }
  m->name = resourcePath;
  return m;
}

}  // namespace tc
