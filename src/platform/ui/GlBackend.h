#pragma once
// Draws UI triangles with one small GLSL program (GLES 3.0 subset), batched by
// texture. Internal to the UI toolkit; used only inside the renderer's overlay.
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Gl.h"
#include "platform/ui/Ui.h"

namespace tc::ui::detail {

class GlBatcher {
 public:
  ~GlBatcher();
  void begin(int width, int height);
  // The mesh's colours are multiplied by tint; a null texture draws plain colour.
  void add(const MeshBuilder& mesh, const Texture* texture, glm::vec4 tint);
  void end();

 private:
  struct GpuVertex {
    glm::vec2 position;
    glm::vec2 uv;
    uint8_t color[4];
  };
  bool ready();
  void flush();
  GLuint _program = 0, _vao = 0, _vbo = 0, _ibo = 0;
  GLint _screen = -1, _texture = -1;
  std::vector<GpuVertex> _vertices;
  std::vector<uint32_t> _indices;
  const Texture* _current = nullptr;
};

}  // namespace tc::ui::detail
