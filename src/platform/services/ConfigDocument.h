#pragma once
// The remote configuration document: a flat JSON object of booleans, keys of
// 1 to 64 letters, digits, '_', '-' or '.', at most 512 of them. Inside the
// services folder (RemoteConfig reads replies with it; the fuzz target too).
#include <map>
#include <optional>
#include <string>

namespace tc::services {

// Key to "true" or "false"; nothing when the text is anything else.
std::optional<std::map<std::string, std::string>> parseConfigDocument(const std::string& body);

}  // namespace tc::services
