// The desktop transport: cpp-httplib clients run on a few worker threads.
#include <httplib.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/net/Backend.h"

namespace tc::net::detail {
namespace {

struct Job {
  Request request;
  std::function<void(Response)> finish;
};

// Splits "https://host:port/path?q" into "https://host:port" and "/path?q".
bool splitUrl(const std::string& url, std::string& origin, std::string& path) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  const size_t slash = url.find_first_of("/?#", scheme + 3);
  origin = url.substr(0, slash);
  path = slash == std::string::npos ? "/" : url.substr(slash);
  if (!path.empty() && path[0] != '/') path = "/" + path;
  // A fragment is for the client alone and is not part of an HTTP request target.
  if (const size_t hash = path.find('#'); hash != std::string::npos) path.resize(hash);
  return origin.size() > scheme + 3;
}

// `publish` is told of the live client (and of its end, with null) so it can be aborted.
Response perform(const Request& request, const std::function<void(httplib::Client*)>& publish) {
  Response out;
  std::string origin, path;
  if (!splitUrl(request.url, origin, path)) {
    out.error = "bad address " + request.url;
    return out;
  }
  httplib::Client client(origin);
  if (!client.is_valid()) {
    out.error = "cannot make a client for " + origin;
    return out;
  }
  const auto sec = time_t(request.timeoutSeconds);
  // The fraction in microseconds: 2.5 s gives sec 2 and usec 500000. The same limit is set for
  // connecting, reading and writing separately, so a whole request may take longer than
  // timeoutSeconds.
  const auto usec = time_t((request.timeoutSeconds - double(sec)) * 1e6);
  client.set_connection_timeout(sec, usec);
  client.set_read_timeout(sec, usec);
  client.set_write_timeout(sec, usec);
  // No automatic redirects: the client library treats a 304 as one and fails it.
  client.enable_server_certificate_verification(true);
  httplib::Headers headers;
  for (const auto& [k, v] : request.headers) headers.emplace(k, v);
  publish(&client);
  size_t received = 0;
  bool tooLong = false;
  std::string body;
  // Counts each chunk before storing it, so the body never grows past maxBytes. Returning false
  // makes the client library abandon the download.
  auto receiver = [&](const char* data, size_t length) {
    received += length;
    if (received > request.maxBytes) {
      tooLong = true;
      return false;
    }
    body.append(data, length);
    return true;
  };
  httplib::Result result = request.method == "POST" ? client.Post(path, headers, request.body, request.contentType)
                                                    : client.Get(path, headers, receiver);
  // The client is a local of this function, so its pointer must be withdrawn before any return
  // below destroys it, or stop() could call into a dead object.
  publish(nullptr);
  // Tested before the result, because the receiver's refusal also makes the library report a
  // failed request, which would otherwise pass for a cancelled one.
  if (tooLong) {
    out.error = "reply longer than " + std::to_string(request.maxBytes) + " bytes";
    out.tooLong = true;
    return out;
  }
  if (!result) {
    out.error = httplib::to_string(result.error());
    out.cancelled = result.error() == httplib::Error::Canceled;
    return out;
  }
  out.status = result->status;
  out.body = request.method == "POST" ? result->body : std::move(body);
  // Matters for POST, whose reply arrives whole; a GET body was already limited by the receiver.
  if (out.body.size() > request.maxBytes) {
    out.status = 0;
    out.body.clear();
    out.error = "reply longer than " + std::to_string(request.maxBytes) + " bytes";
    out.tooLong = true;
    return out;
  }
  for (const auto& [k, v] : result->headers) {
    // Response::header compares against lower-case names, so they are stored that way.
    std::string lower = k;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    out.headers.emplace_back(std::move(lower), v);
  }
  return out;
}

// A handful of workers, started as requests need them, so one slow server
// never holds up another request.
class Pool {
 public:
  void add(Job job) {
    std::unique_lock lock(_mutex);
    if (_stopping) {
      // The callback runs without the lock, here and in work(), so it may take its time or use the
      // pool again without a deadlock.
      lock.unlock();
      Response r;
      r.error = "network stopped";
      r.cancelled = true;
      job.finish(std::move(r));
      return;
    }
    _jobs.push_back(std::move(job));
    // A thread is added only when no worker is waiting and fewer than four exist; otherwise the
    // job stays queued until a worker takes it. Its slot is the index of its entry in _active,
    // which stays valid when the vector grows and moves its elements.
    if (_idle == 0 && _threads.size() < kMaxWorkers) {
      const size_t slot = _threads.size();
      _active.push_back(nullptr);
      _threads.emplace_back([this, slot] { work(slot); });
    }
    _wake.notify_one();
  }

  // Raises the flag and aborts the published clients under the lock, then joins without it, since
  // the workers need the mutex to finish their jobs and leave. Requests added meanwhile are
  // refused at once by add(). The state is reset only after the last join, when no worker can read
  // it.
  void stop() {
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
      for (httplib::Client* c : _active)
        if (c) c->stop();
      threads.swap(_threads);
    }
    _wake.notify_all();
    for (auto& t : threads) t.join();
    // Stopped for good only until the next request: a later add starts new workers.
    std::lock_guard lock(_mutex);
    _active.clear();
    _idle = 0;
    _stopping = false;
  }

 private:
  static constexpr size_t kMaxWorkers = 4;

  // Each worker holds the lock while it waits and takes a job, and releases it for the request and
  // the callback. After a stop it keeps taking queued jobs and finishes them as cancelled, leaving
  // only when the queue is empty, so every accepted job gets its callback.
  void work(size_t slot) {
    std::unique_lock lock(_mutex);
    for (;;) {
      ++_idle;
      _wake.wait(lock, [&] { return _stopping || !_jobs.empty(); });
      --_idle;
      if (_jobs.empty()) return;  // stopping with nothing left
      Job job = std::move(_jobs.front());
      _jobs.pop_front();
      Response r;
      if (_stopping) {
        r.error = "network stopped";
        r.cancelled = true;
        lock.unlock();
      } else {
        lock.unlock();
        r = perform(job.request, [&](httplib::Client* c) {
          std::lock_guard guard(_mutex);
          _active[slot] = c;
          if (c && _stopping) c->stop();
        });
        std::lock_guard guard(_mutex);
        // A reply in the 200..299 range that arrived before the stop took effect still counts as a
        // success; other results during a stop are marked cancelled.
        if (_stopping && !r.ok()) r.cancelled = true;
      }
      job.finish(std::move(r));
      lock.lock();
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _jobs;
  std::vector<std::thread> _threads;
  std::vector<httplib::Client*> _active;
  size_t _idle = 0;
  bool _stopping = false;
};

Pool& pool() {
  static Pool* p = new Pool;  // never destroyed: see Net.cpp's queue
  return *p;
}

}  // namespace

void startHttp(Request request, std::function<void(Response)> finish) {
  pool().add({std::move(request), std::move(finish)});
}

void stopHttp() { pool().stop(); }

bool systemHasNetwork() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    const unsigned flags = a->ifa_flags;
    // An interface may have no address, so ifa_addr is tested before its family is read. Only IPv4
    // and IPv6 addresses count.
    found = a->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) &&
            (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
  }
  freeifaddrs(list);
  return found;
}

bool systemOpenUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

}  // namespace tc::net::detail
