/*
 * Owns all game objects and drives their lives: creation, waking, starting, per-frame hooks and
 * destruction. Callbacks are guarded by flags on each component, so awake and start run once and
 * each onDisable answers an earlier onEnable. Destroying only sets flags, and flushDestroyed later
 * delivers the last callbacks, removes raw pointers from the engine's lists and then frees the
 * memory. While a scene builder runs, _building holds callbacks back until the whole scene exists.
 * Weak references go through a separate table of numbered slots, which outlives the engine.
 */
#include <algorithm>
#include <cassert>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/time/TimeState.h"

namespace tc {

using detail::timeState;

// ---- Object slots --------------------------------------------------------

namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// Never freed: objects still die during static destruction at exit.
std::vector<Slot>& slots() {
  static auto* s = new std::vector<Slot>(1);  // slot 0 is null
  return *s;
}
std::vector<uint32_t>& freeSlots() {
  static auto* f = new std::vector<uint32_t>();
  return *f;
}
}  // namespace

// Takes the most recently freed slot if there is one, else grows the table. The slot's generation
// is left as the destructor set it, which is what tells the new tenant from the old.
Object::Object() {
  auto& s = slots();
  if (!freeSlots().empty()) {
    _refIndex = freeSlots().back();
    freeSlots().pop_back();
  } else {
    _refIndex = uint32_t(s.size());
    s.push_back({});
  }
  s[_refIndex].object = this;
  _refGeneration = s[_refIndex].generation;
}

// Raising the generation cuts off old references before the slot is offered again. A reference
// holding slot 5, generation 1 stops resolving once the slot is at generation 2, even when a new
// object lives there.
Object::~Object() {
  Slot& slot = slots()[_refIndex];
  slot.object = nullptr;
  ++slot.generation;
  freeSlots().push_back(_refIndex);
}

Object* detail::resolve(uint32_t index, uint32_t generation) {
  const auto& s = slots();
  if (index >= s.size() || s[index].generation != generation) return nullptr;
  return s[index].object;
}

// ---- GameObject -----------------------------------------------------------

GameObject::GameObject(std::string name) : _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::create(std::string name, GameObject* parent) {
  return Engine::get().createObject(std::move(name), parent);
}

GameObject* GameObject::find(std::string_view name) {
  for (const auto& o : Engine::get()._objects)
    if (o->activeInHierarchy() && !o->destroyRequested() && o->name() == name) return o.get();
  return nullptr;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
  for (const auto& o : Engine::get()._objects)
    if (o->activeInHierarchy() && !o->destroyRequested() && o->tag() == tag) return o.get();
  return nullptr;
}

// A component's constructor has finished before this sets its owner, so gameObject() and
// transform() cannot be used in constructors. Inactive objects' components are listed for updates
// too, but are not woken until the object becomes active.
void GameObject::attach(std::unique_ptr<Component> c) {
  c->_gameObject = this;
  Component& ref = *c;
  _components.push_back(std::move(c));
  Engine& e = Engine::get();
  e.registerUpdates(ref);
  if (e._building) return;  // woken with the rest of the scene
  if (_activeInHierarchy) e.wakeComponent(ref);
}

void GameObject::setActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  Transform* p = _transform.parent();
  refreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

// Stops where the effective state does not change, since everything below depends only on that
// state. A child switched off by itself therefore stays off when its parent comes back. The
// object's own callbacks run before its children's.
void GameObject::refreshActive(bool parentActive) {
  const bool now = parentActive && _activeSelf;
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  if (!Engine::get()._building) Engine::get().activeChanged(*this);
  for (Transform* c : _transform.children()) c->gameObject().refreshActive(now);
}

// ---- Component ------------------------------------------------------------

Component::~Component() { Engine::get()._scheduler.stopAll(this); }

// The base hooks only record that they were reached, which is how the engine finds components
// without an override. An override that also calls the base version sets the same flag and is
// dropped from the list after that call.
void Component::fixedUpdate() { _defaultFixed = true; }
void Component::update() { _defaultUpdate = true; }
void Component::lateUpdate() { _defaultLate = true; }

