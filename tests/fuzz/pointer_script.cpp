// Pointer scripts (--pointer): any text parses or is refused with a line number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/input/Input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tc::PointerScript script;
  if (!tc::PointerScript::parse(std::string(reinterpret_cast<const char*>(data), size), script)) (void)script.endTime();
  return 0;
}
