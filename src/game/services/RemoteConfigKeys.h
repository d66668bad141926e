#pragma once
#include <string>

// One remote switch and its default, in text form ("true" or "false").
struct RemoteConfigKeys {
  std::string name;
  std::string defaultValue;
};
