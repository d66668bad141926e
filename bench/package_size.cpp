// The download: the stripped game binary and everything under build/assets,
// each file deflated on its own as a phone package (a zip) stores it, with the
// zip's headers counted. Prints each kind of file and the total against the bar.
//
//   package_size [--build DIR]    DIR: a build folder (default: the one this runs from)
#include <spawn.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kBarBytes = 10e6;

std::vector<unsigned char> readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes of the file as a zip entry: best deflate, or stored when that is no smaller.
size_t zipped(const std::vector<unsigned char>& data, size_t nameLength) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);  // raw deflate, as zip stores it
  std::vector<unsigned char> out(deflateBound(&z, uLong(data.size())));
  z.next_in = const_cast<unsigned char*>(data.data());
  z.avail_in = uInt(data.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  const size_t packed = std::min<size_t>(z.total_out, data.size());
  deflateEnd(&z);
  return packed + 30 + 46 + 2 * nameLength;  // local header and central directory entry
}

// The binary as it ships, without symbols; the unstripped size when strip is missing.
std::vector<unsigned char> stripped(const fs::path& binary, const fs::path& scratch) {
  std::string in = binary.string(), out = scratch.string(), tool = "strip", flag = "-o";
  char* argv[] = {tool.data(), flag.data(), out.data(), in.data(), nullptr};
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, "strip", nullptr, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
  if (status != 0) {
    std::printf("package_size: strip failed, counting the binary with its symbols\n");
    return readAll(binary);
  }
  auto bytes = readAll(scratch);
  fs::remove(scratch);
  return bytes;
}

std::string kindOf(const fs::path& relative) {
  const std::string ext = relative.extension().string();
  if (ext == ".png") return "textures";
  if (ext == ".wav") return "sounds (WAV)";
  if (ext == ".ogg") return "sounds (Ogg)";
  if (ext == ".ttf") return "fonts";
  if (ext == ".obj") return "meshes";
  return "data";
}

}  // namespace

int main(int argc, char** argv) {
  fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--build" && i + 1 < argc) {
      build = argv[++i];
    } else if (a.rfind("--benchmark", 0) != 0) {  // bench/run.sh passes Google Benchmark flags to all
      std::fprintf(stderr, "usage: package_size [--build DIR]\n");
      return 2;
    }
  }
  const fs::path binary = build / "topcorner", assets = build / "assets";
  if (!fs::exists(binary) || !fs::is_directory(assets)) {
    std::fprintf(stderr, "package_size: no %s or %s\n", binary.c_str(), assets.c_str());
    return 1;
  }
  struct Kind {
    int files = 0;
    size_t raw = 0, packed = 0;
  };
  std::map<std::string, Kind> kinds;
  const std::vector<unsigned char> exe = stripped(binary, fs::temp_directory_path() / "topcorner-package-strip");
  kinds["binary (stripped)"] = {1, exe.size(), zipped(exe, 9)};
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(assets))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    const fs::path relative = fs::relative(f, build);
    const std::vector<unsigned char> data = readAll(f);
    Kind& k = kinds[kindOf(relative)];
    ++k.files;
    k.raw += data.size();
    k.packed += zipped(data, relative.string().size());
  }
  size_t raw = 0, packed = 22;  // the end of central directory record
  std::printf("package_size: %s\n%-20s %6s %12s %12s\n", build.c_str(), "kind", "files", "bytes", "zipped");
  for (const auto& [name, k] : kinds) {
    std::printf("%-20s %6d %12zu %12zu\n", name.c_str(), k.files, k.raw, k.packed);
    raw += k.raw;
    packed += k.packed;
  }
  std::printf("%-20s %6s %12zu %12zu\n", "total", "", raw, packed);
  std::printf("package_size: %.2f MB zipped, bar 10 MB: %s\n", double(packed) / 1e6,
              double(packed) <= kBarBytes ? "met" : "NOT met");
  return 0;
}
