/*
 * Implements the stateful and buffer-level half of the toolkit: pink noise, biquad coefficients,
 * envelope lookup, the reverb, and mixing and fading. Filters and reverb carry memory from sample
 * to sample, so each signal needs its own instance, fed in time order. The biquad setters all go
 * through Prewarp and then set, while the static makers wrap them around a new filter. Stereo
 * mixing reduces to two calls of the mono mixInto.
 */
#include "Dsp.h"

#include <algorithm>

namespace tc::soundgen {

// Sums three one-pole low-passes whose memories last roughly 425, 27 and 2 samples, plus a little
// direct white. Together they approximate a spectrum falling 3 dB per octave.
float PinkNoise::process(float white) {
  _b0 = 0.99765f * _b0 + white * 0.0990460f;
  _b1 = 0.96300f * _b1 + white * 0.2965164f;
  _b2 = 0.57000f * _b2 + white * 1.0526913f;
  return (_b0 + _b1 + _b2 + white * 0.1848f) * 0.25f;
}

// Built on the first call and kept for the whole run. The extra entry lets sine() read table[i +
// 1] at i = 4095 without a bounds check.
const float* sineTable() {
  static const auto table = [] {
    std::array<float, kSineTableSize + 1> v{};
    for (int i = 0; i <= kSineTableSize; ++i) v[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSineTableSize));
    return v;
  }();
  return table.data();
}

// Dividing by a0 here lets process() leave it out.
void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
  _b0 = b0 / a0;
  _b1 = b1 / a0;
  _b2 = b2 / a0;
  _a1 = a1 / a0;
  _a2 = a2 / a0;
}

namespace {
struct Prewarp {
  double cosw, alpha;
  Prewarp(double hz, double q) {
    // Clamping to 10..19845 Hz keeps w strictly between 0 and pi, so alpha stays positive for a
    // positive q and the poles stay inside the unit circle.
    double w = 2.0 * kPi * std::clamp(hz, 10.0, 0.45 * kSampleRate) / kSampleRate;
    cosw = std::cos(w);
    alpha = std::sin(w) / (2.0 * q);
  }
};
}  // namespace

void Biquad::setLowPass(double hz, double q) {
  Prewarp p(hz, q);
  set((1 - p.cosw) / 2, 1 - p.cosw, (1 - p.cosw) / 2, 1 + p.alpha, -2 * p.cosw, 1 - p.alpha);
}

void Biquad::setHighPass(double hz, double q) {
  Prewarp p(hz, q);
  set((1 + p.cosw) / 2, -(1 + p.cosw), (1 + p.cosw) / 2, 1 + p.alpha, -2 * p.cosw, 1 - p.alpha);
}

void Biquad::setBandPass(double hz, double q) {
  Prewarp p(hz, q);
  set(p.alpha, 0, -p.alpha, 1 + p.alpha, -2 * p.cosw, 1 - p.alpha);
}

void Biquad::setPeaking(double hz, double q, double gainDb) {
  Prewarp p(hz, q);
  // The divisor is 40, not 20, because a multiplies the numerator and divides the denominator, so
  // the gain at the centre is a squared. For 12 dB, a is about 2 and the peak about 4.
  double a = std::pow(10.0, gainDb / 40.0);
  set(1 + p.alpha * a, -2 * p.cosw, 1 - p.alpha * a, 1 + p.alpha / a, -2 * p.cosw, 1 - p.alpha / a);
}

Biquad Biquad::lowPass(double hz, double q) {
  Biquad b;
  b.setLowPass(hz, q);
  return b;
}

Biquad Biquad::highPass(double hz, double q) {
  Biquad b;
  b.setHighPass(hz, q);
  return b;
}

Biquad Biquad::bandPass(double hz, double q) {
  Biquad b;
  b.setBandPass(hz, q);
  return b;
}

Biquad Biquad::peaking(double hz, double q, double gainDb) {
  Biquad b;
  b.setPeaking(hz, q, gainDb);
  return b;
}

// Points must be in ascending time, as the first segment ending at or after t wins. Between {0.5,
// 0.85} and {1.0, 1.0}, t = 0.75 gives 0.925.
float Envelope::at(double t) const {
  if (_points.empty()) return 0.0f;
  if (t <= _points.front().time) return static_cast<float>(_points.front().level);
  for (size_t i = 1; i < _points.size(); ++i) {
    const Point& a = _points[i - 1];
    const Point& b = _points[i];
    if (t <= b.time) {
      double f = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0;
      return static_cast<float>(a.level + (b.level - a.level) * f);
    }
  }
  return static_cast<float>(_points.back().level);
}

