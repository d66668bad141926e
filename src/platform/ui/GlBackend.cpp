/*
 * Gathers the interface's meshes into one vertex list and one index list and issues a draw call
 * whenever the texture changes, so the order of add calls is also the order of painting. A frame
 * runs begin, then add for each mesh, then end, which draws what is left. begin also builds the
 * shader and buffers when the current GL context lacks them; if that fails, add and end do nothing
 * until a later begin succeeds.
 */
#include "platform/ui/GlBackend.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Render.h"

namespace tc::ui::detail {
namespace {

// Positions arrive in pixels with y upwards and leave as clip coordinates: on a screen 800 wide, x
// = 400 gives 400 / 800 * 2 - 1 = 0, the middle.
const char* const kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// White for untextured shapes, sampled as the sprites are: software GL compiles a
// shader per way of sampling, so one way means one compile.
const Texture* white() {
  static const std::shared_ptr<Texture> w = [] {
    auto t = std::make_shared<Texture>(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
    t->wrap = Texture::Wrap::Clamp;
    return t;
  }();
  return w.get();
}

// The added half rounds to nearest, since the cast truncates: 255 at tint 0.5 gives 128.
uint8_t mul(uint8_t c, float t) { return uint8_t(float(c) * glm::clamp(t, 0.0f, 1.0f) + 0.5f); }

}  // namespace

GlBatcher::~GlBatcher() {
  // Only while a context is current: the app frees the UI before the window.
  if (_program && glIsProgram(_program)) {
    glDeleteProgram(_program);
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
  }
}

bool GlBatcher::ready() {
  // A name from an earlier context is not a program in this one: make them anew.
  if (_program && glIsProgram(_program) && glIsVertexArray(_vao)) return true;
  // Stays zero if the build fails, which is how add and end know to do nothing.
  _program = 0;
  // The renderer's program builder: the same GLSL prefix for desktop GL and GLES.
  const GLuint p = tc::detail::buildProgram("UI", kVertex, kFragment);
  if (!p) return false;
  _program = p;
  _screen = glGetUniformLocation(p, "uScreen");
  _texture = glGetUniformLocation(p, "uTexture");
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ibo);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, uv));
  glEnableVertexAttribArray(2);
  // Normalised, so bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, color));
  glBindVertexArray(0);
  return true;
}

void GlBatcher::begin(int width, int height) {
  _vertices.clear();
  _indices.clear();
  _current = nullptr;
  if (!ready()) return;
  glUseProgram(_program);
  glUniform2f(_screen, float(width), float(height));
  glUniform1i(_texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(_vao);
}

void GlBatcher::add(const MeshBuilder& mesh, const Texture* texture, glm::vec4 tint) {
  if (!_program || mesh.indices().empty()) return;
  if (!texture) texture = white();
  if (texture != _current) {
    flush();
    // Only the pointer is kept, so the texture must live until the flush that draws it.
    _current = texture;
  }
  // Read after the flush above, which may empty the list. With 4 vertices waiting, a mesh's
  // indices 0, 1, 2 become 4, 5, 6.
  const auto base = uint32_t(_vertices.size());
  for (const UiVertex& v : mesh.vertices()) {
    GpuVertex g{v.position,
                v.uv,
                {mul(v.color.r, tint.r), mul(v.color.g, tint.g), mul(v.color.b, tint.b), mul(v.color.a, tint.a)}};
    _vertices.push_back(g);
  }
  for (uint32_t i : mesh.indices()) _indices.push_back(base + i);
}

void GlBatcher::flush() {
  if (_indices.empty() || !_current) return;
  tc::detail::bindTexture(*_current);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.size() * sizeof(GpuVertex)), _vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_indices.size() * sizeof(uint32_t)), _indices.data(),
               GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, GLsizei(_indices.size()), GL_UNSIGNED_INT, nullptr);
  _vertices.clear();
  _indices.clear();
}

void GlBatcher::end() {
  if (!_program) return;
  flush();
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace tc::ui::detail
