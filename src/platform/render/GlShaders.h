#pragma once
// Our GLSL programs, written to the GLES 3.0 subset. Internal to the GL backend.
#include <string>

#include "platform/render/Gl.h"

namespace tc::detail {

// "#version 330 core" on desktop GL, "#version 300 es" plus precisions on GLES.
std::string shaderPrefix();
// Compiles and links; 0 (with a log line) on failure.
GLuint buildProgram(const char* name, const char* vertex, const char* fragment);

extern const char* const kSurfaceVertex;    // meshes, trails, particles
extern const char* const kSurfaceFragment;  // lit or unlit by uniform
extern const char* const kDepthVertex;      // shadow map
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;  // one full-screen triangle
extern const char* const kSkyFragment;
extern const char* const kSmoothVertex;  // edge smoothing of the finished picture
extern const char* const kSmoothFragment;

}  // namespace tc::detail
