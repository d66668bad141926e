/*
 * Creates, refreshes and disposes of the GL copies of meshes and textures. Binding makes the copy
 * on first use, uploads again when the source's version number has moved on, and starts over when
 * the copy belongs to an earlier context. Destructors make no GL calls: they queue names in a
 * shared list, which is emptied later while the context is current. The number of the live context
 * ties these together, since it tells whether a stored name still means anything.
 */
#include "platform/render/GlResources.h"

#include <algorithm>
#include <cstddef>

namespace tc::detail {
namespace {
struct Garbage {
  std::vector<GLuint> vaos, buffers, textures;
};
// Allocated once and never freed, so a mesh or texture destroyed during program exit still finds
// the queue in place.
Garbage& garbage() {
  static auto* g = new Garbage();
  return *g;
}
// Only counts up, so no two contexts share a number and 0 stays free to mean none.
uint64_t gContextCounter = 0;
}  // namespace

uint64_t& liveContext() {
  static uint64_t c = 0;
  return c;
}

uint64_t newContext() {
  liveContext() = ++gContextCounter;
  return liveContext();
}

// Needs the context current. The lists are replaced afterwards so that no name is deleted twice,
// as GL may already have given it to a new object.
void collectGarbage() {
  Garbage& g = garbage();
  if (!g.vaos.empty()) glDeleteVertexArrays(GLsizei(g.vaos.size()), g.vaos.data());
  if (!g.buffers.empty()) glDeleteBuffers(GLsizei(g.buffers.size()), g.buffers.data());
  if (!g.textures.empty()) glDeleteTextures(GLsizei(g.textures.size()), g.textures.data());
  g = Garbage{};
}

void endContext() {
  // The queue goes first, while the context still exists. Once the number is 0, destructors that
  // run later queue nothing.
  collectGarbage();
  liveContext() = 0;
}

GpuMesh::~GpuMesh() {
  if (context == 0 || context != liveContext()) return;  // its context is gone, and its names with it
  Garbage& g = garbage();
  if (vao) g.vaos.push_back(vao);
  if (vbo) g.buffers.push_back(vbo);
  if (ibo) g.buffers.push_back(ibo);
}

GpuTexture::~GpuTexture() {
  // A name from an earlier context may by now belong to another texture in the live one, so it
  // must not be queued.
  if (context == 0 || context != liveContext()) return;
  if (id) garbage().textures.push_back(id);
}

// Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the VBO must be
// bound beforehand. Locations 0 to 3 match the layout qualifiers in the surface shader.
void setVertexLayout() {
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
}

bool bindMesh(const Mesh& mesh) {
  if (mesh.positions.empty() || mesh.indices.empty()) return false;
  auto& gpu = mesh._gpu;
  // The old copy's destructor sees the mismatched context and leaves its names alone; the block
  // below then builds a new copy.
  if (gpu && gpu->context != liveContext()) gpu.reset();
  if (!gpu) {
    gpu = std::make_shared<GpuMesh>();
    gpu->context = liveContext();
    glGenVertexArrays(1, &gpu->vao);
    glGenBuffers(1, &gpu->vbo);
    glGenBuffers(1, &gpu->ibo);
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    setVertexLayout();
    // The index buffer binding is stored in the VAO, so it must be made while this VAO is bound;
    // binding the VAO later brings it back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
  } else {
    glBindVertexArray(gpu->vao);
  }
  if (gpu->version != mesh.version()) {
    gpu->version = mesh.version();
    const size_t n = mesh.positions.size();
    // Missing normals are made from the triangles, as Mesh::recalculateNormals would.
    std::vector<glm::vec3> made;
    const std::vector<glm::vec3>* normals = &mesh.normals;
    if (mesh.normals.size() != n) {
      made.assign(n, glm::vec3(0));
      for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        // The cross product's length is twice the triangle's area, so large faces weigh more in
        // the summed normal. Triangles with an index out of range were skipped above.
        const glm::vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        made[a] += face, made[b] += face, made[c] += face;
      }
      // A vertex with no usable face around it has a zero sum, which cannot be normalised, so it
      // points up instead.
      for (glm::vec3& v : made) v = glm::dot(v, v) > 0 ? glm::normalize(v) : glm::vec3(0, 1, 0);
      normals = &made;
    }
    std::vector<Vertex> vertices(n);
    // The uv and colour lists may be shorter than the positions: missing entries become (0, 0) and
    // white, and white leaves the material's colour unchanged when multiplied.
    for (size_t i = 0; i < n; ++i)
      vertices[i] = {mesh.positions[i], (*normals)[i], i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0),
                     i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1)};
    // Unlike the index buffer, GL_ARRAY_BUFFER is not part of the VAO's state, so another mesh's
    // buffer could still be bound here.
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
  }
  return true;
}

