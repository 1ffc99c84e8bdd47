// Builds a distribution archive: OUTPUT EXTRACTOR FILE... writes the extractor with the files
// appended (each under its own file name) and makes the result executable.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive.h"

namespace fs = std::filesystem;

static bool ReadWhole(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "Usage: orb21-pack OUTPUT EXTRACTOR FILE...\n");
    return 2;
  }
  std::string stub;
  if (!ReadWhole(argv[2], stub)) {
    std::fprintf(stderr, "orb21-pack: cannot read %s\n", argv[2]);
    return 1;
  }
  std::vector<orb::archive::SourceFile> files;
  // A directory stands for the plain files in it, in name order.
  std::vector<fs::path> inputs;
  for (int i = 3; i < argc; ++i) {
    std::error_code ec;
    if (fs::is_directory(argv[i], ec)) {
      std::vector<fs::path> inside;
      for (const auto& entry : fs::directory_iterator(argv[i])) {
        if (entry.is_regular_file()) inside.push_back(entry.path());
      }
      std::sort(inside.begin(), inside.end());
      inputs.insert(inputs.end(), inside.begin(), inside.end());
    } else {
      inputs.emplace_back(argv[i]);
    }
  }
  for (const fs::path& input : inputs) {
    std::string content;
    if (!ReadWhole(input, content)) {
      std::fprintf(stderr, "orb21-pack: cannot read %s\n", input.c_str());
      return 1;
    }
    // Programs stay programs; everything else is a plain readable file.
    const bool program = (fs::status(input).permissions() & fs::perms::owner_exec) != fs::perms::none;
    files.push_back({input.filename().string(), std::move(content),
                     static_cast<std::uint16_t>(program ? 0755 : 0644)});
  }
  const fs::path output = argv[1];
  const fs::path temp = output.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << stub << orb::archive::BuildPayload(files, stub.size());
    out.close();
    if (!out) {
      std::fprintf(stderr, "orb21-pack: cannot write %s\n", temp.c_str());
      return 1;
    }
  }
  fs::permissions(temp, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  fs::rename(temp, output);
  return 0;
}
