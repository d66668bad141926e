/*
 * Turns a computer kick into a path and steers the ball along it. shoot() draws three control
 * points, samples an eased Bezier curve from them into _ballPath and points _index at the entry
 * nearest the ball. Each update() then walks _index down toward 0, the goal end, and blends the
 * ball's velocity toward the current point. _isShootByAI and _computerKicked decide whether the
 * path or the player's swipe drives the ball, and reset() clears both for the next turn.
 */
#include "game/kick/ShootAI.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/wall/Wall.h"

tc::Ref<ShootAI> ShootAI::shareAI;
tc::StaticEvent<float> ShootAI::EventChangeCurveRange = eventWithDefault<float>("ShootAI.EventChangeCurveRange");

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

std::vector<DataShootAI> ShootAI::defaultHeightTable() {
  return {
      {16.5f, 2.6f, 2.1f, 2.4f, 4.3f, 0.145f, 0.76f}, {19, 2.8f, 2.2f, 2.4f, 4.3f, 0.145f, 1.5f},
      {21, 2.8f, 2.2f, 2.4f, 4.3f, 0.145f, 1.8f},     {23, 2.8f, 2.3f, 2.55f, 4.3f, 0.145f, 2.2f},
      {27, 3, 1.8f, 2.6f, 4.3f, 0.145f, 2.6f},        {35, 3.2f, 1.6f, 2.8f, 4.3f, 0.145f, 2.8f},
  };
}

void ShootAI::awake() {
  Shoot::awake();
  shareAI = this;
  _ballPath.clear();
  _shootDirection = Direction::Both;
}

void ShootAI::start() {
  Shoot::start();
  _isShootByAI = false;
}

void ShootAI::reset(float x, float z) {
  _isShootByAI = false;
  _computerKicked = false;
  Shoot::reset(x, z);
}

void ShootAI::shoot(Direction direction, float curveLevel, float difficulty) {
  EventShoot.raise();
  _isShootByAI = true;
  _ballPath.clear();
  _ballPath = createPath(direction, curveLevel, difficulty, _cachedTrans->position());
  _index = int(_ballPath.size()) - 1;
  _computerKicked = true;
}

// The rows must ascend by distance. A distance of 20 falls between 19 and 21, so s = 0.5 and the
// last column gives 1.65, halfway from 1.5 to 1.8. Below the first row s is negative and lerp
// clamps it to 0.
DataShootAI ShootAI::heightBand(float d) const {
  if (dataShootAI.empty()) return {};
  for (size_t k = 1; k < dataShootAI.size(); ++k) {
    if (dataShootAI[k]._distance < d) continue;
    const DataShootAI& a = dataShootAI[k - 1];
    const DataShootAI& b = dataShootAI[k];
    const float s = (d - a._distance) / (b._distance - a._distance);
    return {d,
            lerp(a._yMid_Min, b._yMid_Min, s),
            lerp(a._yEnd_Min_When_Mid_Min, b._yEnd_Min_When_Mid_Min, s),
            lerp(a._yEnd_Max_When_Mid_Min, b._yEnd_Max_When_Mid_Min, s),
            lerp(a._yMid_Max, b._yMid_Max, s),
            lerp(a._yEnd_Min_When_Mid_Max, b._yEnd_Min_When_Mid_Max, s),
            lerp(a._yEnd_Max_When_Mid_Max, b._yEnd_Max_When_Mid_Max, s)};
  }
  return dataShootAI.back();  // beyond the last row
}

std::vector<glm::vec3> ShootAI::createPath(Direction direction, float curveLevel, float difficulty, glm::vec3 P) {
  return pathThrough(pathControls(direction, curveLevel, difficulty, P));
}

