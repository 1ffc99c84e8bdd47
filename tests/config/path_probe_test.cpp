#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/system_configuration.h"
#include "platform/dos/dos_file.h"
#include "support/scratch_dir.h"

namespace orb {
namespace {

namespace fs = std::filesystem;
using testing::DirectoryNames;
using testing::ScratchDir;

TEST(TypedPath, BlanksGoAndTheSeparatorIsAppended) {
  struct Case {
    std::string typed;
    std::string kept;
  } cases[] = {
      {"", ""},  // the current directory
      {"   ", ""},
      {"data", "data/"},
      {"d a t a", "data/"},
      {"data/", "data/"},
      {"C:\\DATA\\", "C:\\DATA\\"},  // a DOS path keeps its own separator
      {"C:\\DATA", "C:\\DATA/"},
      {"/srv/orb 21", "/srv/orb21/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.typed + "'");
    EXPECT_EQ(config::NormalisePath(c.typed), c.kept);
  }
}

// The probe answers path not found only for a directory that is not there (or not a
// directory), and whatever it answers, the directory holds what it held before.
TEST(PathProbe, MissingDirectoriesArePathNotFoundAndNothingIsLeft) {
  ScratchDir dir("path_probe");
  fs::create_directories("data/sub");
  dir.WriteFile("plain.txt", "x");
  dir.WriteFile("data/pathtest", "kept");  // a file of the probe's old name is not touched
  struct Case {
    std::string path;
    int number;
  } cases[] = {
      {"", 0},
      {"data/", 0},
      {"DATA/", 0},  // found whatever the case
      {"data\\sub\\", 0},
      {dir.Path().string() + "/", 0},
      {"missing/", platform::doserr::kPathNotFound},
      {"data/missing/deeper/", platform::doserr::kPathNotFound},
      {"plain.txt/", platform::doserr::kPathNotFound},
  };
  const auto before = DirectoryNames(dir.Path());
  const auto data_before = DirectoryNames(dir.Path() / "data");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::ProbeDirectory(c.path), c.number);
    EXPECT_EQ(DirectoryNames(dir.Path()), before);
    EXPECT_EQ(DirectoryNames(dir.Path() / "data"), data_before);
    EXPECT_TRUE(DirectoryNames(dir.Path() / "data/sub").empty());
  }
  EXPECT_EQ(testing::ReadFile(dir.Path() / "data/pathtest"), "kept");
}

}  // namespace
}  // namespace orb
