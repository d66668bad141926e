#pragma once
// Network access for the game's services: HTTP(S) requests, bundled data by
// file:// address, internet reachability and opening an https page in the
// system browser.
//
// Requests never block the caller. The backend performs them off the main
// thread (worker threads on the desktop) and queues the results; pump(), run by
// NetSystem at the start of every frame, calls their completions there, so a
// completion may touch anything the main thread owns.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Scene.h"

namespace tc::net {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method = "GET";  // GET or POST
  std::string url;             // http://, https:// or file://
  Headers headers;
  std::string body;
  std::string contentType;  // POST only
  double timeoutSeconds = 10;
  size_t maxBytes = 1 << 20;  // a longer reply fails with an error
};

struct Response {
  int status = 0;     // HTTP status; 200 for a file read; 0 when nothing came back
  std::string error;  // why nothing came back (status 0)
  Headers headers;    // names in lower case
  std::string body;
  bool tooLong = false;    // the reply passed Request::maxBytes and was cut off (status 0)
  bool cancelled = false;  // stopped by shutdown() (status 0)
  bool ok() const { return status >= 200 && status < 300; }
  // The first header with this name (any case), or empty.
  std::string header(const std::string& name) const;
};

using Completion = std::function<void(const Response&)>;

// Starts a request; `done` runs on the main thread in a later pump(). With the
// network off (setOffline) http(s) requests fail with an error; file:// ones
// still read the bundled data.
void send(Request request, Completion done);
// Runs the completions of finished requests, in the order they finished.
// Returns how many ran. Main thread.
size_t pump();
// Requests sent and not yet pumped.
size_t inFlight();
// Blocks until a finished request waits for pump(), or the timeout passes.
// For tests and shutdown; the game never waits.
bool waitForResult(double timeoutSeconds);

// --offline: no network at all.
void setOffline(bool offline);
bool offline();
// Whether the device has a network to reach the internet with: false when
// offline, else whether a network interface other than loopback is up. Tests
// may force the answer (nullopt: ask the system again).
bool internetReachable();
void setReachableOverride(std::optional<bool> reachable);

// Opens an https address in the system browser. Anything else (another scheme,
// no host, spaces or control characters) is refused and logged. False when
// refused or the browser could not be asked.
bool openInBrowser(const std::string& url);
// Replaces the system browser (tests and headless runs). Null: the system's.
void setBrowser(std::function<bool(const std::string&)> open);
// The check openInBrowser makes.
bool isSafeHttpsUrl(const std::string& url);

// Cancels what is in flight (those requests complete as cancelled) and stops
// the workers; a later send starts them again. The app's services call it
// when they go; also run at static destruction.
void shutdown();

// Delivers completions at step 1 of each frame.
class NetSystem : public System {
 public:
  static NetSystem& instance();
  void beginFrame() override { pump(); }
};

}  // namespace tc::net
