#pragma once
// topcorner's command line. Every option is checked here, before anything is
// opened or written, so a bad option never costs a file.
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/Scenes.h"
#include "scenes/ServiceManagers.h"

namespace app {

struct Options {
  bool headless = false;
  bool verbose = false;  // log the start-up timeline
  long frames = -1;      // -1: until the window closes (headless: 600)
  std::optional<double> dt;
  uint64_t seed = 1;
  std::string dataDir;
  std::string scene = "Splash";
  std::string events;  // "-": standard output
  std::string screenshot;
  std::string pointer;
  int width = 1280, height = 720;
  int level = 0;  // SingleShoot and AI: the level to play
  scenes::PracticeDef practice;
  scenes::ServicesDef services;
};

// The result of parsing: the options, or the error to print, or a request for the usage text.
struct Parsed {
  Options options;
  std::string error;  // empty when the command line is good
  bool help = false;
};

// args: the command line without the program name.
Parsed parseOptions(const std::vector<std::string_view>& args);
std::string usageText();

// Thrown by the value checks below; parseOptions turns it into Parsed::error.
struct OptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole text as a number of type T inside [lo, hi]: no fraction, no
// exponent, no trailing characters. The error names the option and the range.
template <std::integral T>
T wholeNumber(std::string_view option, std::string_view text, T lo, T hi);
// The whole text as a finite number inside [lo, hi].
double realNumber(std::string_view option, std::string_view text, double lo, double hi);

}  // namespace app
