#pragma once
// The defensive wall: a pool of players lined up nine metres in front of the
// ball toward the near post, sized by the angle of the kick. Players are only
// shown, hidden and moved; nothing is created or destroyed per kick.
#include <cstdint>
#include <vector>

#include "game/core/Country.h"
#include "platform/scene/Scene.h"

namespace tc {
class MeshRenderer;
}

class Wall : public tc::Component {
 public:
  static tc::Ref<Wall> share;

  std::vector<tc::Ref<tc::GameObject>> _bodiesEditor;  // the pool: players not in the wall
  std::vector<tc::Ref<tc::GameObject>> _bodies;        // the wall, in draw order
  tc::Ref<tc::GameObject> _poleLeft;                   // post on the -x side
  tc::Ref<tc::GameObject> _poleRight;                  // post on the +x side
  bool _isWall = false;
  // Each: material 0 and 1 carry shirt numbers, material 2 the kit.
  std::vector<tc::Ref<tc::MeshRenderer>> _renderers;

  bool IsWall() const { return _isWall; }
  void setIsWall(bool value);
  void setWall(glm::vec3 ballPosition);
  void SetActiveWall(bool active);
  void OnToggle_Wall(bool val) { SetActiveWall(val); }
  void setWallAlpha(bool isFront);
  void setWallUniform(Country country);

  // Players in the wall for a kick at this angle (degrees from straight on).
  static int wallSize(float angleDegrees);

 protected:
  void awake() override;
};
