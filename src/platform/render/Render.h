#pragma once
// Rendering: cameras, meshes, textures, materials with shaders by name, mesh,
// trail and particle renderers, the directional light, fog and sky, and the GL
// renderer system. Everything but Renderer works headless: cameras turn screen
// points into rays, renderers report world bounds, trails and particles simulate.
//
// Conventions: metres; x right, y up, z forward; left-handed as seen on screen.
// Screen points are pixels with the origin at the bottom-left, y up. Triangles
// are clockwise seen from their front side.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Scene.h"

namespace tc {

class Mesh;
class Texture;
namespace detail {
struct GpuMesh;     // GL buffers of a mesh, owned by the GL backend
struct GpuTexture;  // GL texture object
bool bindMesh(const Mesh& mesh);
void bindTexture(const Texture& texture);
}  // namespace detail

// ---- Camera ------------------------------------------------------------------

enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  float fieldOfView = 60;  // vertical, degrees
  // Above 0: on a viewport narrower than this aspect (a phone held upright) the
  // horizontal view this aspect has at `fieldOfView` is kept, and the vertical one
  // grows, so what fits across a landscape screen fits across every screen.
  float keepWidthBelowAspect = 0;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height, metres
  float nearClip = 0.1f;       // metres
  float farClip = 500;
  CameraClear clearFlags = CameraClear::Sky;
  glm::vec4 clearColor{0.19f, 0.3f, 0.47f, 1};  // with CameraClear::SolidColor
  float depth = 0;                              // draw order: higher draws later
  glm::vec4 rect{0, 0, 1, 1};                   // viewport x, y, width, height as screen fractions

  // Viewport in pixels (x, y, width, height) of the current screen size.
  glm::ivec4 pixelRect() const;
  float aspect() const;               // viewport width / height
  float verticalFieldOfView() const;  // degrees, as drawn: `fieldOfView` widened by `keepWidthBelowAspect`
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;  // left-handed, depth -1..1

  // A ray from the near plane through a screen pixel.
  Ray screenPointToRay(glm::vec2 pixels) const;
  Ray viewportPointToRay(glm::vec2 viewport) const;  // 0..1 across the viewport
  // x, y in pixels; z the distance in front of the camera, metres.
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
  // Inverse of worldToScreenPoint: z is the distance in front of the camera.
  glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;

  // First enabled camera on an active object tagged "MainCamera", else the first enabled camera.
  static Camera* main();
  static std::vector<Camera*> allCameras();  // enabled ones, in creation order

  // The same matrices for another pose of the camera (the renderer draws at the render pose).
  glm::mat4 viewMatrixAt(const glm::mat4& world) const;
  Ray viewportPointToRayAt(const glm::mat4& world, glm::vec2 viewport) const;
};

// ---- Mesh ----------------------------------------------------------------------

// Triangle meshes on the CPU; the renderer uploads them when first drawn and
// again after markChanged().
class Mesh {
 public:
  struct Submesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };

  Mesh();
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  std::vector<glm::vec3> positions;  // metres
  std::vector<glm::vec3> normals;    // optional: empty means computed at upload
  std::vector<glm::vec2> uvs;        // optional
  std::vector<glm::vec4> colors;     // optional, RGBA; white when empty
  std::vector<uint32_t> indices;     // triangles, clockwise from the front
  // Ranges of `indices`; empty means one submesh of all of them.
  std::vector<Submesh> submeshes;

  size_t submeshCount() const { return submeshes.empty() ? 1 : submeshes.size(); }
  Submesh submesh(size_t i) const;
  size_t triangleCount() const { return indices.size() / 3; }
  // Local box of the positions; cached until markChanged().
  Bounds bounds() const;
  // Smooth normals from the triangles (area weighted).
  void recalculateNormals();
  // Call after editing the data: bounds and GPU copy are refreshed.
  void markChanged();
  uint64_t version() const { return _version; }

  // Builders. Sizes in metres, centred on the origin unless said otherwise.
  static std::shared_ptr<Mesh> box(glm::vec3 size = glm::vec3(1));
  static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2, int segments = 20);  // along y
  static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2, int segments = 16, int rings = 8);
  static std::shared_ptr<Mesh> cone(float radius = 0.5f, float height = 1, int segments = 20);  // base at y = 0
  // In the xz plane facing +y, `divisions` cells a side.
  static std::shared_ptr<Mesh> plane(glm::vec2 size = glm::vec2(10), glm::ivec2 divisions = glm::ivec2(1));
  // In the xy plane facing -z (toward a camera looking along +z).
  static std::shared_ptr<Mesh> quad(glm::vec2 size = glm::vec2(1));
  // Wavefront OBJ subset written by our mesh tool: v, vt, vn, f (triangles or
  // convex polygons, v, v/vt, v//vn, v/vt/vn), g/o/usemtl start a submesh. Our axes,
  // clockwise front faces. Null when missing or malformed (with a log line).
  static std::shared_ptr<Mesh> load(const std::string& resourcePath);
  static std::shared_ptr<Mesh> parseObj(std::string_view text, std::string* error = nullptr);

 private:
  friend bool detail::bindMesh(const Mesh&);
  uint64_t _version = 1;
  mutable uint64_t _boundsVersion = 0;
  mutable Bounds _bounds;
  mutable std::shared_ptr<detail::GpuMesh> _gpu;
};

