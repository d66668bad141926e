#include "game/services/PreemptANRs.h"

#include "platform/services/Services.h"
#include "tests/game/GameFixture.h"

namespace {

using game::test::GameTest;

class PreemptANRsTest : public GameTest {};

TEST_F(PreemptANRsTest, StartCreatesThenStartsAndTheTestButtonStartsThenFreezes) {
  std::vector<std::string> calls;
  // Each callback adds its own name to one shared list, so the order across methods can be
  // compared.
  auto record = [&](const char* name) { return [&calls, name] { calls.push_back(name); }; };
  tc::services::NativeBridge::registerClass(
      "ANRSupervisor",
      {{"create", record("create")}, {"start", record("start")}, {"generateANROnMainThreadTEST", record("freeze")}});
  auto* p = tc::GameObject::create("PreemptANRs")->addComponent<PreemptANRs>();
  frames(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"create", "start"}));
  EXPECT_TRUE(p->gameObject().persistent());
  p->OnTestButtonClicked();
  EXPECT_EQ(calls, (std::vector<std::string>{"create", "start", "start", "freeze"}));
  frames(5);
  EXPECT_EQ(calls.size(), 4u) << "nothing per frame";
}

TEST_F(PreemptANRsTest, AMissingClassIsLoggedAndTheGameGoesOn) {
  // Only create is registered, so the call to start fails; it must end as a logged error and not
  // stop the frames.
  tc::services::NativeBridge::registerClass("ANRSupervisor", {{"create", [] {}}});
  tc::log::Capture log;
  tc::GameObject::create("PreemptANRs")->addComponent<PreemptANRs>();
  EXPECT_NO_THROW(frames(2));
  EXPECT_TRUE(log.contains(tc::log::Level::Error, "NoSuchMethodError: no static method ANRSupervisor.start"));
}

}  // namespace
