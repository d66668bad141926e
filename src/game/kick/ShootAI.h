#pragma once
// The kick controller of every match scene: a Shoot that the computer can also
// use. A computer kick builds a quadratic Bezier path from the ball to a point
// in the goal mouth (height, side and bend drawn within bands set by the
// distance, the side, a difficulty and a curve level) and steers the ball's
// velocity along it every frame until the ball nears the goal.
#include <array>
#include <vector>

#include "game/kick/Shoot.h"
#include "platform/anim/Anim.h"
#include "platform/tween/Tween.h"

enum class Direction : int32_t { Left = 0, Right = 1, Both = 2 };

// One row of the height table, world units.
struct DataShootAI {
  float _distance;  // of the ball from the goal centre
  float _yMid_Min, _yEnd_Min_When_Mid_Min, _yEnd_Max_When_Mid_Min;
  float _yMid_Max, _yEnd_Min_When_Mid_Max, _yEnd_Max_When_Mid_Max;
};

class ShootAI : public Shoot {
 public:
  static tc::Ref<ShootAI> shareAI;
  static tc::StaticEvent<float> EventChangeCurveRange;

  std::vector<glm::vec3> _ballPath;  // index 0 is nearest the goal
  int _index = 0;
  bool _isShootByAI = false;
  float _remainTimeToNextPointZ = 0;
  float yVelocityTarget = 0;
  float _maxLeft = 0, _maxRight = 0;
  float _curveLevel = 0;     // 0..1, how strongly computer kicks bend; scene value
  float _difficulty = 0.5f;  // 0..1, how close to the posts they are aimed; scene value
  bool willBeShootByUser = true;
  Direction _shootDirection = Direction::Both;
  tc::Ease easeType = tc::Ease::EaseInOutCubic;
  tc::AnimationCurve _animationCurve;  // bend room by distance, over [0, 1]; scene value
  std::vector<DataShootAI> dataShootAI = defaultHeightTable();
  // The tuning panel's heights of the path's middle and end. Once the panel sets
  // one, every computer path passes through it instead of the drawn height.
  float yEnd = 2.36f;
  float yMiddle = 2.8f;
  bool useTunedMiddle = false, useTunedEnd = false;

  void shoot() { shoot(_shootDirection, _curveLevel, _difficulty); }
  void shoot(Direction shootDirection, float curveLevel, float difficulty);
  std::vector<glm::vec3> createPath(Direction direction, float curveLevel, float difficulty, glm::vec3 ballPostion);
  // The two halves of createPath: the drawn control points (goal end, middle,
  // ball), and the path the ball is steered along through them.
  std::array<glm::vec3, 3> pathControls(Direction direction, float curveLevel, float difficulty, glm::vec3 P);
  std::vector<glm::vec3> pathThrough(const std::array<glm::vec3, 3>& control) const;
  // The height bands for a ball this far from the goal centre: rows interpolated
  // by distance, the first row below it, the last beyond it.
  DataShootAI heightBand(float distance) const;
  static glm::vec3 findPointInPathAtZ(tc::Ease ease, const std::vector<glm::vec3>& points, int slide, float z);
  // Samples of the eased Bezier curve of `points` with `slide` slices (slide + 2 points).
  static std::vector<glm::vec3> sampleCurve(tc::Ease ease, const std::vector<glm::vec3>& points, int slide);
  static std::vector<DataShootAI> defaultHeightTable();

  // Shoot::reset() draws a spot and comes through here too.
  using Shoot::reset;
  void reset(float x, float z) override;

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  // The computer has kicked this turn: its path steers the ball, and no swipe
  // takes over until the next placement.
  bool _computerKicked = false;
};
