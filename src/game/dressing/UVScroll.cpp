#include "game/dressing/UVScroll.h"

#include <cmath>

#include "platform/render/Render.h"
#include "platform/time/Time.h"

namespace {

std::shared_ptr<tc::Material> scrolled(const tc::Component& c) {
  const auto* r = c.getComponent<tc::MeshRenderer>();
  return r ? r->sharedMaterial() : nullptr;
}

// In [0, 1) for any sign; double so long sessions keep their precision.
float frac(double v) {
  const float f = float(v - std::floor(v));
  return f < 1 ? f : 0.0f;  // a value just below a whole number rounds up to 1 as a float
}

}  // namespace

void UVScroll::start() {
  if (auto m = scrolled(*this)) m->mainTextureOffset = {0, 0};
}

void UVScroll::update() {
  auto m = scrolled(*this);
  if (!m) return;
  const double t = tc::Time::time();
  m->mainTextureOffset = {frac(t * scrollSpeedX), frac(t * scrollSpeedY)};
}
