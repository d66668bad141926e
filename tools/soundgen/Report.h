#pragma once
#include <filesystem>

namespace tc::soundgen {

// Prints length, peak, RMS and, for loops, the join step of every clip found under assetsDir.
// Returns 0 if every clip could be read.
int printReport(const std::filesystem::path& assetsDir);

}  // namespace tc::soundgen
