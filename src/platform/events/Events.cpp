/*
 * Holds the single process-wide event tracer and writes event arguments as JSON text, appending to
 * the caller's string.
 */
#include "platform/events/Events.h"

#include <cmath>
#include <cstdio>

namespace tc {
namespace {
EventTracer gTracer = nullptr;
}

void setEventTracer(EventTracer tracer) { gTracer = tracer; }
EventTracer eventTracer() { return gTracer; }

void appendJson(std::string& out, bool v) { out += v ? "true" : "false"; }
void appendJson(std::string& out, int v) { out += std::to_string(v); }
void appendJson(std::string& out, double v) {
  // JSON has no NaN or infinity, so both become null.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  out += buf;
}
void appendJson(std::string& out, float v) { appendJson(out, double(v)); }
void appendJson(std::string& out, std::string_view v) {
  out += '"';
  for (char c : v) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace tc
