#pragma once
// The remote configuration's reply body, read on its own (internal to the
// services; tests and fuzzing reach it).
#include <map>
#include <optional>
#include <string>

namespace tc::services {

// A flat JSON object of booleans under well-formed keys, as key -> "true" or
// "false"; nothing for anything else.
std::optional<std::map<std::string, std::string>> parseConfigDocument(const std::string& body);

}  // namespace tc::services
