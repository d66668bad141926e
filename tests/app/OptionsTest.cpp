// The command line: every value checked into its own type and range, and the
// combinations that would lose a file or do nothing refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Options.h"

namespace {

// Feeds argument lists to app::parseOptions and checks the app::Parsed that comes back: an empty
// error with the values in their fields, or one exact message. The lists start at the first
// option, with no program name in front. Messages are compared whole, so rewording one in the
// parser, or changing a limit it quotes, means changing the expected text here too. One test also
// writes a small file to the temp directory, because it needs two spellings of a path that really
// exists.
app::Parsed parse(std::vector<std::string_view> args) { return app::parseOptions(args); }

TEST(OptionsTest, GoodValuesLandInTheirFields) {
  const app::Parsed p =
      parse({"--headless", "--verbose", "--frames", "120", "--dt", "0.008", "--seed", "18446744073709551615", "--size",
             "800x360", "--ball", "3", "--keeper-level", "0", "--stadium", "beach"});
  // ASSERT rather than EXPECT: dt and stadium are dereferenced below, which must not happen after
  // a failed parse.
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.options.headless);
  EXPECT_TRUE(p.options.verbose);
  // With no arguments verbose is false, so the true above can only come from the flag.
  EXPECT_FALSE(parse({}).options.verbose);
  EXPECT_EQ(p.options.frames, 120);
  EXPECT_DOUBLE_EQ(*p.options.dt, 0.008);
  // The largest 64-bit value, 2^64 - 1. A parser that went through double would round it to 2^64
  // and lose the exact seed.
  EXPECT_EQ(p.options.seed, UINT64_MAX);
  EXPECT_EQ(p.options.width, 800);
  EXPECT_EQ(p.options.height, 360);
  EXPECT_EQ(p.options.practice.ball, 3);
  EXPECT_EQ(p.options.practice.keeperLevel, 0);
  EXPECT_EQ(p.options.practice.stadium->name, "beach");
  // Help is still reported although an unknown option follows it.
  EXPECT_TRUE(parse({"--frames", "0", "--help", "--bogus"}).help);
}

TEST(OptionsTest, BadNumbersNameTheOptionAndTheRange) {
  struct Case {
    // The views point at string literals, which live for the whole run, so the table can hold them
    // without copies.
    std::vector<std::string_view> args;
    std::string error;
  };
  // The limits are probed from both sides: 18446744073709551616 is one above the largest seed, and
  // 1e-300 is a real number but below the smallest dt. For --size the message quotes just the
  // failing half: 1280x720junk has a good width, so '720junk' is named, while 0x720 splits into 0
  // and 720 and fails on the width, not as a hex number.
  const Case cases[] = {
      {{"--frames", "-5"}, "--frames wants a whole number from 0 to 1000000000, got '-5'"},
      {{"--frames", "1e30"}, "--frames wants a whole number from 0 to 1000000000, got '1e30'"},
      {{"--frames", "inf"}, "--frames wants a whole number from 0 to 1000000000, got 'inf'"},
      {{"--frames", "nan"}, "--frames wants a whole number from 0 to 1000000000, got 'nan'"},
      {{"--frames", ""}, "--frames wants a whole number from 0 to 1000000000, got ''"},
      {{"--seed", "18446744073709551616"},
       "--seed wants a whole number from 0 to 18446744073709551615, got "
       "'18446744073709551616'"},
      {{"--seed", "1.5"}, "--seed wants a whole number from 0 to 18446744073709551615, got '1.5'"},
      {{"--seed", "-1"}, "--seed wants a whole number from 0 to 18446744073709551615, got '-1'"},
      {{"--ball", "3.9"}, "--ball wants a whole number from 0 to 3, got '3.9'"},
      {{"--ball", "4"}, "--ball wants a whole number from 0 to 3, got '4'"},
      {{"--keeper-level", "12.9"}, "--keeper-level wants a whole number from 0 to 12, got '12.9'"},
      {{"--keeper-level", "-0.5"}, "--keeper-level wants a whole number from 0 to 12, got '-0.5'"},
      {{"--size", "1280x720junk"}, "--size wants a whole number from 1 to 16384, got '720junk'"},
      {{"--size", "99999999999x1"}, "--size wants a whole number from 1 to 16384, got '99999999999'"},
      {{"--size", "0x720"}, "--size wants a whole number from 1 to 16384, got '0'"},
      {{"--size", "1280"}, "--size wants WxH such as 1280x720, got '1280'"},
      {{"--dt", "nan"}, "--dt wants a number from 0.0001 to 1, got 'nan'"},
      {{"--dt", "inf"}, "--dt wants a number from 0.0001 to 1, got 'inf'"},
      {{"--dt", "1e-300"}, "--dt wants a number from 0.0001 to 1, got '1e-300'"},
      {{"--dt", "0"}, "--dt wants a number from 0.0001 to 1, got '0'"},
      {{"--dt", "0.01s"}, "--dt wants a number from 0.0001 to 1, got '0.01s'"},
      {{"--frames"}, "missing value after --frames"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.args).error, c.error);
}

