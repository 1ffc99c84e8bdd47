// The distribution archives' reader over any bytes: the index is refused or every entry lies
// inside the payload with a plain name; selecting and checking the whole archive never read
// outside the file.
#include <string_view>

#include "archive.h"
#include "fuzz_require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  std::vector<archive::Entry> entries;
  std::uint64_t start = 0;
  std::string reason;
  if (!archive::ReadIndex(whole, entries, start, reason)) {
    fuzz::Require(!reason.empty(), "a refusal says why");
    return 0;
  }
  for (const archive::Entry& e : entries) {
    fuzz::Require(archive::IsPlainName(e.name), "plain names only");
    fuzz::Require(start + e.offset + e.size <= size, "entries inside the file");
  }
  std::vector<const archive::Entry*> selected;
  archive::SelectEntries(entries, {"*.DAT", "orb21"}, selected, reason);
  archive::SelectEntries(entries, {}, selected, reason);
  archive::VerifyEntries(whole, start, entries, reason);
  return 0;
}
