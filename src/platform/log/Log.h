#pragma once
// The diagnostic log. Game texts are passed through untouched, so tests can
// compare a captured line with the exact text the game writes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tc::log {

enum class Level { Info, Warning, Error };

void info(std::string_view line);
void warning(std::string_view line);
void error(std::string_view line);
void write(Level level, std::string_view line);

// Lines also go to stderr unless quiet (tests and headless runs may silence it).
void setQuiet(bool quiet);

// The start-up timeline. Milliseconds since the process began (its static
// initialisation, just before main).
double sinceStart();
// While verbose, each step is an info line "Start-up: <what> at <t> ms (+<d> ms)",
// d being the time since the previous step. Off by default.
void setVerbose(bool verbose);
bool verbose();
void step(std::string_view what);

// A bad token as an error message may quote it: in single quotes, at most max
// characters (then "..."), anything unprintable shown as '?'.
std::string quote(std::string_view text, size_t max = 24);

struct Line {
  Level level;
  std::string text;
};

// Collects every line written while it lives (main thread only). Nests.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  const std::vector<Line>& lines() const { return _lines; }
  bool contains(std::string_view text) const;
  bool contains(Level level, std::string_view text) const;
  void clear() { _lines.clear(); }

 private:
  friend void write(Level, std::string_view);
  std::vector<Line> _lines;
  Capture* _outer;
};

}  // namespace tc::log
