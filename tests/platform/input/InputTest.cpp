/*
 * Checks the path from raw pointer events to what the game reads in a frame. Input collects
 * presses, moves, releases and back presses, InputSystem latches them once a frame, and
 * PointerScript feeds the same events from a timed text script. A script must be added to the
 * engine before the input system, so tests that play one take the input system out and add both
 * again in that order. The rest cover parse errors and files that cannot be loaded.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/engine/EngineFixture.h"

namespace tc::test {
namespace {

class InputTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Input is static state shared by all tests, so anything left from an earlier one is dropped
    // before the system starts reading it.
    Input::reset();
    engine().addSystem(&input);
  }
  void TearDown() override {
    // Both systems are members of this fixture, so the engine must let go of them before they are
    // destroyed. Many tests never add the script, so removing an absent system has to be harmless.
    engine().removeSystem(&script);
    engine().removeSystem(&input);
    EngineTest::TearDown();
  }
  struct Seen {
    bool down, held, up;
    glm::vec2 p;
  };
  // Runs one frame of 1/60 s and then samples the latched state, so a Seen holds what game code
  // could read for that frame.
  Seen frame() {
    engine().frame(1.0f / 60);
    return {Input::pointerDown(), Input::pointerHeld(), Input::pointerUp(), Input::pointerPosition()};
  }
  InputSystem input;
  PointerScript script;
};

TEST_F(InputTest, APressAndReleaseInOneFrameAreStillSeenAFrameApart) {
  Input::press({10, 20});
  Input::release({12, 22});
  // The release is held back a frame. Delivered together, the two events would cancel out and a
  // quick tap would go unnoticed.
  Seen a = frame();
  EXPECT_TRUE(a.down);
  EXPECT_TRUE(a.held);
  EXPECT_FALSE(a.up);
  EXPECT_EQ(a.p, glm::vec2(10, 20));
  Seen b = frame();
  EXPECT_FALSE(b.down);
  EXPECT_FALSE(b.held);
  EXPECT_TRUE(b.up);
  EXPECT_EQ(b.p, glm::vec2(12, 22));
  Seen c = frame();
  EXPECT_FALSE(c.up);
}

TEST_F(InputTest, MovesWhileHeldUpdateThePositionAndTouchesCount) {
  Input::press({0, 0});
  frame();
  Input::move({5, 5});
  Input::move({6, 7});
  // Both moves arrive before this frame and only the last position shows, so moves merge where
  // presses and releases do not.
  Seen s = frame();
  EXPECT_TRUE(s.held);
  EXPECT_FALSE(s.down);
  EXPECT_EQ(s.p, glm::vec2(6, 7));
  // A held pointer counts as one touch until a count is set explicitly.
  EXPECT_EQ(Input::touchCount(), 1);
  Input::setTouchCount(2);
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_TRUE(Input::anyHeld());
}

TEST_F(InputTest, BadScriptLinesNameTheLineAndWhy) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"0.5 down 1 2\nbogus\n", "pointer script line 2: expected a time in seconds or 'swipe', got 'bogus'"},
      {"0.5 tap 1 2\n", "pointer script line 1: unknown event kind 'tap' (down, move, up, back or size)"},
      {"0.5 size 720\n", "pointer script line 1: size needs <width> <height> in pixels"},
      {"0.5 size 0 720\n", "pointer script line 1: size needs <width> <height> in pixels"},
      {"0.5 back 3\n", "pointer script line 1: unexpected text '3'"},
      {"0.5 size 99999999999 1\n", "pointer script line 1: size needs <width> <height> in pixels"},
      {"0.5 size nan 720\n", "pointer script line 1: expected a finite number, got 'nan'"},
      {"# c\n\n0.5 down 1\n", "pointer script line 3: missing <x> <y>"},
      {"-1 down 1 2\n", "pointer script line 1: negative time"},
      {"swipe 1 0.5 0 0 1 1\n", "pointer script line 1: swipe times must satisfy 0 <= t0 < t1"},
      {"swipe 1 2 0 0 1\n", "pointer script line 1: swipe needs <t0> <t1> <x0> <y0> <x1> <y1>"},
      {"0.5 up 1 2 3\n", "pointer script line 1: unexpected text '3'"},
      {"nan down 1 2\n", "pointer script line 1: expected a time in seconds or 'swipe', got 'nan'"},
      {"inf down 1 2\n", "pointer script line 1: expected a time in seconds or 'swipe', got 'inf'"},
      {"0.5 down nan 2\n", "pointer script line 1: expected a finite number, got 'nan'"},
      {"0.5 move 1 -inf\n", "pointer script line 1: expected a finite number, got '-inf'"},
      {"swipe 0 nan 0 0 1 1\n", "pointer script line 1: expected a finite number, got 'nan'"},
      {"0.5 down 1 2e999\n", "pointer script line 1: expected a finite number, got '2e999'"},
      {"0.5 down 1 2x\n", "pointer script line 1: expected a finite number, got '2x'"},
      {"0.5 \x01\x02xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx 1 2\n",
       "pointer script line 1: unknown event kind '??xxxxxxxxxxxxxxxxxxxxxx...' (down, move, up, back or size)"},
  };
  for (const Case& c : cases) {
    PointerScript s;
    auto err = PointerScript::parse(c.text, s);
    ASSERT_TRUE(err.has_value()) << c.text;
    EXPECT_EQ(*err, c.error);
  }
  PointerScript ok;
  EXPECT_FALSE(PointerScript::parse("# a comment\n0.1 down 1 2 # trailing\n0.2 up 1 2\n", ok).has_value());
  // The end time is that of the last event.
  EXPECT_DOUBLE_EQ(ok.endTime(), 0.2);
}

TEST_F(InputTest, ScriptLinesInAnyOrderPlayInTimeOrder) {
  ASSERT_FALSE(PointerScript::parse("0.3 up 7 7\n0.1 down 5 5\n0.2 move 6 6\n", script).has_value());
  // Adding the input system again after the script puts it later in the order. Left first, it
  // would latch before the script had fed the frame's events.
  engine().removeSystem(&input);
  engine().addSystem(&script);
  engine().addSystem(&input);
  std::vector<glm::vec2> pressedAt, releasedAt;
  glm::vec2 held{0};
  // 40 frames are about 0.67 s, enough to pass the last event at 0.3 s.
  for (int i = 0; i < 40; ++i) {
    const Seen s = frame();
    if (s.down) pressedAt.push_back(s.p);
    if (s.held) held = s.p;
    if (s.up) releasedAt.push_back(s.p);
  }
  EXPECT_EQ(pressedAt, std::vector<glm::vec2>{glm::vec2(5, 5)});
  EXPECT_EQ(releasedAt, std::vector<glm::vec2>{glm::vec2(7, 7)});
  EXPECT_TRUE(script.finished());
}

TEST_F(InputTest, ScriptFilesThatAreNotScriptsAreRefused) {
  PointerScript s;
  const std::string dir = std::filesystem::temp_directory_path().string();
  // Opening a folder can succeed on some platforms, so it has its own message instead of passing
  // as an empty script.
  EXPECT_EQ(PointerScript::load(dir, s), "cannot read pointer script " + dir + " (a folder, not a file)");
  EXPECT_EQ(PointerScript::load("/no/such/script.txt", s),
            "cannot read pointer script /no/such/script.txt (cannot open it)");
  // This device never ends, so only a limit on the bytes read can stop the load. The check skips
  // systems without it.
  if (std::filesystem::exists("/dev/zero")) {
    EXPECT_EQ(PointerScript::load("/dev/zero", s), "cannot read pointer script /dev/zero (larger than 16 MB)");
  }
}

TEST_F(InputTest, ASwipeIsAPressAMoveEveryFrameAndAReleaseAfterTheLastPoint) {
  ASSERT_FALSE(PointerScript::parse("swipe 0.1 0.2 100 100 200 400\n", script).has_value());
  engine().removeSystem(&input);
  engine().addSystem(&script);  // the script feeds before the latch reads
  engine().addSystem(&input);
  std::vector<Seen> seen;
  for (int i = 0; i < 20; ++i) seen.push_back(frame());
  int downs = 0, ups = 0, moves = 0;
  glm::vec2 last{-1};
  for (const Seen& s : seen) {
    downs += s.down;
    ups += s.up;
    // Counts frames where a held pointer changed position, leaving out the press itself. The swipe
    // lasts about 6 frames, and the bound of 5 allows for where its ends fall between frames.
    if (s.held && !s.down && s.p != last) ++moves;
    last = s.p;
  }
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_GE(moves, 5);  // 0.1 s at 60 frames a second
  // The last point is held for a frame before the release.
  auto up = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.up; });
  // The next lines look at the frame before the release, so the release must not be the first
  // entry.
  ASSERT_NE(up, seen.begin());
  EXPECT_TRUE((up - 1)->held);
  EXPECT_EQ((up - 1)->p, glm::vec2(200, 400));
  EXPECT_TRUE(script.finished());
}

TEST_F(InputTest, ScriptTimesAreRealTimeSoTheyRunWhileTheGameIsPaused) {
  ASSERT_FALSE(PointerScript::parse("0.5 down 10 10\n", script).has_value());
  engine().removeSystem(&input);
  engine().addSystem(&script);
  engine().addSystem(&input);
  Time::setTimeScale(0);
  bool pressed = false;
  // The press is due at 0.5 s, about frame 30, so 40 frames suffice if script time ignores the
  // time scale.
  for (int i = 0; i < 40 && !pressed; ++i) pressed = frame().down;
  EXPECT_TRUE(pressed);
  EXPECT_DOUBLE_EQ(Time::time(), 0.0);
}

TEST_F(InputTest, BackPressesReachTheGameOneAFrame) {
  Input::pressBack();
  Input::pressBack();
  // Back presses queue up: two made before one frame are handed out over two frames, and the third
  // frame sees none.
  frame();
  EXPECT_TRUE(Input::backPressed());
  frame();
  EXPECT_TRUE(Input::backPressed());
  frame();
  EXPECT_FALSE(Input::backPressed());
}

TEST_F(InputTest, ScriptsPressBackAndTurnTheScreen) {
  ASSERT_FALSE(PointerScript::parse("0.1 back\n0.2 size 720 1280\n", script).has_value());
  engine().removeSystem(&input);
  engine().addSystem(&script);
  engine().addSystem(&input);
  int backs = 0;
  for (int i = 0; i < 20; ++i) {
    frame();
    // Adds one for each frame that reports a back press, so a press that stayed latched would
    // count more than once.
    backs += Input::backPressed();
  }
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(Input::screenWidth(), 720);
  EXPECT_EQ(Input::screenHeight(), 1280);
  EXPECT_TRUE(script.finished());
}

}  // namespace
}  // namespace tc::test
