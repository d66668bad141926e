// The two menu loops: a small sequencer, a handful of instruments and a reverb bus.
// Notes are placed modulo the loop and the reverb runs round it, so a note or tail that
// crosses the end carries on at the start.
#include <algorithm>
#include <initializer_list>

#include "Sounds.h"

namespace tc::soundgen {

namespace {

// Timing on a sixteenth-note grid. A step is a whole number of samples, so every note lands
// exactly and the loop length is an exact number of bars.
struct Grid {
  size_t stepSamples;
  int steps;
  Grid(double bpm, int bars) : stepSamples(samplesFor(60.0 / bpm / 4.0)), steps(bars * 16) {}
  size_t length() const { return stepSamples * static_cast<size_t>(steps); }
  long at(int step) const { return static_cast<long>(stepSamples) * step; }
  double seconds(double stepCount) const { return stepCount * static_cast<double>(stepSamples) / kSampleRate; }
};

struct Chord {
  int root;      // bass note, MIDI
  int notes[3];  // voicing, MIDI
};

// Drum hits fade in over half a millisecond: a hit that starts at full noise is a click,
// and the loop's join falls on a kick.
Buffer kickDrum() {
  Buffer out(samplesFor(0.4));
  Rng rng(0xD1);
  Biquad click = Biquad::highPass(3000);
  Phasor body;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    out[i] = sine(body.advance(45 + 115 * std::exp(-t / 0.03))) * attackDecay(t, 0.0015, 0.15) +
             0.3f * click.process(rng.white()) * decay(t, 0.002);
  }
  fadeIn(out, 0.0005);
  fadeOut(out, 0.05);
  return out;
}

Buffer snareDrum(Rng& rng) {
  Buffer out(samplesFor(0.25));
  Biquad snap = Biquad::highPass(1500);
  Biquad sizzle = Biquad::peaking(4500, 1.0, 6);
  Phasor shell, overtone;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    float tone = 0.5f * sine(shell.advance(180 + 40 * std::exp(-t / 0.01))) * decay(t, 0.05) +
                 0.25f * sine(overtone.advance(330)) * decay(t, 0.03);
    float noise = sizzle.process(snap.process(rng.white())) * attackDecay(t, 0.001, 0.06);
    out[i] = tone + noise;
  }
  fadeIn(out, 0.0005);
  fadeOut(out, 0.05);
  return out;
}

Buffer handClap(Rng& rng) {
  Buffer out(samplesFor(0.3));
  Biquad band = Biquad::bandPass(1200, 0.9);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    float env = decay(t, 0.003) + decay(t - 0.008, 0.003) + decay(t - 0.016, 0.003) + 0.8f * decay(t - 0.024, 0.06);
    out[i] = 2.5f * band.process(rng.white()) * env;
  }
  fadeIn(out, 0.0005);
  fadeOut(out, 0.05);
  return out;
}

Buffer hiHat(Rng& rng, double tau) {
  Buffer out(samplesFor(tau * 6 + 0.01));
  Biquad hp1 = Biquad::highPass(7500), hp2 = Biquad::highPass(7500);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = 1.5f * hp2.process(hp1.process(rng.white())) * attackDecay(timeOf(i), 0.0005, tau);
  fadeIn(out, 0.0005);
  fadeOut(out, 0.01);
  return out;
}

// Saw plus a sine sub through a lowpass that closes after the pluck.
Buffer bass(double hz, double seconds) {
  Buffer out(samplesFor(seconds + 0.04));
  Phasor ph, sub;
  Biquad filter;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    if (i % 16 == 0) filter.setLowPass(250 + 1500 * std::exp(-t / 0.06), 1.2);
    float osc = 0.7f * saw(ph.advance(hz), hz / kSampleRate) + 0.6f * sine(sub.advance(hz));
    out[i] = filter.process(osc) * gate(t, seconds, 0.003, 0.04);
  }
  return out;
}

