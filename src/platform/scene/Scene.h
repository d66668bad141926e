#pragma once
// The object model and the frame loop: game objects with a transform and
// components, weak references, scenes, and the Engine that runs one frame.
//
// Frame order (Engine::frame):
//  1. systems poll input; real dt; game dt = min(real dt, maximumDeltaTime) x timeScale
//  2. pending Starts (a Start always runs before the component's first update of any kind)
//  3. fixed steps from an accumulator of game time; per step: fixedUpdate of every
//     enabled component, then systems' physics (keeper colliders, Bullet, contacts)
//  4. update of every enabled component
//  5. delayed calls, then routines waiting on game time, real time or the next frame
//  6. systems' animation
//  7. systems' tweens, then lateUpdate of every enabled component
//  8. systems' render; end-of-frame waits; destruction; scene loads; systems' end of frame
// Objects created while a scene builder runs are woken after the builder returns,
// in creation order; objects created at any other time are woken at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/tasks/Tasks.h"
#include "platform/time/Time.h"

namespace tc {

struct Collision;  // platform/physics/Physics.h
class GameObject;
class Component;
class Engine;

// Everything a Ref can point to. Each object takes a slot with a generation;
// a destroyed object's slot moves on, so old references read as null.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  uint32_t refIndex() const { return _refIndex; }
  uint32_t refGeneration() const { return _refGeneration; }

 private:
  uint32_t _refIndex;
  uint32_t _refGeneration;
};

namespace detail {
Object* resolve(uint32_t index, uint32_t generation);
}

// A weak reference: null once its target is destroyed. All-zero is null.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (p) {
      _index = p->refIndex();
      _generation = p->refGeneration();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return _index ? static_cast<T*>(detail::resolve(_index, _generation)) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return _index == o._index && _generation == o._generation; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { _index = _generation = 0; }

 private:
  uint32_t _index = 0;
  uint32_t _generation = 0;
};

// Position, rotation and scale in a parent hierarchy. World values are derived
// from the parents on demand and cached until something above changes.
class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return _owner; }
  Transform* parent() const { return _parent; }
  void setParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return _children; }
  Transform* find(std::string_view childName) const;  // direct children only
  Transform* root();

  glm::vec3 localPosition() const { return _localPosition; }
  glm::quat localRotation() const { return _localRotation; }
  glm::vec3 localScale() const { return _localScale; }
  glm::vec3 localEulerAngles() const;  // degrees
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& q);
  void setLocalScale(const glm::vec3& s);
  void setLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const;  // degrees
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& q);
  void setEulerAngles(const glm::vec3& degrees);
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  const glm::mat4& localToWorld() const;
  glm::mat4 worldToLocal() const;
  glm::vec3 transformPoint(const glm::vec3& p) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 transformDirection(const glm::vec3& d) const;  // rotation only
  glm::vec3 inverseTransformDirection(const glm::vec3& d) const;
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
  void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }

  // Bumped whenever this transform's world pose may have changed.
  uint64_t version() const { return _version; }

  // Drawing may show a transform at another pose than the simulation's (physics
  // interpolates bodies between steps). The override holds for this frame's render.
  void setRenderOverride(const glm::mat4& world) {
    _renderOverride = world;
    _hasRenderOverride = true;
  }
  void clearRenderOverride() { _hasRenderOverride = false; }
  // World matrix for drawing: the nearest override above, composed with local poses.
  glm::mat4 renderMatrix() const;

 private:
  friend class Engine;
  void markDirty();

  GameObject& _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  glm::vec3 _localPosition{0};
  glm::quat _localRotation{1, 0, 0, 0};
  glm::vec3 _localScale{1};
  mutable glm::mat4 _world{1};
  mutable bool _worldDirty = true;
  uint64_t _version = 0;
  glm::mat4 _renderOverride{1};
  bool _hasRenderOverride = false;
};

