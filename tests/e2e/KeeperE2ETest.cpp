// The real binary, headless: a scripted shot at the keeper is touched by it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// Runs a command and returns what it printed on stdout, and its exit status.
std::string run(const std::string& command, int& status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
  status = pclose(p);
  return out;
}

TEST(KeeperEndToEnd, AShotAtTheKeeperRaisesItsTouchEvent) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("tc_keeper_e2e_" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  const std::string command = std::string(TC_BUILD_DIR) + "/topcorner --headless --scene Practice --pointer " +
                              TC_SOURCE_DIR + "/tests/data/shot_at_keeper.txt --events - --frames 240 --data-dir " +
                              data.string() + " 2>/dev/null";
  int status = 0;
  const std::string out = run(command, status);
  std::filesystem::remove_all(data);
  EXPECT_EQ(status, 0);
  const size_t kick = out.find("\"Shoot.EventShoot\"");
  ASSERT_NE(kick, std::string::npos) << "the swipe did not kick";
  const size_t hit = out.find("\"GoalKeeper.EventBallHitGK\"");
  ASSERT_NE(hit, std::string::npos) << out.substr(0, 2000);
  EXPECT_GT(hit, kick);
}

}  // namespace