// A two-operator FM electric piano with a slightly detuned twin for a gentle chorus.
Buffer electricPiano(double hz, double seconds) {
  Buffer out(samplesFor(seconds + 0.3));
  Phasor c1, m1, c2, m2, tine;
  const bool withTine = hz * 14 < 18000;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    double index = (1.0 * std::exp(-t / 0.5) + 0.25) / (2.0 * kPi);
    float a = sine(c1.advance(hz) + index * sine(m1.advance(hz)));
    float b = sine(c2.advance(hz * 1.0015) + index * sine(m2.advance(hz * 1.0015)));
    float bell = withTine ? 0.06f * sine(tine.advance(hz * 14)) * decay(t, 0.012) : 0.0f;
    out[i] = (0.5f * (a + b) + bell) * attackDecay(t, 0.002, 1.2) * gate(t, seconds, 0, 0.25);
  }
  return out;
}

// A harp-like pluck: decaying harmonics, the high ones dying first.
Buffer pluck(double hz, double seconds) {
  Buffer out(samplesFor(seconds + 0.4));
  constexpr int kHarmonics = 6;
  double level[kHarmonics], fall[kHarmonics];  // per-sample decay, kept multiplicative for speed
  for (int k = 0; k < kHarmonics; ++k) {
    level[k] = std::pow(k + 1, -1.5);
    fall[k] = std::exp(-std::pow(k + 1, 0.8) / (0.45 * kSampleRate));
  }
  Phasor ph;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    double p = ph.advance(hz);
    double v = 0;
    for (int k = 0; k < kHarmonics; ++k) {
      v += level[k] * sine((k + 1) * p);
      level[k] *= fall[k];
    }
    out[i] = static_cast<float>(v) * std::min(1.0f, static_cast<float>(t / 0.002)) * gate(t, seconds, 0, 0.4);
  }
  return out;
}

// Three detuned saws, soft attack, through a fixed lowpass.
Buffer pad(double hz, double seconds, Rng& rng) {
  Buffer out(samplesFor(seconds + 0.2));
  Phasor ph[3] = {Phasor(rng.uniform()), Phasor(rng.uniform()), Phasor(rng.uniform())};
  const double detune[3] = {0.994, 1.0, 1.006};
  Biquad filter = Biquad::lowPass(1600);
  for (size_t i = 0; i < out.size(); ++i) {
    float v = 0;
    for (int k = 0; k < 3; ++k) v += saw(ph[k].advance(hz * detune[k]), hz * detune[k] / kSampleRate);
    out[i] = filter.process(v) * gate(timeOf(i), seconds, 0.08, 0.2);
  }
  return out;
}

// A short pulse pluck for arpeggios.
Buffer arpNote(double hz, double seconds) {
  Buffer out(samplesFor(seconds + 0.03));
  Phasor ph;
  Biquad filter;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    if (i % 16 == 0) filter.setLowPass(500 + 3500 * std::exp(-t / 0.05));
    out[i] = filter.process(pulse(ph.advance(hz), hz / kSampleRate, 0.3)) * attackDecay(t, 0.002, 0.09) *
             gate(t, seconds, 0, 0.03);
  }
  return out;
}

// A singing lead: saw and pulse with vibrato that comes in once the note is held.
Buffer leadNote(double hz, double seconds) {
  Buffer out(samplesFor(seconds + 0.06));
  Phasor ph, ph2, vibrato;
  Biquad filter = Biquad::lowPass(3200);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    double f = hz * (1.0 + 0.006 * smoothstep(0.1, 0.25, t) * sine(vibrato.advance(5.5)));
    float v = 0.6f * saw(ph.advance(f), f / kSampleRate) + 0.4f * pulse(ph2.advance(f * 0.5), 0.5 * f / kSampleRate);
    out[i] = filter.process(v) * gate(t, seconds, 0.01, 0.06);
  }
  return out;
}

// Dry stereo mix plus a mono reverb send, every event wrapped round the loop.
class Bus {
 public:
  explicit Bus(size_t length) : _dry(length), _send(length, 0.0f) {}