// A half-line in world space; shared by cameras (touches to rays) and physics (ray casts).
struct Ray {
  glm::vec3 origin{0};
  glm::vec3 direction{0, 0, 1};  // unit length where a camera made it
  glm::vec3 point(float distance) const { return origin + direction * distance; }
};

// An axis-aligned box in metres: renderers' and colliders' world bounds.
struct Bounds {
  glm::vec3 min{0};
  glm::vec3 max{0};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  glm::vec3 extents() const { return (max - min) * 0.5f; }
  bool contains(const glm::vec3& p) const {
    return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
  }
  bool intersects(const Bounds& o) const {
    return glm::all(glm::lessThanEqual(min, o.max)) && glm::all(glm::lessThanEqual(o.min, max));
  }
  void encapsulate(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  // The box that holds this one after the affine transform m.
  Bounds transformed(const glm::mat4& m) const;
};

// Quaternion from Euler degrees, applied z first, then x, then y.
glm::quat eulerToQuat(const glm::vec3& degrees);
// Euler degrees (each in [0, 360)) of a rotation, inverse of eulerToQuat.
glm::vec3 quatToEuler(const glm::quat& q);

class GameObject : public Object {
 public:
  // Creates an object in the scene being built or the active scene.
  static GameObject* create(std::string name = "GameObject", GameObject* parent = nullptr);
  // First active object with this name in any loaded scene, or null.
  static GameObject* find(std::string_view name);
  static GameObject* findWithTag(std::string_view tag);

  ~GameObject() override;

  const std::string& name() const { return _name; }
  void setName(std::string name) { _name = std::move(name); }
  const std::string& tag() const { return _tag; }
  void setTag(std::string tag) { _tag = std::move(tag); }
  bool compareTag(std::string_view tag) const { return _tag == tag; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void setActive(bool active);

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }

