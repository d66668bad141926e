#pragma once
// The tuning panels' number texts.
#include <string>

// "00.00": at least two integer digits and two decimals, halves away from zero.
std::string formatMetres(float v);  // "00.00" followed by "m"
std::string formatTwoDigits(float v);
// "0.0000": four decimals.
std::string formatFourDecimals(float v);
// Plain decimal text: the shortest digits that read back as the same float ("3", "2.36").
std::string formatPlain(float v);
