/*
 * Drives transform tweens frame by frame and compares positions, rotations and scales with values
 * worked out by hand. The tests build an object, start a tween on it and step time with frames();
 * the tween takes effect during those steps. Besides the paths taken and the exact ends, they
 * cover when a tween reads its start, which space it works in, and how it stops when its target is
 * destroyed or its scene is replaced. Tests that loop over cases within one fixture mostly clear
 * the shared tween list first, so that a leftover tween cannot disturb the next case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TweenFixture.h"

namespace tc::test {
namespace {

// Eight such frames add up to exactly 1 s, so a test can count frames to land on a halfway point
// or an end without rounding.
constexpr float kEighth = 0.125f;  // seconds; exact in binary

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

TEST_F(TweenTest, TransformTweensEndExactlyOnTheirTarget) {
  struct Case {
    const char* name;
    std::function<Tween(Transform&, glm::vec3)> make;
    // Must read the same space that make writes: world position for move, local position for
    // moveLocal.
    std::function<glm::vec3(const Transform&)> read;
  };
  const Case cases[] = {
      {"move", [](Transform& t, glm::vec3 to) { return Tween::move(t, to, 1); },
       [](const Transform& t) { return t.position(); }},
      {"moveLocal", [](Transform& t, glm::vec3 to) { return Tween::moveLocal(t, to, 1); },
       [](const Transform& t) { return t.localPosition(); }},
      {"scale", [](Transform& t, glm::vec3 to) { return Tween::scale(t, to, 1); },
       [](const Transform& t) { return t.localScale(); }},
  };
  const Ease eases[] = {Ease::Linear, Ease::EaseInOutSine, Ease::EaseOutExpo, Ease::EaseInCirc, Ease::EaseOutQuint};
  // These components have no exact binary form, so rebuilding the end as start plus distance could
  // miss by a rounding error. The equality check below asks for the target itself.
  const glm::vec3 target{0.1f, 0.7f, -3.3f};
  for (const Case& c : cases)
    for (Ease kind : eases) {
      SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(int(kind)));
      tweens().clear();
      auto* go = GameObject::create("mover");
      go->transform().setPosition({1, 2, 3});
      go->transform().setLocalScale({1.3f, 0.2f, 5});
      Log log;
      c.make(go->transform(), target).setEase(kind).setOnUpdate(log.update()).setOnComplete(log.complete());
      frames(5, 0.1f);  // not exact in binary: the end must not depend on it
      EXPECT_NE(c.read(go->transform()), target);
      // Eleven frames reach about 1.1 s. Ten sums of 0.1f might fall just short of 1 s, so the
      // extra frame makes sure the end is passed, and the overshoot must not show.
      frames(6, 0.1f);
      EXPECT_EQ(c.read(go->transform()), target);
      EXPECT_EQ(log.values.back(), 1.0f);  // transform tweens report the eased fraction
      EXPECT_EQ(log.completes, 1);
      destroy(go);
    }
}

TEST_F(TweenTest, AScaleTweenIsHalfwayAtHalfTime) {
  auto* go = GameObject::create("ball");
  go->transform().setLocalScale(glm::vec3(0.6f));
  Tween::scale(go->transform(), glm::vec3(0.9f), 1);
  frames(4, kEighth);
  // 0.6 + (0.9 - 0.6) * 0.5 = 0.75.
  expectNear(go->transform().localScale(), glm::vec3(0.75f), 1e-6f);
  frames(4, kEighth);
  EXPECT_EQ(go->transform().localScale(), glm::vec3(0.9f));
}

TEST_F(TweenTest, AMoveStartsFromWhereTheObjectIsAfterTheDelay) {
  auto* go = GameObject::create("mover");
  go->transform().setPosition({100, 0, 0});
  Tween::move(go->transform(), {10, 0, 0}, 1).setDelay(0.5f);
  frames(2, kEighth);
  EXPECT_EQ(go->transform().position(), glm::vec3(100, 0, 0));  // untouched while waiting
  // Moved during the delay, so a start captured at creation would show: it would give (55, 0, 0)
  // halfway, while the start read after the delay gives (5, 2, 0).
  go->transform().setPosition({0, 4, 0});
  // Eight frames in total make 1 s, and 0.5 s of that was the delay.
  frames(6, kEighth);  // 0.5 s into the run
  expectNear(go->transform().position(), glm::vec3(5, 2, 0), 1e-5f);
}

TEST_F(TweenTest, MoveIsInWorldSpaceAndMoveLocalInTheParentsSpace) {
  struct Case {
    const char* name;
    bool local;
    // For moveLocal, (1, 2, 3) doubles to (2, 4, 6), turns to (6, 4, -2) and shifts to (16, 4,
    // -2). For move the steps are undone: (-9, 2, 3) turns back to (-3, 2, -9) and halves to
    // (-1.5, 1, -4.5).
    glm::vec3 world, localPos;  // where the child ends
  };
  // Parent at (10, 0, 0), scaled by 2, turned 90 degrees about y: local (1, 2, 3) is world (16, 4, -2).
  const Case cases[] = {
      {"move", false, {1, 2, 3}, {-1.5f, 1, -4.5f}},
      {"moveLocal", true, {16, 4, -2}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* parent = GameObject::create("parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setLocalScale(glm::vec3(2));
    parent->transform().setRotation(yaw(90));
    auto* child = GameObject::create("child", parent);
    const glm::vec3 to{1, 2, 3};
    if (c.local)
      Tween::moveLocal(child->transform(), to, 0.5f);
    else
      Tween::move(child->transform(), to, 0.5f);
    frames(4, kEighth);
    expectNear(child->transform().position(), c.world, 1e-5f);
    expectNear(child->transform().localPosition(), c.localPos, 1e-5f);
    destroy(parent);
    // One more frame lets the requested destruction take place before the next case builds its own
    // parent.
    frames(1, kEighth);
  }
}

TEST_F(TweenTest, RotateSlerpsTheShortWayToTheTarget) {
  struct Case {
    const char* name;
    glm::quat from, to;
    glm::quat halfway;
  };
  // From 170 to -170 the short way is 20 degrees through 180; blending the plain angles would pass
  // through 0 instead.
  const Case cases[] = {
      {"quarter turn", yaw(0), yaw(90), yaw(45)},
      // The same rotation as a negated quaternion must not send it the long way round.
      {"negated target", yaw(0), -yaw(90), yaw(45)},
      {"across 180", yaw(170), yaw(-170), yaw(180)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tweens().clear();
    auto* go = GameObject::create("turner");
    go->transform().setRotation(c.from);
    Tween::rotate(go->transform(), c.to, 1);
    frames(4, kEighth);
    EXPECT_LT(angleBetween(go->transform().rotation(), c.halfway), 1e-3f);
    frames(4, kEighth);
    // A hundred times tighter than the halfway bound, since the end should be the target and not
    // merely close to it.
    EXPECT_LT(angleBetween(go->transform().rotation(), c.to), 1e-5f);
    destroy(go);
  }
}

TEST_F(TweenTest, APathTweenRunsThroughTheMiddlePointAndEndsOnTheLast) {
  auto* go = GameObject::create("camera");
  go->transform().setPosition({50, 50, 50});  // jumps to the first point when it starts
  const std::vector<glm::vec3> arch{{0, 0, 0}, {5, 5, 0}, {10, 0, 0}};
  Log log;
  Tween::movePath(go->transform(), arch, 1).setOnComplete(log.complete());
  frames(1, kEighth);
  const TweenPath path(arch);
  // An eighth of the time at even speed covers an eighth of the path, and the straight distance
  // from the first point cannot exceed that. A blend from (50, 50, 50) would be far outside.
  EXPECT_LT(glm::length(go->transform().position() - arch[0]), path.length() / 8 + 1e-4f);
  frames(3, kEighth);  // the arch is symmetric, so the middle is at half its length
  expectNear(go->transform().position(), arch[1], 1e-3f);
  frames(4, kEighth);
  EXPECT_EQ(go->transform().position(), arch[2]);
  EXPECT_EQ(log.completes, 1);
}

TEST_F(TweenTest, APathTweenPassesCloseByEveryInnerPoint) {
  auto* go = GameObject::create("camera");
  const std::vector<glm::vec3> flight{{0, 12, -30}, {8, 9, -18}, {6, 4, -6}, {0, 2, 4}, {-1, 1.8f, 9}};
  const TweenPath path(flight);
  constexpr float kDt = 1.0f / 256;
  Tween::movePath(go->transform(), flight, 1).setEase(Ease::EaseInOutSine);
  // Starts above any distance on this flight, so the first sample replaces it.
  std::vector<float> closest(flight.size(), 1e9f);
  // The tween needs 256 frames; the remaining 44 check that it rests on its last point.
  for (int i = 0; i < 300; ++i) {
    frames(1, kDt);
    for (size_t k = 0; k < flight.size(); ++k)
      closest[k] = std::min(closest[k], glm::length(go->transform().position() - flight[k]));
  }
  // Ease in-out at most doubles the speed: within half the longest step (L pi/2 per 256 steps).
  const float tolerance = path.length() * 1.7f / 256 / 2;
  // Inner points only: sampling begins after the first step, so the first point itself is not
  // seen, and the last is checked exactly below.
  for (size_t k = 1; k + 1 < flight.size(); ++k) EXPECT_LT(closest[k], tolerance) << "point " << k;
  EXPECT_EQ(go->transform().position(), flight.back());
}

TEST_F(TweenTest, PositionTweensCanTurnTowardARotationOnTheSameEasing) {
  struct Case {
    const char* name;
    std::function<Tween(Transform&)> make;
  };
  // The three makers end at (0, 2, 0), which lets one position check serve them. The object has no
  // parent, so local and world positions agree.
  const Case cases[] = {
      {"movePath",
       [](Transform& t) {
         return Tween::movePath(t, {{0, 10, -20}, {5, 5, -10}, {0, 2, 0}}, 1);
       }},
      {"move",
       [](Transform& t) {
         return Tween::move(t, {0, 2, 0}, 1);
       }},
      {"moveLocal",
       [](Transform& t) {
         return Tween::moveLocal(t, {0, 2, 0}, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tweens().clear();
    auto* go = GameObject::create("camera");
    go->transform().setRotation(yaw(-40));
    c.make(go->transform()).setEase(Ease::EaseInQuad).rotateTo(yaw(60));
    frames(4, kEighth);  // InQuad: a quarter of the way at half time
    // InQuad(0.5) = 0.25 of the 100 degrees from -40 to 60 gives -40 + 25 = -15. A turn with its
    // own linear timing would already be at 10.
    EXPECT_LT(angleBetween(go->transform().rotation(), yaw(-15)), 1e-3f);
    frames(4, kEighth);
    EXPECT_LT(angleBetween(go->transform().rotation(), yaw(60)), 1e-5f);
    EXPECT_EQ(go->transform().position(), glm::vec3(0, 2, 0));
    destroy(go);
  }
}

TEST_F(TweenTest, ADestroyedTargetStopsItsTweenSilently) {
  enum class When { BetweenFrames, FromItsOwnUpdate, DuringTheDelay, WithItsParent };
  struct Case {
    const char* name;
    When when;
  };
  const Case cases[] = {
      {"destroyed between frames", When::BetweenFrames},
      {"destroyed from its own update", When::FromItsOwnUpdate},
      {"destroyed while the tween waits", When::DuringTheDelay},
      {"destroyed with its parent", When::WithItsParent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tweens().clear();
    auto* parent = GameObject::create("parent");
    // The last case destroys the parent before the cleanup does, so the cleanup goes through this
    // Ref and not through the raw pointer.
    const Ref<GameObject> parentRef(parent);
    auto* go = GameObject::create("target", parent);
    // The count of updates cannot be -1, so a case that failed to destroy its target would fail
    // the comparison below.
    int updates = 0, completes = 0, updatesAtDestroy = -1;
    Tween t = Tween::move(go->transform(), {5, 5, 5}, 1).setOnComplete([&] { ++completes; });
    t.setOnUpdate([&](float) {
      ++updates;
      // The second update falls in the second of the two frames below, so this destruction happens
      // while the tween is being stepped.
      if (c.when == When::FromItsOwnUpdate && updates == 2) {
        destroy(go);
        updatesAtDestroy = updates;
      }
    });
    // The two frames below cover 0.25 s of this 1 s delay, so the target goes before any update.
    if (c.when == When::DuringTheDelay) t.setDelay(1);
    frames(2, kEighth);
    if (c.when == When::BetweenFrames || c.when == When::DuringTheDelay) {
      destroy(go);
      updatesAtDestroy = updates;
    } else if (c.when == When::WithItsParent) {
      destroy(parent);
      updatesAtDestroy = updates;
    }
    // 2.5 s is longer than the delay and the run together, so a tween that survived would have
    // updated and completed by now.
    frames(20, kEighth);
    EXPECT_EQ(updates, updatesAtDestroy);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(t.handle().isAlive());
    EXPECT_EQ(tweens().liveCount(), 0u);
    destroy(parentRef.get());
    frames(1, kEighth);
  }
}

TEST_F(TweenTest, ASceneLoadDropsTheTweensOfItsObjectsOnly) {
  Log sceneLog, keptLog, freeLog;
  engine().registerScene("pitch", [&] {
    auto* player = GameObject::create("player");
    Tween::move(player->transform(), {0, 0, 10}, 1).setOnUpdate(sceneLog.update());
    // A value tween has no target of its own; the owner is what ties it to the scene's object.
    Tween::value(0, 1, 1, sceneLog.update()).setOwner(player);
  });
  engine().registerScene("menu", [] { GameObject::create("title"); });
  engine().loadSceneNow("pitch");
  auto* music = GameObject::create("music");
  dontDestroyOnLoad(music);
  Tween::scale(music->transform(), glm::vec3(2), 1).setOnUpdate(keptLog.update());
  // Without an owner it belongs to no scene, so the load must leave it running.
  Tween::value(0, 1, 1, freeLog.update());
  frames(2, kEighth);
  EXPECT_EQ(tweens().liveCount(), 4u);

  engine().loadSceneNow("menu");
  // Checked before another frame runs: the load itself must drop the two scene tweens.
  EXPECT_EQ(tweens().liveCount(), 2u);
  const size_t sceneValues = sceneLog.values.size();
  // With the two frames before the load this makes 1 s, so the kept tweens reach their ends
  // exactly.
  frames(6, kEighth);
  EXPECT_EQ(sceneLog.values.size(), sceneValues);
  EXPECT_EQ(keptLog.values.back(), 1.0f);
  EXPECT_EQ(freeLog.values.back(), 1.0f);
  EXPECT_EQ(music->transform().localScale(), glm::vec3(2));
}

}  // namespace
}  // namespace tc::test
