#pragma once
// Deterministic randomness for painters: the same build always paints the same pixels.
#include <cstdint>

namespace texgen {

// Uniform in [0, 1) from up to three integers.
float hash01(uint32_t a, uint32_t b = 0, uint32_t c = 0);

// Perlin fBm in about [-1, 1] that tiles over u, v in [0, 1): the first octave has
// periodX x periodY cells (powers of two, at most 256 after the octaves double).
float tileFbm(float u, float v, int periodX, int periodY, int octaves, int seed, float gain = 0.5f);
inline float tileFbm(float u, float v, int period, int octaves, int seed) {
  return tileFbm(u, v, period, period, octaves, seed);
}

// Ridged variant in [0, 1]: thin bright crests where the noise crosses zero.
float tileRidge(float u, float v, int periodX, int periodY, int octaves, int seed);

// Plain non-tiling fBm for images that are not repeated.
float fbm(float x, float y, int octaves, int seed);

}  // namespace texgen
