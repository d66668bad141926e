/*
 * Turns the words of the command line into a Parsed result: filled options, a request for help, or
 * the text of one error. parseOptions walks the words from left to right and hands numbers to
 * wholeNumber and realNumber, which throw OptionError when the text is malformed or out of range.
 * Once every word is read, checkTogether tests the rules that involve more than one option. An
 * OptionError from any of these steps is caught in parseOptions and becomes p.error, so a caller
 * has to look at error and help before it uses the options. usageText is the help text and repeats
 * the accepted ranges by hand.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "game/ads/AdShowcase.h"
#include "game/progress/Progress.h"
#include "platform/log/Log.h"

namespace app {
namespace {

// Above this a headless run would take days; a typo, not a plan.
constexpr long kMaxFrames = 1'000'000'000;
// Seconds: below a tenth of a millisecond the game clock barely moves.
constexpr double kMinDt = 1e-4, kMaxDt = 1.0;
constexpr int kMaxSide = 16384;  // pixels

// Formats a limit for an error message. A stream drops trailing zeros, so 1e-4 reads 0.0001 and
// 3600 reads 3600, where std::to_string would give 0.000100 and 3600.000000.
std::string numberText(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Two paths name the same file: the same existing file, or the same place once made absolute.
bool samePath(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Catches two spellings or links that lead to one existing file. It cannot match files that do
  // not exist yet, such as an output still to be written, so those go on to the comparison of
  // resolved paths below.
  if (fs::equivalent(a, b, ec)) return true;
  const fs::path ca = fs::weakly_canonical(a, ec);
  // A path that cannot be resolved counts as different: the check then lets the options through
  // instead of refusing them on a guess.
  if (ec) return false;
  const fs::path cb = fs::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

// Runs after the whole command line is read, so the order in which the options were given does not
// matter. It throws at the first broken rule, so one conflict is reported at a time. An empty file
// name counts as an option not given.
void checkTogether(const Options& o) {
  if (o.practice.playerKeeps && o.practice.aiKicks) throw OptionError("--keeper and --ai-kicks exclude each other");
  if (!o.screenshot.empty()) {
    if (o.headless) throw OptionError("--screenshot needs a window: it cannot be used with --headless");
    // --frames accepts 0 by itself, but then there is no last frame to save.
    if (o.frames <= 0) throw OptionError("--screenshot needs --frames N with N of 1 or more: it saves the last frame");
  }
  // "-" sends the events to stdout, so there is no file that could collide with another option's.
  const bool eventsToFile = !o.events.empty() && o.events != "-";
  if (!o.pointer.empty()) {
    // The pointer script is read while the events are written; sharing one file would destroy the
    // script.
    if (eventsToFile && samePath(o.pointer, o.events))
      throw OptionError("--events and --pointer name the same file " + o.events);
    if (!o.screenshot.empty() && samePath(o.pointer, o.screenshot))
      throw OptionError("--screenshot and --pointer name the same file " + o.screenshot);
  }
  if (eventsToFile && !o.screenshot.empty() && samePath(o.events, o.screenshot))
    throw OptionError("--events and --screenshot name the same file " + o.events);
}

}  // namespace

// Reads all of text as a number in lo..hi, both ends included, or throws an OptionError that names
// the option, the range and the text received.
template <std::integral T>
T wholeNumber(std::string_view option, std::string_view text, T lo, T hi) {
  T v{};
  // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" are refused. A minus sign
  // is read only when T is signed.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end test refuses trailing characters: "12x" parses as 12 but stops at the x. A value too
  // big for T, such as 3000000000 for a 32-bit int, comes back as an error in ec and not as a
  // wrapped number.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
    throw OptionError(std::string(option) + " wants a whole number from " + std::to_string(lo) + " to " +
                      std::to_string(hi) + ", got " + tc::log::quote(text));
  return v;
}

// The template's body lives in this .cpp, so other files can link only against the types
// instantiated here. Both unsigned long and unsigned long long are listed because uint64_t is one
// or the other depending on the platform.
template int wholeNumber<int>(std::string_view, std::string_view, int, int);
template long wholeNumber<long>(std::string_view, std::string_view, long, long);
template long long wholeNumber<long long>(std::string_view, std::string_view, long long, long long);
template unsigned long wholeNumber<unsigned long>(std::string_view, std::string_view, unsigned long, unsigned long);
template unsigned long long wholeNumber<unsigned long long>(std::string_view, std::string_view, unsigned long long,
                                                            unsigned long long);

double realNumber(std::string_view option, std::string_view text, double lo, double hi) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars also accepts "inf" and "nan". NaN compares false with both limits and would pass
  // the range test, hence isfinite.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi)
    throw OptionError(std::string(option) + " wants a number from " + numberText(lo) + " to " + numberText(hi) +
                      ", got " + tc::log::quote(text));
  return v;
}

// The stadium names come from the scenes table, but the limits are typed in: a change to
// kMaxFrames, kMinDt, kMaxDt, kMaxSide or a bound in parseOptions needs the same change here. The
// text ends without a newline.
std::string usageText() {
  return std::string(
             "usage: topcorner [options]\n"
             "  --headless          no window, no GPU, no sound device\n"
             "  --verbose           log the start-up timeline\n"
             "  --frames N          stop after N frames, 0..1000000000\n"
             "  --dt S              fixed frame time in seconds, 0.0001..1 (default 1/60 headless)\n"
             "  --seed N            seed of the game's random source, a 64-bit whole number\n"
             "  --data-dir DIR      where the settings store lives\n"
             "  --scene NAME        first scene\n"
             "  --events FILE       every static event raised, one JSON object a line (- for stdout)\n"
             "  --pointer FILE      pointer script driving the pointer\n"
             "  --screenshot FILE   write the last frame as PNG (window only, with --frames)\n"
             "  --size WxH          screen size in pixels, each side 1..16384\n"
             "  --stadium NAME      ") +
         scenes::stadiumNames() +
         "\n"
         "  --ball N            ball skin 0..3\n"
         "  --wall              practice against the wall\n"
         "  --tuning            open the tuning panel at start\n"
         "  --keeper            practice in goal: the computer kicks, hold a finger on the\n"
         "                      left or right half of the screen to side-step the keeper\n"
         "  --ai-kicks          the computer kicks turn after turn (computer keeper)\n"
         "  --kit COUNTRY       the wall's kit: a country name such as Brazil, CoteDivoire\n"
         "                      or None (default: the stadium's own)\n"
         "  --keeper-level N    practice keeper level 0..12\n"
         "  --offline           no network: every service behaves as without one\n"
         "  --ads on|off        off: no advertisements at all, every remote gate closed\n"
         "  --config-url URL    where the remote switches are fetched (http, https or file;\n"
         "                      default: the bundled remote_config.json)\n"
         "  --analytics-url URL OTLP/HTTP logs address of a collector, e.g.\n"
         "                      http://collector:4318/v1/logs (default: events stay queued)\n"
         "  --ad-latency S      seconds a house ad takes to load, 0..30\n"
         "  --ad-fill F         share of ad loads that fill, 0..1\n"
         "  --ad-cap S          seconds between full-screen ads, 0..3600\n"
         "  --anr-threshold S   seconds of a stalled main loop before it is reported, 0.1..600\n"
         "  --show-ad FORMAT    show banner, rect, interstitial, app-open or rewarded once it loads\n"

         "  --level N           SingleShoot and AI: the level to play, 0..14";
}

namespace {
// rfind from position 0 can match only at the very start, so it does not search the rest of the
// string.
bool startsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

// When an option is given twice the later value wins: "--frames 10 --frames 20" leaves 20. After
// an error, the options read before it stay set in the result.
Parsed parseOptions(const std::vector<std::string_view>& args) {
  Parsed p;
  Options& o = p.options;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string_view a = args[i];
      // Takes the next word and moves i onto it, so the loop does not read it again as an option.
      // Call it once per option. The word is taken as it stands, even if it begins with dashes.
      auto value = [&]() -> std::string_view {
        if (i + 1 >= args.size()) throw OptionError("missing value after " + std::string(a));
        return args[++i];
      };
      if (a == "--headless")
        o.headless = true;
      else if (a == "--verbose")
        o.verbose = true;
      else if (a == "--frames")
        o.frames = wholeNumber<long>(a, value(), 0, kMaxFrames);
      else if (a == "--dt")
        o.dt = realNumber(a, value(), kMinDt, kMaxDt);
      else if (a == "--seed")
        o.seed = wholeNumber<uint64_t>(a, value(), 0, UINT64_MAX);
      else if (a == "--data-dir")
        o.dataDir = value();
      else if (a == "--scene")
        o.scene = value();
      else if (a == "--events")
        o.events = value();
      else if (a == "--pointer")
        o.pointer = value();
      else if (a == "--screenshot")
        o.screenshot = value();
      else if (a == "--size") {
        const std::string_view v = value();
        const size_t x = v.find('x');
        // Only a lower-case x separates the sides.
        if (x == std::string_view::npos)
          throw OptionError("--size wants WxH such as 1280x720, got " + tc::log::quote(v));
        o.width = wholeNumber(a, v.substr(0, x), 1, kMaxSide);
        // Everything after the first x must be a number: "1280x720" gives 1280 and 720, while
        // "1280x720x2" leaves "720x2" and is refused. "x720" already failed above on its empty
        // width.
        o.height = wholeNumber(a, v.substr(x + 1), 1, kMaxSide);
      } else if (a == "--stadium") {
        const std::string_view name = value();
        o.practice.stadium = scenes::findStadium(name);
        if (!o.practice.stadium)
          throw OptionError("--stadium wants " + scenes::stadiumNames() + ", got " + tc::log::quote(name));
      } else if (a == "--ball")
        o.practice.ball = wholeNumber(a, value(), 0, 3);
      else if (a == "--wall")
        o.practice.wall = true;
      else if (a == "--tuning")
        o.practice.tuning = true;
      else if (a == "--keeper")
        o.practice.playerKeeps = true;
      else if (a == "--ai-kicks")
        o.practice.aiKicks = true;
      else if (a == "--kit") {
        const std::string_view name = value();
        o.practice.kit = scenes::kitCountry(name);
        if (!o.practice.kit) throw OptionError("--kit wants a country name, got " + tc::log::quote(name));
      } else if (a == "--keeper-level")
        o.practice.keeperLevel = wholeNumber(a, value(), 0, 12);
      else if (a == "--offline")
        o.services.offline = true;
      else if (a == "--ads") {
        const std::string_view v = value();
        // Checked before the comparison below, which would otherwise read a typo as off.
        if (v != "on" && v != "off") throw OptionError("--ads wants on or off, got " + tc::log::quote(v));
        o.services.ads = v == "on";
      } else if (a == "--config-url") {
        o.services.configUrl = value();
        // Only the prefix is tested, and in lower case; the rest of the address is not examined
        // here.
        if (!startsWith(o.services.configUrl, "http://") && !startsWith(o.services.configUrl, "https://") &&
            !startsWith(o.services.configUrl, "file://"))
          throw OptionError("--config-url wants an http, https or file address, got " +
                            tc::log::quote(o.services.configUrl, 80));
      } else if (a == "--analytics-url") {
        o.services.analyticsUrl = value();
        if (!startsWith(o.services.analyticsUrl, "http://") && !startsWith(o.services.analyticsUrl, "https://"))
          throw OptionError("--analytics-url wants an http or https address, got " +
                            tc::log::quote(o.services.analyticsUrl, 80));
      } else if (a == "--ad-latency")
        o.services.adLatency = realNumber(a, value(), 0, 30);
      else if (a == "--ad-fill")
        o.services.adFill = realNumber(a, value(), 0, 1);
      else if (a == "--ad-cap")
        o.services.adCap = realNumber(a, value(), 0, 3600);
      else if (a == "--anr-threshold")
        o.services.anrThreshold = realNumber(a, value(), 0.1, 600);
      else if (a == "--show-ad") {
        o.services.showAd = value();
        if (!AdShowcase::known(o.services.showAd))
          throw OptionError("--show-ad wants banner, rect, interstitial, app-open or rewarded, got " +
                            tc::log::quote(o.services.showAd, 40));
      } else if (a == "--level")
        o.level = wholeNumber(a, value(), 0, progress::kLastLevel);
      else if (a == "--help" || a == "-h") {
        // Returns at once: later words are not read and checkTogether is skipped. A bad option
        // before --help still ends in an error, because it throws first.
        p.help = true;
        return p;
      } else
        throw OptionError("unknown option " + tc::log::quote(a, 40) + " (see --help)");
    }
    checkTogether(o);
  } catch (const OptionError& e) {
    p.error = e.what();
  }
  return p;
}

}  // namespace app
