// One-shot effects: impacts, the whistle, the UI click and the goal signals.
#include <algorithm>
#include <initializer_list>

#include "Sounds.h"

namespace tc::soundgen {

namespace {

// Raised-cosine grains of random length scattered over [from, to), louder early on:
// the envelope of a rustle or crackle, to be multiplied with noise.
Buffer grainEnvelope(size_t length, Rng& rng, int count, double from, double to, double minSec, double maxSec) {
  Buffer env(length, 0.0f);
  for (int g = 0; g < count; ++g) {
    double u = rng.uniform();
    double at = from + (to - from) * u * u;  // denser near the start
    double fadeWith = 1.0 - 0.8 * (at - from) / (to - from);
    size_t len = samplesFor(rng.range(minSec, maxSec));
    size_t start = samplesFor(at);
    float gain = static_cast<float>(rng.range(0.3, 1.0) * fadeWith);
    for (size_t i = 0; i < len && start + i < length; ++i)
      env[start + i] += gain * static_cast<float>(0.5 - 0.5 * std::cos(2.0 * kPi * i / len));
  }
  return env;
}

// A bell-like FM voice: a bright attack that mellows, plus a short inharmonic tine.
void addChime(Buffer& out, double start, double hz, double gain, double tau, double brightness = 1.0) {
  Phasor carrier, modulator, tine;
  // Carson's rule: keep the sidebands that matter below 18 kHz so high notes do not alias.
  const double maxIndex = std::max(0.0, (18000.0 / hz - 1.0) / 2.0 - 1.0);
  size_t from = samplesFor(start);
  for (size_t i = from; i < out.size(); ++i) {
    double t = timeOf(i - from);
    double index = std::min(maxIndex, brightness * (0.35 + 2.2 * std::exp(-t / 0.07)));
    double m = sine(modulator.advance(hz * 2.0));
    double c = carrier.advance(hz);
    float v = sine(c + index * m / (2.0 * kPi)) + 0.12f * sine(tine.advance(hz * 4.07)) * decay(t, 0.03);
    out[i] += static_cast<float>(gain) * v * attackDecay(t, 0.002, tau);
  }
}

}  // namespace

// A kick: the boot's slap on leather, then the ball's deep thump dropping in pitch.
Buffer makeKick() {
  Buffer out(samplesFor(0.30));
  Rng rng(0x5110);
  Biquad slapBand = Biquad::bandPass(2400, 0.8);
  Biquad leather = Biquad::bandPass(380, 2.0);
  Phasor body, overtone;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    double hz = 60 + 110 * std::exp(-t / 0.022);
    float thump = sine(body.advance(hz)) * attackDecay(t, 0.002, 0.07);
    float ring = 0.22f * sine(overtone.advance(hz * 2.4)) * decay(t, 0.025);
    float w = rng.white();
    float slap = 2.6f * slapBand.process(w) * decay(t, 0.0035);
    float thock = 1.6f * leather.process(w) * decay(t, 0.02);
    out[i] = thump + ring + slap + thock;
  }
  fadeIn(out, 0.0003);
  fadeOut(out, 0.05);
  return out;
}

// A glove catch: palms slap the ball, the fingers close a beat later, then the padding rustles.
Buffer makeKeeperCatch() {
  Buffer out(samplesFor(0.35));
  Rng rng(0xCA7C);
  Biquad padLow = Biquad::lowPass(2400);
  Biquad padBody = Biquad::bandPass(850, 1.1);
  Biquad rustleBand = Biquad::bandPass(3200, 1.5);
  Biquad rustleSoft = Biquad::lowPass(6000);
  Phasor thump;
  Buffer rustle = grainEnvelope(out.size(), rng, 40, 0.035, 0.30, 0.002, 0.008);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    float slapEnv = attackDecay(t, 0.0006, 0.011) + 0.45f * attackDecay(t - 0.027, 0.0008, 0.009);
    float w = rng.white();
    float slap = (0.7f * padLow.process(w) + 1.8f * padBody.process(w)) * slapEnv;
    float low = 0.6f * sine(thump.advance(90 + 70 * std::exp(-t / 0.018))) * attackDecay(t, 0.001, 0.035);
    float fabric = 0.3f * rustleSoft.process(rustleBand.process(rng.white())) * rustle[i];
    out[i] = slap + low + fabric;
  }
  fadeIn(out, 0.0003);
  fadeOut(out, 0.04);
  return out;
}