// ---- Texture -------------------------------------------------------------------

class Texture {
 public:
  enum class Wrap { Repeat, Clamp };
  enum class Filter { Point, Bilinear, Trilinear };

  Texture(int width, int height, std::vector<uint8_t> rgba);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // "Textures/grass" -> assets/Textures/grass.png, shared by path while in use. Null when missing.
  static std::shared_ptr<Texture> load(const std::string& resourcePath);
  // Rows bottom first, 4 bytes a pixel; null when the size does not match.
  static std::shared_ptr<Texture> fromPixels(int width, int height, const std::vector<uint8_t>& rgba);
  // Pixels made by `make` (rows bottom first, RGBA) when first read and again whenever
  // needed after upload, so only GL holds them meanwhile: for textures, like glyph
  // atlases, that are cheaper to make again than to keep.
  static std::shared_ptr<Texture> remade(int width, int height, std::function<std::vector<uint8_t>()> make);
  // 4x4, the stand-in when a material has none. Not 1x1: a texture with mip levels
  // samples like the others, and software GL compiles a shader per way of sampling.
  static std::shared_ptr<Texture> white();

  int width() const { return _width; }
  int height() const { return _height; }
  // A loaded texture decodes its file when first read, and lets the pixels go once uploaded.
  const std::vector<uint8_t>& pixels() const;
  glm::vec4 pixel(int x, int y) const;        // 0..1 RGBA
  void setPixels(std::vector<uint8_t> rgba);  // same size
  const std::string& path() const { return _path; }

  Wrap wrap = Wrap::Repeat;
  // Bilinear within the nearer mip level: on software GL, blending two levels
  // costs a tenth of a 1080p frame and does not show on our textures.
  Filter filter = Filter::Bilinear;
  bool mipmaps = true;
  bool keepPixels = false;  // keep the CPU copy after upload, for code that reads it every frame

  uint64_t version() const { return _version; }

 private:
  friend void detail::bindTexture(const Texture&);
  void releasePixels() const;
  mutable int _width, _height;           // a file that fails to decode becomes one transparent pixel
  mutable std::vector<uint8_t> _pixels;  // empty once released
  std::string _path;
  std::function<std::vector<uint8_t>()> _make;  // or the pixels come from here
  uint64_t _version = 1;
  bool _edited = false;  // set pixels differ from the file
  mutable std::shared_ptr<detail::GpuTexture> _gpu;
};

// ---- Material ------------------------------------------------------------------

enum class BlendMode { Opaque, Alpha, Additive };

// What a shader name stands for. The set is fixed: see Material::shaderNames().
struct ShaderInfo {
  std::string_view name;
  bool lit;
  BlendMode blend;
  bool tinted;  // multiplies by "_TintColor"
  int queue;    // default render queue
};

namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

class Material {
 public:
  explicit Material(std::string_view shader = "Diffuse");
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;
  static std::shared_ptr<Material> create(std::string_view shader = "Diffuse", glm::vec4 color = glm::vec4(1));

  // Unknown names fall back to "Diffuse" with a log line.
  void setShader(std::string_view name);
  const std::string& shader() const { return _shaderName; }  // after any fallback
  const ShaderInfo& shaderInfo() const { return *_shader; }
  static const ShaderInfo* findShader(std::string_view name);  // null when unknown
  static std::vector<std::string_view> shaderNames();

  glm::vec4 color{1};                    // "_Color", RGBA
  std::shared_ptr<Texture> mainTexture;  // may be null
  glm::vec2 mainTextureOffset{0};        // uv = uv * scale + offset
  glm::vec2 mainTextureScale{1};
  bool doubleSided = false;

  // Named colours; "_Color" is `color`. Absent names read as opaque white.
  void setColor(std::string_view name, glm::vec4 value);
  glm::vec4 getColor(std::string_view name) const;
  bool hasColor(std::string_view name) const;

  int renderQueue() const { return _queue >= 0 ? _queue : _shader->queue; }
  void setRenderQueue(int queue) { _queue = queue; }  // -1: the shader's
  bool transparent() const { return _shader->blend != BlendMode::Opaque; }