void Component::setEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (!Engine::get()._building) Engine::get().enabledChanged(*this);
}

uint64_t Component::startRoutine(Routine routine) { return Engine::get()._scheduler.start(this, std::move(routine)); }
void Component::stopRoutine(uint64_t id) { Engine::get()._scheduler.stop(id); }
void Component::stopAllRoutines() { Engine::get()._scheduler.stopAll(this); }
void Component::invoke(std::function<void()> fn, float delay) {
  Engine::get()._scheduler.invoke(this, std::move(fn), delay);
}
void Component::cancelInvokes() { Engine::get()._scheduler.cancelInvokes(this); }
bool Component::isInvoking() const { return Engine::get()._scheduler.hasInvokes(this); }

// ---- Destruction ------------------------------------------------------------

void destroy(GameObject* object) {
  // Marking before descending makes a repeated request stop here. The object stays in memory, but
  // find, getComponent and the update loops skip it from now on.
  if (!object || object->_destroyRequested) return;
  object->_destroyRequested = true;
  for (Transform* c : object->transform().children()) destroy(&c->gameObject());
  Engine::get()._destroyPending = true;
}

void destroy(Component* component) {
  if (!component || component->_destroyRequested) return;
  component->_destroyRequested = true;
  Engine::get()._destroyPending = true;
}

void dontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Starts from the root, so passing a child keeps its whole hierarchy, siblings included.
  GameObject& root = object->transform().root()->gameObject();
  std::vector<Transform*> stack{&root.transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->gameObject()._persistent = true;
    for (Transform* c : t->children()) stack.push_back(c);
  }
}

// ---- Engine -----------------------------------------------------------------

Engine& Engine::get() {
  static Engine e;
  return e;
}

// Members are destroyed in reverse order of declaration, so _scheduler would otherwise be gone
// before _objects, while Component's destructor still calls it. No onDisable or onDestroy is
// delivered on this path.
Engine::~Engine() {
  // Objects go first: their components still talk to the scheduler.
  _objects.clear();
}

GameObject* Engine::createObject(std::string name, GameObject* parent) {
  _objects.emplace_back(new GameObject(std::move(name)));
  GameObject* go = _objects.back().get();
  if (parent) {
    go->_persistent = parent->_persistent;
    go->transform().setParent(&parent->transform(), false);
  }
  if (_building) _builtDuringLoad.push_back(go);
  return go;
}

void Engine::registerUpdates(Component& c) {
  // Every component starts in the three lists; one that keeps a default hook
  // leaves that list after its first call.
  _fixed.push_back(&c);
  _update.push_back(&c);
  _late.push_back(&c);
}

// Awake does not depend on the component being enabled, only onEnable does. Both flags are set
// before their callback, so a callback that toggles the component or its object cannot trigger
// itself again. The conditions are read after awake, which may have disabled the component or
// asked for its destruction.
void Engine::wakeComponent(Component& c) {
  if (c._destroyRequested) return;
  if (!c._awoken) {
    c._awoken = true;
    c.awake();
    if (!c._started) _pendingStart.push_back(&c);
  }
  if (c._enabled && c._gameObject->activeInHierarchy() && !c._enabledCalled && !c._destroyRequested) {
    c._enabledCalled = true;
    c.onEnable();
  }
}

void Engine::wake(GameObject& go) {
  // Index loop: an awake may add components to its own object.
  for (size_t i = 0; i < go._components.size(); ++i) wakeComponent(*go._components[i]);
}

void Engine::activeChanged(GameObject& go) {
  if (go.activeInHierarchy()) {
    wake(go);
    return;
  }
  for (size_t i = 0; i < go._components.size(); ++i) {
    Component& c = *go._components[i];
    if (c._enabledCalled) {
      c._enabledCalled = false;
      c.onDisable();
    }
  }
}

