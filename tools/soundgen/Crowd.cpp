// Crowds: many voices, each a breathy buzz through vowel formants, over a noise roar.
#include <algorithm>

#include "Sounds.h"

namespace tc::soundgen {

namespace {

struct Vowel {
  double hz[3];
  double q[3];
  float gain[3];
};

// Shouted adult vowels; the Qs follow typical formant bandwidths.
constexpr Vowel kAh{{800, 1200, 2700}, {5, 8, 12}, {1.0f, 0.6f, 0.25f}};
constexpr Vowel kAe{{660, 1700, 2450}, {5, 10, 12}, {1.0f, 0.5f, 0.25f}};
constexpr Vowel kEh{{560, 1850, 2600}, {5, 12, 14}, {1.0f, 0.45f, 0.3f}};
constexpr Vowel kOh{{480, 880, 2600}, {5, 9, 12}, {1.0f, 0.45f, 0.1f}};
constexpr Vowel kOo{{330, 850, 2300}, {4, 8, 12}, {1.0f, 0.35f, 0.08f}};
constexpr Vowel kOoLow{{290, 720, 2250}, {4, 8, 12}, {1.0f, 0.3f, 0.06f}};

// Formant resonances over a dull direct path. The direct path carries the low harmonics,
// so the pitch of the voices (a groan's fall) still comes through between the formants.
class FormantBank {
 public:
  // breadth widens every band, for noise that should hint at a vowel without whining.
  explicit FormantBank(const Vowel& v, double breadth = 1.0) {
    for (int k = 0; k < 3; ++k) {
      _bands[k] = Biquad::bandPass(v.hz[k], v.q[k] / breadth);
      _gain[k] = v.gain[k];
    }
  }
  float operator()(float x) {
    float y = 0.3f * _direct.process(x);
    for (int k = 0; k < 3; ++k) y += _gain[k] * _bands[k].process(x);
    return y;
  }

 private:
  Biquad _bands[3];
  Biquad _direct = Biquad::lowPass(700);
  float _gain[3];
};

// One voice: pitch starts at pitch, rises by rise over the first 0.2 s, and glides to
// pitch * fall by the end of length. Times in seconds.
struct Shout {
  double start, length, pitch, rise, fall, attack, release;
  float gain;
};

Buffer renderShout(const Shout& s, Rng& rng) {
  Buffer out(samplesFor(s.length + s.release));
  Phasor phase(rng.uniform()), vibrato(rng.uniform());
  Biquad jitter = Biquad::lowPass(20);  // a voice's pitch wanders; a steady one sounds synthetic
  const double vibratoHz = rng.range(4.5, 6.5);
  const double fallPerSample = std::pow(s.fall, 1.0 / (s.length * kSampleRate));
  double glide = 1.0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    double hz = s.pitch * glide * (1.0 + s.rise * smoothstep(0, 0.2, t)) *
                (1.0 + 0.012 * sine(vibrato.advance(vibratoHz)) + 0.8 * jitter.process(rng.white()));
    if (t < s.length) glide *= fallPerSample;
    float buzz = saw(phase.advance(hz), hz / kSampleRate);
    out[i] = s.gain * gate(t, s.length, s.attack, s.release) * (buzz + 0.35f * rng.white());
  }
  return out;
}

// Voices sorted by vowel, so each vowel's formant bank filters the sum of its voices once.
class Choir {
 public:
  Choir(size_t length, std::vector<Vowel> vowels, Edges edges)
      : _vowels(std::move(vowels)), _sources(_vowels.size(), Stereo(length)), _edges(edges) {}

  void add(const Shout& s, Rng& rng, float pan = 0.0f) {
    size_t vowel = static_cast<size_t>(rng.next() % _vowels.size());
    mixInto(_sources[vowel], renderShout(s, rng), static_cast<long>(samplesFor(s.start)), 1.0f, pan,
            _edges == Edges::Periodic);
  }

  Stereo render() {
    Stereo out(_sources.front().frames());
    for (size_t v = 0; v < _vowels.size(); ++v) {
      for (auto [src, dst] : {std::pair{&_sources[v].left, &out.left}, std::pair{&_sources[v].right, &out.right}}) {
        applyProcess(*src, FormantBank(_vowels[v]), _edges);
        mixInto(*dst, *src, 0);
      }
    }
    return out;
  }