std::array<glm::vec3, 3> ShootAI::pathControls(Direction direction, float curveLevel, float difficulty, glm::vec3 P) {
  const float d = glm::length(glm::vec2(std::abs(P.x), std::abs(P.z)));
  if (direction == Direction::Both) direction = tc::Random::range(0, 2) == 0 ? Direction::Left : Direction::Right;

  const DataShootAI row = heightBand(d);
  float yMid = tc::Random::range(row._yMid_Min, row._yMid_Max);
  // u tells how high the middle was drawn within its band, and so which end heights go with it. At
  // distance 19 a middle of 3.55 gives u = 0.5, and the end is drawn between 1.1725 and 1.95.
  const float u = std::abs(yMid - row._yMid_Min) / std::abs(row._yMid_Max - row._yMid_Min);
  const float yEndMin = lerp(row._yEnd_Min_When_Mid_Min, row._yEnd_Min_When_Mid_Max, u);
  const float yEndMax = lerp(row._yEnd_Max_When_Mid_Min, row._yEnd_Max_When_Mid_Max, u);
  float yEndDrawn = tc::Random::range(yEndMin, yEndMax);

  // Goal-line x.
  const float inner = lerp(0, 3.3f, difficulty);
  // Difficulty pushes the aim outward: at 0.5, inner is 1.65, so a right-hand kick ends between x
  // = 1.65 and 3.45.
  const float xEnd =
      direction == Direction::Right ? tc::Random::range(inner, 3.45f) : tc::Random::range(-3.45f, -inner);

  // Bend room: only the aim's side narrows, the more the nearer the aim is to its post.
  if (std::abs(P.z) <= 32) {
    const float w = lerp(0, 3.5f, _animationCurve.evaluate((std::abs(P.z) - 16.5f) / 15.5f));
    // For an aim at x = 3.4 the right side shrinks to w, while xEnd / -3.4 is negative, clamps to
    // 0 and leaves the left side at -3.5.
    _maxRight = lerp(3.5f, w, xEnd / 3.4f);
    _maxLeft = lerp(-3.5f, -w, xEnd / -3.4f);
  } else {
    _maxLeft = -3.5f;
    _maxRight = 3.5f;
  }

  const float c = lerp(0, 0.95f, curveLevel);
  // The curve level raises the smallest bend: at 0.5 with 3.5 m of room, c = 0.475 and a
  // right-hand bend lies between 1.66 and 3.5.
  const float left = tc::Random::range(_maxLeft, c * _maxLeft);
  const float right = tc::Random::range(c * _maxRight, _maxRight);
  const float o = tc::Random::range(0, 2) == 0 ? left : right;
  EventChangeCurveRange.raise(o);

  // Both forms give -11 at z = -22, so the middle does not jump there.
  float zMid = P.z < -22 ? P.z + 11 : P.z * 0.5f;
  if (Wall::share && !Wall::share->_isWall) {
    yEndDrawn = tc::Random::range(0.145f, 2.8f);
    yMid = tc::Random::range(0.145f, 4.3f);
    zMid = P.z * 0.5f;
  }

  // The draws above happen either way, so a seed gives the same spots and sides.
  if (useTunedMiddle) yMid = yMiddle;
  if (useTunedEnd) yEndDrawn = yEnd;

  return {glm::vec3(xEnd, yEndDrawn, 0), glm::vec3((P.x + xEnd) / 2 + o, yMid, zMid), P};
}

std::vector<glm::vec3> ShootAI::pathThrough(const std::array<glm::vec3, 3>& c) const {
  const std::vector<glm::vec3> control(c.begin(), c.end());
  const glm::vec3 aim = findPointInPathAtZ(easeType, control, 10, -3);
  const std::vector<glm::vec3> samples = sampleCurve(easeType, control, 10);
  // The samples start at the goal end, so the pushes keep that order and the aim at z = -3 stays
  // at index 0.
  std::vector<glm::vec3> path{aim};
  for (const glm::vec3& s : samples)
    if (s.z < -_ballControlLimit) path.push_back(s);
  path.pop_back();  // the sample at the ball itself
  return path;
}