namespace {
// Each level from the one above by 2x2 averages. Made here rather than by
// glGenerateMipmap: software GL builds blit shaders for that, costing far more
// at start than the averaging does.
void uploadMipChain(int w, int h, const std::vector<uint8_t>& top) {
  // Two buffers take turns: one holds the level being read, the other the level being written. The
  // caller must have the texture bound and level 0 uploaded.
  std::vector<uint8_t> src, dst;
  const std::vector<uint8_t>* above = &top;
  for (int level = 1; w > 1 || h > 1; ++level) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    dst.resize(size_t(nw) * size_t(nh) * 4);
    const uint8_t* a = above->data();
    for (int y = 0; y < nh; ++y) {
      // The clamp matters once a side is down to 1: both samples then read the same row. On longer
      // odd sides the last row or column is left out, so a width of 5 becomes 2 from columns 0 to
      // 3.
      const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
      for (int x = 0; x < nw; ++x) {
        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        const uint8_t* p00 = a + (size_t(y0) * size_t(w) + size_t(x0)) * 4;
        const uint8_t* p01 = a + (size_t(y0) * size_t(w) + size_t(x1)) * 4;
        const uint8_t* p10 = a + (size_t(y1) * size_t(w) + size_t(x0)) * 4;
        const uint8_t* p11 = a + (size_t(y1) * size_t(w) + size_t(x1)) * 4;
        uint8_t* d = &dst[(size_t(y) * size_t(nw) + size_t(x)) * 4];
        // Adding 2 rounds to nearest instead of down: 0, 0, 1, 1 gives 4 / 4 = 1. Without it, each
        // level would darken slightly.
        for (int c = 0; c < 4; ++c) d[c] = uint8_t((p00[c] + p01[c] + p10[c] + p11[c] + 2) / 4);
      }
    }
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, dst.data());
    // The level just written becomes the source of the next one, and the old source's memory is
    // reused.
    src.swap(dst);
    above = &src;
    w = nw, h = nh;
  }
}
}  // namespace

void bindTexture(const Texture& texture) {
  auto& gpu = texture._gpu;
  if (gpu && gpu->context != liveContext()) gpu.reset();
  if (!gpu) {
    gpu = std::make_shared<GpuTexture>();
    gpu->context = liveContext();
    glGenTextures(1, &gpu->id);
  }
  glBindTexture(GL_TEXTURE_2D, gpu->id);
  // Mip levels come from the pixels, so turning mipmaps on uploads again.
  const bool reupload = gpu->version != texture.version() || (texture.mipmaps && !gpu->mipmaps);
  if (reupload) {
    gpu->version = texture.version();
    const std::vector<uint8_t>& pixels = texture.pixels();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    if (texture.mipmaps) uploadMipChain(texture.width(), texture.height(), pixels);
    // Without mipmaps only level 0 exists, and a limit of 0 makes GL treat that as complete. 1000
    // is GL's own default, in effect no limit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, texture.mipmaps ? 1000 : 0);
    texture.releasePixels();  // GL has its own copy
  }
  // These settings live in the GL texture object, so they are sent only on a change. An upload
  // forces them too, because a new copy's initial fields may equal the texture's settings although
  // GL has not been told of them.
  if (reupload || gpu->wrap != texture.wrap || gpu->filter != texture.filter || gpu->mipmaps != texture.mipmaps) {
    gpu->wrap = texture.wrap;
    gpu->filter = texture.filter;
    gpu->mipmaps = texture.mipmaps;
    const GLint wrap = texture.wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint minFilter = GL_NEAREST, magFilter = GL_NEAREST;
    if (texture.filter != Texture::Filter::Point) {
      magFilter = GL_LINEAR;
      // Trilinear blends two mip levels, and the other smooth filter reads the nearest one. Mipmap
      // modes are valid for the minifying filter only, so magFilter has none.
      minFilter = !texture.mipmaps                               ? GL_LINEAR
                  : texture.filter == Texture::Filter::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                                 : GL_LINEAR_MIPMAP_NEAREST;
    } else if (texture.mipmaps) {
      minFilter = GL_NEAREST_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
  }
}

}  // namespace tc::detail