// A pea whistle, two blasts. The pea spinning in the chamber chops the jet, which is the
// fast warble in both pitch and loudness.
Buffer makeWhistle() {
  Buffer out(samplesFor(1.15));
  Rng rng(0x3EE7);
  Biquad breath = Biquad::bandPass(3150, 3.0);
  Biquad wobble = Biquad::lowPass(6);  // drifts the trill rate so it is not a machine buzz
  Phasor tone, trill;
  struct Blast {
    double start, end;
  };
  const Blast blasts[] = {{0.01, 0.31}, {0.45, 1.08}};
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    float air = breath.process(rng.white());
    double trillHz = 34 + 300 * wobble.process(rng.white());
    double m = sine(trill.advance(trillHz));
    double env = 0, glide = 1;
    for (const Blast& b : blasts) {
      if (t < b.start || t > b.end + 0.03) continue;
      double since = t - b.start;
      env = smoothstep(0, 0.018, since) * (1.0 - smoothstep(b.end - 0.01, b.end + 0.03, t));
      // It speaks a little flat and sags as the breath runs out.
      glide = 1.0 - 0.07 * std::exp(-since / 0.015) - 0.03 * smoothstep(b.end - 0.02, b.end + 0.03, t);
    }
    if (env == 0) continue;
    double phase = tone.advance(3000 * glide * (1.0 + 0.03 * m));
    double chop = 1.0 - 0.5 * (0.5 + 0.5 * m);
    double voice = sine(phase) + 0.16 * sine(2 * phase + 0.1) + 0.05 * sine(3 * phase);
    out[i] = static_cast<float>(env * (chop * voice + 0.9 * air));
  }
  return out;
}

// The verdict banner's swoosh: air rushing past, a band of noise sweeping up in pitch
// as it swells, then falling away.
Buffer makeSwoosh() {
  Buffer out(samplesFor(0.4));
  Rng rng(0x5A05);
  Biquad band = Biquad::bandPass(500, 1.6);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    // Retuned every few samples, keeping its state, so the sweep is smooth.
    if (i % 32 == 0) band.setBandPass(500 * std::pow(6.0, smoothstep(0, 0.3, t)), 1.6);
    double env = smoothstep(0, 0.14, t) * (1 - smoothstep(0.16, 0.4, t));
    out[i] = static_cast<float>(env * band.process(rng.white()));
  }
  fadeOut(out, 0.03);
  return out;
}

// A UI click: a tiny high tick over a short wooden body.
Buffer makeButton() {
  Buffer out(samplesFor(0.06));
  Rng rng(0xB077);
  Biquad edge = Biquad::highPass(5000);
  Phasor tick, body;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    float tickV = sine(tick.advance(2100)) * attackDecay(t, 0.0004, 0.006);
    float bodyV = 0.5f * sine(body.advance(540)) * attackDecay(t, 0.0006, 0.012);
    float click = 0.6f * edge.process(rng.white()) * decay(t, 0.0012);
    out[i] = tickV + bodyV + click;
  }
  fadeIn(out, 0.0002);
  fadeOut(out, 0.02);
  return out;
}

// The ball on the post: a sharp clank, then the tube's inharmonic bending modes ringing
// out. Each mode is a close pair, as a round tube splits them, which gives the slow beat.
Buffer makePostRing() {
  Buffer out(samplesFor(1.2));
  Rng rng(0xBA55);
  Biquad clank = Biquad::highPass(1200);
  struct Mode {
    double ratio, gain, tau;
  };
  // Free-free beam ratios.
  const Mode modes[] = {
      {1.0, 1.0, 0.42}, {2.756, 0.8, 0.30}, {5.404, 0.55, 0.18}, {8.933, 0.3, 0.10}, {13.34, 0.18, 0.06}};
  constexpr double base = 620;
  Phasor phases[5][2];
  Phasor ball;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    float ring = 0;
    for (int m = 0; m < 5; ++m) {
      double hz = base * modes[m].ratio;
      float pair = sine(phases[m][0].advance(hz)) + 0.7f * sine(phases[m][1].advance(hz * 1.0045));
      ring += static_cast<float>(modes[m].gain) * pair * attackDecay(t, 0.0005, modes[m].tau);
    }
    float hit = 1.4f * clank.process(rng.white()) * decay(t, 0.003);
    float thud = 0.5f * sine(ball.advance(85 + 60 * std::exp(-t / 0.015))) * decay(t, 0.03);
    out[i] = 0.45f * ring + hit + thud;
  }
  fadeIn(out, 0.0002);
  fadeOut(out, 0.3);
  return out;
}

