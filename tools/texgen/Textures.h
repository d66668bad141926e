#pragma once
// Every texture the game loads, as jobs: a path under the assets folder and a painter.
// Painters are pure, so jobs run on any thread in any order.
#include <functional>
#include <string>
#include <vector>

#include "texgen/Canvas.h"

namespace texgen {

struct TextureJob {
  std::string path;  // relative to the assets folder
  std::function<Canvas()> paint;
};
using Jobs = std::vector<TextureJob>;

void addPitchTextures(Jobs& jobs);    // grass, markings, net, goal post
void addBallTextures(Jobs& jobs);     // Ball/football0..3
void addKitTextures(Jobs& jobs);      // Uniform/UniformFootball_<Country>
void addNumberTextures(Jobs& jobs);   // Numbers/number2..21
void addIconTextures(Jobs& jobs);     // goal icon, zone overlay, shadows, trail, confetti
void addStadiumTextures(Jobs& jobs);  // crowd, stand, ad board, sky
void addStreetTextures(Jobs& jobs);   // asphalt, bricks, house facades
void addBeachTextures(Jobs& jobs);    // sand, sea, palm
void addUiTextures(Jobs& jobs);       // UI/*

}  // namespace texgen
