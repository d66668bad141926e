/*
 * Carries requests from send() to their completions. A request is counted in flight, then read
 * from a file, refused, or handed to the backend; each of these routes ends in finish(), which
 * puts the result in a mutex-guarded queue. The main thread's pump() empties that queue and runs
 * the completions, so even an immediate failure is reported later and not inside send(). Opening a
 * browser page is separate and goes through the address check first.
 */
#include "platform/net/Net.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/net/Backend.h"

namespace tc::net {
namespace {

struct Finished {
  Completion done;
  Response response;
};

// Results wait here for the main thread's pump.
struct Queue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Finished> finished;
  size_t inFlight = 0;  // sent, completion not yet run
};

// Never destroyed: worker threads may still finish into it during static destruction.
Queue& queue() {
  static Queue* q = new Queue;
  return *q;
}

std::atomic<bool> gOffline{false};
std::optional<bool> gReachableOverride;
std::function<bool(const std::string&)> gBrowser;

void finish(Completion done, Response response) {
  Queue& q = queue();
  {
    std::lock_guard lock(q.mutex);
    q.finished.push_back({std::move(done), std::move(response)});
  }
  // Wakes a thread blocked in waitForResult().
  q.ready.notify_all();
}

Response failure(std::string why) {
  Response r;
  r.error = std::move(why);
  return r;
}

// file:// addresses name a local path: file:///abs/path or file://relative/path.
Response readFile(const Request& request) {
  const std::string path = request.url.substr(7);
  std::string why;
  bool tooLong = false;
  std::optional<std::string> body = assets::readText(path, &why, request.maxBytes, &tooLong);
  if (!body) {
    Response r = failure(tooLong ? "reply longer than " + std::to_string(request.maxBytes) + " bytes"
                                 : "cannot read " + path + ": " + why);
    r.tooLong = tooLong;
    return r;
  }
  Response r;
  r.status = 200;
  r.body = std::move(*body);
  return r;
}

// Stops the workers before the queue and the client library go away.
struct ShutdownAtExit {
  ~ShutdownAtExit() { shutdown(); }
} gShutdownAtExit;

}  // namespace

std::string Response::header(const std::string& name) const {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const auto& [k, v] : headers)
    if (k == lower) return v;
  return {};
}

void send(Request request, Completion done) {
  Queue& q = queue();
  {
    std::lock_guard lock(q.mutex);
    // Counted before the request starts, so a result cannot be pumped first and take the unsigned
    // count below zero.
    ++q.inFlight;
  }
  // Comes before the offline test, so bundled files still load with the network off. The read
  // happens here on the calling thread; only its completion is deferred.
  if (request.url.rfind("file://", 0) == 0) {
    finish(std::move(done), readFile(request));
  } else if (request.url.rfind("http://", 0) != 0 && request.url.rfind("https://", 0) != 0) {
    finish(std::move(done), failure("unsupported address " + request.url));
  } else if (gOffline) {
    finish(std::move(done), failure("offline"));
  } else {
    detail::startHttp(std::move(request),
                      [done = std::move(done)](Response r) mutable { finish(std::move(done), std::move(r)); });
  }
}

size_t pump() {
  Queue& q = queue();
  std::deque<Finished> batch;
  {
    std::lock_guard lock(q.mutex);
    // Takes the whole queue at once, so completions run without the lock and may call send().
    // Whatever finishes meanwhile waits for the next pump, so a completion that sends another file
    // request cannot keep this loop going.
    batch.swap(q.finished);
  }
  for (Finished& f : batch) {
    {
      std::lock_guard lock(q.mutex);
      // Lowered before the completion runs, so a completion that asks inFlight() does not count
      // its own request.
      --q.inFlight;
    }
    if (f.done) f.done(f.response);
  }
  return batch.size();
}

size_t inFlight() {
  std::lock_guard lock(queue().mutex);
  return queue().inFlight;
}

bool waitForResult(double timeoutSeconds) {
  Queue& q = queue();
  std::unique_lock lock(q.mutex);
  // Returns true at once if a result is already queued, and false if the timeout passes with none.
  return q.ready.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return !q.finished.empty(); });
}

void setOffline(bool offline) { gOffline = offline; }
bool offline() { return gOffline; }

bool internetReachable() {
  // The offline switch wins over a forced answer.
  if (gOffline) return false;
  if (gReachableOverride) return *gReachableOverride;
  return detail::systemHasNetwork();
}

void setReachableOverride(std::optional<bool> reachable) { gReachableOverride = reachable; }

bool isSafeHttpsUrl(const std::string& url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0) return false;
  // Bytes are unsigned here, so non-ASCII ones pass, while spaces, control characters and the
  // listed delimiters are refused.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
  const size_t hostEnd = url.find_first_of("/?#", scheme.size());
  const std::string host = url.substr(scheme.size(), hostEnd - scheme.size());
  // Only the host part is searched for '@', so one in the path or query is accepted. Before the
  // host it would mark user information, which can make an address look like another site's.
  return !host.empty() && host.find('@') == std::string::npos && host.front() != '.' && host.front() != ':';
}

bool openInBrowser(const std::string& url) {
  if (!isSafeHttpsUrl(url)) {
    log::warning("Refused to open " + url + ": only https addresses open in the browser");
    return false;
  }
  const bool opened = gBrowser ? gBrowser(url) : detail::systemOpenUrl(url);
  if (!opened) log::warning("Could not open " + url + " in the browser");
  return opened;
}

void setBrowser(std::function<bool(const std::string&)> open) { gBrowser = std::move(open); }

void shutdown() { detail::stopHttp(); }

NetSystem& NetSystem::instance() {
  static NetSystem s;
  return s;
}

}  // namespace tc::net
