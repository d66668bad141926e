// The real binary and the files it writes: nothing is truncated before the
// command line is known good, and a write that fails is a failed run.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = 0;
  std::string out;
};

std::string contents(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OutputFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so tests with different names never share files.
    dir = fs::temp_directory_path() /
          ("tc-e2e-output-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The game with its store in this test's folder (tests run side by side).
  // prefix: environment changes put before the command (for example "env -u DISPLAY").
  Outcome topcorner(const std::string& args, const std::string& prefix = "") const {
    // The shell splits args and prefix into words, so each may hold several switches or none.
    // Standard error joins standard output, so a test can search r.out for a message from either.
    const std::string cmd =
        prefix + " " TC_BUILD_DIR "/topcorner --data-dir " + (dir / "store").string() + " " + args + " 2>&1";
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, "popen failed"};
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    // pclose waits for the command to end and returns a wait status, not an exit code. An end that
    // is not a normal exit becomes -1, which matches no status expected below.
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
  }

  fs::path dir;
};

TEST_F(OutputFilesTest, AnEventsFileIsKeptWhenTheRunIsRefused) {
  const fs::path kept = dir / "kept.jsonl";
  struct Case {
    std::string args;
    std::string message;
  };
  // Each row pairs the same writable events file with one other mistake. The row's arguments
  // follow --frames 5, so in the first row it is the later -5 that must be refused.
  const Case cases[] = {
      {"--events " + kept.string() + " --frames -5", "--frames wants a whole number"},
      {"--events " + kept.string() + " --pointer " + kept.string(), "--events and --pointer name the same file"},
      {"--events " + kept.string() + " --pointer " + (dir / "missing.txt").string(), "missing.txt"},
      {"--events " + kept.string() + " --scene Nowhere", "no scene named Nowhere"},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // binary starts. Writing it again each round keeps damage from one row out of the next.
    std::ofstream(kept) << "precious\n";
    const Outcome r = topcorner("--headless --frames 5 " + c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(contents(kept), "precious\n") << c.args;
  }
}

TEST_F(OutputFilesTest, AFullDiskFailsTheRun) {
  // On Linux this device opens normally and fails each write with "no space left", so the error
  // comes after the command line was accepted: status 1, not 2.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const Outcome r = topcorner("--scene Practice --headless --frames 30 --events /dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("cannot write /dev/full"), std::string::npos) << r.out;
  // A plain return keeps the headless half's result; GTEST_SKIP here would report the whole test
  // as skipped.
  if (!std::getenv("DISPLAY")) return;
  const Outcome shot = topcorner("--frames 2 --screenshot /dev/full");
  EXPECT_EQ(shot.status, 1) << shot.out;
  EXPECT_NE(shot.out.find("Cannot write screenshot /dev/full"), std::string::npos) << shot.out;
}

TEST_F(OutputFilesTest, AnUnwritableScreenshotFailsTheRunAndExitsCleanly) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  const Outcome r = topcorner("--frames 2 --screenshot " + (dir / "no-such-folder" / "shot.png").string());
  EXPECT_EQ(r.status, 1) << r.out;  // not a sanitizer's report or a crash
  EXPECT_NE(r.out.find("Cannot write screenshot"), std::string::npos) << r.out;
}

TEST_F(OutputFilesTest, NoDisplayIsSaidAndTheRunEnds) {
  // env -u strips the variables from the child alone, so other tests keep their display.
  const Outcome r = topcorner("--frames 100000", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("No display"), std::string::npos) << r.out;
}

}  // namespace
