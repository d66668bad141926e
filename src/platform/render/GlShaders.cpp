#include "platform/render/GlShaders.h"

#include <vector>

#include "platform/log/Log.h"

namespace tc::detail {

std::string shaderPrefix() {
  if (desktopGl()) return "#version 330 core\n";
  return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
}

namespace {
GLuint compile(const char* name, GLenum type, const char* body) {
  const std::string source = shaderPrefix() + body;
  const char* text = source.c_str();
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> info(size_t(std::max(length, 1)));
    glGetShaderInfoLog(s, GLsizei(info.size()), nullptr, info.data());
    log::error(std::string("Shader ") + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
               " does not compile: " + info.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GLuint buildProgram(const char* name, const char* vertex, const char* fragment) {
  GLuint vs = compile(name, GL_VERTEX_SHADER, vertex);
  GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetProgramInfoLog(p, sizeof info, nullptr, info);
    log::error(std::string("Shader ") + name + " does not link: " + info);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// The light's angle is worked out per vertex and blended across the triangle
// (per pixel it was a large part of a 1080p frame on software GL; our lighting has
// no highlight for it to blur). Fog stays per pixel, from the offset to the eye,
// which blends exactly: a sea of four corners 250 m apart must not fog by them.
// Lambert with a soft wrap term so the unlit side is not flat, plus ambient;
// shadows by one hardware-filtered compare per pixel (the sampler blends the 2x2
// texels around the point: a penumbra a texel wide).
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 uUvTransform;  // scale xy, offset zw
uniform vec3 uLightDir;     // the way the light travels, normalised
uniform vec3 uEye;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
out float vFacing;  // cosine of the light's angle to the front face
out vec3 vFromEye;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vFacing = dot(normalize(uNormalMatrix * aNormal), -uLightDir);
  vFromEye = world.xyz - uEye;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor;
  vShadow = uShadowMatrix * world;
  gl_Position = uViewProj * world;
}
)";

const char* const kSurfaceFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
in float vFacing;
in vec3 vFromEye;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;          // colour x tint
uniform int uLit;
uniform vec3 uLightColor;     // colour x intensity
uniform vec3 uAmbient;
uniform float uShadowStrength;  // 0: no shadow on this draw
uniform vec4 uFog;            // scale per metre, offset, squared (0/1), linear (0/1)
uniform vec3 uFogColor;
uniform int uFogToBlack;      // additive blending fades to nothing instead of the fog colour
layout(location = 0) out vec4 fragColor;

float lightVisible() {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float lit = texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
  return 1.0 - uShadowStrength * (1.0 - lit);
}

// One formula for every mode (see fogTerms): a shader branch would run every
// mode's arithmetic on software GL.
float fogAmount() {
  float t = max(length(vFromEye) * uFog.x + uFog.y, 0.0);
  return uFog.w != 0.0 ? min(t, 1.0) : 1.0 - exp(-t * mix(1.0, t, uFog.z));
}

void main() {
  vec4 base = texture(uMainTex, vUv) * uColor * vColor;
  vec3 rgb = base.rgb;
  if (uLit != 0) {
    float ndl = gl_FrontFacing ? vFacing : -vFacing;
    float lambert = max(ndl, 0.0);
    float wrapped = max((ndl + 0.5) / 1.5, 0.0);
    float diffuse = mix(lambert, wrapped, 0.3);
    float visible = uShadowStrength > 0.0 && ndl > 0.0 ? lightVisible() : 1.0;
    rgb *= uAmbient + uLightColor * diffuse * visible;
  }
  float f = fogAmount();
  if (uFogToBlack != 0) rgb *= 1.0 - f;
  else rgb = mix(rgb, uFogColor, f);
  fragColor = vec4(rgb, base.a);
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPosition, 1.0); }
)";

const char* const kDepthFragment = R"(
void main() {}
)";

// At the far plane: drawn after the solid meshes, only where none of them is.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
  // Three corners that cover the screen: (-1,-1), (3,-1), (-1,3).
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform int uGradient;
uniform vec3 uSolid;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
layout(location = 0) out vec4 fragColor;
void main() {
  vec3 rgb = uSolid;
  if (uGradient != 0) {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float e = dir.y;
    rgb = e >= 0.0 ? mix(uHorizon, uTop, sqrt(e)) : mix(uHorizon, uBottom, sqrt(-e));
  }
  fragColor = vec4(rgb, 1.0);
}
)";

// Edge smoothing over the finished picture: the pixel and its four neighbours,
// fetched without filtering (the cheapest reads on software GL). Where their
// brightness spreads as it does across an edge, the pixel takes their weighted
// mean; in flat areas it keeps its own colour.
const char* const kSmoothVertex = R"(
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kSmoothFragment = R"(
uniform sampler2D uPicture;
layout(location = 0) out vec4 fragColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy), last = textureSize(uPicture, 0) - 1;
  vec3 m = texelFetch(uPicture, p, 0).rgb;
  vec3 n = texelFetch(uPicture, min(p + ivec2(0, 1), last), 0).rgb;
  vec3 s = texelFetch(uPicture, max(p - ivec2(0, 1), ivec2(0)), 0).rgb;
  vec3 e = texelFetch(uPicture, min(p + ivec2(1, 0), last), 0).rgb;
  vec3 w = texelFetch(uPicture, max(p - ivec2(1, 0), ivec2(0)), 0).rgb;
  // Green stands in for brightness.
  float lo = min(min(min(n.g, s.g), min(e.g, w.g)), m.g), hi = max(max(max(n.g, s.g), max(e.g, w.g)), m.g);
  float edge = clamp((hi - lo) * 6.0 - 0.25, 0.0, 1.0);
  fragColor = vec4(mix(m, (m * 2.0 + n + s + e + w) / 6.0, edge), 1.0);
}
)";

}  // namespace tc::detail