void Engine::enabledChanged(Component& c) {
  // Nothing is lost by returning: wake reads the enabled flag when the object becomes active.
  if (!c._gameObject->activeInHierarchy()) return;
  if (c._enabled) {
    wakeComponent(c);
  } else if (c._enabledCalled) {
    c._enabledCalled = false;
    c.onDisable();
  }
}

// Components that are disabled or inactive stay in the list and get their start on a later call.
// Each entry is removed before start runs, and the index stays put because the next entry has
// moved into its place.
void Engine::runPendingStarts() {
  // A start may create objects whose components join the list: loop until quiet.
  for (size_t i = 0; i < _pendingStart.size();) {
    Component* c = _pendingStart[i];
    if (c->_started) {
      _pendingStart.erase(_pendingStart.begin() + ptrdiff_t(i));
      continue;
    }
    if (!c->isActiveAndEnabled() || c->destroyRequested()) {
      ++i;
      continue;
    }
    c->_started = true;
    _pendingStart.erase(_pendingStart.begin() + ptrdiff_t(i));
    c->start();
  }
}

void Engine::fixedSteps(float dt) {
  auto& t = timeState();
  _accumulator += dt;
  const double step = t.fixedDeltaTime;
  // A tiny tolerance keeps e.g. 0.024 / 0.008 from losing its third step to rounding.
  while (_accumulator + 1e-9 >= step) {
    _accumulator -= step;
    t.inFixedStep = true;
    // Code run inside a step reads the step length as its delta time; the frame's value is put
    // back afterwards.
    t.deltaTime = t.fixedDeltaTime;
    t.fixedTime += step;
    runPendingStarts();
    // The count is taken first, so components added by a hook wait for the next pass. Entries are
    // nulled, not erased, to keep the indexes valid during the loop.
    const size_t n = _fixed.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = _fixed[i];
      if (!c || !c->_started || !c->isActiveAndEnabled() || c->destroyRequested()) continue;
      c->fixedUpdate();
      if (c->_defaultFixed) _fixed[i] = nullptr;
    }
    std::erase(_fixed, nullptr);
    for (System* s : _systems) s->physicsStep(float(step));
    t.inFixedStep = false;
    t.deltaTime = t.frameDeltaTime;
    // The tolerance can let a step start slightly early and leave a tiny negative remainder.
    if (_accumulator < 0) _accumulator = 0;
  }
}

void Engine::frame(float realDt) {
  auto& t = timeState();
  // 1. clocks, then input (a pointer script reads this frame's real time)
  ++t.frameCount;
  t.unscaledDeltaTime = realDt;
  t.realtime += realDt;
  // The cap bounds how many fixed steps a long stall can cause. With a cap of 0.1 and a scale of
  // 0.5, a real frame of 0.4 moves game time by 0.05 but real time by 0.4. At scale 0 game time
  // stands still while update hooks still run.
  const float dt = std::min(realDt, t.maximumDeltaTime) * t.timeScale;
  t.deltaTime = t.frameDeltaTime = dt;
  t.time += dt;
  for (System* s : _systems) s->beginFrame();

  // 2. starts
  runPendingStarts();

  // 3. fixed steps
  fixedSteps(dt);

  // 4. frame update
  runPendingStarts();
  auto runHook = [&](std::vector<Component*>& list, void (Component::*hook)(), bool Component::*isDefault) {
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = list[i];
      if (!c || !c->_started || !c->isActiveAndEnabled() || c->destroyRequested()) continue;
      (c->*hook)();
      if (c->*isDefault) list[i] = nullptr;
    }
    std::erase(list, nullptr);
  };
  runHook(_update, &Component::update, &Component::_defaultUpdate);

  // 5. delayed calls and routines
  _scheduler.tick();

  // 6. animation
  for (System* s : _systems) s->animate(dt);

  // 7. tweens, late update
  for (System* s : _systems) s->tween(dt);
  // Components created since the update would miss this frame's late update without a start here.
  runPendingStarts();
  runHook(_late, &Component::lateUpdate, &Component::_defaultLate);

  // 8. render, end of frame
  for (System* s : _systems) s->render();
  _scheduler.endOfFrame();
  flushDestroyed();
  advanceSceneLoads();
  for (System* s : _systems) s->endOfFrame();
}

