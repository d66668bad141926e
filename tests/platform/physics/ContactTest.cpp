/*
 * Runs small scenes through the engine a fixed step at a time and checks who collided with whom,
 * what each side was told, and where the bodies ended up. Listeners are attached while a scene is
 * built, so they are in place before the steps that produce contacts; the checks then read the
 * recorded hits and the body state. Tests that loop over cases call fresh() between rows to start
 * from an empty scene. Layer pairs and body counts belong to the shared PhysicsSystem, not to one
 * scene object.
 */
#include <cmath>

#include "PhysicsFixture.h"

namespace tc::test {
namespace {

// Kicks a weightless ball along +z into a wall whose near face is at z = 4.75.
struct Kick {
  Rigidbody* ball;
  CollisionLog* ballLog;
  GameObject* wall;
  CollisionLog* wallLog;
};

class ContactTest : public PhysicsTest {
 protected:
  // The ball must travel 4.59 m before it touches: near face 4.75 less its radius 0.16. At 10 m/s
  // it covers 0.08 m a step and arrives on step 58; at 20 m/s it needs 29. Callers must run more
  // steps than that.
  Kick kickAtWall(float speed = 10, float wallRestitution = 0) {
    Kick k;
    k.wall = box({0, 1, 5}, {2, 2, 0.5f}, "Wall");
    k.wall->getComponent<BoxCollider>()->setMaterial({wallRestitution, 0.5f, 0, 0});
    k.wallLog = k.wall->addComponent<CollisionLog>();
    k.ball = ball({0, 1, 0});
    k.ball->setUseGravity(false);
    k.ball->setVelocity({0, 0, speed});
    k.ballLog = k.ball->gameObject().addComponent<CollisionLog>();
    return k;
  }
};

TEST_F(ContactTest, KickAtAStaticBoxEntersOnceOnEachSide) {
  // The expected rebound multiplies both surfaces' restitution. With 0.8 on the wall and 0.85 on
  // the ball, 10 m/s comes back as 6.8; with 0 on the wall the product is 0 and the ball stays
  // against it.
  for (float restitution : {0.0f, 0.8f}) {  // pressed against it, and bounced off it
    Kick k = kickAtWall(10, restitution);
    steps(150);
    // These stop the test when a hit is absent, because hits[0] is read below.
    ASSERT_EQ(k.ballLog->hits.size(), 1u) << restitution;
    ASSERT_EQ(k.wallLog->hits.size(), 1u) << restitution;

    const Collision& onBall = k.ballLog->hits[0];
    EXPECT_EQ(onBall.tag, "Wall");
    EXPECT_EQ(onBall.gameObject, k.wall);
    EXPECT_EQ(onBall.collider, k.wall->getComponent<BoxCollider>());
    EXPECT_EQ(onBall.rigidbody, nullptr);
    // Relative velocity is the other body's minus the listener's own. The ball hears 0 - 10 = -10,
    // while the wall hears 10 - 0 = +10 for the same contact.
    EXPECT_NEAR(onBall.relativeVelocity.z, -10.0f, 1e-3f);
    ASSERT_FALSE(onBall.contacts.empty());
    for (const ContactPoint& p : onBall.contacts) {
      EXPECT_NEAR(p.point.z, 4.75f, 0.02f);  // on the box's near face
      EXPECT_NEAR(p.point.x, 0.0f, 0.02f);
      EXPECT_NEAR(p.point.y, 1.0f, 0.02f);
      EXPECT_NEAR(glm::length(p.normal - glm::vec3(0, 0, -1)), 0, 1e-3f);  // from the wall toward the ball
    }

    const Collision& onWall = k.wallLog->hits[0];
    EXPECT_EQ(onWall.tag, "Ball");
    EXPECT_EQ(onWall.gameObject, &k.ball->gameObject());
    EXPECT_EQ(onWall.rigidbody, k.ball);
    EXPECT_NEAR(onWall.relativeVelocity.z, 10.0f, 1e-3f);
    ASSERT_FALSE(onWall.contacts.empty());
    EXPECT_NEAR(onWall.contacts[0].point.z, 4.75f, 0.02f);
    // The normal points toward whoever is listening, so the wall sees it reversed from the ball's
    // copy.
    EXPECT_NEAR(glm::length(onWall.contacts[0].normal - glm::vec3(0, 0, 1)), 0, 1e-3f);

    if (restitution > 0) {
      EXPECT_NEAR(k.ball->velocity().z, -10.0f * restitution * 0.85f, 0.5f);
    } else {
      EXPECT_NEAR(k.ball->position().z, 4.75f - kBallRadius, 0.02f);
    }
    fresh();
  }
}

TEST_F(ContactTest, RestingContactFiresOnceAndEachBounceFiresAgain) {
  GameObject* g = ground();
  CollisionLog* groundLog = g->addComponent<CollisionLog>();
  Rigidbody* resting = ball({0, kBallRadius, 0});
  CollisionLog* restingLog = resting->gameObject().addComponent<CollisionLog>();
  Rigidbody* bouncing = ball({5, 1.5f, 0});
  CollisionLog* bouncingLog = bouncing->gameObject().addComponent<CollisionLog>();
  // The second ball falls 1.34 m and lands at about 5.1 m/s. Each bounce keeps 0.85 * 0.75 of the
  // speed, giving roughly 3.3, 2.1 and 1.3 m/s, and the shrinking hops die out after about 2.4 s,
  // inside this window.
  steps(375);  // three seconds
  EXPECT_EQ(restingLog->hits.size(), 1u);
  EXPECT_GE(bouncingLog->hits.size(), 3u);  // bounce after bounce
  // The ground takes part in both balls' contacts, so its count must be the sum of theirs.
  EXPECT_EQ(groundLog->hits.size(), restingLog->hits.size() + bouncingLog->hits.size());
  // Settled now: nothing new.
  const size_t settled = bouncingLog->hits.size();
  steps(250);
  EXPECT_EQ(bouncingLog->hits.size(), settled);
  EXPECT_EQ(restingLog->hits.size(), 1u);
}

TEST_F(ContactTest, TriggersAndNonCollidingLayersDoNotBlock) {
  struct Case {
    const char* name;
    bool trigger;
    bool layerOff;
    bool blocks;
  };
  // Only the solid row stops the ball. The other two let it through by different routes, one by
  // the collider's own flag and one by the layer pair.
  const Case cases[] = {
      {"solid", false, false, true},
      {"trigger", true, false, false},
      {"layer off", false, true, false},
  };
  for (const Case& c : cases) {
    Kick k = kickAtWall(20);
    auto* wallCollider = k.wall->getComponent<BoxCollider>();
    wallCollider->setTrigger(c.trigger);
    if (c.layerOff) {
      wallCollider->setLayer(5);
      Physics::setLayerCollision(0, 5, false);
    }
    steps(100);
    // Without a block the ball covers 16 m in 100 steps, well past the wall's far face at 5.25.
    // Comparing two booleans lets one line check both outcomes.
    EXPECT_EQ(k.ball->position().z > 6.0f, !c.blocks) << c.name;
    EXPECT_EQ(k.ballLog->hits.empty(), !c.blocks) << c.name;
    EXPECT_EQ(k.wallLog->hits.empty(), !c.blocks) << c.name;
    // The pair is set on the physics system rather than on the wall, and fresh() does not itself
    // reset that system, so the row undoes its own change.
    Physics::setLayerCollision(0, 5, true);
    fresh();
  }
}

// The ball is already resting on the plane when the pair is switched, so the change has to reach
// an existing contact as well as future ones.
TEST_F(ContactTest, LayerCollisionCanBeTurnedBackOnWhileTouching) {
  ground()->getComponent<PlaneCollider>()->setLayer(3);
  Rigidbody* rb = ball({0, kBallRadius, 0});
  steps(10);
  Physics::setLayerCollision(0, 3, false);
  // Asked with the layers swapped: the setting holds for the pair in either order.
  EXPECT_FALSE(Physics::layersCollide(3, 0));
  steps(30);
  // Thirty steps of free fall are about 0.29 m, which takes the centre from 0.16 to roughly -0.13.
  EXPECT_LT(rb->position().y, 0.0f);  // dropped through
  // By now the ball is below the plane and falling at over 2 m/s, so it is put back on the surface
  // at rest before the pair is enabled again.
  rb->setPosition({0, kBallRadius, 0});
  rb->setVelocity({0, 0, 0});
  Physics::setLayerCollision(3, 0, true);
  steps(50);
  EXPECT_NEAR(rb->position().y, kBallRadius, 0.01f);
}

// Pokes at the world from inside the callback.
class Meddler : public Component {
 public:
  // May be left empty; the hit is then only counted.
  std::function<void(const Collision&)> onHit;
  int calls = 0;
  void onCollisionEnter(const Collision& c) override {
    ++calls;
    if (onHit) onHit(c);
  }
};

TEST_F(ContactTest, DestroyingObjectsInsideTheCallbackIsSafe) {
  Kick k = kickAtWall();
  auto* m = k.ball->gameObject().addComponent<Meddler>();
  // Watches both objects without relying on raw pointers, which could not be tested once the
  // objects are gone.
  Ref<GameObject> ballRef(&k.ball->gameObject()), wallRef(k.wall);
  int calls = 0;  // the Meddler dies with the ball
  m->onHit = [&](const Collision& c) {
    ++calls;
    destroy(c.gameObject);           // the wall, before it hears of the hit
    destroy(&k.ball->gameObject());  // and the ball itself
  };
  const size_t before = PhysicsSystem::instance().bodyCount();
  steps(100);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ballRef);
  EXPECT_FALSE(wallRef);
  // The ball and the wall each had one body, so both must have left the world.
  EXPECT_EQ(PhysicsSystem::instance().bodyCount(), before - 2);
}

TEST_F(ContactTest, ChangesMadeInsideTheCallbackTakeEffect) {
  struct Case {
    const char* name;
    bool disableGround;  // else bounce the ball up by hand
  };
  for (const Case& c : {Case{"velocity", false}, Case{"disable", true}}) {
    GameObject* g = ground();
    Rigidbody* rb = ball({0, 1, 0});
    auto* m = rb->gameObject().addComponent<Meddler>();
    // The listener sits on the ball, so hit.collider is the ground's plane.
    m->onHit = [&](const Collision& hit) {
      if (c.disableGround)
        hit.collider->setEnabled(false);
      else
        rb->setVelocity({0, 5, 0});
    };
    // Steps singly so that the loop ends on the step of the first hit and y below is the height at
    // contact. The 0.84 m fall takes about 52 steps; the limit of 200 keeps a missing hit from
    // looping forever.
    for (int i = 0; i < 200 && m->calls == 0; ++i) steps(1);
    ASSERT_EQ(m->calls, 1) << c.name;
    const float y = rb->position().y;
    steps(20);
    // 5 m/s up, less 0.16 s of gravity; the bounce alone (2.6 m/s) reaches 0.3 m.
    if (!c.disableGround) {
      EXPECT_GT(rb->position().y, y + 0.6f) << c.name;
    }
    steps(80);
    // Only 0.8 s have passed since the hit, and a ball sent up at 5 m/s needs about 1 s to come
    // back down, so a second call would be a false contact.
    EXPECT_EQ(m->calls, 1) << c.name;
    if (c.disableGround) {
      EXPECT_LT(rb->position().y, -0.5f) << c.name;  // the bounce ends below ground
    }
    (void)g;
    fresh();
  }
}

TEST_F(ContactTest, AMovingKinematicColliderPushesTheBall) {
  // The hand must push the same way whether it is a bare collider moved by its transform or has a
  // kinematic Rigidbody.
  for (bool withRigidbody : {false, true}) {
    GameObject* hand = box({0, 1, -1}, {0.3f, 0.3f, 0.3f}, "Player");
    if (withRigidbody) hand->addComponent<Rigidbody>()->setKinematic(true);
    auto* handLog = hand->addComponent<CollisionLog>();
    Rigidbody* rb = ball({0, 1, 0});
    rb->setUseGravity(false);
    auto* ballLog = rb->gameObject().addComponent<CollisionLog>();
    steps(2);
    for (int i = 1; i <= 40; ++i) {  // 4 m/s toward +z
      // Each step advances the hand 0.032 m. The surfaces meet when the centres are 0.31 m apart,
      // on step 22, and the hand ends at z = 0.28, which puts the ball at 0.59 or beyond.
      hand->transform().setPosition({0, 1, -1 + 4.0f * kStep * i});
      steps(1);
    }
    EXPECT_GT(rb->velocity().z, 3.5f) << withRigidbody;
    EXPECT_GT(rb->position().z, 0.5f) << withRigidbody;
    ASSERT_EQ(ballLog->hits.size(), 1u) << withRigidbody;
    EXPECT_EQ(ballLog->hits[0].tag, "Player");
    EXPECT_NEAR(ballLog->hits[0].relativeVelocity.z, 4.0f, 0.1f) << withRigidbody;
    EXPECT_EQ(handLog->hits.size(), 1u) << withRigidbody;
    fresh();
  }
}

TEST_F(ContactTest, SeveralCollidersMakeOneBodyAndReportWhichWasHit) {
  // A dumbbell: two spheres a metre apart on one falling body.
  GameObject* bell = GameObject::create("Bell");
  bell->transform().setPosition({0, 3, 0});
  auto* left = bell->addComponent<SphereCollider>(0.2f);
  left->setCenter({-0.5f, 0, 0});
  auto* right = bell->addComponent<SphereCollider>(0.2f);
  right->setCenter({0.5f, 0, 0});
  auto* rb = bell->addComponent<Rigidbody>();
  EXPECT_EQ(left->attachedRigidbody(), rb);
  // A step under the right sphere only.
  GameObject* stepBox = box({0.5f, 0.5f, 0}, {0.6f, 1, 1}, "Step");
  auto* log = stepBox->addComponent<CollisionLog>();
  steps(150);
  ASSERT_FALSE(log->hits.empty());
  EXPECT_EQ(log->hits[0].collider, right);
  EXPECT_EQ(log->hits[0].rigidbody, rb);
  // Two bodies, not three: the spheres share the dumbbell's one and the step has its own.
  EXPECT_EQ(PhysicsSystem::instance().bodyCount(), 2u);
}

TEST_F(ContactTest, CollidersFollowTheirOwnerRigidbodyOrStandAlone) {
  // Without a Rigidbody the box stays put; with one it falls; without again it stays.
  GameObject* crate = box({0, 5, 0}, glm::vec3(1), "Crate");
  steps(20);
  EXPECT_FLOAT_EQ(crate->transform().position().y, 5.0f);
  auto* rb = crate->addComponent<Rigidbody>();
  // Adding the Rigidbody takes over the crate's standalone body instead of adding a second one.
  EXPECT_EQ(PhysicsSystem::instance().bodyCount(), 1u);
  steps(20);
  EXPECT_LT(crate->transform().position().y, 4.9f);
  destroy(rb);
  steps(1);
  // Read after the Rigidbody is gone, because the crate must stay at the height it had fallen to.
  const float y = crate->transform().position().y;
  EXPECT_EQ(PhysicsSystem::instance().bodyCount(), 1u);
  // It is solid on its own: a ball lands on it.
  Rigidbody* b = ball({0, y + 2, 0});
  steps(150);
  EXPECT_FLOAT_EQ(crate->transform().position().y, y);
  EXPECT_NEAR(b->position().y, y + 0.5f + kBallRadius, 0.02f);
  // A child's collider is a body of its own, not part of the parent's.
  GameObject* child = GameObject::create("Child", &b->gameObject());
  child->addComponent<SphereCollider>(0.05f);
  EXPECT_EQ(child->getComponent<SphereCollider>()->attachedRigidbody(), nullptr);
  // The crate, the ball and the child's collider count one each.
  EXPECT_EQ(PhysicsSystem::instance().bodyCount(), 3u);
}

TEST_F(ContactTest, DisabledCollidersLeaveTheWorld) {
  GameObject* g = ground();
  Rigidbody* rb = ball({0, kBallRadius, 0});
  steps(10);
  g->getComponent<PlaneCollider>()->setEnabled(false);
  steps(30);
  EXPECT_LT(rb->position().y, -0.1f);
  g->getComponent<PlaneCollider>()->setEnabled(true);
  // Starts a millimetre clear of the plane so the ball settles onto it from above.
  rb->setPosition({0, kBallRadius + 0.001f, 0});
  rb->setVelocity({0, 0, 0});
  steps(50);
  EXPECT_NEAR(rb->position().y, kBallRadius, 0.01f);
  // Deactivating the ball's object takes its body out; reactivating brings it back.
  const size_t n = PhysicsSystem::instance().bodyCount();
  rb->gameObject().setActive(false);
  // No step runs in between: the body leaves and returns as soon as the object's active state
  // changes.
  EXPECT_EQ(PhysicsSystem::instance().bodyCount(), n - 1);
  rb->gameObject().setActive(true);
  EXPECT_EQ(PhysicsSystem::instance().bodyCount(), n);
}

}  // namespace
}  // namespace tc::test