  template <class T, class... A>
  T* addComponent(A&&... args);
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  template <class T>
  T* getComponentInChildren() const {  // self first, then depth first
    if (T* t = getComponent<T>()) return t;
    for (Transform* ch : _transform.children())
      if (T* t = ch->gameObject().getComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->parent())
      if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  bool destroyRequested() const { return _destroyRequested; }
  bool persistent() const { return _persistent; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend void destroy(GameObject*);
  friend void dontDestroyOnLoad(GameObject*);
  GameObject(std::string name);
  void attach(std::unique_ptr<Component> c);
  void refreshActive(bool parentActive);

  std::string _name;
  std::string _tag = "Untagged";
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyRequested = false;
  bool _persistent = false;
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const { return _gameObject->transform(); }
  template <class T>
  T* getComponent() const {
    return _gameObject->getComponent<T>();
  }

  bool enabled() const { return _enabled; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return _enabled && _gameObject->activeInHierarchy(); }
  bool destroyRequested() const { return _destroyRequested || _gameObject->destroyRequested(); }

  // Timed routines owned by this component; see platform/tasks/Tasks.h.
  uint64_t startRoutine(Routine routine);
  void stopRoutine(uint64_t id);
  void stopAllRoutines();
  // Calls fn after `delay` seconds of game time, unless cancelled or destroyed first.
  void invoke(std::function<void()> fn, float delay);
  void cancelInvokes();
  bool isInvoking() const;

 protected:
  // Lifecycle hooks, called by the engine only.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate();  // components that keep the default are not called again
  virtual void update();
  virtual void lateUpdate();
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onApplicationQuit() {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend struct ComponentCalls;
  friend void destroy(Component*);

  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledCalled = false;  // onEnable delivered and not yet matched by onDisable
  bool _destroyRequested = false;
  bool _defaultFixed = false;
  bool _defaultUpdate = false;
  bool _defaultLate = false;
};

template <class T, class... A>
T* GameObject::addComponent(A&&... args) {
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = c.get();
  attach(std::move(c));
  return raw;
}

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
  return out;
}

// Hands engine-only calls to systems outside the scene folder (physics contacts).
struct ComponentCalls {
  static void collisionEnter(Component& c, const Collision& collision) { c.onCollisionEnter(collision); }
};

// Destruction takes effect at the end of the frame; requesting it twice is harmless.
void destroy(GameObject* object);
void destroy(Component* component);
// Moves a root object (and its children) to the scene that survives loads.
void dontDestroyOnLoad(GameObject* object);

// A background scene load. Progress runs 0..0.9 over several frames, then 1 when
// the new scene is active.
class SceneLoad {
 public:
  float progress() const { return _progress; }
  bool isDone() const { return _done; }
  const std::string& sceneName() const { return _scene; }
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  std::string _scene;
  float _progress = 0;
  bool _done = false;
};

// Engine-wide work that is not a component: input, physics, animation, tweens,
// rendering, the settings store. Each phase is called at its point of the frame.
class System {
 public:
  virtual ~System() = default;
  virtual void beginFrame() {}               // step 1
  virtual void physicsStep(float /*dt*/) {}  // step 3, after the fixed updates
  virtual void animate(float /*dt*/) {}      // step 6
  virtual void tween(float /*dt*/) {}        // step 7, before the late updates
  virtual void render() {}                   // step 8
  virtual void endOfFrame() {}               // step 8, after destruction and scene loads
  virtual void applicationPause(bool /*paused*/) {}
  virtual void applicationQuit() {}
  virtual void sceneUnloaded() {}  // a scene's objects were just destroyed
};

class Engine {
 public:
  static Engine& get();
  ~Engine();

  // Runs one whole frame with `realDt` seconds of real time since the last one.
  void frame(float realDt);
  // Application lifecycle, delivered to every active component and system.
  void applicationPause(bool paused);
  void applicationQuit();

  void addSystem(System* system);
  void removeSystem(System* system);
  Scheduler& scheduler() { return _scheduler; }

  // Scenes: builders registered by name.
  using SceneBuilder = std::function<void()>;
  void registerScene(const std::string& name, SceneBuilder builder);
  bool hasScene(const std::string& name) const;
  void loadScene(const std::string& name);  // replaces the scene at the end of the frame
  std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
  // Builds a scene right now (the first scene of a run, and tests).
  void loadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return _activeScene; }
  bool building() const { return _building; }

  // Every live object, in creation order.
  std::vector<GameObject*> objects() const;
  size_t objectCount() const { return _objects.size(); }

  // How far game time has run past the last fixed step, as a fraction of a step
  // (0..1): drawing interpolates bodies by it.
  float fixedStepAlpha() const;

  // Destroys everything and resets time: a fresh engine for tests.
  void reset();

 private:
  friend class GameObject;
  friend class Component;
  friend void destroy(GameObject*);
  friend void destroy(Component*);
  friend void dontDestroyOnLoad(GameObject*);
  struct Timing;

  GameObject* createObject(std::string name, GameObject* parent);
  void wake(GameObject& go);  // awake + onEnable of an active object's components
  void wakeComponent(Component& c);
  void activeChanged(GameObject& go);  // after activeInHierarchy flips
  void enabledChanged(Component& c);
  void registerUpdates(Component& c);
  void runPendingStarts();
  void flushDestroyed();
  void destroyNow(GameObject& go);
  void performSceneLoad(const std::string& name);
  void advanceSceneLoads();
  void fixedSteps(float dt);

  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<Component*> _pendingStart;
  std::vector<Component*> _fixed, _update, _late;
  std::vector<System*> _systems;
  std::vector<std::pair<std::string, SceneBuilder>> _scenes;
  std::vector<GameObject*> _builtDuringLoad;
  std::vector<std::shared_ptr<SceneLoad>> _asyncLoads;
  Scheduler _scheduler;
  std::string _activeScene;
  std::string _pendingScene;
  bool _building = false;
  bool _destroyPending = false;
  double _accumulator = 0;
};

}  // namespace tc
