/*
 * Finds a country's name in a table by its enum value, with "None" for values off either end.
 */
#include "game/core/Country.h"

#include <iterator>

namespace {
// The order must match the Country enum, since the value is the index: Spain is 4 and finds the
// fifth entry. An insertion in one needs the same insertion in the other.
constexpr std::string_view kCountries[] = {"Brazil",      "Croatia",
                                           "Mexico",      "Cameroon",
                                           "Spain",       "Netherlands",
                                           "Chile",       "Australia",
                                           "Colombia",    "Greece",
                                           "CoteDivoire", "Japan",
                                           "Uruguay",     "CostaRica",
                                           "England",     "Italy",
                                           "Switzerland", "Ecuador",
                                           "France",      "Honduras",
                                           "Argentina",   "BosniaAndHerzegovina",
                                           "Iran",        "Nigeria",
                                           "Germany",     "Portugal",
                                           "Ghana",       "USA",
                                           "Belgium",     "Algeria",
                                           "Russia",      "Korea",
                                           "None"};
}

std::string_view countryName(Country c) {
  const int i = int(c);
  // Country::None is 32, the last entry; only values below 0 or above 32 take the fallback.
  return i >= 0 && i < int(std::size(kCountries)) ? kCountries[i] : "None";
}
