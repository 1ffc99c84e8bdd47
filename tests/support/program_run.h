// Runs the whole program headless in a scratch directory and reads back its snapshots.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program.h"

namespace orb::testing {

// A fresh working directory for one test; the previous one is restored afterwards.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name) {
    path_ = std::filesystem::path(::testing::TempDir()) / ("orb21_" + name + "_" +
                                                           std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The 25 lines of a snapshot NAME.txt (UTF-8, 80 characters each).
inline std::vector<std::string> SnapLines(const std::filesystem::path& dir, const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(dir / (name + ".txt")));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Columns from..from+count-1 (1-based, in characters) of a UTF-8 snapshot line.
inline std::string Cells(const std::string& line, int from, int count) {
  std::string out;
  int column = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool starts = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    if (starts) ++column;
    if (column >= from && column < from + count) out.push_back(line[i]);
  }
  return out;
}

// Runs ORB21 headless with the script; snapshots go to the current directory.
inline int RunHeadless(const std::string& script, std::vector<std::string> extra = {}) {
  app::Program program;
  std::vector<std::string> args = {"--display=headless", "--keys-text=" + script, "--snap-dir=.",
                                   "--clock=2026-12-22T12:00:00"};
  args.insert(args.end(), extra.begin(), extra.end());
  return program.Run(args);
}

}  // namespace orb::testing
