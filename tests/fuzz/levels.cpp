// The level book: any text gives fifteen usable levels of each mode and a list of problems.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/Levels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> problems;
  const scenes::LevelBook book =
      scenes::parseLevels(std::string_view(reinterpret_cast<const char*>(data), size), problems);
  for (const auto* mode : {&book.single, &book.versus})
    for (const scenes::LevelDef& l : *mode)
      if (l.kicks < 0 || l.kicks > scenes::kMaxKicks || l.keeper < 0 || l.keeper > 12) __builtin_trap();
  return 0;
}
