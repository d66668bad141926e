#include "game/tuning/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Fixed decimals with at least `minInt` integer digits; a value that rounds to
// zero shows no minus sign.
std::string fixed(float value, int minInt, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(std::fabs(double(value)) * scale);  // halves away from zero
  const bool negative = value < 0 && rounded != 0;
  const auto whole = static_cast<long long>(rounded / scale);
  const auto frac = static_cast<long long>(rounded - double(whole) * scale);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%0*lld.%0*lld", negative ? "-" : "", minInt, whole, decimals, frac);
  return buf;
}

}  // namespace

std::string formatTwoDigits(float v) { return fixed(v, 2, 2); }
std::string formatMetres(float v) { return formatTwoDigits(v) + "m"; }
std::string formatFourDecimals(float v) { return fixed(v, 1, 4); }

std::string formatPlain(float v) {
  if (v == 0) return "0";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}
