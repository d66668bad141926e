/*
 * Sends each log line to stderr and to the live Capture objects, and builds the start-up timeline
 * from info lines. The info, warning and error calls, and step() when verbose, go through write(),
 * which does its work under one mutex, so lines from worker threads do not mix. Captures form a
 * linked list from gCapture, innermost first, through _outer.
 */
#include "platform/log/Log.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace tc::log {
namespace {
const auto gStart = std::chrono::steady_clock::now();
bool gQuiet = false;
bool gVerbose = false;
double gLastStep = 0;  // ms since start
Capture* gCapture = nullptr;
std::mutex gMutex;  // worker threads (remote config) log too

const char* prefix(Level level) {
  switch (level) {
    case Level::Info:
      return "info";
    case Level::Warning:
      return "warning";
    case Level::Error:
      return "error";
  }
  return "";
}
}  // namespace

void write(Level level, std::string_view line) {
  std::lock_guard lock(gMutex);
  // Walks from the innermost capture outwards, so a nested capture does not hide the line from the
  // outer ones. This comes before the quiet test: silenced lines are still captured.
  for (Capture* c = gCapture; c; c = c->_outer) c->_lines.push_back({level, std::string(line)});
  if (!gQuiet) std::fprintf(stderr, "[%s] %.*s\n", prefix(level), int(line.size()), line.data());
}

void info(std::string_view line) { write(Level::Info, line); }
void warning(std::string_view line) { write(Level::Warning, line); }
void error(std::string_view line) { write(Level::Error, line); }
void setQuiet(bool quiet) { gQuiet = quiet; }

double sinceStart() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gStart).count();
}

void setVerbose(bool verbose) { gVerbose = verbose; }
bool verbose() { return gVerbose; }

void step(std::string_view what) {
  if (!gVerbose) return;
  const double now = sinceStart();
  char times[64];
  // With steps at 120 and 200 ms, the second reads " at 200 ms (+80 ms)".
  std::snprintf(times, sizeof times, " at %.0f ms (+%.0f ms)", now, now - gLastStep);
  gLastStep = now;
  info("Start-up: " + std::string(what) + times);
}

std::string quote(std::string_view text, size_t max) {
  std::string q = "'";
  for (size_t i = 0; i < text.size() && i < max; ++i) {
    // Unsigned, so bytes from 0x80 up compare as large values and become '?', one for each byte of
    // a UTF-8 character.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    q += c >= 0x20 && c < 0x7f ? char(c) : '?';
  }
  if (text.size() > max) q += "...";
  return q + "'";
}

Capture::Capture() {
  std::lock_guard lock(gMutex);
  _outer = gCapture;
  gCapture = this;
}

Capture::~Capture() {
  std::lock_guard lock(gMutex);
  // Restores the enclosing capture, which is right only when captures end in the reverse order of
  // their creation.
  gCapture = _outer;
}

bool Capture::contains(std::string_view text) const {
  for (const auto& l : _lines)
    if (l.text == text) return true;
  return false;
}

bool Capture::contains(Level level, std::string_view text) const {
  for (const auto& l : _lines)
    if (l.level == level && l.text == text) return true;
  return false;
}

}  // namespace tc::log
