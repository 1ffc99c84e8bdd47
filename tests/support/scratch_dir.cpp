/*
 * Creating the object moves the whole process into a new directory and destroying it moves back.
 * Nested objects must therefore end in reverse order of creation.
 */
#include "support/scratch_dir.h"

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

namespace orb::testing {

ScratchDir::ScratchDir(const std::string& name) {
  // The process id keeps parallel test programs apart, the count the directories of one.
  static int count = 0;
  path_ = std::filesystem::path(::testing::TempDir()) /
          ("orb21_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(++count));
  std::error_code ignored;
  // Process ids are reused, so an earlier run may have left this name behind.
  std::filesystem::remove_all(path_, ignored);
  std::filesystem::create_directories(path_);
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Step out before deleting; the error codes keep filesystem errors from throwing out of the
  // destructor.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::WriteFile(const std::string& name, const std::string& content) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace orb::testing
