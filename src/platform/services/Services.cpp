/*
 * Holds two process-wide tables behind functions: completions waiting to run, and native classes
 * by name. Each frame starts with ServicesSystem running the waiting completions and then ticking
 * the analytics uploader, if one is set. The bridge looks up a class, then a method, and runs the
 * stored function inside the caller's own call. Neither table has a lock, so calls must stay on
 * one thread.
 */
#include "platform/services/Services.h"

#include <chrono>
#include <ctime>

namespace tc::services {
namespace {

std::vector<std::function<void()>>& posted() {
  static std::vector<std::function<void()>> list;
  return list;
}

std::map<std::string, std::map<std::string, NativeBridge::StaticMethod>>& classes() {
  static std::map<std::string, std::map<std::string, NativeBridge::StaticMethod>> c;
  return c;
}

}  // namespace

double systemClock() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string formatTime(double unixSeconds) {
  const std::time_t t = std::time_t(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

void post(std::function<void()> fn) { posted().push_back(std::move(fn)); }

size_t pump() {
  // What a completion posts runs in the next pump, not this one.
  auto batch = std::move(posted());
  posted().clear();
  // Running from a local batch lets a completion call post() without disturbing this loop.
  for (auto& fn : batch) fn();
  return batch.size();
}

ServicesSystem& ServicesSystem::instance() {
  static ServicesSystem s;
  return s;
}

void ServicesSystem::beginFrame() {
  pump();
  if (Analytics* a = Analytics::current()) a->tick();
}

void NativeBridge::registerClass(const std::string& name, std::map<std::string, StaticMethod> methods) {
  // Registering a name again replaces its whole method table, not just the methods given.
  classes()[name] = std::move(methods);
}

bool NativeBridge::hasClass(const std::string& name) { return classes().count(name) != 0; }

void NativeBridge::callStatic(const std::string& className, const std::string& method) {
  auto c = classes().find(className);
  if (c == classes().end()) throw BridgeError("ClassNotFoundException: " + className);
  auto m = c->second.find(method);
  if (m == c->second.end()) throw BridgeError("NoSuchMethodError: no static method " + className + "." + method);
  m->second();
}

}  // namespace tc::services
