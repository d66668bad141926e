#pragma once
// The sound generator's DSP toolkit: noise, oscillators, filters, envelopes, a
// reverb and buffer helpers. Samples are float with full scale at ±1; time is
// in seconds and frequencies in Hz at kSampleRate.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tc::soundgen {

constexpr int kSampleRate = 44100;
constexpr double kPi = std::numbers::pi;

using Buffer = std::vector<float>;

// Two channels of equal length.
struct Stereo {
  Buffer left, right;
  explicit Stereo(size_t frames = 0) : left(frames), right(frames) {}
  size_t frames() const { return left.size(); }
};

inline size_t samplesFor(double seconds) { return static_cast<size_t>(std::lround(seconds * kSampleRate)); }
inline double timeOf(size_t sample) { return static_cast<double>(sample) / kSampleRate; }
inline double midiToHz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// splitmix64: tiny, fast, and the same sequence on every machine, so builds are reproducible.
class Rng {
 public:
  explicit Rng(uint64_t seed) : _state(seed) {}
  uint64_t next() {
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  float white() { return static_cast<float>(2.0 * uniform() - 1.0); }
  bool chance(double p) { return uniform() < p; }

 private:
  uint64_t _state;
};

// Pink-ish noise (Kellet's three-pole fit); unit-ish RMS like white noise from Rng.
class PinkNoise {
 public:
  float process(float white);

 private:
  float _b0 = 0, _b1 = 0, _b2 = 0;
};

// Fractional part that is cheap inline; std::floor is a libm call on baseline x86-64.
inline double wrapPhase(double x) {
  double f = x - static_cast<double>(static_cast<int64_t>(x));
  return f < 0 ? f + 1.0 : f;
}

constexpr int kSineTableSize = 4096;
const float* sineTable();  // kSineTableSize + 1 entries, the last repeats the first

// Sine of a phase given in cycles, read from a table: std::sin per sample dominated the run time.
inline float sine(double cycles) {
  static const float* const table = sineTable();
  double x = wrapPhase(cycles) * kSineTableSize;
  int i = static_cast<int>(x);
  float f = static_cast<float>(x - i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

// Correction that removes the aliasing step of a naive ramp near its discontinuity.
inline double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Band-limited saw and pulse (polyBLEP). phase in [0, 1), dt = hz / kSampleRate.
inline float saw(double phase, double dt) { return static_cast<float>(2.0 * phase - 1.0 - blep(phase, dt)); }
inline float pulse(double phase, double dt, double width = 0.5) {
  double v = phase < width ? 1.0 : -1.0;
  return static_cast<float>(v + blep(phase, dt) - blep(wrapPhase(phase + 1.0 - width), dt));
}

// Phase accumulator in cycles; double so long notes keep their pitch.
class Phasor {
 public:
  explicit Phasor(double phase = 0) : _phase(phase) {}
  // Returns the current phase, then steps it by one sample at hz.
  double advance(double hz) {
    double p = _phase;
    _phase += hz / kSampleRate;
    if (_phase >= 1.0) _phase -= std::floor(_phase);
    return p;
  }

 private:
  double _phase;
};

// RBJ-cookbook biquad in transposed direct form II. The set* calls keep the state so a
// filter can sweep while it runs.
class Biquad {
 public:
  static Biquad lowPass(double hz, double q = 0.7071);
  static Biquad highPass(double hz, double q = 0.7071);
  static Biquad bandPass(double hz, double q);  // 0 dB at the centre
  static Biquad peaking(double hz, double q, double gainDb);

  void setLowPass(double hz, double q = 0.7071);
  void setHighPass(double hz, double q = 0.7071);
  void setBandPass(double hz, double q);
  void setPeaking(double hz, double q, double gainDb);

  float process(float x) {
    double y = _b0 * x + _z1;
    _z1 = _b1 * x - _a1 * y + _z2;
    _z2 = _b2 * x - _a2 * y;
    return static_cast<float>(y);
  }
  void process(Buffer& buffer) {
    for (float& x : buffer) x = process(x);
  }

 private:
  void set(double b0, double b1, double b2, double a0, double a1, double a2);
  double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0, _z1 = 0, _z2 = 0;
};

// Envelopes take the time since the event started, in seconds.
inline float decay(double t, double tau) { return t < 0 ? 0.0f : static_cast<float>(std::exp(-t / tau)); }
// Linear rise over attack, then exponential fall with time constant tau.
inline float attackDecay(double t, double attack, double tau) {
  if (t < 0) return 0.0f;
  if (t < attack) return static_cast<float>(t / attack);
  return static_cast<float>(std::exp(-(t - attack) / tau));
}
// Smooth 0..1 step between edge0 and edge1.
inline double smoothstep(double edge0, double edge1, double x) {
  double t = (x - edge0) / (edge1 - edge0);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return t * t * (3.0 - 2.0 * t);
}
// A gate for notes: attack, hold until length, then release. Zero outside.
inline float gate(double t, double length, double attack, double release) {
  if (t < 0 || t > length + release) return 0.0f;
  double rise = attack > 0 && t < attack ? t / attack : 1.0;
  double fall = t > length ? 1.0 - (t - length) / release : 1.0;
  return static_cast<float>(rise * fall);
}

// Piecewise-linear envelope through (time, level) points, held flat past the ends.
class Envelope {
 public:
  struct Point {
    double time, level;
  };
  explicit Envelope(std::vector<Point> points) : _points(std::move(points)) {}
  float at(double t) const;

 private:
  std::vector<Point> _points;
};

// Freeverb-style room: eight damped combs and four allpasses per side. Mono in, wet stereo out.
class Reverb {
 public:
  // room and damping in [0, 1].
  Reverb(double room, double damping);
  void process(float in, float& outLeft, float& outRight);

 private:
  struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float store = 0;
  };
  struct Allpass {
    std::vector<float> line;
    size_t pos = 0;
  };
  float comb(Comb& c, float x);
  static float allpass(Allpass& a, float x);

  std::array<Comb, 8> _combs[2];
  std::array<Allpass, 4> _allpasses[2];
  float _feedback, _damp;
};

// Adds src * gain into dst from offset on. With wrap the index runs modulo dst.size(), which
// is how loops place events that straddle their end.
void mixInto(Buffer& dst, const Buffer& src, long offset, float gain = 1.0f, bool wrap = false);
void mixInto(Stereo& dst, const Buffer& src, long offset, float gain, float pan, bool wrap = false);

void fadeIn(Buffer& buffer, double seconds);
void fadeOut(Buffer& buffer, double seconds);  // raised-cosine, ends on exactly zero
float peakOf(const Buffer& buffer);

// How a stateful process treats the ends of a buffer. A periodic buffer (a loop) is run
// round twice and the second lap kept, so the output is periodic too and the loop joins
// without a step. A one-shot gets a single pass, so its tail never leaks into its start.
enum class Edges { OneShot, Periodic };

// Runs proc (one sample in, one out) over buffer in place.
template <class Proc>
void applyProcess(Buffer& buffer, Proc&& proc, Edges edges) {
  if (edges == Edges::Periodic)
    for (float x : buffer) proc(x);
  for (float& x : buffer) x = proc(x);
}

// The same for a mono send that feeds a stereo return: proc(in, outLeft, outRight).
template <class Proc>
void applyProcess(const Buffer& send, Stereo& wet, Proc&& proc, Edges edges) {
  float l = 0, r = 0;
  if (edges == Edges::Periodic)
    for (float x : send) proc(x, l, r);
  for (size_t i = 0; i < send.size(); ++i) proc(send[i], wet.left[i], wet.right[i]);
}

}  // namespace tc::soundgen
