// soundgen: synthesises every sound clip the game loads, at build time.
//
//   soundgen <assets_dir>            writes each clip under assets_dir: effects as 16-bit
//                                    44.1 kHz WAV, the loops as Ogg Vorbis
//   soundgen --report <assets_dir>   prints length, peak, RMS and loop join of what is there
//
// Nothing is sampled: each clip is made by one function (Effects, Crowd, Music) from the
// small toolkit in Dsp.h. Seeds are fixed, so every build writes identical files. Effects are
// mono; the three loops are stereo and periodic by construction, so they join without a click.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "Ogg.h"
#include "Report.h"
#include "Sounds.h"

using namespace tc::soundgen;

namespace {

Audio render(const ClipDef& clip) {
  Audio audio;
  audio.rate = kSampleRate;
  if (clip.isLoop()) {
    Stereo s = clip.loop();
    float scale = static_cast<float>(dbToGain(clip.peakDb)) / std::max({peakOf(s.left), peakOf(s.right), 1e-9f});
    audio.channels = 2;
    audio.samples.resize(s.frames() * 2);
    for (size_t i = 0; i < s.frames(); ++i) {
      audio.samples[2 * i] = s.left[i] * scale;
      audio.samples[2 * i + 1] = s.right[i] * scale;
    }
  } else {
    Buffer b = clip.effect();
    float scale = static_cast<float>(dbToGain(clip.peakDb)) / std::max(peakOf(b), 1e-9f);
    audio.samples.resize(b.size());
    std::transform(b.begin(), b.end(), audio.samples.begin(), [scale](float x) { return x * scale; });
  }
  return audio;
}

int generate(const std::filesystem::path& dir) {
  const auto all = clips();
  std::atomic<size_t> next{0};
  std::atomic<int> failures{0};
  // Clips are independent and seeded separately, so rendering them in parallel changes nothing.
  auto worker = [&] {
    for (size_t i = next++; i < all.size(); i = next++) {
      const std::filesystem::path path = dir / all[i].path;
      std::error_code ec;
      std::filesystem::create_directories(path.parent_path(), ec);
      if (!writeClip(path, render(all[i]))) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        ++failures;
      }
    }
  };
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--report") == 0) return printReport(argv[2]);
  if (argc == 2 && argv[1][0] != '-') return generate(argv[1]);
  std::fprintf(stderr, "usage: soundgen <assets_dir> | soundgen --report <assets_dir>\n");
  return 2;
}
