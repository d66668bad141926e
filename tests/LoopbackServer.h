#pragma once
// A real HTTP server on 127.0.0.1 for tests of the network services. Handlers
// run on the server's threads; `hold()` keeps replies back until `release()`,
// so a test can look at the game while a request is in flight.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

class LoopbackServer {
 public:
  LoopbackServer() {
    server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      ++requests;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    // Bound and listening here: connections queue until the thread accepts them.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // stop() only stops a server that is running: wait for the accept loop.
    while (!server.is_running()) std::this_thread::yield();
  }
  ~LoopbackServer() {
    release();
    server.stop();
    thread.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // Replies wait in waitIfHeld() until release().
  void hold() {
    std::lock_guard lock(mutex);
    held = true;
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      held = false;
    }
    cv.notify_all();
  }
  void waitIfHeld() {
    std::unique_lock lock(mutex);
    ++waiting;
    cv.notify_all();
    cv.wait(lock, [&] { return !held; });
    --waiting;
  }
  // Blocks until a request is parked in waitIfHeld().
  void waitForParked() {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return waiting > 0; });
  }

  httplib::Server server;
  int port = 0;
  std::atomic<int> requests{0};

 private:
  std::thread thread;
  std::mutex mutex;
  std::condition_variable cv;
  bool held = false;
  int waiting = 0;
};

}  // namespace test