void Engine::flushDestroyed() {
  // Destroy callbacks may request more destruction: repeat until none is pending.
  while (_destroyPending) {
    _destroyPending = false;
    // Whole objects first, in creation order, children with their parents.
    std::vector<GameObject*> doomed;
    for (const auto& o : _objects)
      if (o->_destroyRequested) doomed.push_back(o.get());
    // No object is freed until these callbacks are over, so they can still reach their siblings.
    // Within an object every onDisable comes before the first onDestroy, and a component that
    // never awoke gets neither.
    for (GameObject* go : doomed) {
      for (auto& c : go->_components) {
        if (c->_enabledCalled) {
          c->_enabledCalled = false;
          c->onDisable();
        }
      }
      for (auto& c : go->_components)
        if (c->_awoken) c->onDestroy();
    }
    // Single components on surviving objects.
    std::vector<Component*> lone;
    for (const auto& o : _objects)
      if (!o->_destroyRequested)
        for (auto& c : o->_components)
          if (c->_destroyRequested) lone.push_back(c.get());
    for (Component* c : lone) {
      if (c->_enabledCalled) {
        c->_enabledCalled = false;
        c->onDisable();
      }
      if (c->_awoken) c->onDestroy();
    }
    // Now free them; the lists drop every dangling pointer first.
    auto dead = [](Component* c) { return c && c->destroyRequested(); };
    // Must come before the frees below, because the test reads each component and, through it, its
    // owner.
    for (auto* list : {&_fixed, &_update, &_late, &_pendingStart}) std::erase_if(*list, dead);
    for (const auto& o : _objects)
      if (!o->_destroyRequested)
        std::erase_if(o->_components, [](const std::unique_ptr<Component>& c) { return c->_destroyRequested; });
    // A surviving parent must forget the child, or its list would point at freed memory. Links
    // between doomed objects are simply cleared.
    for (GameObject* go : doomed) {
      if (Transform* p = go->transform().parent(); p && !p->gameObject()._destroyRequested)
        std::erase(p->_children, &go->transform());
      go->transform()._parent = nullptr;
      go->transform()._children.clear();
    }
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& o) { return o->_destroyRequested; });
  }
}

void Engine::addSystem(System* system) {
  // Adding a system twice has no effect. Systems are called in the order they were added, in each
  // phase.
  if (std::find(_systems.begin(), _systems.end(), system) == _systems.end()) _systems.push_back(system);
}

void Engine::removeSystem(System* system) { std::erase(_systems, system); }

void Engine::applicationPause(bool paused) {
  for (const auto& o : _objects)
    if (o->activeInHierarchy())
      for (size_t i = 0; i < o->_components.size(); ++i)
        if (o->_components[i]->isActiveAndEnabled()) o->_components[i]->onApplicationPause(paused);
  for (System* s : _systems) s->applicationPause(paused);
}

// Unlike a pause, this also reaches disabled and inactive components, provided they have awoken.
void Engine::applicationQuit() {
  for (const auto& o : _objects)
    for (size_t i = 0; i < o->_components.size(); ++i)
      if (o->_components[i]->_awoken) o->_components[i]->onApplicationQuit();
  for (System* s : _systems) s->applicationQuit();
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
  for (auto& [n, b] : _scenes)
    if (n == name) {
      b = std::move(builder);
      return;
    }
  _scenes.emplace_back(name, std::move(builder));
}

bool Engine::hasScene(const std::string& name) const {
  return std::any_of(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.first == name; });
}

