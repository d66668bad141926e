// The GL renderer: a shadow pass for the one directional light, then per camera
// (by depth) the sky, opaque meshes sorted by state, transparent meshes back to
// front, trails and particles; overlays last.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Registry.h"
#include "platform/render/Render.h"

namespace tc {
namespace {

// A callback drawn over the finished picture. The id is the handle addOverlay returns, and draw
// receives the screen width and height in that order.
struct Overlay {
  int id;
  std::function<void(int, int)> draw;
};
// The list is allocated once and never freed, so code that runs before or after other static
// objects are built or destroyed can still reach it.
std::vector<Overlay>& overlays() {
  static auto* o = new std::vector<Overlay>();
  return *o;
}
// Ids count up from 1 and are not reused, so a caller can keep 0 to mean "no overlay".
int gNextOverlay = 1;
// A copy of the last completed frame's counts, kept outside the renderer because stats() is static
// and has no instance to read.
Renderer::Stats gStats;

// The program shared by meshes, trails and particles, with its uniform locations looked up once in
// init(). GL silently ignores writes to location -1, so a uniform the linker dropped does no harm.
struct SurfaceProgram {
  GLuint id = 0;
  GLint model, normalMatrix, viewProj, shadowMatrix, uvTransform, mainTex, shadowMap, color, lit, lightDir, lightColor,
      ambient, shadowStrength, eye, fog, fogColor, fogToBlack;
};

// One submesh drawn with one material. The pointers are borrowed from the live renderers, so an
// item must not outlast the pass that gathered it.
struct DrawItem {
  const Mesh* mesh;
  const Material* material;
  const MeshRenderer* renderer;
  Mesh::Submesh range;
  glm::mat4 model;
  float distance;  // metres from the eye, for transparent order
};

// Six planes (x, y, z, d) of a view-projection, inside where dot >= 0.
struct Frustum {
  // The planes are not normalised. That is fine for sees(), since both sides of its comparison
  // scale by the same length.
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    // glm stores columns, so after the transpose t[i] is row i of the matrix. The clip rule -w <=
    // x then reads as (row 3 + row 0) · point >= 0, and the other planes follow the same pattern.
    const glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
  }
  // Rejects a box only when it lies wholly outside one plane. A box near a frustum corner can pass
  // without being visible, which costs a draw but never loses a visible mesh.
  bool sees(const Bounds& b) const {
    const glm::vec3 c = b.center(), e = b.extents();
    for (const glm::vec4& p : planes) {
      // The reach of the box along the plane's normal. For plane (1, 0, 0, 5) and x extent 2, a
      // centre at x = -6 gives -1, not below -2, so it is kept; a centre at x = -8 gives -3 and is
      // rejected.
      const float r = glm::dot(glm::abs(glm::vec3(p)), e);
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    }
    return true;
  }
};

// The surface shader's fog: t = distance * x + y, then min(t, 1) when linear (w),
// else 1 - exp(-t) or, squared (z), 1 - exp(-t * t). No fog is linear with t = 0.
glm::vec4 fogTerms() {
  if (!RenderSettings::fog) return {0, 0, 0, 1};
  switch (RenderSettings::fogMode) {
    case FogMode::Linear: {
      // The floor avoids dividing by zero when start and end coincide. Start 10 and end 60 give a
      // span of 50 and terms 0.02 and -0.2, so a point 35 away gets t = 0.7 - 0.2 = 0.5.
      const float span = std::max(RenderSettings::fogEndDistance - RenderSettings::fogStartDistance, 1e-4f);
      return {1 / span, -RenderSettings::fogStartDistance / span, 0, 1};
    }
    case FogMode::Exponential:
      return {RenderSettings::fogDensity, 0, 0, 0};
    case FogMode::ExponentialSquared:
      return {RenderSettings::fogDensity, 0, 1, 0};
  }
  // A mode value outside the enum ends here and draws as no fog.
  return {0, 0, 0, 1};
}

// The inverse transpose keeps normals perpendicular to their surface under uneven scale: scaling x
// by 2 scales the normal's x by 0.5. The result is not unit length.
glm::mat3 normalMatrix(const glm::mat4& model) { return glm::transpose(glm::inverse(glm::mat3(model))); }

std::shared_ptr<Material> defaultMaterial(std::string_view shader) {
  // Kept for the run: trails and emitters without a material share these.
  static auto* cache = new std::vector<std::shared_ptr<Material>>();
  // One material per shader name, found by a linear search. Everything that falls back to the same
  // shader gets the same object, so changing it would change all of them.
  for (auto& m : *cache)
    if (m->shader() == shader) return m;
  cache->push_back(Material::create(shader));
  return cache->back();
}

}  // namespace