TEST(OptionsTest, BadWordsAreQuotedShortAndPrintable) {
  // 63 characters: two dashes, one control character and 60 z. The message keeps the first 40,
  // which are "--?" and 37 z, then adds "..."; the control character is shown as '?'.
  const std::string bad = "--\x01" + std::string(60, 'z');
  EXPECT_EQ(parse({bad}).error, "unknown option '--?" + std::string(37, 'z') + "...' (see --help)");
  EXPECT_EQ(parse({"--stadium", "moon"}).error, "--stadium wants ground, street or beach, got 'moon'");
  EXPECT_EQ(parse({"--kit", "Atlantis"}).error, "--kit wants a country name, got 'Atlantis'");
}

TEST(OptionsTest, ScreenshotsNeedAWindowAndALastFrame) {
  const std::string headless = "--screenshot needs a window: it cannot be used with --headless";
  const std::string noFrames = "--screenshot needs --frames N with N of 1 or more: it saves the last frame";
  // --frames 3 satisfies the other screenshot rule, so --headless is the sole reason for refusal.
  EXPECT_EQ(parse({"--headless", "--frames", "3", "--screenshot", "a.png"}).error, headless);
  EXPECT_EQ(parse({"--screenshot", "a.png"}).error, noFrames);
  // An explicit 0 gets the same message as leaving --frames out, since neither has a last frame.
  EXPECT_EQ(parse({"--screenshot", "a.png", "--frames", "0"}).error, noFrames);
  EXPECT_EQ(parse({"--screenshot", "a.png", "--frames", "2"}).error, "");
}

TEST(OptionsTest, NoFileIsBothReadAndWritten) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tc-options-test";
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "swipe.txt").string();
  // The unnamed stream is destroyed at the end of this statement, so the file is written and
  // closed before any parse looks at it.
  std::ofstream(script) << "0.1 down 5 5\n";
  // The same file under a different spelling: comparing the two strings would miss the clash. The
  // message below repeats the spelling given to --events.
  const std::string sameViaDots = (dir / "." / "swipe.txt").string();
  EXPECT_EQ(parse({"--pointer", script, "--events", sameViaDots}).error,
            "--events and --pointer name the same file " + sameViaDots);
  EXPECT_EQ(parse({"--pointer", script, "--screenshot", script, "--frames", "1"}).error,
            "--screenshot and --pointer name the same file " + script);
  // Never created here, so the clash between two outputs must be found without the file existing.
  const std::string out = (dir / "out.png").string();
  EXPECT_EQ(parse({"--events", out, "--screenshot", out, "--frames", "1"}).error,
            "--events and --screenshot name the same file " + out);
  EXPECT_EQ(parse({"--pointer", script, "--events", (dir / "events.jsonl").string()}).error, "");
  EXPECT_EQ(parse({"--pointer", script, "--events", "-"}).error, "");
  // Reached even when a check above fails, because EXPECT carries on where ASSERT would return and
  // leave the directory behind.
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(OptionsTest, ServiceOptionsLandInTheirFieldsAndBadOnesAreNamed) {
  const app::Parsed p = parse({"--offline", "--ads", "off", "--config-url", "https://cdn.example/rc.json",
                               "--analytics-url", "http://127.0.0.1:4318/v1/logs", "--ad-latency", "2", "--ad-fill",
                               "0.5", "--ad-cap", "60", "--anr-threshold", "3", "--show-ad", "rewarded"});
  ASSERT_EQ(p.error, "");
  const scenes::ServicesDef& s = p.options.services;
  EXPECT_TRUE(s.offline);
  EXPECT_FALSE(s.ads);
  EXPECT_EQ(s.configUrl, "https://cdn.example/rc.json");
  EXPECT_EQ(s.analyticsUrl, "http://127.0.0.1:4318/v1/logs");
  EXPECT_DOUBLE_EQ(s.adLatency, 2);
  EXPECT_DOUBLE_EQ(s.adFill, 0.5);
  EXPECT_DOUBLE_EQ(s.adCap, 60);
  EXPECT_DOUBLE_EQ(s.anrThreshold, 3);
  EXPECT_EQ(s.showAd, "rewarded");
  // Ads are on by default, so the false above shows that "off" was read.
  EXPECT_TRUE(parse({}).options.services.ads);
  // A file address is accepted here but refused for --analytics-url in the table below: the two
  // options allow different schemes.
  EXPECT_EQ(parse({"--config-url", "file:///srv/rc.json"}).error, "");

  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--ads", "maybe"}, "--ads wants on or off, got 'maybe'"},
      {{"--config-url", "ftp://x/rc.json"}, "--config-url wants an http, https or file address, got 'ftp://x/rc.json'"},
      {{"--analytics-url", "file:///tmp/x"}, "--analytics-url wants an http or https address, got 'file:///tmp/x'"},
      {{"--ad-fill", "1.5"}, "--ad-fill wants a number from 0 to 1, got '1.5'"},
      {{"--show-ad", "popup"}, "--show-ad wants banner, rect, interstitial, app-open or rewarded, got 'popup'"},
  };
  // EXPECT lets the loop go on after a mismatch, so one run shows each row that fails.
  for (const Case& c : cases) EXPECT_EQ(parse(c.args).error, c.error);
}

}  // namespace
