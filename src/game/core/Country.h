#pragma once
// Kit countries; a wall kit texture is chosen by the name.
#include <cstdint>
#include <string_view>

enum class Country : int32_t {
  Brazil = 0,
  Croatia,
  Mexico,
  Cameroon,
  Spain,
  Netherlands,
  Chile,
  Australia,
  Colombia,
  Greece,
  CoteDivoire,
  Japan,
  Uruguay,
  CostaRica,
  England,
  Italy,
  Switzerland,
  Ecuador,
  France,
  Honduras,
  Argentina,
  BosniaAndHerzegovina,
  Iran,
  Nigeria,
  Germany,
  Portugal,
  Ghana,
  USA,
  Belgium,
  Algeria,
  Russia,
  Korea,
  None,
};
std::string_view countryName(Country c);
