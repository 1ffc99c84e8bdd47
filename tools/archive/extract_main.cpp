// The extractor of a distribution archive: NAME TARGET [FILE|PATTERN ...] places the named
// files (all when none are named) into the directory TARGET. The whole archive is checked
// first; a damaged or truncated one says so and writes nothing.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "archive.h"

namespace {

namespace fs = std::filesystem;

// Stream buffer iterators copy the bytes raw, without skipping whitespace as formatted reads
// would.
bool ReadWhole(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes beside the final name first, so a failed write never leaves a half file under it.
bool PlaceFile(const fs::path& target, std::string_view content, std::uint16_t mode,
               std::string& reason) {
  // The temporary name is in the same directory, so the rename stays within one filesystem and
  // replaces an existing target in one step.
  fs::path temp = target;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing before the test makes errors from the final flush show in the stream state, as well
    // as a failed open.
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      reason = "cannot write " + target.string();
      return false;
    }
  }
  std::error_code ec;
  // The mode is applied under the temporary name, before the file appears under its final one.
  fs::permissions(temp, static_cast<fs::perms>(mode), ec);
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    reason = "cannot write " + target.string();
    return false;
  }
  return true;
}

}  // namespace

// Exits with 2 for wrong usage, 1 for a failure and 0 otherwise. All checks of the archive and the
// target come before the first PlaceFile call.
int main(int argc, char** argv) {
  const std::string self = fs::path(argc > 0 ? argv[0] : "archive").filename().string();
  std::vector<std::string> args(argv + 1, argv + argc);
  // The option counts only as the first argument; anywhere else it is taken as a target or a
  // request.
  const bool list = !args.empty() && args[0] == "--list";
  if (list) args.erase(args.begin());
  if (!list && args.empty()) {
    std::fprintf(stderr,
                 "Usage: %s TARGET-DIRECTORY [FILE|PATTERN ...]\n"
                 "       %s --list\n"
                 "Places the archive's files (or those named; * and ? match any characters)\n"
                 "into TARGET-DIRECTORY.\n",
                 self.c_str(), self.c_str());
    return 2;
  }
  std::string whole;
  // On Linux this path leads to the running executable itself, so the archive is found whatever
  // argv[0] says.
  if (!ReadWhole("/proc/self/exe", whole)) {
    std::fprintf(stderr, "%s: cannot read the archive\n", self.c_str());
    return 1;
  }
  std::vector<orb::archive::Entry> entries;
  std::uint64_t payload_start = 0;
  std::string reason;
  if (!orb::archive::ReadIndex(whole, entries, payload_start, reason)) {
    std::fprintf(stderr, "%s: %s; nothing written\n", self.c_str(), reason.c_str());
    return 1;
  }
  // Listing relies on the index alone; the contents have not been checked against their CRCs at
  // this point.
  if (list) {
    for (const auto& e : entries) std::printf("%10llu  %s\n", static_cast<unsigned long long>(e.size), e.name.c_str());
    return 0;
  }
  std::string target_text = args[0];
  // Accepts DOS-style separators: OUT\DATA becomes OUT/DATA.
  for (char& c : target_text) {
    if (c == '\\') c = '/';
  }
  const std::vector<std::string> requests(args.begin() + 1, args.end());
  std::vector<const orb::archive::Entry*> selected;
  // Selection runs first, so only the contents of the chosen entries are verified, and reason
  // comes from whichever step failed.
  if (!orb::archive::SelectEntries(entries, requests, selected, reason) ||
      !orb::archive::VerifyEntries(whole, payload_start, selected, reason)) {
    std::fprintf(stderr, "%s: %s; nothing written\n", self.c_str(), reason.c_str());
    return 1;
  }
  const fs::path target = target_text.empty() ? fs::path(".") : fs::path(target_text);
  std::error_code ec;
  // The directory must exist already; it is not created.
  if (!fs::is_directory(target, ec)) {
    std::fprintf(stderr, "%s: %s is not a directory; nothing written\n", self.c_str(),
                 target_text.c_str());
    return 1;
  }
  for (const auto* e : selected) {
    // A view into whole, not a copy; ReadIndex has confirmed that the range lies inside the
    // payload.
    const std::string_view content =
        std::string_view(whole).substr(payload_start + e->offset, e->size);
    // A failed write ends the run, and files placed before it stay in the target.
    if (!PlaceFile(target / e->name, content, e->mode, reason)) {
      std::fprintf(stderr, "%s: %s\n", self.c_str(), reason.c_str());
      return 1;
    }
    std::printf("  %s\n", e->name.c_str());
  }
  return 0;
}
