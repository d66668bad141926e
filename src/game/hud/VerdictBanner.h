#pragma once
// The verdict as a player reads it: a short banner that pops in below the goal
// mouth ("GOAL!", "SAVED", "MISSED", "OFF THE POST" and its kin), naming the part
// of the goal a critical goal went into, with a swoosh. It runs on real time, so
// it is as brisk under slow motion as outside it, and it sits over the grass so
// the ball and the keeper stay in sight at the moment of the verdict.
#include <string>

#include "game/core/Area.h"
#include "platform/scene/Scene.h"

namespace tc {
struct Collision;
class AudioSource;
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace tc

// What a finished kick was, from what the ball touched on its way.
enum class Outcome { Goal, Saved, Blocked, OffThePost, OffTheBar, Missed };

class VerdictBanner : public tc::Component {
 public:
  // Scene values: the banner's parts.
  tc::Ref<tc::ui::RectTransform> _banner;
  tc::Ref<tc::ui::Image> _plate;
  tc::Ref<tc::ui::Text> _title, _subtitle;
  tc::Ref<tc::AudioSource> _swoosh;
  float _popTime = 0.25f;   // real seconds to pop in
  float _holdTime = 1.3f;   // real seconds shown
  float _fadeTime = 0.35f;  // real seconds to fade out

  static std::string title(Outcome outcome);
  static std::string subtitle(Area area);  // empty for an ordinary goal

  Outcome lastOutcome() const { return _outcome; }
  bool showing() const;

  void eventShoot();
  void eventCollision(const tc::Collision& collision);
  void eventFinishShoot(bool isGoal, Area area);

 protected:
  void start() override;
  void onDestroy() override;
  void update() override;

 private:
  void show();
  bool _touchedKeeper = false, _touchedWall = false, _touchedPost = false, _touchedBar = false;
  Outcome _outcome = Outcome::Missed;
  float _age = -1;  // real seconds since the banner appeared; below 0: hidden
};
