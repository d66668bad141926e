#pragma once
// Class-level multicast events.
//
// An add appends a (target, method) pair; a remove deletes the most recently
// added matching pair; a raise calls every callback in add order. A raise works
// on the list as it was when the raise began, so callbacks may add or remove
// (themselves included) safely; the change applies to the next raise.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tc {

// Raised events can be traced (the app's --events). The tracer receives the
// event's "Class.Event" name and its arguments as a JSON array text.
using EventTracer = void (*)(std::string_view name, std::string_view argsJson);
void setEventTracer(EventTracer tracer);
EventTracer eventTracer();

// JSON text of event arguments. Game types add overloads found by lookup.
void appendJson(std::string& out, bool v);
void appendJson(std::string& out, int v);
void appendJson(std::string& out, float v);
void appendJson(std::string& out, double v);
void appendJson(std::string& out, std::string_view v);

// Writes one tracer line as a raise of an event `name` with these arguments
// would (services report their steps this way); nothing without a tracer.
template <class... Args>
void trace(std::string_view name, const Args&... args) {
  EventTracer t = eventTracer();
  if (!t) return;
  std::string json = "[";
  bool first = true;
  ((json += first ? "" : ", ", first = false, appendJson(json, args)), ...);
  json += "]";
  t(name, json);
}

template <class... Args>
class StaticEvent {
 public:
  explicit StaticEvent(const char* name) : _name(name), _list(std::make_shared<List>()) {}

  template <class C>
  void add(C* target, void (C::*method)(Args...)) {
    Entry e{target, key(method), [target, method](Args... a) { (target->*method)(a...); }};
    mutate([&](List& l) { l.push_back(std::move(e)); });
  }
  template <class C>
  void remove(C* target, void (C::*method)(Args...)) {
    Key k = key(method);
    mutate([&](List& l) {
      for (auto it = l.rbegin(); it != l.rend(); ++it)
        if (it->target == target && it->method == k) {
          l.erase(std::next(it).base());
          return;
        }
    });
  }
  // A free callback, identified by `tag` for removal (e.g. the default handler).
  void add(const void* tag, std::function<void(Args...)> fn) {
    mutate([&](List& l) { l.push_back({tag, Key{}, std::move(fn)}); });
  }
  void remove(const void* tag) {
    mutate([&](List& l) {
      for (auto it = l.rbegin(); it != l.rend(); ++it)
        if (it->target == tag && it->method == Key{}) {
          l.erase(std::next(it).base());
          return;
        }
    });
  }

  void raise(Args... args) const {
    trace(_name, args...);
    std::shared_ptr<const List> snapshot = _list;
    for (const Entry& e : *snapshot) e.fn(args...);
  }

  size_t count() const { return _list->size(); }
  bool empty() const { return _list->empty(); }
  void clear() { _list = std::make_shared<List>(); }
  const char* name() const { return _name; }

 private:
  struct Key {
    unsigned char bytes[2 * sizeof(void*)] = {};
    bool operator==(const Key& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
  };
  struct Entry {
    const void* target;
    Key method;
    std::function<void(Args...)> fn;
  };
  using List = std::vector<Entry>;

  template <class M>
  static Key key(M method) {
    static_assert(sizeof(M) <= sizeof(Key::bytes));
    Key k;
    std::memcpy(k.bytes, &method, sizeof(M));
    return k;
  }
  // Copy on write: a raise in progress keeps the list it started with.
  template <class F>
  void mutate(F&& f) {
    auto next = std::make_shared<List>(*_list);
    f(*next);
    _list = std::move(next);
  }

  const char* _name;
  std::shared_ptr<List> _list;
};

}  // namespace tc
