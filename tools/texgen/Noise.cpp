/*
 * Turns integer keys and positions into repeatable pseudo-random values. hash01 only mixes bits,
 * while the other functions sum octaves of stb's Perlin noise, doubling the frequency each time.
 * Dividing by the summed amplitudes keeps the range independent of the octave count, which must be
 * at least 1 or that sum is zero. Nothing is stored between calls.
 */
#include "texgen/Noise.h"

#include <algorithm>
#include <cmath>

#include <stb/stb_perlin.h>

namespace texgen {

float hash01(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x8da6b343u ^ b * 0xd8163841u ^ c * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  // A float holds 24 bits exactly, so the largest result is 16777215 / 16777216, still below 1.
  // Callers rely on this when they scale it to an array index.
  return float(h >> 8) * (1.0f / 16777216.0f);
}

float tileFbm(float u, float v, int periodX, int periodY, int octaves, int seed, float gain) {
  float sum = 0, amp = 1, norm = 0;
  int px = periodX, py = periodY;
  for (int o = 0; o < octaves; ++o) {
    // stb wraps at powers of two up to 256; z separates seeds and octaves.
    sum += amp * stb_perlin_noise3_seed(u * float(px), v * float(py), float(o) * 1.7f + 0.37f, std::min(px, 256),
                                        std::min(py, 256), 0, seed);
    norm += amp;
    amp *= gain;
    px *= 2;
    py *= 2;
  }
  return std::clamp(sum / norm * 1.6f, -1.0f, 1.0f);
}

float tileRidge(float u, float v, int periodX, int periodY, int octaves, int seed) {
  float sum = 0, amp = 1, norm = 0;
  int px = periodX, py = periodY;
  for (int o = 0; o < octaves; ++o) {
    float n = stb_perlin_noise3_seed(u * float(px), v * float(py), float(o) * 2.3f + 0.61f, std::min(px, 256),
                                     std::min(py, 256), 0, seed);
    // Zero noise gives a crest of 1 and |n| = 0.5 gives 0.
    float r = 1.0f - std::fabs(n) * 2.0f;
    sum += amp * r * r;
    norm += amp;
    amp *= 0.5f;
    px *= 2;
    py *= 2;
  }
  return std::clamp(sum / norm, 0.0f, 1.0f);
}

float fbm(float x, float y, int octaves, int seed) {
  float sum = 0, amp = 1, norm = 0, f = 1;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * stb_perlin_noise3_seed(x * f, y * f, float(o) * 1.3f + 0.5f, 0, 0, 0, seed);
    norm += amp;
    amp *= 0.5f;
    f *= 2;
  }
  return std::clamp(sum / norm * 1.6f, -1.0f, 1.0f);
}

}  // namespace texgen
