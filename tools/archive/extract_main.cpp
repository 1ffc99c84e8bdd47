// The extractor of a distribution archive:
//   NAME [--keep-existing] TARGET [FILE|PATTERN ...]  places the named files (all when none are
//                                                     named) into the directory TARGET
//   NAME --check [FILE|PATTERN ...]                   checks the archive, writes nothing
//   NAME --list                                       lists the files
// The whole archive is checked first, whichever files were asked for; a damaged or truncated one
// says so and writes nothing. The files are placed all or nothing.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "archive.h"
#include "platform/dos/file_placement.h"

namespace {

namespace fs = std::filesystem;

// In one read: the archive carries the whole program, tens of megabytes in a sanitizer build.
bool ReadWhole(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(bytes.data(), size);
  return in.gcount() == size;
}

int Usage(const std::string& self) {
  std::fprintf(stderr,
               "Usage: %s [--keep-existing] TARGET-DIRECTORY [FILE|PATTERN ...]\n"
               "       %s --check [FILE|PATTERN ...]\n"
               "       %s --list\n"
               "Places the archive's files (or those named; * and ? match any characters)\n"
               "into TARGET-DIRECTORY, all or none of them. --keep-existing leaves a file that\n"
               "is there already (whatever its case) as it is. --check checks the whole archive\n"
               "and that it holds the named files, and writes nothing.\n"
               "Exit status: 0 done, 1 nothing written (the message says why), 2 bad usage.\n",
               self.c_str(), self.c_str(), self.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = fs::path(argc > 0 ? argv[0] : "archive").filename().string();
  std::vector<std::string> args(argv + 1, argv + argc);
  enum class Mode { kPlace, kList, kCheck } mode = Mode::kPlace;
  bool keep_existing = false;
  if (!args.empty() && args[0] == "--list") {
    mode = Mode::kList;
    args.erase(args.begin());
  } else if (!args.empty() && args[0] == "--check") {
    mode = Mode::kCheck;
    args.erase(args.begin());
  } else if (!args.empty() && args[0] == "--keep-existing") {
    keep_existing = true;
    args.erase(args.begin());
  }
  if (mode == Mode::kPlace && args.empty()) return Usage(self);
  if (mode == Mode::kList && !args.empty()) return Usage(self);

  auto refuse = [&](const std::string& reason) {
    std::fprintf(stderr, "%s: %s; nothing written\n", self.c_str(), reason.c_str());
    return 1;
  };
  std::string whole;
  if (!ReadWhole("/proc/self/exe", whole)) return refuse("cannot read the archive");
  std::vector<orb::archive::Entry> entries;
  std::uint64_t payload_start = 0;
  std::string reason;
  if (!orb::archive::ReadIndex(whole, entries, payload_start, reason)) return refuse(reason);
  if (mode == Mode::kList) {
    for (const auto& e : entries) {
      std::printf("%10llu  %s\n", static_cast<unsigned long long>(e.size), e.name.c_str());
    }
    return 0;
  }
  // The whole archive, not only the files asked for: a damage anywhere means a bad copy.
  if (!orb::archive::VerifyEntries(whole, payload_start, entries, reason)) return refuse(reason);
  const std::vector<std::string> requests(args.begin() + (mode == Mode::kPlace ? 1 : 0),
                                          args.end());
  std::vector<const orb::archive::Entry*> selected;
  if (!orb::archive::SelectEntries(entries, requests, selected, reason)) return refuse(reason);
  if (mode == Mode::kCheck) return 0;

  std::string target = args[0];
  for (char& c : target) {
    if (c == '\\') c = '/';
  }
  std::error_code ec;
  const fs::file_status status = fs::status(target.empty() ? fs::path(".") : fs::path(target), ec);
  if (ec && ec.value() != ENOENT) return refuse("cannot use " + target + ": " +
                                                orb::platform::FailureCause(ec.value()));
  if (!fs::is_directory(status)) return refuse(target + " is not a directory");
  std::vector<orb::platform::FileToPlace> files;
  std::vector<std::string> lines;
  for (const auto* e : selected) {
    if (keep_existing && orb::platform::HasEntryIgnoringCase(target, e->name)) {
      lines.push_back("  " + e->name + " is there already: kept, not replaced");
      continue;
    }
    files.push_back({e->name, std::string_view(whole).substr(payload_start + e->offset, e->size),
                     e->mode});
    lines.push_back("  " + e->name);
  }
  if (!orb::platform::PlaceFiles(target, files, reason)) return refuse(reason);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}
