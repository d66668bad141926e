// meshgen <assets dir>: builds every prop mesh into <assets dir>/Meshes as OBJ.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "meshgen/Props.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: meshgen <assets dir>\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Meshes";
  std::error_code ec;
  // An existing folder leaves ec clear, so repeated runs pass; the error_code overload reports
  // failure here instead of throwing.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "meshgen: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  meshgen::Jobs jobs;
  meshgen::addStadiumProps(jobs);
  meshgen::addStreetProps(jobs);
  meshgen::addBeachProps(jobs);
  size_t triangles = 0;
  for (const auto& job : jobs) {
    // A fresh builder per job keeps one prop's geometry out of the next one's OBJ and out of its
    // triangle count.
    meshgen::MeshBuilder mesh;
    job.build(mesh);
    // The first failed write ends the run with status 1, and meshes from earlier jobs stay on
    // disk.
    if (!mesh.writeObj((dir / (job.name + ".obj")).string())) return 1;
    triangles += mesh.triangleCount();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("meshgen: %zu meshes, %zu triangles in %.0f ms\n", jobs.size(), triangles, ms);
  return 0;
}
