// The web transport: the browser's fetch (emscripten's fetch API) does the
// waiting, so nothing blocks the page and no thread is needed. Its callbacks run
// on the page's main thread between frames; Net.cpp's queue hands the results to
// the next pump as on the desktop.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/net/Backend.h"

namespace tc::net::detail {
namespace {

struct Job {
  std::function<void(Response)> finish;
  size_t maxBytes = 0;
  std::vector<std::string> headerText;  // what the fetch's header list points into
  std::vector<const char*> headerList;
  std::string body;
  emscripten_fetch_t* fetch = nullptr;
};

// In flight. Owned here from the start of a fetch until its callback.
std::unordered_set<Job*>& live() {
  static auto* s = new std::unordered_set<Job*>;  // never destroyed: see Net.cpp's queue
  return *s;
}
bool gStopped = false;

Headers responseHeaders(emscripten_fetch_t* fetch) {
  Headers out;
  std::string text(emscripten_fetch_get_response_headers_length(fetch) + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
  char** pairs = emscripten_fetch_unpack_response_headers(text.c_str());
  for (char** p = pairs; p && p[0] && p[1]; p += 2) {
    std::string name = p[0];
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string value = p[1];
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
    out.emplace_back(std::move(name), std::move(value));
  }
  emscripten_fetch_free_unpacked_response_headers(pairs);
  return out;
}

// Success and error alike; also called from inside emscripten_fetch_close()
// when stopHttp() aborts a fetch in flight.
void done(emscripten_fetch_t* fetch) {
  auto* raw = static_cast<Job*>(fetch->userData);
  if (!live().erase(raw)) return;
  std::unique_ptr<Job> job(raw);
  Response r;
  if (gStopped) {
    r.error = "network stopped";
    r.cancelled = true;
  } else if (fetch->status == 0) {
    // The browser tells a page little about a failed fetch (offline, refused, blocked).
    r.error = fetch->statusText[0] ? fetch->statusText : "no reply";
  } else if (fetch->numBytes > job->maxBytes) {
    r.error = "reply longer than " + std::to_string(job->maxBytes) + " bytes";
    r.tooLong = true;
  } else {
    r.status = fetch->status;
    r.body.assign(fetch->data, size_t(fetch->numBytes));
    r.headers = responseHeaders(fetch);
  }
  if (!gStopped) emscripten_fetch_close(fetch);  // when stopping, the close that called us frees it
  job->finish(std::move(r));
}

}  // namespace

void startHttp(Request request, std::function<void(Response)> finish) {
  if (gStopped) {
    Response r;
    r.error = "network stopped";
    r.cancelled = true;
    finish(std::move(r));
    return;
  }
  auto* job = new Job;
  job->finish = std::move(finish);
  job->maxBytes = request.maxBytes;
  job->body = std::move(request.body);
  for (auto& [k, v] : request.headers) {
    job->headerText.push_back(k);
    job->headerText.push_back(v);
  }
  if (request.method == "POST" && !request.contentType.empty()) {
    job->headerText.push_back("Content-Type");
    job->headerText.push_back(request.contentType);
  }
  for (const std::string& s : job->headerText) job->headerList.push_back(s.c_str());
  job->headerList.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, request.method == "POST" ? "POST" : "GET", sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(request.timeoutSeconds * 1000);
  attr.onsuccess = done;
  attr.onerror = done;
  attr.userData = job;
  attr.requestHeaders = job->headerList.data();
  if (request.method == "POST") {
    attr.requestData = job->body.data();
    attr.requestDataSize = job->body.size();
  }
  live().insert(job);
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
  if (live().count(job)) job->fetch = fetch;  // else it failed at once and is gone
}

void stopHttp() {
  gStopped = true;
  // Each close finishes its job through done(), which takes it out of the set.
  const std::vector<Job*> jobs(live().begin(), live().end());
  for (Job* job : jobs) emscripten_fetch_close(job->fetch);
}

bool systemHasNetwork() {
  return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

bool systemOpenUrl(const std::string& url) {
  // A new tab that cannot reach back into the game's page; false when the
  // browser blocked it. (With "noopener" window.open would always say null.)
  return EM_ASM_INT(
             {
               var tab = window.open(UTF8ToString($0), '_blank');
               if (!tab) return 0;
               tab.opener = null;
               return 1;
             },
             url.c_str()) != 0;
}

}  // namespace tc::net::detail
