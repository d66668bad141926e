#pragma once
// Bullet's dynamics world with the swept (continuous) motion done here.
// Private: only files in this folder include it.
//
// A swept body that would pass into a surface in a step is stopped at it,
// velocity untouched; the next step gives that pair a touching contact, so
// the solver bounces it with the full impact speed. Bullet's own discrete
// contacts cannot be relied on for that: two spheres only touch once they
// overlap, and a surface that moved off in the step (a keeper's hand going
// the ball's way) leaves a gap wider than they reach. Either way the stopped
// body would be stopped again every step, never bouncing.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace tc::detail {

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  ~DynamicsWorld() override;

  void removeRigidBody(btRigidBody* body) override;
  void performDiscreteCollisionDetection() override;

 protected:
  // Bullet's speculative contacts carry no restitution, so a fast ball meeting
  // a post would die against it: the stop and the next step's contact replace them.
  void createPredictiveContacts(btScalar) override {}
  void integrateTransforms(btScalar dt) override;

 private:
  // A swept body stopped at another's surface in the last step.
  struct Stop {
    btRigidBody* body;
    const btCollisionObject* other;
    int child;  // the other's compound child, or -1
  };
  void addStopContact(const Stop& s);
  bool touchingNow(const btCollisionObject& a, const btCollisionObject& b);
  void releaseStopContacts();

  std::vector<Stop> _stops;
  std::vector<btPersistentManifold*> _stopContacts;  // this step's, kept for the contact reports
};

}  // namespace tc::detail