  void add(const Buffer& sound, long at, float gain, float pan, float reverb = 0.0f) {
    mixInto(_dry, sound, at, gain, pan, true);
    if (reverb > 0) mixInto(_send, sound, at, gain * reverb, true);
  }

  // Scales what has been added so far, e.g. to duck it under the kick.
  template <class Gain>
  void shape(Gain&& gainAt) {
    for (size_t i = 0; i < _dry.frames(); ++i) {
      float g = gainAt(i);
      _dry.left[i] *= g;
      _dry.right[i] *= g;
      _send[i] *= g;
    }
  }

  void addBus(const Bus& other) {
    mixInto(_dry.left, other._dry.left, 0);
    mixInto(_dry.right, other._dry.right, 0);
    mixInto(_send, other._send, 0);
  }

  Stereo finish(double room, float wet) {
    Stereo tail(_dry.frames());
    applyProcess(
        _send, tail, [reverb = Reverb(room, 0.5)](float in, float& l, float& r) mutable { reverb.process(in, l, r); },
        Edges::Periodic);
    for (size_t i = 0; i < _dry.frames(); ++i) {
      _dry.left[i] += wet * tail.left[i];
      _dry.right[i] += wet * tail.right[i];
    }
    return _dry;
  }

 private:
  Stereo _dry;
  Buffer _send;
};

float humanise(Rng& rng) { return static_cast<float>(rng.range(0.85, 1.0)); }

}  // namespace

// Menu music, 110 bpm, four bars of C G Am F: drums, a syncopated bass, electric-piano
// chords and a plucked tune.
Stereo makeMenuMusic() {
  const Grid grid(110, 4);
  Rng rng(0x3E11);
  Bus bus(grid.length());
  const Buffer kick = kickDrum(), snare = snareDrum(rng), closedHat = hiHat(rng, 0.012), openHat = hiHat(rng, 0.09);
  const Chord chords[4] = {{36, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {60, 64, 69}}, {41, {60, 65, 69}}};
  struct Hit {
    int step, length, octave;
  };
  const Hit bassLine[] = {{0, 3, 0}, {3, 1, 12}, {6, 2, 0}, {8, 3, 0}, {11, 1, 12}, {14, 2, 0}};
  const Hit pianoRhythm[] = {{0, 5, 0}, {6, 4, 0}, {10, 6, 0}};

  for (int bar = 0; bar < 4; ++bar) {
    const int s0 = bar * 16;
    const Chord& chord = chords[bar];
    for (int step : {0, 8, 10}) bus.add(kick, grid.at(s0 + step), 0.9f, 0.0f);
    for (int step : {4, 12}) bus.add(snare, grid.at(s0 + step), 0.55f, 0.05f, 0.25f);
    for (int step = 0; step < 16; step += 2) {
      if (step == 14)
        bus.add(openHat, grid.at(s0 + step), 0.22f, 0.3f);
      else
        bus.add(closedHat, grid.at(s0 + step), (step % 4 == 2 ? 0.3f : 0.2f) * humanise(rng), 0.3f);
    }
    for (const Hit& h : bassLine)
      bus.add(bass(midiToHz(chord.root + h.octave), grid.seconds(h.length)), grid.at(s0 + h.step), 0.5f, 0.0f);
    for (const Hit& h : pianoRhythm)
      for (int k = 0; k < 3; ++k)
        bus.add(electricPiano(midiToHz(chord.notes[k]), grid.seconds(h.length)), grid.at(s0 + h.step),
                0.16f * humanise(rng), -0.25f + 0.25f * k, 0.3f);
  }

  // The tune, in eighths (-1 rests). It ends on D to lead back to the first E.
  const int tune[32] = {76, -1, 79, 76, 84, -1, 83, 79, 74, -1, 79, 74, 83, -1, 81, 79,
                        72, -1, 76, 72, 81, -1, 79, 76, 72, -1, 77, 72, 81, 79, 77, 74};
  for (int k = 0; k < 32; ++k)
    if (tune[k] >= 0)
      bus.add(pluck(midiToHz(tune[k]), grid.seconds(2)), grid.at(2 * k), 0.3f * humanise(rng), 0.3f, 0.35f);
  return bus.finish(0.6, 0.5f);
}