struct Renderer::Impl {
  // init() clears smoothEdges or shadows here when the driver cannot provide them, so later code
  // tests these flags and not what the caller asked for.
  Options options;
  // ready means the GL objects exist and must be deleted. failed is permanent, so a broken start
  // is reported once and not retried every frame.
  bool ready = false, failed = false;
  SurfaceProgram surface;
  GLuint depthProgram = 0, skyProgram = 0, smoothProgram = 0;
  GLint smoothPicture = -1;
  // The 3D picture: colour texture and depth, the screen's size. The window itself
  // has no depth buffer; the picture reaches it through the smoothing pass (or a copy).
  GLuint pictureFbo = 0, pictureColor = 0, pictureDepth = 0;
  // The size the target was last allocated for; pictureTarget() compares against it to detect a
  // resize.
  int pictureWidth = 0, pictureHeight = 0;
  bool noPicture = false;  // the driver refused the target: drawing straight to the window
  GLint depthModel = -1, depthViewProj = -1;
  GLint skyInvViewProj = -1, skyGradient = -1, skySolid = -1, skyTop = -1, skyHorizon = -1, skyBottom = -1;
  GLuint shadowFbo = 0, shadowTexture = 0;
  // Core profile GL needs some vertex array bound for a draw, even for the sky and smoothing
  // triangles that read no vertex buffer.
  GLuint emptyVao = 0;
  GLuint dynamicVao = 0, dynamicVbo = 0;
  size_t dynamicCapacity = 0;  // vertices
  // Set by shadowPass() each frame. While false, applyMaterial() sends strength 0, so an old map
  // or matrix has no effect.
  bool shadowsActive = false;
  glm::mat4 shadowMatrix{1};
  Stats stats;
  // State already set, to skip repeats between draws.
  const Material* lastMaterial = nullptr;
  // Describes texture unit 0 only. Code that binds to that unit without going through
  // applyMaterial() must reset it, or the next draw may keep the wrong texture.
  const Texture* lastTexture = nullptr;
  // Reused by trails and particles so that its memory survives from one draw to the next.
  std::vector<detail::Vertex> scratch;

  bool init();
  void shutdown();
  bool pictureTarget(int width, int height);
  void smoothEdges(int width, int height);
  void drawSky(const glm::mat4& viewProj);
  void shadowPass(const Light* light);
  void drawCamera(Camera& camera);
  void applyMaterial(const Material& m, bool receiveShadows);
  void setBlend(BlendMode blend, bool doubleSided);
  void drawDynamic(const std::vector<detail::Vertex>& vertices, const Material& m);
  void setFrameUniforms(const glm::mat4& viewProj, const glm::vec3& eye);
};