namespace {
// Freeverb's tunings at 44.1 kHz; the right side is spread by a few samples for width.
constexpr std::array<size_t, 8> kCombLengths{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<size_t, 4> kAllpassLengths{556, 441, 341, 225};
constexpr size_t kStereoSpread = 23;
}  // namespace

Reverb::Reverb(double room, double damping)
    : _feedback(static_cast<float>(0.7 + 0.28 * room)), _damp(static_cast<float>(0.4 * damping)) {
  for (int side = 0; side < 2; ++side) {
    for (size_t i = 0; i < 8; ++i) _combs[side][i].line.assign(kCombLengths[i] + side * kStereoSpread, 0.0f);
    for (size_t i = 0; i < 4; ++i) _allpasses[side][i].line.assign(kAllpassLengths[i] + side * kStereoSpread, 0.0f);
  }
}

// The delay equals the line's length because the oldest sample is read before its slot is
// overwritten. The low-pass in store sits inside the loop, so highs fade faster with each lap.
float Reverb::comb(Comb& c, float x) {
  float out = c.line[c.pos];
  c.store = out * (1.0f - _damp) + c.store * _damp;
  c.line[c.pos] = x + c.store * _feedback;
  if (++c.pos == c.line.size()) c.pos = 0;
  return out;
}

float Reverb::allpass(Allpass& a, float x) {
  float delayed = a.line[a.pos];
  a.line[a.pos] = x + delayed * 0.5f;
  if (++a.pos == a.line.size()) a.pos = 0;
  return delayed - x;
}

// The combs run in parallel and are summed; the allpasses then run in series to smear the echoes.
// The result is wet only, so the caller adds the dry signal.
void Reverb::process(float in, float& outLeft, float& outRight) {
  float scaled = in * 0.015f;  // Freeverb's input gain keeps the combs' sum near a gain of 1
  float out[2];
  for (int side = 0; side < 2; ++side) {
    float sum = 0;
    for (Comb& c : _combs[side]) sum += comb(c, scaled);
    for (Allpass& a : _allpasses[side]) sum = allpass(a, sum);
    out[side] = sum;
  }
  outLeft = out[0];
  outRight = out[1];
}

void mixInto(Buffer& dst, const Buffer& src, long offset, float gain, bool wrap) {
  const long n = static_cast<long>(dst.size());
  if (n == 0) return;
  long from = 0;  // index into src
  long to = offset;
  if (wrap) {
    // The remainder of a negative offset is negative in C++, hence the correction: -100 in 1000
    // samples becomes 900.
    to %= n;
    if (to < 0) to += n;
  } else if (to < 0) {
    // Without wrap, the part of src before the start of dst is skipped, not shifted.
    from = -to;
    to = 0;
  }
  // Copy in runs that stop at the end of dst; a wrapped event continues from its start.
  while (from < static_cast<long>(src.size())) {
    // With wrap, 300 samples placed at 900 in a 1000-sample dst run as 100 to the end, then 200
    // from index 0.
    long run = std::min(static_cast<long>(src.size()) - from, n - to);
    // Reached when an unwrapped offset lies at or past the end of dst.
    if (run <= 0) break;
    for (long i = 0; i < run; ++i) dst[to + i] += src[from + i] * gain;
    from += run;
    if (!wrap) break;
    to = 0;
  }
}

void mixInto(Stereo& dst, const Buffer& src, long offset, float gain, float pan, bool wrap) {
  // Constant-power pan, pan in [-1, 1].
  double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
  // A centred pan gives each side about 0.707 of the gain, not 1.
  mixInto(dst.left, src, offset, gain * static_cast<float>(std::cos(angle)), wrap);
  mixInto(dst.right, src, offset, gain * static_cast<float>(std::sin(angle)), wrap);
}

void fadeIn(Buffer& buffer, double seconds) {
  size_t n = std::min(buffer.size(), samplesFor(seconds));
  for (size_t i = 0; i < n; ++i) buffer[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void fadeOut(Buffer& buffer, double seconds) {
  size_t n = std::min(buffer.size(), samplesFor(seconds));
  if (n == 0) return;
  size_t start = buffer.size() - n;
  for (size_t i = 0; i < n; ++i) {
    // Counting from i + 1 brings f to exactly 1 on the last sample, where the cosine gain reaches
    // zero.
    double f = static_cast<double>(i + 1) / static_cast<double>(n);
    buffer[start + i] *= static_cast<float>(0.5 + 0.5 * std::cos(kPi * f));
  }
}

// Returns 0 for an empty or silent buffer, so check before dividing by it.
float peakOf(const Buffer& buffer) {
  float peak = 0;
  for (float x : buffer) peak = std::max(peak, std::abs(x));
  return peak;
}

}  // namespace tc::soundgen
