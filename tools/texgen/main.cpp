// texgen <assets_dir>: paints every texture the game loads and writes them as RGBA8 PNGs.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include <stb/stb_image_write.h>

#include "texgen/Textures.h"

int main(int argc, char** argv) {
  using namespace texgen;
  if (argc != 2) {
    std::fprintf(stderr, "usage: texgen <assets_dir>\n");
    return 2;
  }
  const std::string root = argv[1];
  const auto start = std::chrono::steady_clock::now();

  Jobs jobs;
  addKitTextures(jobs);
  addBallTextures(jobs);
  addPitchTextures(jobs);
  addStadiumTextures(jobs);
  addStreetTextures(jobs);
  addBeachTextures(jobs);
  addNumberTextures(jobs);
  addIconTextures(jobs);
  addUiTextures(jobs);

  // stb's defaults (level 8, best filter per row) cost half the run; unfiltered rows
  // came out smaller too, since most of these textures are noisy.
  stbi_write_png_compression_level = 5;
  stbi_write_force_png_filter = 0;

  std::atomic<size_t> next{0};
  std::atomic<int> failures{0};
  std::mutex errLock;
  auto worker = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      const std::string path = root + "/" + jobs[i].path;
      try {
        if (savePng(jobs[i].paint(), path)) continue;
        std::lock_guard lock(errLock);
        std::fprintf(stderr, "texgen: cannot write %s\n", path.c_str());
      } catch (const std::exception& e) {
        std::lock_guard lock(errLock);
        std::fprintf(stderr, "texgen: %s: %s\n", jobs[i].path.c_str(), e.what());
      }
      ++failures;
    }
  };
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < n; ++t) threads.emplace_back(worker);
  worker();
  for (std::thread& t : threads) t.join();

  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  std::printf("texgen: %zu textures in %lld ms on %u threads\n", jobs.size(), static_cast<long long>(ms), n);
  return failures ? 1 : 0;
}
