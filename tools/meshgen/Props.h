#pragma once
// Every prop mesh the stadiums load, as jobs: a resource name under Meshes/ and
// a builder. Parts are listed in the order of the materials that draw them.
#include <functional>
#include <string>
#include <vector>

#include "meshgen/MeshBuilder.h"

namespace meshgen {

struct MeshJob {
  std::string name;  // "palm0" is written as Meshes/palm0.obj
  std::function<void(MeshBuilder&)> build;
};
using Jobs = std::vector<MeshJob>;

void addStadiumProps(Jobs& jobs);  // stand_end: concrete, crowd, ads; stand_end_roofed and
                                   // stand_side: the same and roof; floodlight: steel, lamps
void addStreetProps(Jobs& jobs);   // house_narrow, house_wide, house_wide_pitched: facade, walls,
                                   // roof; fence: metal; street_lamp: metal, glass;
                                   // car: paint, glass, rubber; bin: metal
void addBeachProps(Jobs& jobs);    // palm0..2: trunk, fronds; umbrella: canopy, stripes, pole;
                                   // lifeguard_tower: wood, red, dark; lounger: frame, cloth;
                                   // rock0..1: rock; beach_hut: walls, roof, trim; dune0..1: sand

}  // namespace meshgen
