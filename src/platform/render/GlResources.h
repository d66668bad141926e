#pragma once
// GL objects behind meshes and textures. Internal to the GL backend.
//
// A Mesh or Texture holds its GL copy through a shared pointer; freeing one
// queues its names, and the renderer deletes them at its next frame while its
// context is current. Copies made under an earlier context are made anew.
#include <cstdint>
#include <vector>

#include "platform/render/Gl.h"
#include "platform/render/Render.h"

namespace tc::detail {

// Which GL context the renderer draws with now; 0 with none.
uint64_t& liveContext();
uint64_t newContext();  // a renderer starting up
void endContext();      // a renderer shutting down: deletes what is queued
void collectGarbage();  // deletes queued names (context current)

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t version = 0;
  uint64_t context = 0;
  ~GpuMesh();
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  uint64_t context = 0;
  Texture::Wrap wrap{};
  Texture::Filter filter{};
  bool mipmaps = false;
  ~GpuTexture();
};

// Interleaved vertex layout shared by meshes, trails and particles.
struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec4 color;
};
void setVertexLayout();  // for the bound VAO and VBO

// Uploads (or refreshes) and binds for drawing; false for an empty mesh.
bool bindMesh(const Mesh& mesh);
// Uploads (or refreshes) the texture and binds it to the active unit.
void bindTexture(const Texture& texture);

}  // namespace tc::detail