// Needs a current GL context. The surface, depth and sky programs are required, while smoothing
// and shadows are switched off with a warning if they cannot be set up.
bool Renderer::Impl::init() {
  detail::newContext();
  SurfaceProgram& s = surface;
  s.id = detail::buildProgram("Surface", detail::kSurfaceVertex, detail::kSurfaceFragment);
  depthProgram = detail::buildProgram("Depth", detail::kDepthVertex, detail::kDepthFragment);
  skyProgram = detail::buildProgram("Sky", detail::kSkyVertex, detail::kSkyFragment);
  if (options.smoothEdges)
    smoothProgram = detail::buildProgram("Smooth", detail::kSmoothVertex, detail::kSmoothFragment);
  if (!s.id || !depthProgram || !skyProgram) return false;
  if (options.smoothEdges && !smoothProgram) {
    log::warning("Edge smoothing shader does not build; drawing without it");
    // With the flag off, render() copies the picture to the window instead of smoothing it.
    options.smoothEdges = false;
  }
  auto at = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  s.model = at(s.id, "uModel");
  s.normalMatrix = at(s.id, "uNormalMatrix");
  s.viewProj = at(s.id, "uViewProj");
  s.shadowMatrix = at(s.id, "uShadowMatrix");
  s.uvTransform = at(s.id, "uUvTransform");
  s.mainTex = at(s.id, "uMainTex");
  s.shadowMap = at(s.id, "uShadowMap");
  s.color = at(s.id, "uColor");
  s.lit = at(s.id, "uLit");
  s.lightDir = at(s.id, "uLightDir");
  s.lightColor = at(s.id, "uLightColor");
  s.ambient = at(s.id, "uAmbient");
  s.shadowStrength = at(s.id, "uShadowStrength");
  s.eye = at(s.id, "uEye");
  s.fog = at(s.id, "uFog");
  s.fogColor = at(s.id, "uFogColor");
  s.fogToBlack = at(s.id, "uFogToBlack");
  glUseProgram(s.id);
  // Sampler units are stored in the program, so setting them once is enough: unit 0 for the
  // material's texture, unit 1 for the shadow map. glUniform acts on the current program, hence
  // glUseProgram first.
  glUniform1i(s.mainTex, 0);
  glUniform1i(s.shadowMap, 1);
  depthModel = at(depthProgram, "uModel");
  depthViewProj = at(depthProgram, "uViewProj");
  skyInvViewProj = at(skyProgram, "uInvViewProj");
  skyGradient = at(skyProgram, "uGradient");
  skySolid = at(skyProgram, "uSolid");
  skyTop = at(skyProgram, "uTop");
  skyHorizon = at(skyProgram, "uHorizon");
  skyBottom = at(skyProgram, "uBottom");
  if (smoothProgram) {
    smoothPicture = at(smoothProgram, "uPicture");
  }

  // Depth-only target for the light; compares in the sampler give filtered shadows.
  // 16 bits keep ~3 mm steps over the 200 m box, at half the memory of 24.
  const int size = std::max(16, options.shadowMapSize);
  glGenTextures(1, &shadowTexture);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
  const GLenum none = GL_NONE;
  // There is no colour attachment, so colour drawing and reading are turned off; some GL versions
  // otherwise call the framebuffer incomplete.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log::warning("Shadow map target is incomplete; drawing without shadows");
    options.shadows = false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  glGenVertexArrays(1, &emptyVao);
  glGenVertexArrays(1, &dynamicVao);
  glGenBuffers(1, &dynamicVbo);
  // The vertex array records the buffer bound when the layout is set, so both must be bound before
  // setVertexLayout(). Later glBufferData calls keep the same buffer name, and the layout stays
  // valid.
  glBindVertexArray(dynamicVao);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
  detail::setVertexLayout();
  glBindVertexArray(0);
  return true;
}

// Does nothing if init() never succeeded or shutdown has already run. Otherwise the GL context
// must still be current.
void Renderer::Impl::shutdown() {
  if (!ready) return;
  glDeleteProgram(surface.id);
  glDeleteProgram(depthProgram);
  glDeleteProgram(skyProgram);
  if (smoothProgram) glDeleteProgram(smoothProgram);
  // The picture objects are made on demand and may still be 0, which GL's delete calls ignore.
  glDeleteFramebuffers(1, &pictureFbo);
  glDeleteTextures(1, &pictureColor);
  glDeleteRenderbuffers(1, &pictureDepth);
  glDeleteFramebuffers(1, &shadowFbo);
  glDeleteTextures(1, &shadowTexture);
  glDeleteVertexArrays(1, &emptyVao);
  glDeleteVertexArrays(1, &dynamicVao);
  glDeleteBuffers(1, &dynamicVbo);
  detail::endContext();
  ready = false;
}

