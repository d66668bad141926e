/*
 * Keeps suspended routines and delayed calls, and resumes or calls each once its clock reaches the
 * mark stored for it. A co_await writes that mark into the promise, ready() compares it with the
 * shared TimeState, and run() resumes what is due. Routines may start or stop others while the
 * lists are being walked, so stops and cancels only mark entries, and run() and tick() erase them
 * after their walk.
 */
#include "platform/tasks/Tasks.h"

#include <algorithm>

#include "platform/time/TimeState.h"

namespace tc {

using detail::timeState;

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wake = Wake::GameTime;
  // The deadline is fixed when the wait is made: 2 s awaited at game time 5 gives 7, and the first
  // tick at or past 7 resumes the routine.
  until = timeState().time + w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wake = Wake::RealTime;
  until = timeState().realtime + w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
  wake = Wake::EndOfFrame;
  frame = timeState().frameCount;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wake = Wake::NextFrame;
  frame = timeState().frameCount;
  return {};
}

Scheduler::~Scheduler() { clear(); }

// Ids keep counting after this, so an old id cannot match a routine started later.
void Scheduler::clear() {
  for (Entry& e : _routines)
    if (e.h) e.h.destroy();
  _routines.clear();
  _calls.clear();
}

uint64_t Scheduler::start(Component* owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return 0;
  uint64_t id = _nextId++;
  // Entered before the first resume, so a stopAll() from inside the routine already finds it.
  _routines.push_back({h, owner, id});
  // Runs up to its first wait.
  if (resumeOne(h) && h.done()) {
    for (Entry& e : _routines)
      if (e.h == h) e.h = nullptr;
    h.destroy();
  }
  return id;
}

// For example, A starts B and B stops A: A is in _running, so its handle waits in _stopped until
// A's own resumeOne() destroys it.
void Scheduler::drop(Entry& e) {
  // A routine stopped while it runs (by itself, or by one it started) is
  // destroyed once it has suspended.
  if (std::find(_running.begin(), _running.end(), e.h) != _running.end())
    _stopped.push_back(e.h);
  else
    e.h.destroy();
  e.h = nullptr;
}

// Resumes h; false when it was stopped during the resume (and is now destroyed).
bool Scheduler::resumeOne(Routine::Handle h) {
  _running.push_back(h);
  h.resume();
  _running.pop_back();
  auto it = std::find(_stopped.begin(), _stopped.end(), h);
  if (it == _stopped.end()) return true;
  _stopped.erase(it);
  h.destroy();
  return false;
}

void Scheduler::stop(uint64_t id) {
  for (Entry& e : _routines)
    if (e.id == id && e.h) drop(e);
}

void Scheduler::stopAll(const Component* owner) {
  for (Entry& e : _routines)
    if (e.owner == owner && e.h) drop(e);
  cancelInvokes(owner);
}

size_t Scheduler::routineCount() const {
  return size_t(std::count_if(_routines.begin(), _routines.end(), [](const Entry& e) { return bool(e.h); }));
}

void Scheduler::invoke(Component* owner, std::function<void()> fn, float delay) {
  _calls.push_back({owner, std::move(fn), timeState().time + std::max(0.0f, delay), false});
}

void Scheduler::cancelInvokes(const Component* owner) {
  for (Call& c : _calls)
    if (c.owner == owner) c.cancelled = true;
}

bool Scheduler::hasInvokes(const Component* owner) const {
  return std::any_of(_calls.begin(), _calls.end(), [&](const Call& c) { return c.owner == owner && !c.cancelled; });
}

bool Scheduler::ready(const Entry& e, bool endOfFrame) const {
  const auto& p = e.h.promise();
  const auto& t = timeState();
  if (endOfFrame) return p.wake == Routine::Wake::EndOfFrame && p.frame <= t.frameCount;
  switch (p.wake) {
    case Routine::Wake::Now:
      return true;
    case Routine::Wake::GameTime:
      return t.time >= p.until;
    case Routine::Wake::RealTime:
      return t.realtime >= p.until;
    case Routine::Wake::NextFrame:
      // A wait made in frame 7 is due from frame 8 on.
      return t.frameCount > p.frame;
    case Routine::Wake::EndOfFrame:
      return false;
  }
  return false;
}

void Scheduler::run(bool endOfFrame) {
  // Routines started while this runs are looked at next time.
  size_t n = _routines.size();
  // By index, since a resumed routine may start another and make the vector reallocate.
  for (size_t i = 0; i < n; ++i) {
    if (!_routines[i].h || !ready(_routines[i], endOfFrame)) continue;
    Routine::Handle h = _routines[i].h;
    if (resumeOne(h) && h.done()) {
      // The entry may have moved if the vector grew during the resume.
      for (Entry& e : _routines)
        if (e.h == h) e.h = nullptr;
      h.destroy();
    }
  }
  std::erase_if(_routines, [](const Entry& e) { return !e.h; });
}

void Scheduler::tick() {
  const double now = timeState().time;
  // Calls made while these run are due no earlier than the next frame.
  size_t n = _calls.size();
  for (size_t i = 0; i < n; ++i) {
    if (_calls[i].cancelled || _calls[i].due > now) continue;
    // Marked before the call, so hasInvokes() no longer counts it while fn runs.
    _calls[i].cancelled = true;
    // Moved out first: fn may call invoke(), and growing _calls would move the function while it
    // runs.
    auto fn = std::move(_calls[i].fn);
    if (fn) fn();
  }
  std::erase_if(_calls, [](const Call& c) { return c.cancelled; });
  run(false);
}

void Scheduler::endOfFrame() { run(true); }

}  // namespace tc
