/*
 * Each task gets its own scene object, listed in a map under its owner's key, with a timer that
 * runs it. A runner that fires leaves the list and destroys itself; removeTasks cleans up a whole
 * list at once.
 */
#include "game/core/RunAfter.h"

std::map<RunAfter::OwnerKey, std::vector<tc::Ref<RunAfter>>>& RunAfter::Hash() {
  static std::map<OwnerKey, std::vector<tc::Ref<RunAfter>>> hash;
  return hash;
}

RunAfter::OwnerKey RunAfter::key(const tc::GameObject* owner) {
  // Tasks without an owner share the key {0, 0}, so removeTasks(nullptr) cancels them all.
  return owner ? OwnerKey{owner->refIndex(), owner->refGeneration()} : OwnerKey{0, 0};
}

void RunAfter::runAfter(tc::GameObject* owner, Task task, float time) {
  auto* runner = tc::GameObject::create("RunAfter")->addComponent<RunAfter>();
  Hash()[key(owner)].push_back(runner);
  runner->runTask(owner, std::move(task), time);
}

void RunAfter::removeTasks(tc::GameObject* owner) {
  auto it = Hash().find(key(owner));
  if (it == Hash().end()) return;
  // Clean-up only cancels and destroys, so the list cannot change under us.
  for (auto& r : it->second)
    if (r) r->cleanUp();
  it->second.clear();
}

void RunAfter::removeTask(tc::GameObject* owner, RunAfter* task) {
  auto it = Hash().find(key(owner));
  if (it == Hash().end()) return;
  auto& list = it->second;
  for (auto r = list.begin(); r != list.end(); ++r)
    if (*r == task) {
      list.erase(r);
      return;
    }
}

void RunAfter::runTask(tc::GameObject* owner, Task task, float time) {
  _owner = owner;
  // Kept by value, so the list can still be found after the owner is gone.
  _ownerKey = key(owner);
  _task = std::move(task);
  invoke([this] { _runTask(); }, time);
}

void RunAfter::_runTask() {
  // The task may cancel its owner's tasks, this one included: keep it alive here.
  Task task = _task;
  if (task) task();
  // Looked up only after the task has run, since the task may itself add or remove entries.
  auto it = Hash().find(_ownerKey);
  if (it != Hash().end())
    for (auto r = it->second.begin(); r != it->second.end(); ++r)
      if (*r == this) {
        it->second.erase(r);
        break;
      }
  cleanUp();
}

void RunAfter::cleanUp() {
  cancelInvokes();
  tc::destroy(&gameObject());
}
