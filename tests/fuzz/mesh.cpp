// OBJ meshes: parsed or refused; what parses has indices inside its vertices.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/render/Render.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tc::log::setQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto mesh = tc::Mesh::parseObj(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!mesh) return 0;
  for (uint32_t i : mesh->indices)
    if (i >= mesh->positions.size()) __builtin_trap();
  return 0;
}
