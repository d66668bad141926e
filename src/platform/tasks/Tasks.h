#pragma once
// Timed routines (C++20 coroutines) and delayed calls.
//
// A routine is owned by the component that started it and stops when that
// component is destroyed. Waits say which clock they use:
//   co_await WaitForSeconds{1};          game time: stands still at time scale 0
//   co_await WaitForSecondsRealtime{1};  real time: runs on while paused
//   co_await WaitForEndOfFrame{};        after this frame's render
//   co_await NextFrame{};                next frame, after the frame update
// A routine runs at once up to its first wait when it is started.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

namespace tc {

class Component;

struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct WaitForEndOfFrame {};
struct NextFrame {};

class Routine {
 public:
  enum class Wake : uint8_t { Now, GameTime, RealTime, NextFrame, EndOfFrame };

  struct promise_type {
    Wake wake = Wake::Now;
    double until = 0;    // seconds on the wait's clock
    uint64_t frame = 0;  // frame in which a NextFrame wait was made

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(WaitForEndOfFrame);
    std::suspend_always await_transform(NextFrame);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(o._h) { o._h = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (_h) _h.destroy();
      _h = o._h;
      o._h = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (_h) _h.destroy();
  }
  Handle release() {
    Handle h = _h;
    _h = nullptr;
    return h;
  }

 private:
  Handle _h;
};

// Runs routines and delayed calls for the engine (steps 5 and 8 of a frame).
class Scheduler {
 public:
  ~Scheduler();
  uint64_t start(Component* owner, Routine routine);
  void stop(uint64_t routineId);
  void stopAll(const Component* owner);
  // Calls fn once after `delay` seconds of game time.
  void invoke(Component* owner, std::function<void()> fn, float delay);
  void cancelInvokes(const Component* owner);
  bool hasInvokes(const Component* owner) const;
  size_t routineCount() const;

  void tick();        // delayed calls, then game-time, real-time and next-frame waits
  void endOfFrame();  // end-of-frame waits
  void clear();

 private:
  struct Entry {
    Routine::Handle h;
    const Component* owner;
    uint64_t id;
  };
  struct Call {
    const Component* owner;
    std::function<void()> fn;
    double due;
    bool cancelled;
  };
  bool ready(const Entry& e, bool endOfFrame) const;
  void run(bool endOfFrame);
  void drop(Entry& e);
  bool resumeOne(Routine::Handle h);

  std::vector<Entry> _routines;
  std::vector<Call> _calls;
  uint64_t _nextId = 1;
  std::vector<Routine::Handle> _running;  // routines being resumed, innermost last
  std::vector<Routine::Handle> _stopped;  // stopped while running; destroyed after their resume
};

}  // namespace tc
