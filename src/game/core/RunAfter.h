#pragma once
// Runs a task once after a delay in game time, listed under an owner object so
// all of an owner's pending tasks can be cancelled together. Each pending task
// is a "RunAfter" scene object that destroys itself when done or cancelled.
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/scene/Scene.h"

class RunAfter : public tc::Component {
 public:
  using Task = std::function<void()>;
  // Owner identity: an object's slot and generation, so a new object at a
  // reused address is never taken for a destroyed one.
  using OwnerKey = std::pair<uint32_t, uint32_t>;

  static void runAfter(tc::GameObject* owner, Task task, float time);
  static void removeTasks(tc::GameObject* owner);
  static void removeTask(tc::GameObject* owner, RunAfter* task);
  static std::map<OwnerKey, std::vector<tc::Ref<RunAfter>>>& Hash();

  void runTask(tc::GameObject* owner, Task task, float time);
  void _runTask();
  void cleanUp();

 private:
  static OwnerKey key(const tc::GameObject* owner);
  tc::Ref<tc::GameObject> _owner;
  OwnerKey _ownerKey{0, 0};
  Task _task;
};