void Engine::loadScene(const std::string& name) {
  if (!hasScene(name)) {
    log::error("No scene named " + name);
    return;
  }
  // A later request in the same frame replaces an earlier one.
  _pendingScene = name;
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(const std::string& name) {
  auto load = std::make_shared<SceneLoad>();
  load->_scene = name;
  if (!hasScene(name)) {
    log::error("No scene named " + name);
    // Marked done at once, so code waiting on an unknown scene does not wait forever; its progress
    // stays 0.
    load->_done = true;
    return load;
  }
  _asyncLoads.push_back(load);
  return load;
}

void Engine::advanceSceneLoads() {
  // A background load takes a few frames to reach 0.9, then activates.
  std::string activate;
  // Three calls bring progress to 0.3, 0.6 and 0.9, and the fourth can activate. At most one load
  // is chosen per call, and a direct scene request goes first, leaving the chosen load for a later
  // frame.
  for (auto& l : _asyncLoads) {
    if (l->_progress < 0.9f) {
      l->_progress = std::min(0.9f, l->_progress + 0.3f);
    } else if (l->allowSceneActivation && activate.empty()) {
      activate = l->_scene;
    }
  }
  if (!_pendingScene.empty()) {
    std::string name = std::move(_pendingScene);
    // Emptied before the load, so a request made by the new scene's own code is kept for the next
    // frame.
    _pendingScene.clear();
    performSceneLoad(name);
  } else if (!activate.empty()) {
    // A copy, because the scene's code may start further loads. Those are not in it, so a new load
    // of the same scene is not reported done along with the old ones.
    auto loads = _asyncLoads;
    performSceneLoad(activate);
    for (auto& l : loads)
      if (l->_scene == activate) {
        l->_progress = 1;
        l->_done = true;
      }
    std::erase_if(_asyncLoads, [](const auto& l) { return l->_done; });
  }
}

void Engine::loadSceneNow(const std::string& name) {
  if (!hasScene(name)) {
    log::error("No scene named " + name);
    return;
  }
  performSceneLoad(name);
}

// The name must be registered, since calling an empty builder throws; callers check with hasScene
// beforehand. Old objects get their last callbacks while the old scene name is still set.
void Engine::performSceneLoad(const std::string& name) {
  for (const auto& o : _objects)
    if (!o->_persistent) destroy(o.get());
  flushDestroyed();
  _accumulator = 0;
  // The step limits belong to the scene that set them (the time scale is the
  // game's and carries over).
  const detail::TimeState defaults;
  timeState().fixedDeltaTime = defaults.fixedDeltaTime;
  timeState().maximumDeltaTime = defaults.maximumDeltaTime;
  for (System* s : _systems) s->sceneUnloaded();

  _activeScene = name;
  SceneBuilder builder;
  for (auto& [n, b] : _scenes)
    if (n == name) builder = b;
  _building = true;
  _builtDuringLoad.clear();
  builder();
  _building = false;
  // Wake in creation order, like a loaded scene file: every field is set by now.
  auto built = std::move(_builtDuringLoad);
  _builtDuringLoad.clear();
  // An object switched off by an earlier awake is passed over and wakes when it is activated. One
  // already woken by such a callback is not woken twice, thanks to the component flags.
  for (GameObject* go : built)
    if (go->activeInHierarchy() && !go->destroyRequested()) wake(*go);
}

float Engine::fixedStepAlpha() const {
  const double step = timeState().fixedDeltaTime;
  // With 0.005 left over and a step of 0.02 this gives 0.25. The clamp covers a step length
  // changed since the last fixed step.
  return float(std::clamp(_accumulator / step, 0.0, 1.0));
}

std::vector<GameObject*> Engine::objects() const {
  std::vector<GameObject*> out;
  out.reserve(_objects.size());
  for (const auto& o : _objects) out.push_back(o.get());
  return out;
}

// Persistent objects go too, with their usual callbacks, before the scheduler is emptied.
// Registered scenes and systems are kept.
void Engine::reset() {
  for (const auto& o : _objects) destroy(o.get());
  flushDestroyed();
  _scheduler.clear();
  _pendingStart.clear();
  _fixed.clear();
  _update.clear();
  _late.clear();
  _asyncLoads.clear();
  _pendingScene.clear();
  _activeScene.clear();
  _accumulator = 0;
  timeState() = detail::TimeState{};
}

}  // namespace tc