 private:
  std::vector<Vowel> _vowels;
  std::vector<Stereo> _sources;
  Edges _edges;
};

Shout randomVoice(Rng& rng, double femaleShare, double male0, double male1, double female0, double female1) {
  Shout s{};
  s.pitch = rng.chance(femaleShare) ? rng.range(female0, female1) : rng.range(male0, male1);
  return s;
}

// The roar under the voices: noise shaped like a vowel. Always periodic: that makes it
// loopable and spares one-shots the filters' warm-up.
Buffer roar(size_t length, const Vowel& vowel, Rng& rng) {
  Buffer out(length);
  for (float& x : out) x = rng.white();
  PinkNoise pink;
  applyProcess(
      out, [&pink](float x) { return pink.process(x); }, Edges::Periodic);
  applyProcess(
      out,
      [bank = FormantBank(vowel, 4.0), air = Biquad::bandPass(5000, 0.7)](float x) mutable {
        return 1.3f * bank(x) + 0.12f * air.process(x);
      },
      Edges::Periodic);
  return out;
}

// A fan's two-finger whistle: a rise, a hold with a little vibrato, and a fall.
Buffer fanWhistle(Rng& rng) {
  const double length = rng.range(0.35, 0.8);
  const double base = rng.range(1700, 2500);
  Buffer out(samplesFor(length + 0.08));
  Phasor phase, vibrato;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    double shape = 1.0 + 0.25 * smoothstep(0, 0.1, t) - 0.35 * smoothstep(length - 0.15, length + 0.05, t);
    double hz = base * shape * (1.0 + 0.008 * sine(vibrato.advance(6.0)));
    out[i] = sine(phase.advance(hz)) * gate(t, length, 0.03, 0.08);
  }
  return out;
}

// A single handclap: a few bursts of mid noise within a hundredth of a second.
Buffer clap(Rng& rng) {
  Buffer out(samplesFor(0.06));
  Biquad band = Biquad::bandPass(rng.range(1100, 1700), 1.0);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    float env = decay(t, 0.004) + 0.6f * decay(t - 0.007, 0.005) + 0.3f * decay(t - 0.013, 0.012);
    out[i] = 3.0f * band.process(rng.white()) * env;
  }
  return out;
}

// A stadium: the dry mix plus a large, damped room.
void addStadium(Stereo& mix, float wet, Edges edges) {
  Buffer send(mix.frames());
  for (size_t i = 0; i < send.size(); ++i) send[i] = mix.left[i] + mix.right[i];
  Stereo tail(mix.frames());
  applyProcess(
      send, tail, [reverb = Reverb(0.85, 0.45)](float in, float& l, float& r) mutable { reverb.process(in, l, r); },
      edges);
  for (size_t i = 0; i < mix.frames(); ++i) {
    mix.left[i] += wet * tail.left[i];
    mix.right[i] += wet * tail.right[i];
  }
}

Buffer toMono(const Stereo& s) {
  Buffer out(s.frames());
  for (size_t i = 0; i < out.size(); ++i) out[i] = 0.5f * (s.left[i] + s.right[i]);
  return out;
}

}  // namespace

// A goal cheer: the crowd erupts within half a second, roars, and dies away, with a few
// louder voices and fans' whistles standing out.
Buffer makeCrowdCheer() {
  constexpr double length = 3.6;
  const size_t n = samplesFor(length);
  Rng rng(0x60A1);
  Choir choir(n, {kAh, kAe, kEh}, Edges::OneShot);
  for (int v = 0; v < 60; ++v) {
    Shout s = randomVoice(rng, 0.4, 150, 260, 260, 430);
    s.start = 0.7 * rng.uniform() * rng.uniform();
    s.length = std::min(rng.range(1.2, 2.9), 3.2 - s.start);
    s.rise = rng.range(0.1, 0.35);
    s.fall = rng.range(0.75, 0.95);
    s.attack = rng.range(0.05, 0.25);
    s.release = rng.range(0.2, 0.5);
    s.gain = static_cast<float>(rng.range(0.4, 1.0));
    choir.add(s, rng);
    if (rng.chance(0.35)) {  // a second "yeah!"
      s.start = rng.range(1.6, 2.6);
      s.length = rng.range(0.3, 0.7);
      s.rise = rng.range(0.2, 0.4);
      s.attack = 0.05;
      choir.add(s, rng);
    }
  }
  for (int v = 0; v < 5; ++v) {  // voices that stand out
    Shout s = randomVoice(rng, 0.3, 180, 280, 300, 450);
    s.start = rng.range(0.2, 2.2);
    s.length = rng.range(0.4, 0.9);
    s.rise = 0.3;
    s.fall = 0.8;
    s.attack = 0.04;
    s.release = 0.15;
    s.gain = 1.6f;
    choir.add(s, rng);
  }
  Stereo mix = choir.render();
  Buffer bed = roar(n, kAh, rng);
  const Envelope swell({{0, 0.2}, {0.5, 0.85}, {1.0, 1.0}, {2.0, 0.9}, {3.4, 0.05}, {length, 0}});
  for (size_t i = 0; i < n; ++i) {
    float g = swell.at(timeOf(i));
    mix.left[i] = g * (mix.left[i] + 0.9f * bed[i]);
    mix.right[i] = mix.left[i];
  }
  for (int w = 0; w < 4; ++w)
    mixInto(mix, fanWhistle(rng), static_cast<long>(samplesFor(rng.range(0.3, 2.2))), 0.12f, 0.0f);
  addStadium(mix, 0.35f, Edges::OneShot);
  Buffer out = toMono(mix);
  fadeIn(out, 0.01);
  fadeOut(out, 0.3);
  return out;
}