 private:
  std::string _shaderName;
  const ShaderInfo* _shader;
  std::vector<std::pair<std::string, glm::vec4>> _colors;
  int _queue = -1;
};

// ---- Renderers ---------------------------------------------------------------

class MeshRenderer : public Component {
 public:
  MeshRenderer();
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
  ~MeshRenderer() override;

  std::shared_ptr<Mesh> mesh;
  bool castShadows = false;  // off by default: the shadow pass is for the few things that matter
  bool receiveShadows = true;

  // Shared materials draw as they are; material() first makes this renderer its own copy.
  std::shared_ptr<Material> sharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }
  void setSharedMaterial(std::shared_ptr<Material> m);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> m);
  std::shared_ptr<Material> material();                // this renderer's own copy of the first material
  std::vector<std::shared_ptr<Material>> materials();  // own copies of all of them

  // World box of the mesh under the transform (the simulation pose); empty box at the
  // object's position when there is no mesh.
  Bounds bounds() const;
  // Which submesh material i draws: one submesh is drawn by every material; extra
  // materials draw the last submesh.
  size_t submeshFor(size_t materialIndex) const;

  static const std::vector<MeshRenderer*>& all();

 private:
  std::vector<std::shared_ptr<Material>> _materials;
  std::vector<bool> _owned;  // material i is this renderer's copy
};

// Records where its object has been and draws a camera-facing ribbon along it.
class TrailRenderer : public Component {
 public:
  struct Point {
    glm::vec3 position;
    double time;  // game time it was recorded, seconds
  };
  TrailRenderer();
  ~TrailRenderer() override;

  float time = 0.5f;        // seconds a point lives; 0 or less keeps none
  float startWidth = 0.2f;  // metres, at the object
  float endWidth = 0.0f;    // at the oldest point
  glm::vec4 startColor{1};
  glm::vec4 endColor{1, 1, 1, 0};
  float minVertexDistance = 0.05f;  // metres between recorded points
  bool emitting = true;
  std::shared_ptr<Material> material;  // null: white "Unlit/Transparent"

  void clear();
  const std::vector<Point>& points() const { return _points; }
  // Ribbon quads as triangle pairs for a camera at eye; head is the newest position.
  void buildRibbon(const glm::vec3& eye, const glm::vec3& head, std::vector<glm::vec3>& positions,
                   std::vector<glm::vec4>& colors, std::vector<glm::vec2>& uvs) const;

  static const std::vector<TrailRenderer*>& all();

 protected:
  void onEnable() override;
  void lateUpdate() override;

 private:
  std::vector<Point> _points;  // oldest first
};

// Simple CPU particles (confetti, sparks), simulated on game time in world space.
class ParticleEmitter : public Component {
 public:
  struct Particle {
    glm::vec3 position;  // metres, world
    glm::vec3 velocity;  // metres per second
    float age;           // seconds
    float lifetime;
    float size;   // metres across
    float angle;  // degrees about the view axis
    float spin;   // degrees per second
    glm::vec4 color;
    int tile;  // atlas cell, row-major from the top-left
  };
  ParticleEmitter();
  ~ParticleEmitter() override;

  float lifetime = 2;                           // seconds
  float lifetimeRandom = 0.3f;                  // fraction taken off at random
  float startSpeed = 5;                         // metres per second along the object's forward
  float speedRandom = 0.3f;                     // fraction
  float spread = 30;                            // half-angle of the emission cone, degrees
  glm::vec3 gravity{0, -9.81f, 0};              // metres per second squared
  float drag = 0;                               // per second
  float startSize = 0.1f;                       // metres
  float sizeRandom = 0.3f;                      // fraction
  float spinSpeed = 180;                        // degrees per second, random sign and amount up to this
  float emissionRate = 0;                       // particles per second while enabled
  float fadeOut = 0.3f;                         // last fraction of life the alpha fades over
  std::vector<glm::vec4> colors{glm::vec4(1)};  // picked at random
  std::shared_ptr<Material> material;           // null: white "Particles/Additive"
  glm::ivec2 atlasTiles{1, 1};                  // columns, rows of the texture atlas (4x4 for confetti)
  int maxParticles = 2000;

  void emit(int count);
  void clear() { _particles.clear(); }
  void seed(uint32_t s) { _rng.seed(s); }
  const std::vector<Particle>& particles() const { return _particles; }
  size_t particleCount() const { return _particles.size(); }
  void simulate(float dt);  // what update() does each frame with game time

  static const std::vector<ParticleEmitter*>& all();

 protected:
  void update() override;

 private:
  float random01();
  std::vector<Particle> _particles;
  std::minstd_rand _rng{12345};  // its own stream: visual effects never shift the game's random draws
  float _emitCarry = 0;
};

// ---- Lighting and the sky ------------------------------------------------------

