// The file helpers of scratch_dir.h; they need no test framework, so benchmarks build them too.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/scratch_dir.h"

namespace orb::testing {

// Binary mode keeps line ends as stored. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Inherits that rule from ReadFile: empty bytes can mean an empty or a missing file.
ByteString ReadBytes(const std::filesystem::path& path) {
  const std::string s = ReadFile(path);
  return ByteString(s.begin(), s.end());
}

// Replaces earlier content completely; the directory must already exist.
void WriteBytes(const std::filesystem::path& path, const ByteString& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> DirectoryNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator promises no order, so sorting makes results comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace orb::testing
