#pragma once
// The stadium registry: one table of every stadium the game has, with its name,
// its look and the builder of its dressing. The option parser, the menus and the
// scene builders all read this table, so a new stadium is one new row.
#include <span>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "game/core/Country.h"

namespace scenes {

struct MatchSet;

// The light and air of a stadium.
struct StadiumLook {
  glm::vec3 sunEuler;  // degrees
  glm::vec3 sunColor;
  float sunIntensity;
  glm::vec3 ambient;
  glm::vec3 skyTop, skyHorizon, skyBottom;  // the renderer's sky gradient
  glm::vec4 fogColor;
  float fogStart, fogEnd;  // metres, linear fog
  Country kit;             // the wall's kit on this stadium
};

struct Stadium {
  std::string_view name;  // "ground", "street", "beach"
  StadiumLook look;
  // Dresses the pitch and puts up everything around it under one root object.
  void (*dress)(MatchSet& set, const StadiumLook& look);
};

std::span<const Stadium> stadiums();
// The stadium of a name, or null.
const Stadium* findStadium(std::string_view name);
// "ground, street or beach", for messages.
std::string stadiumNames();

}  // namespace scenes