// Draws depth as seen from the light and leaves shadowsActive and shadowMatrix for the cameras. It
// runs once a frame, and all cameras share the result.
void Renderer::Impl::shadowPass(const Light* light) {
  // Cleared before the early return, so a frame without a usable light does not go on using the
  // previous frame's shadows.
  shadowsActive = false;
  if (!options.shadows || !light || !light->shadows || light->shadowStrength <= 0) return;
  // An orthographic box along the light over the play area; 100 m of depth each side.
  const glm::vec3 dir = glm::normalize(light->direction());
  const float h = RenderSettings::shadowSize * 0.5f;
  glm::mat4 lightWorld = glm::mat4_cast(lookRotation(dir));
  // The light's eye sits 100 m before the centre, so with a depth range of 0 to 200 the centre
  // falls exactly halfway. A shadowSize of 60 gives h = 30 and covers 30 m to each side.
  lightWorld[3] = glm::vec4(RenderSettings::shadowCenter - dir * 100.0f, 1);
  const glm::mat4 view = glm::inverse(lightWorld);
  const glm::mat4 viewProj = glm::orthoLH_NO(-h, h, -h, h, 0.0f, 200.0f) * view;
  const Frustum frustum(viewProj);

  std::vector<DrawItem> casters;
  for (const MeshRenderer* r : MeshRenderer::all()) {
    // Culling uses the light's box and not a camera's view, so objects off screen can still throw
    // shadows into it.
    if (!r->castShadows || !r->mesh || !r->isActiveAndEnabled() || r->destroyRequested()) continue;
    const glm::mat4 model = r->transform().renderMatrix();
    if (!frustum.sees(r->mesh->bounds().transformed(model))) continue;
    // The loop runs at least once, so a mesh with no materials still casts a shadow although
    // drawCamera() does not draw it. A null material also counts as solid.
    for (size_t i = 0; i < std::max<size_t>(1, r->sharedMaterials().size()); ++i) {
      const Material* m = i < r->sharedMaterials().size() ? r->sharedMaterials()[i].get() : nullptr;
      if (m && m->transparent()) continue;  // only solid things cast
      casters.push_back({r->mesh.get(), m, r, r->mesh->submesh(r->submeshFor(i)), model, 0});
      if (r->mesh->submeshCount() == 1) break;  // one depth draw is enough for a shared submesh
    }
  }
  // Set even when nothing casts: the map is still cleared below, so receivers read it as fully
  // lit.
  shadowsActive = true;
  shadowMatrix = viewProj;
  const int size = std::max(16, options.shadowMapSize);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, size, size);
  // glClear obeys both the scissor and the depth mask. Either one left over from earlier drawing
  // could keep old depth in the map.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // thin nets and planes must cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depth slightly away from the light, more on steep slopes, so that surfaces do
  // not shadow themselves in stripes.
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depthProgram);
  glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, &viewProj[0][0]);
  for (const DrawItem& d : casters) {
    if (d.range.indexCount == 0 || !detail::bindMesh(*d.mesh)) continue;
    glUniformMatrix4fv(depthModel, 1, GL_FALSE, &d.model[0][0]);
    // The last argument is a byte offset into the bound index buffer: firstIndex 300 with 4-byte
    // indices gives 1200.
    glDrawElements(GL_TRIANGLES, GLsizei(d.range.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(d.range.firstIndex) * sizeof(uint32_t)));
    ++stats.shadowDrawCalls;
    stats.shadowTriangles += int(d.range.indexCount / 3);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// (Re)made at the screen's size; false (drawing straight to the screen) when the
// driver will not give one.
bool Renderer::Impl::pictureTarget(int width, int height) {
  if (noPicture) return false;
  // The usual path: nothing is reallocated while the size stays the same.
  if (pictureFbo && width == pictureWidth && height == pictureHeight) return true;
  if (!pictureFbo) {
    glGenFramebuffers(1, &pictureFbo);
    glGenTextures(1, &pictureColor);
    glGenRenderbuffers(1, &pictureDepth);
  }
  // On a resize the object names are kept and only their storage is replaced.
  pictureWidth = width, pictureHeight = height;
  glBindTexture(GL_TEXTURE_2D, pictureColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The texture has a single level, and this tells GL not to expect smaller ones.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, pictureDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, pictureFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pictureColor, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, pictureDepth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The bind above replaced the texture that applyMaterial() believed was in place.
  lastTexture = nullptr;
  if (!complete) {
    log::warning("Picture target is incomplete; drawing straight to the window, without depth or edge smoothing");
    // Remembered for the renderer's life, so the attempt and the warning do not repeat each frame.
    noPicture = true;
  }
  return complete;
}

// Draws the finished picture into the window through the smoothing program. Call it only after
// pictureTarget() returned true and every camera has drawn.
void Renderer::Impl::smoothEdges(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(smoothProgram);
  glUniform1i(smoothPicture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, pictureColor);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  lastTexture = nullptr;
}

// Runs after the opaque meshes and before the transparent ones, which need the sky behind them to
// blend with. It leaves its own program and the empty vertex array bound, so the caller must
// restore both.
void Renderer::Impl::drawSky(const glm::mat4& viewProj) {
  // Behind everything solid, so only the pixels nothing covers are shaded.
  glEnable(GL_DEPTH_TEST);
  // A sky fragment at depth 1 has to pass against the cleared value of 1, which GL_LESS would
  // reject.
  glDepthFunc(GL_LEQUAL);
  // The sky must not write depth, or it could affect what is drawn after it.
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(skyProgram);
  const glm::mat4 inv = glm::inverse(viewProj);
  glUniformMatrix4fv(skyInvViewProj, 1, GL_FALSE, &inv[0][0]);
  glUniform1i(skyGradient, RenderSettings::skyMode == SkyMode::Gradient ? 1 : 0);
  glUniform3fv(skySolid, 1, &RenderSettings::skyColor[0]);
  glUniform3fv(skyTop, 1, &RenderSettings::skyTopColor[0]);
  glUniform3fv(skyHorizon, 1, &RenderSettings::skyHorizonColor[0]);
  glUniform3fv(skyBottom, 1, &RenderSettings::skyBottomColor[0]);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  ++stats.triangles;
  glDepthMask(GL_TRUE);
  lastMaterial = nullptr;  // blend, depth writes and culling are the material's again
}

// Sets what stays the same for one camera and makes the surface program current. It must run again
// after another program has been used, as drawSky() does.
void Renderer::Impl::setFrameUniforms(const glm::mat4& viewProj, const glm::vec3& eye) {
  const SurfaceProgram& s = surface;
  glUseProgram(s.id);
  glUniformMatrix4fv(s.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  // May hold an older frame's matrix when shadows are off; applyMaterial() then sends strength 0.
  glUniformMatrix4fv(s.shadowMatrix, 1, GL_FALSE, &shadowMatrix[0][0]);
  glUniform3fv(s.eye, 1, &eye[0]);
  const Light* light = Light::main();
  // Without a main light the colour is black, and the downward direction merely keeps the vector
  // valid.
  const glm::vec3 dir = light ? glm::normalize(light->direction()) : glm::vec3(0, -1, 0);
  const glm::vec3 color = light ? light->color * light->intensity : glm::vec3(0);
  glUniform3fv(s.lightDir, 1, &dir[0]);
  glUniform3fv(s.lightColor, 1, &color[0]);
  glUniform3fv(s.ambient, 1, &RenderSettings::ambientLight[0]);
  const glm::vec4 fog = fogTerms();
  glUniform4fv(s.fog, 1, &fog[0]);
  glUniform3fv(s.fogColor, 1, &RenderSettings::fogColor[0]);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  // Later texture binds act on the active unit, so it has to go back to 0 or they would replace
  // the shadow map.
  glActiveTexture(GL_TEXTURE0);
  // Forces the next applyMaterial() to send everything, which also picks up material edits made
  // since the last camera.
  lastMaterial = nullptr;
  lastTexture = nullptr;
}

void Renderer::Impl::setBlend(BlendMode blend, bool doubleSided) {
  if (blend == BlendMode::Opaque) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  } else {
    glEnable(GL_BLEND);
    // The framebuffer's alpha stays opaque: screenshots and compositors see the picture.
    glBlendFuncSeparate(GL_SRC_ALPHA, blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Blended surfaces are still tested against solid ones but leave no depth, so they do not hide
    // other blended surfaces drawn later.
    glDepthMask(GL_FALSE);
  }
  if (doubleSided)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
}

// Prepares the surface program for one draw; that program must already be current. Blend, culling
// and colours are sent only when the material changes.
void Renderer::Impl::applyMaterial(const Material& m, bool receiveShadows) {
  const SurfaceProgram& s = surface;
  // Depends on the renderer as well as the material, so it is sent before the early return. Two
  // meshes sharing a material can differ in receiving shadows.
  const float strength = shadowsActive && receiveShadows && Light::main() ? Light::main()->shadowStrength : 0.0f;
  glUniform1f(s.shadowStrength, strength);
  // Compares addresses, not contents: an edit to the same material between two draws goes
  // unnoticed until lastMaterial is reset.
  if (lastMaterial == &m) return;
  lastMaterial = &m;
  const ShaderInfo& info = m.shaderInfo();
  setBlend(info.blend, m.doubleSided);
  // The product is per component, alpha included: colour alpha 0.5 with tint alpha 0.5 gives 0.25.
  const glm::vec4 c = info.tinted ? m.color * m.getColor("_TintColor") : m.color;
  glUniform4fv(s.color, 1, &c[0]);
  glUniform1i(s.lit, info.lit ? 1 : 0);
  // Additive light must fade to black in fog, since black adds nothing; fading to the fog colour
  // would brighten the picture instead.
  glUniform1i(s.fogToBlack, info.blend == BlendMode::Additive ? 1 : 0);
  glUniform4f(s.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
  const Texture* t = m.mainTexture ? m.mainTexture.get() : Texture::white().get();
  if (t != lastTexture) {
    detail::bindTexture(*t);
    lastTexture = t;
  }
}

// Draws a triangle list whose vertices are already in world space, hence the identity matrices.
// These draws receive no shadows.
void Renderer::Impl::drawDynamic(const std::vector<detail::Vertex>& vertices, const Material& m) {
  if (vertices.empty()) return;
  const SurfaceProgram& s = surface;
  lastMaterial = nullptr;  // ribbons and sprites are always two-sided
  applyMaterial(m, false);
  glDisable(GL_CULL_FACE);
  const glm::mat4 identity(1);
  const glm::mat3 n(1);
  glUniformMatrix4fv(s.model, 1, GL_FALSE, &identity[0][0]);
  glUniformMatrix3fv(s.normalMatrix, 1, GL_FALSE, &n[0][0]);
  glBindVertexArray(dynamicVao);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
  // Orphan the old store each draw so the driver need not wait for the last one.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(detail::Vertex)), vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
  ++stats.drawCalls;
  stats.triangles += int(vertices.size() / 3);
  // Culling was turned off without applyMaterial() knowing. Without this reset, a following draw
  // with the same material would skip setBlend() and stay two-sided.
  lastMaterial = nullptr;
}

// Draws one camera into whichever framebuffer render() has bound. The order matters: clear,
// opaque, sky, transparent, trails, particles.
void Renderer::Impl::drawCamera(Camera& camera) {
  const glm::ivec4 px = camera.pixelRect();
  glViewport(px.x, px.y, px.z, px.w);
  glScissor(px.x, px.y, px.z, px.w);
  // The viewport does not limit glClear but the scissor does. Without it, a camera covering part
  // of the screen would wipe what the others drew.
  glEnable(GL_SCISSOR_TEST);
  const glm::mat4 world = camera.transform().renderMatrix();
  const glm::mat4 view = camera.viewMatrixAt(world);
  const glm::mat4 proj = camera.projectionMatrix();
  const glm::mat4 viewProj = proj * view;
  const glm::vec3 eye(world[3]);
  // The rows of the view matrix's rotation are the camera's axes in world space. Row 2 is used
  // directly as forward, because the view is left-handed with +z ahead.
  const glm::vec3 camRight = glm::vec3(view[0][0], view[1][0], view[2][0]);
  const glm::vec3 camUp = glm::vec3(view[0][1], view[1][1], view[2][1]);
  const glm::vec3 camForward = glm::vec3(view[0][2], view[1][2], view[2][2]);

  // The previous camera may have ended with blended draws that turned depth writes off, and
  // glClear would then leave the old depth in place.
  glDepthMask(GL_TRUE);
  switch (camera.clearFlags) {
    case CameraClear::Sky:
    case CameraClear::SolidColor: {
      const glm::vec3 c = camera.clearFlags == CameraClear::SolidColor ? glm::vec3(camera.clearColor)
                                                                       : RenderSettings::skyColorAt(camForward);
      glClearColor(c.r, c.g, c.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClear::DepthOnly:
      // Keeps the colours of cameras drawn earlier while letting this one draw over them whatever
      // their depth.
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Nothing:
      break;
  }
  // Gather what this camera sees.
  const Frustum frustum(viewProj);
  std::vector<DrawItem> opaque, transparent;
  for (const MeshRenderer* r : MeshRenderer::all()) {
    if (!r->mesh || !r->isActiveAndEnabled() || r->destroyRequested()) continue;
    const auto& mats = r->sharedMaterials();
    if (mats.empty()) continue;
    const glm::mat4 model = r->transform().renderMatrix();
    const Bounds b = r->mesh->bounds().transformed(model);
    if (!frustum.sees(b)) continue;
    // Depth along the view direction to the centre of the bounds, not straight-line distance: a
    // centre 3 to the side and 4 ahead gives 4, not 5. It is negative behind the eye.
    const float dist = glm::dot(b.center() - eye, camForward);
    for (size_t i = 0; i < mats.size(); ++i) {
      if (!mats[i]) continue;
      DrawItem d{r->mesh.get(), mats[i].get(), r, r->mesh->submesh(r->submeshFor(i)), model, dist};
      (mats[i]->transparent() || mats[i]->renderQueue() >= RenderQueue::Transparent ? transparent : opaque)
          .push_back(d);
    }
  }
  // Opaque: queue, then shader, material and mesh so state changes are few.
  std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    const int qa = a.material->renderQueue(), qb = b.material->renderQueue();
    if (qa != qb) return qa < qb;
    // Addresses serve only to group equal shaders, materials and meshes; which group comes first
    // has no meaning.
    if (&a.material->shaderInfo() != &b.material->shaderInfo())
      return &a.material->shaderInfo() < &b.material->shaderInfo();
    if (a.material != b.material) return a.material < b.material;
    return a.mesh < b.mesh;
  });
  // Transparent: queue, then far to near.
  std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    const int qa = a.material->renderQueue(), qb = b.material->renderQueue();
    if (qa != qb) return qa < qb;
    // Submeshes of one renderer share a distance, so the stable sort keeps their material order
    // from flickering between frames.
    return a.distance > b.distance;
  });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // our triangles are clockwise from the front
  glCullFace(GL_BACK);
  setFrameUniforms(viewProj, eye);
  const SurfaceProgram& s = surface;
  // Skips repeated mesh binds. It must be cleared whenever something else binds a vertex array.
  const Mesh* boundMesh = nullptr;
  auto draw = [&](const DrawItem& d) {
    if (d.range.indexCount == 0) return;
    if (d.mesh != boundMesh) {
      // A mesh that cannot be bound is skipped without being remembered, so the next item will
      // bind its own.
      if (!detail::bindMesh(*d.mesh)) return;
      boundMesh = d.mesh;
    }
    applyMaterial(*d.material, d.renderer->receiveShadows);
    const glm::mat3 n = normalMatrix(d.model);
    glUniformMatrix4fv(s.model, 1, GL_FALSE, &d.model[0][0]);
    glUniformMatrix3fv(s.normalMatrix, 1, GL_FALSE, &n[0][0]);
    glDrawElements(GL_TRIANGLES, GLsizei(d.range.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(d.range.firstIndex) * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.triangles += int(d.range.indexCount / 3);
  };
  for (const DrawItem& d : opaque) draw(d);
  if (camera.clearFlags == CameraClear::Sky) {
    drawSky(viewProj);
    // The sky bound the empty vertex array, so even the same mesh has to be bound again.
    boundMesh = nullptr;
    setFrameUniforms(viewProj, eye);
  }
  for (const DrawItem& d : transparent) draw(d);
  boundMesh = nullptr;

  // Trails.
  std::vector<glm::vec3> pos;
  std::vector<glm::vec4> col;
  std::vector<glm::vec2> uv;
  for (const TrailRenderer* t : TrailRenderer::all()) {
    if (!t->isActiveAndEnabled() || t->destroyRequested() || t->points().empty()) continue;
    pos.clear(), col.clear(), uv.clear();
    // Fills three parallel arrays with one entry per vertex, which are zipped into scratch below.
    // The trail's current position is passed so the ribbon can reach the object itself.
    t->buildRibbon(eye, glm::vec3(t->transform().renderMatrix()[3]), pos, col, uv);
    if (pos.empty()) continue;
    scratch.resize(pos.size());
    const glm::vec3 toEye = -camForward;
    for (size_t i = 0; i < pos.size(); ++i) scratch[i] = {pos[i], toEye, uv[i], col[i]};
    const Material& m = t->material ? *t->material : *defaultMaterial("Unlit/Transparent");
    drawDynamic(scratch, m);
  }

  // Particles: camera-facing squares turned by their angle.
  for (const ParticleEmitter* e : ParticleEmitter::all()) {
    if (!e->isActiveAndEnabled() || e->destroyRequested() || e->particles().empty()) continue;
    const auto& ps = e->particles();
    scratch.clear();
    scratch.reserve(ps.size() * 6);
    // At least one tile each way, which keeps the divisions and the remainder below valid. A 4 by
    // 2 atlas has cells of 0.25 by 0.5.
    const glm::ivec2 tiles = glm::max(e->atlasTiles, glm::ivec2(1));
    const glm::vec2 cell(1.0f / float(tiles.x), 1.0f / float(tiles.y));
    for (const auto& p : ps) {
      const float a = glm::radians(p.angle), h = p.size * 0.5f;
      // Half-edges of the square, turned in the camera's plane. At 90 degrees r points along camUp
      // and u along -camRight, a quarter turn anticlockwise on screen.
      const glm::vec3 r = (camRight * std::cos(a) + camUp * std::sin(a)) * h;
      const glm::vec3 u = (camUp * std::cos(a) - camRight * std::sin(a)) * h;
      // fadeOut is the share of the lifetime spent fading. With lifetime 2, fadeOut 0.25 and age
      // 1.75, (1 - 0.875) / 0.25 gives 0.5; before age 1.5 the clamp holds it at 1.
      const float fade = e->fadeOut > 0 ? std::clamp((1 - p.age / p.lifetime) / e->fadeOut, 0.0f, 1.0f) : 1.0f;
      const glm::vec4 c(glm::vec3(p.color), p.color.a * fade);
      // Cells count from the top-left of the atlas; texture rows start at the bottom.
      const glm::vec2 uv0(float(p.tile % tiles.x) * cell.x, 1 - float(p.tile / tiles.x + 1) * cell.y);
      const glm::vec2 uv1 = uv0 + cell;
      const detail::Vertex bl{p.position - r - u, -camForward, uv0, c},
          tl{p.position - r + u, -camForward, {uv0.x, uv1.y}, c}, tr{p.position + r + u, -camForward, uv1, c},
          br{p.position + r - u, -camForward, {uv1.x, uv0.y}, c};
      // Two triangles sharing the bottom-left to top-right diagonal, six vertices to match the
      // reserve above.
      scratch.insert(scratch.end(), {bl, tl, tr, bl, tr, br});
    }
    const Material& m = e->material ? *e->material : *defaultMaterial("Particles/Additive");
    // One draw per emitter. Emitters follow their list order and particles their stored order,
    // with no sorting by distance.
    drawDynamic(scratch, m);
  }
  // Left on, the scissor would clip the copy to the window to this camera's rectangle.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
}

Renderer::Renderer() : Renderer(Options{}) {}
// Makes no GL calls: set-up waits for the first render(), so a renderer can be constructed before
// a context exists.
Renderer::Renderer(Options options) : _impl(std::make_unique<Impl>()) { _impl->options = options; }
Renderer::~Renderer() { _impl->shutdown(); }

// Draws one frame into the window, building the GL objects on the first call. After a failed start
// it returns at once, and overlays are not drawn either.
void Renderer::render() {
  Impl& r = *_impl;
  if (r.failed) return;
  if (!r.ready) {
    if (!r.init()) {
      log::error("Renderer cannot start: nothing will be drawn");
      r.failed = true;
      return;
    }
    r.ready = true;
    log::step("shaders built");
  }
  detail::collectGarbage();
  // Reset before the shadow pass, which already adds to the counts.
  r.stats = Stats{};
  const int width = Input::screenWidth(), height = Input::screenHeight();

  std::vector<Camera*> cameras = Camera::allCameras();
  // Lower depth draws first, so higher cameras paint over it. Cameras of equal depth keep the
  // order they were listed in.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Has to come before the picture is bound, because the pass ends with framebuffer 0 bound.
  r.shadowPass(cameras.empty() ? nullptr : Light::main());

  const bool picture = r.pictureTarget(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, picture ? r.pictureFbo : 0);
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  if (cameras.empty()) {
    // Nothing looks at the scene: show the sky's colour rather than last frame's picture.
    const glm::vec3 c =
        RenderSettings::skyMode == SkyMode::SolidColor ? RenderSettings::skyColor : RenderSettings::skyHorizonColor;
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* c : cameras) {
    r.drawCamera(*c);
    ++r.stats.cameras;
  }
  if (picture && r.options.smoothEdges) {
    r.smoothEdges(width, height);
  } else if (picture) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.pictureFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Both sides have the same size, so nearest filtering copies pixels exactly. Only colour is
    // copied.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Overlays start with the full window, normal alpha blending, and no depth test or culling. This
  // is set once for the whole list, so an overlay that changes state passes the change on to the
  // next.
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  // Copied: an overlay may add or remove overlays while drawing.
  const std::vector<Overlay> list = overlays();
  // Because of the copy, an overlay removed by an earlier one still draws this frame, and one
  // added now first draws in the next.
  for (const Overlay& o : list) o.draw(width, height);
  // Published after the overlays have run, so an overlay calling stats() sees the previous frame's
  // counts.
  gStats = r.stats;
}

Renderer::Stats Renderer::stats() { return gStats; }

// Overlays draw in the order they were added, later ones on top. Keep the returned id, as it is
// the only handle for removal.
int Renderer::addOverlay(std::function<void(int, int)> draw) {
  overlays().push_back({gNextOverlay, std::move(draw)});
  return gNextOverlay++;
}

// An unknown or already removed id does nothing.
void Renderer::removeOverlay(int id) {
  std::erase_if(overlays(), [id](const Overlay& o) { return o.id == id; });
}

}  // namespace tc
