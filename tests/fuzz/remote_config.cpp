// The remote configuration's reply: a flat object of booleans, or nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/services/ConfigDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto doc = tc::services::parseConfigDocument(std::string(reinterpret_cast<const char*>(data), size));
  if (doc)
    for (const auto& [key, value] : *doc)
      if (key.empty() || (value != "true" && value != "false")) __builtin_trap();
  return 0;
}