// A directional light shining along its transform's forward.
class Light : public Component {
 public:
  Light();
  ~Light() override;
  glm::vec3 color{1, 0.96f, 0.9f};
  float intensity = 1;
  bool shadows = true;
  float shadowStrength = 0.7f;  // 0 none, 1 black
  glm::vec3 direction() const { return transform().forward(); }
  static Light* main();  // first enabled light
  static const std::vector<Light*>& all();
};

enum class FogMode { Linear, Exponential, ExponentialSquared };
enum class SkyMode { SolidColor, Gradient };

// The values a fresh run starts with; RenderSettings::reset() restores them.
struct RenderDefaults {
  glm::vec3 ambientLight{0.42f, 0.45f, 0.5f};
  bool fog = false;
  glm::vec3 fogColor{0.7f, 0.78f, 0.86f};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;     // per metre
  float fogStartDistance = 20;  // metres, Linear
  float fogEndDistance = 200;
  SkyMode skyMode = SkyMode::Gradient;
  glm::vec3 skyColor{0.53f, 0.74f, 0.92f};  // SolidColor
  glm::vec3 skyTopColor{0.26f, 0.48f, 0.82f};
  glm::vec3 skyHorizonColor{0.72f, 0.84f, 0.95f};
  glm::vec3 skyBottomColor{0.45f, 0.5f, 0.52f};
  glm::vec3 shadowCenter{0};  // metres: the middle of what the shadow map covers (a scene sets it)
  float shadowSize = 60;      // metres a side of the square the shadow map covers
};

struct RenderSettings {
  static inline glm::vec3 ambientLight = RenderDefaults{}.ambientLight;
  static inline bool fog = RenderDefaults{}.fog;
  static inline glm::vec3 fogColor = RenderDefaults{}.fogColor;
  static inline FogMode fogMode = RenderDefaults{}.fogMode;
  static inline float fogDensity = RenderDefaults{}.fogDensity;
  static inline float fogStartDistance = RenderDefaults{}.fogStartDistance;
  static inline float fogEndDistance = RenderDefaults{}.fogEndDistance;
  static inline SkyMode skyMode = RenderDefaults{}.skyMode;
  static inline glm::vec3 skyColor = RenderDefaults{}.skyColor;
  static inline glm::vec3 skyTopColor = RenderDefaults{}.skyTopColor;
  static inline glm::vec3 skyHorizonColor = RenderDefaults{}.skyHorizonColor;
  static inline glm::vec3 skyBottomColor = RenderDefaults{}.skyBottomColor;
  static inline glm::vec3 shadowCenter = RenderDefaults{}.shadowCenter;
  static inline float shadowSize = RenderDefaults{}.shadowSize;

  // Fog amount 0..1 at a distance in metres for the current settings (0 with fog off).
  static float fogFactor(float distance);
  // The sky seen along a direction (the renderer draws the same).
  static glm::vec3 skyColorAt(const glm::vec3& direction);
  static void reset();
};

// Sky, fog and light belong to the scene that set them: this system puts the
// render settings back to their defaults whenever a scene's objects go.
class SceneRenderSettings : public System {
 public:
  static SceneRenderSettings& instance();
  void sceneUnloaded() override { RenderSettings::reset(); }
};

// ---- Camera behaviour ------------------------------------------------------------

// Turns its object toward a target each late update.
class LookAtFollower : public Component {
 public:
  Ref<GameObject> target;  // null: idle
  float damping = 6;       // per second
  bool smooth = true;

 protected:
  void lateUpdate() override;
};

// Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

// ---- The GL renderer ---------------------------------------------------------------

// Draws every enabled camera at the engine's render phase into the current GL
// context (the window's). GL resources are made on the first frame.
class Renderer : public System {
 public:
  struct Stats {
    int drawCalls = 0;  // colour passes: sky, meshes, trails, particles
    int triangles = 0;
    int shadowDrawCalls = 0;
    int shadowTriangles = 0;
    int cameras = 0;
  };
  struct Options {
    int shadowMapSize = 1024;  // texels a side
    bool shadows = true;
    // Smooths the edges of the 3D picture by a pass over it (overlays are drawn after,
    // sharp): far cheaper for a software rasteriser than multisampling, and lighter.
    // The window needs no depth buffer either way: the picture has its own.
    bool smoothEdges = true;
  };

  Renderer();
  explicit Renderer(Options options);
  ~Renderer() override;  // needs the GL context still current

  void render() override;
  // Last frame's figures (of the renderer that drew last).
  static Stats stats();

  // Drawn after the 3D picture each frame with the screen size in pixels. GL state
  // on entry: full-screen viewport, no depth test or culling, alpha blending on.
  static int addOverlay(std::function<void(int width, int height)> draw);
  static void removeOverlay(int id);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace tc
