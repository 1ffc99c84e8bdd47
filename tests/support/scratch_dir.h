// A scratch working directory for one test, and whole-file reading and writing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orb::testing {

using ByteString = std::vector<std::uint8_t>;

// A fresh, empty directory that is the working directory for the life of the object; the
// previous working directory is restored and the directory removed afterwards. The name only
// helps to tell directories apart while a test runs.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name = "scratch");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes content to NAME inside the directory.
  void WriteFile(const std::string& name, const std::string& content) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
ByteString ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const ByteString& bytes);

// Entries of a directory, sorted, for checking that no temporary file is left behind.
std::vector<std::string> DirectoryNames(const std::filesystem::path& dir);

}  // namespace orb::testing
