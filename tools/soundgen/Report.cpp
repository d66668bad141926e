/*
 * Decodes each listed clip from disk and prints one row of measurements, so the figures describe
 * the encoded files, not the buffers behind them. Peak and RMS pool the samples of all channels,
 * while the join is judged per channel and only for loops.
 */
#include "Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Ogg.h"
#include "Sounds.h"

namespace tc::soundgen {

namespace {

// The floor turns silence into -200 dB instead of minus infinity; a level of 0.5 gives about
// -6.02.
double toDb(double level) { return 20.0 * std::log10(std::max(level, 1e-10)); }

// |last - first| over the median step between neighbours, worst channel. A seamless loop
// joins like any other pair of neighbours, so this sits near 1.
double joinRatio(const Audio& audio) {
  double worst = 0;
  const size_t frames = audio.frames();
  for (int c = 0; c < audio.channels; ++c) {
    auto at = [&](size_t i) { return audio.samples[i * audio.channels + c]; };
    std::vector<float> steps;
    steps.reserve(frames);
    for (size_t i = 1; i < frames; ++i) steps.push_back(std::abs(at(i) - at(i - 1)));
    // For an even number of steps this is the upper of the two middle ones.
    auto mid = steps.begin() + static_cast<long>(steps.size() / 2);
    std::nth_element(steps.begin(), mid, steps.end());
    double join = std::abs(at(frames - 1) - at(0));
    // The divisor is at least one 16-bit step, so a mostly flat channel cannot divide by zero. A
    // join of 0.2 over a median of 0.01 gives 20.
    worst = std::max(worst, join / std::max(static_cast<double>(*mid), 1.0 / 32767));
  }
  return worst;
}

}  // namespace

int printReport(const std::filesystem::path& assetsDir) {
  int failures = 0;
  std::printf("%-45s %8s %9s %9s %6s\n", "path", "seconds", "peak dB", "rms dB", "join");
  for (const ClipDef& clip : clips()) {
    auto audio = readClip(assetsDir / clip.path);
    if (!audio || audio->samples.empty()) {
      std::printf("%-45s unreadable\n", clip.path);
      // Carrying on lets one run list every unreadable clip.
      ++failures;
      continue;
    }
    double peak = 0, energy = 0;
    for (float x : audio->samples) {
      peak = std::max(peak, static_cast<double>(std::abs(x)));
      energy += static_cast<double>(x) * x;
    }
    double rms = std::sqrt(energy / static_cast<double>(audio->samples.size()));
    std::printf("%-45s %8.3f %9.2f %9.2f", clip.path, static_cast<double>(audio->frames()) / audio->rate, toDb(peak),
                toDb(rms));
    if (clip.isLoop())
      std::printf(" %6.2f\n", joinRatio(*audio));
    else
      std::printf(" %6s\n", "-");
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace tc::soundgen