// The ball in the net: a soft swish sweeping down, a rustling tail, a little low push.
Buffer makeNetSwish() {
  Buffer out(samplesFor(0.5));
  Rng rng(0x7E75);
  Biquad swish, swishSoft = Biquad::lowPass(5000);
  Biquad rustleBand = Biquad::bandPass(3800, 1.2);
  Biquad rustleSoft = Biquad::lowPass(7000);
  Biquad push = Biquad::lowPass(220);
  Buffer rustle = grainEnvelope(out.size(), rng, 70, 0.06, 0.46, 0.003, 0.012);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    if (i % 32 == 0) swish.setBandPass(2600 - 1400 * smoothstep(0, 0.25, t), 0.9);
    float w = rng.white();
    float s = 1.5f * swishSoft.process(swish.process(w)) * attackDecay(t, 0.025, 0.09);
    float r = 0.45f * rustleSoft.process(rustleBand.process(rng.white())) * rustle[i];
    float p = 2.0f * push.process(w) * attackDecay(t, 0.01, 0.05);
    out[i] = s + r + p;
  }
  fadeIn(out, 0.002);
  fadeOut(out, 0.06);
  return out;
}

// The ball on a body: a dull low thump with only muffled cloth noise on top.
Buffer makeBodyThud() {
  Buffer out(samplesFor(0.25));
  Rng rng(0x7D0D);
  Biquad cloth = Biquad::lowPass(450, 0.8);
  Phasor body;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    float thump = sine(body.advance(52 + 60 * std::exp(-t / 0.02))) * attackDecay(t, 0.003, 0.05);
    float muffle = 2.2f * cloth.process(rng.white()) * attackDecay(t, 0.002, 0.018);
    out[i] = thump + muffle;
  }
  fadeIn(out, 0.0005);
  fadeOut(out, 0.05);
  return out;
}

// The ordinary goal signal: two bright chimes a fifth apart.
Buffer makeGoalJingle() {
  Buffer out(samplesFor(1.0));
  for (double octave : {1.0, 2.0}) {
    double gain = octave == 1.0 ? 1.0 : 0.3;
    addChime(out, 0.0, midiToHz(84) * octave, gain, 0.3);   // C6
    addChime(out, 0.16, midiToHz(91) * octave, gain, 0.3);  // G6
  }
  fadeOut(out, 0.25);
  return out;
}

// The special goal signal: a rising arpeggio into a held brassy chord, with sparkles.
Buffer makeGoalFanfare() {
  Buffer out(samplesFor(1.6));
  Rng rng(0xFA2E);
  const int arpeggio[] = {72, 76, 79, 84, 88, 91};  // C5 E5 G5 C6 E6 G6
  for (int k = 0; k < 6; ++k) addChime(out, 0.075 * k, midiToHz(arpeggio[k]), 0.55, 0.22, 1.2);

  // The held chord: detuned saws opening through a lowpass, as a brass section swells.
  const int chord[] = {72, 79, 84, 88, 91};
  constexpr double chordStart = 0.45;
  for (int note : chord) {
    for (double detune : {-0.004, 0.004}) {
      Phasor ph(rng.uniform());
      Biquad tone;
      double hz = midiToHz(note) * (1.0 + detune);
      for (size_t i = samplesFor(chordStart); i < out.size(); ++i) {
        double t = timeOf(i) - chordStart;
        if (i % 32 == 0) tone.setLowPass(900 + 3200 * smoothstep(0, 0.15, t) * std::exp(-t / 0.9), 0.9);
        float env = static_cast<float>(smoothstep(0, 0.06, t)) * decay(t, 0.6);
        out[i] += 0.09f * tone.process(saw(ph.advance(hz), hz / kSampleRate)) * env;
      }
    }
  }
  addChime(out, chordStart, midiToHz(96), 0.5, 0.5, 1.4);  // C7 on top

  // Sparkles: short high pings, thinning out.
  for (int s = 0; s < 36; ++s) {
    double at = 0.35 + 1.0 * std::pow(rng.uniform(), 1.5);
    double hz = rng.range(3500, 8000);
    double gain = rng.range(0.05, 0.16);
    Phasor ph;
    for (size_t i = samplesFor(at); i < out.size(); ++i) {
      double t = timeOf(i) - at;
      if (t > 0.3) break;
      out[i] += static_cast<float>(gain) * sine(ph.advance(hz)) * attackDecay(t, 0.001, 0.03);
    }
  }
  fadeOut(out, 0.3);
  return out;
}

}  // namespace tc::soundgen
