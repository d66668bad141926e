#pragma once
// What a transport backend provides to Net.cpp: the desktop one runs
// cpp-httplib on worker threads (HttpWorker.cpp).
#include <functional>

#include "platform/net/Net.h"

namespace tc::net::detail {

// Performs an http(s) request off the main thread and calls `finish` with the
// result from any thread, exactly once (also when stopped).
void startHttp(Request request, std::function<void(Response)> finish);
// Aborts what is in flight (each finishes with an error) and joins the workers.
void stopHttp();
// Whether a network interface other than loopback is up.
bool systemHasNetwork();
// Asks the system to open the address (already checked).
bool systemOpenUrl(const std::string& url);

}  // namespace tc::net::detail