// Faster menu music, 140 bpm, eight bars of Am F C G: four-on-the-floor drums, a pumping
// octave bass and pad ducked under the kick, a running arpeggio, and a lead in the second half.
Stereo makeFastMusic() {
  const Grid grid(140, 8);
  Rng rng(0xFA57);
  Bus bus(grid.length());
  Bus ducked(grid.length());
  const Buffer kick = kickDrum(), snare = snareDrum(rng), clap = handClap(rng);
  const Buffer closedHat = hiHat(rng, 0.01), openHat = hiHat(rng, 0.07);
  const Chord chords[4] = {{33, {57, 60, 64}}, {29, {57, 60, 65}}, {36, {55, 60, 64}}, {31, {55, 59, 62}}};
  const int arpOrder[16] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 2, 3};  // 3, 4 are octaves up

  for (int bar = 0; bar < 8; ++bar) {
    const int s0 = bar * 16;
    const bool secondHalf = bar >= 4;
    const Chord& chord = chords[bar % 4];
    for (int step : {0, 4, 8, 12}) bus.add(kick, grid.at(s0 + step), 1.0f, 0.0f);
    for (int step : {4, 12}) {
      bus.add(snare, grid.at(s0 + step), 0.4f, 0.0f, 0.2f);
      bus.add(clap, grid.at(s0 + step), 0.35f, -0.1f, 0.3f);
    }
    for (int step = 0; step < 16; ++step) {
      const bool offbeat = step % 4 == 2;
      if (offbeat && secondHalf)
        bus.add(openHat, grid.at(s0 + step), 0.2f, 0.35f);
      else
        bus.add(closedHat, grid.at(s0 + step), (offbeat ? 0.22f : 0.12f) * humanise(rng), 0.35f);
    }
    for (int step = 0; step < 16; step += 2)
      ducked.add(bass(midiToHz(chord.root + (step % 4 == 2 ? 12 : 0)), grid.seconds(1.5)), grid.at(s0 + step), 0.5f,
                 0.0f);
    for (int k = 0; k < 3; ++k)
      ducked.add(pad(midiToHz(chord.notes[k]), grid.seconds(16), rng), grid.at(s0), 0.05f, -0.6f + 0.6f * k, 0.5f);
    for (int step = 0; step < 16; ++step) {
      int idx = arpOrder[step];
      int note = chord.notes[idx % 3] + 12 * (1 + idx / 3);
      bus.add(arpNote(midiToHz(note), grid.seconds(1)), grid.at(s0 + step), 0.09f * humanise(rng), -0.4f, 0.3f);
    }
  }

  struct Note {
    int step, midi, length;
  };
  const Note lead[] = {{0, 76, 4},  {4, 72, 2},  {6, 76, 2},  {8, 81, 4},  {12, 79, 4}, {16, 77, 6},
                       {22, 76, 2}, {24, 72, 4}, {28, 69, 4}, {32, 76, 4}, {36, 79, 2}, {38, 76, 2},
                       {40, 84, 4}, {44, 83, 4}, {48, 83, 6}, {54, 81, 2}, {56, 79, 4}, {60, 74, 4}};
  for (const Note& n : lead)
    bus.add(leadNote(midiToHz(n.midi), grid.seconds(n.length - 0.5)), grid.at(64 + n.step), 0.14f, 0.2f, 0.35f);

  // Sidechain: the ducked group dips after every beat and recovers before the next.
  const size_t beat = grid.stepSamples * 4;
  ducked.shape([beat](size_t i) {
    double t = timeOf(i % beat);
    return static_cast<float>(1.0 - 0.6 * smoothstep(0, 0.004, t) * std::exp(-t / 0.09));
  });
  bus.addBus(ducked);
  return bus.finish(0.65, 0.45f);
}

}  // namespace tc::soundgen