std::vector<glm::vec3> ShootAI::sampleCurve(tc::Ease ease, const std::vector<glm::vec3>& points, int slide) {
  std::vector<glm::vec3> out;
  out.reserve(size_t(slide) + 2);
  const float duration = float(slide + 1);
  std::vector<glm::vec3> p;
  for (int k = 0; k <= slide + 1; ++k) {
    p = points;  // de Casteljau on a fresh copy, eased per coordinate
    // p[i + 1] still holds the previous level when p[i] is overwritten, because i ascends, so one
    // array is enough.
    for (size_t j = p.size() - 1; j >= 1; --j)
      for (size_t i = 0; i < j; ++i)
        for (int c = 0; c < 3; ++c) p[i][c] = tc::ease(ease, p[i][c], p[i + 1][c] - p[i][c], float(k), duration);
    out.push_back(p[0]);
  }
  return out;
}

glm::vec3 ShootAI::findPointInPathAtZ(tc::Ease ease, const std::vector<glm::vec3>& points, int slide, float z) {
  const std::vector<glm::vec3> s = sampleCurve(ease, points, slide);
  for (size_t i = 1; i < s.size(); ++i) {
    if (!(s[i].z < z)) continue;
    // a lies beyond z and b is the sample before it, nearer the goal: for z = -3 between -4 and
    // -1, t = 1/3.
    const glm::vec3 a = s[i], b = s[i - 1];
    const float t = std::clamp((z - a.z) / (b.z - a.z), 0.0f, 1.0f);
    return a + (b - a) * t;
  }
  return s.back();
}

void ShootAI::update() {
  // Without a keeper in the scene nobody but the computer keeps goal.
  const bool computerKeeps = !GoalKeeperHorizontalFly::share || GoalKeeperHorizontalFly::share->_isAIControl;
  // A kick the computer announced always flies, whoever was meant to kick.
  if (computerKeeps && willBeShootByUser && !_computerKicked) {
    Shoot::update();
    return;
  }
  if (!_isShooting || !_isShootByAI || !_ball || _ballPath.empty()) return;
  const float z = _cachedTrans->position().z;
  while (_index > 0 && z > _ballPath[size_t(_index)].z) --_index;
  // The loop above stops at 0, so _index can drop to -1 only here, once the ball is past the
  // goal-end point.
  if (z > _ballPath[size_t(_index)].z && --_index < 0) {
    _isShootByAI = false;  // the path is used up: the ball flies on freely
    return;
  }
  const glm::vec3 target = _ballPath[size_t(_index)];
  const glm::vec3 localTarget = _ballParent ? _ballParent->inverseTransformPoint(target) : target;
  const glm::vec3 localBall =
      _ballParent ? _ballParent->inverseTransformPoint(_cachedTrans->position()) : _cachedTrans->position();
  const glm::vec3 n = glm::normalize(localTarget - localBall);
  // The tangent equals n.x / n.z, which gives the sideways speed that meets the target at forward
  // speed _zVelocity: 1 m aside over 4 m ahead at 24 m/s needs 6 m/s.
  const float xTarget = _zVelocity * std::tan(std::atan2(n.x, n.z));
  yVelocityTarget = _zVelocity * std::tan(std::atan2(n.y, n.z));
  const float vz = _ball->velocity().z;
  // Serves below as the blend weight: 2 m at 24 m/s gives about 0.083, so the velocity moves 8.3%
  // of the way this frame. With no z speed it is infinity, which lerp clamps to 1, a full change.
  _remainTimeToNextPointZ = vz == 0 ? std::numeric_limits<float>::infinity() : std::abs(target.z - z) / vz;
  const glm::vec3 v = velocityInFrame();
  setVelocityInFrame(
      {lerp(v.x, xTarget, _remainTimeToNextPointZ), lerp(v.y, yVelocityTarget, _remainTimeToNextPointZ), _zVelocity});
}