// A groan at a miss: "ooh", swelling fast and falling in pitch as it fades.
Buffer makeCrowdGroan() {
  constexpr double length = 2.0;
  const size_t n = samplesFor(length);
  Rng rng(0x0011);
  Choir choir(n, {kOo, kOh, kOoLow}, Edges::OneShot);
  for (int v = 0; v < 50; ++v) {
    Shout s = randomVoice(rng, 0.4, 130, 200, 230, 340);
    s.start = rng.range(0.0, 0.12);
    s.length = rng.range(0.9, 1.4);
    s.rise = rng.range(0.04, 0.1);
    s.fall = rng.range(0.5, 0.65);
    s.attack = rng.range(0.06, 0.15);
    s.release = rng.range(0.3, 0.5);  // the groan trails off rather than stopping
    s.gain = static_cast<float>(rng.range(0.5, 1.0));
    choir.add(s, rng);
  }
  Stereo mix = choir.render();
  Buffer bed = roar(n, kOo, rng);
  const Envelope swell({{0, 0}, {0.12, 1.0}, {0.7, 0.8}, {length, 0}});
  for (size_t i = 0; i < n; ++i) {
    mix.left[i] += 0.35f * swell.at(timeOf(i)) * bed[i];
    mix.right[i] = mix.left[i];
  }
  addStadium(mix, 0.35f, Edges::OneShot);
  Buffer out = toMono(mix);
  fadeIn(out, 0.005);
  fadeOut(out, 0.25);
  return out;
}

// Stadium ambience, 10 s: a murmuring roar, chatter, the odd shout, whistle and burst of
// clapping. Everything is placed modulo the length and filtered round the loop, so it is
// periodic and the end runs straight into the start.
Stereo makeCrowdAmbience() {
  constexpr double length = 10.0;
  const size_t n = samplesFor(length);
  Rng rng(0xA4B1);
  Choir choir(n, {kAh, kEh, kOh, kOo}, Edges::Periodic);
  for (int v = 0; v < 340; ++v) {  // chatter, syllable by syllable
    Shout s = randomVoice(rng, 0.4, 110, 190, 200, 330);
    s.start = rng.range(0, length);
    s.length = rng.range(0.1, 0.4);
    s.rise = rng.range(-0.05, 0.12);
    s.fall = rng.range(0.8, 1.05);
    s.attack = rng.range(0.03, 0.06);
    s.release = rng.range(0.05, 0.12);
    s.gain = static_cast<float>(rng.range(0.15, 0.5));
    choir.add(s, rng, static_cast<float>(rng.range(-0.9, 0.9)));
  }
  for (int v = 0; v < 8; ++v) {  // someone shouting at the players
    Shout s = randomVoice(rng, 0.3, 160, 260, 280, 420);
    s.start = rng.range(0, length);
    s.length = rng.range(0.4, 0.9);
    s.rise = rng.range(0.1, 0.3);
    s.fall = rng.range(0.7, 0.9);
    s.attack = 0.05;
    s.release = 0.2;
    s.gain = static_cast<float>(rng.range(0.6, 0.9));
    choir.add(s, rng, static_cast<float>(rng.range(-0.7, 0.7)));
  }
  Stereo mix = choir.render();

  // Slow swells of the roar: whole cycles per loop so they repeat exactly.
  const Buffer bedLeft = roar(n, kAh, rng);
  const Buffer bedRight = roar(n, kOh, rng);
  const double phases[3] = {rng.range(0, 1), rng.range(0, 1), rng.range(0, 1)};
  for (size_t i = 0; i < n; ++i) {
    double u = static_cast<double>(i) / static_cast<double>(n);
    float g = static_cast<float>(0.75 + 0.12 * sine(u + phases[0]) + 0.08 * sine(3 * u + phases[1]) +
                                 0.05 * sine(7 * u + phases[2]));
    mix.left[i] += 1.2f * g * bedLeft[i];
    mix.right[i] += 1.2f * g * bedRight[i];
  }

  for (int w = 0; w < 5; ++w)
    mixInto(mix, fanWhistle(rng), static_cast<long>(samplesFor(rng.range(0, length))),
            static_cast<float>(rng.range(0.02, 0.05)), static_cast<float>(rng.range(-0.8, 0.8)), true);
  for (int cluster = 0; cluster < 2; ++cluster) {
    double at = rng.range(0, length);
    for (int c = 0; c < 40; ++c)
      mixInto(mix, clap(rng), static_cast<long>(samplesFor(at + rng.range(0, 1.5))),
              static_cast<float>(rng.range(0.06, 0.15)), static_cast<float>(rng.range(-0.9, 0.9)), true);
  }
  addStadium(mix, 0.4f, Edges::Periodic);
  return mix;
}

}  // namespace tc::soundgen
