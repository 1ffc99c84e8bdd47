// ReadObjectFile over any bytes: at most 100 records, names of at most 10 characters, and what
// is written back reads back the same.
#include "core/files.h"
#include "core/record_codec.h"
#include "fuzz_support.h"

// The input is read from a file into the session's table, written back over the same file and read
// again, and the two tables are compared. The session runs each file operation, and the table in
// its core is the state they share.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  fuzz::EnterScratchDirectory();
  fuzz::WriteInput("OBJECTS.DAT", data, size);
  fuzz::Session s;
  s.Run([&] { core::ReadObjectFile(s.core, "OBJECTS.DAT"); });
  // A copy is needed, because the second read refills the session's table.
  const core::ObjectTable first = s.core.objects;
  fuzz::Require(first.size() <= core::kMaxTableEntries, "at most 100 satellites");
  // The division drops a trailing partial record: two and a half records must give 2, and 150 must
  // give 100.
  fuzz::Require(first.size() == std::min<std::size_t>(size / core::kObjectRecordBytes, 100),
                "every whole record read");
  for (const auto& r : first) fuzz::Require(r.name.size() <= 10, "names cut to 10");
  if (!first.empty()) {
    s.Run([&] { fuzz::Require(core::WriteObjectFile(s.core, "OBJECTS.DAT"), "written"); });
    s.Run([&] { core::ReadObjectFile(s.core, "OBJECTS.DAT"); });
    fuzz::Require(s.core.objects.size() == first.size(), "same count after writing");
    for (std::size_t i = 0; i < first.size(); ++i) {
      std::uint8_t a[core::kObjectRecordBytes], b[core::kObjectRecordBytes];
      // Comparing encoded bytes checks what the file format stores.
      core::EncodeObjectRecord(first[i], a);
      core::EncodeObjectRecord(s.core.objects[i], b);
      fuzz::Require(std::equal(a, a + sizeof a, b), "same records after writing");
    }
  }
  fuzz::Remove("OBJECTS.DAT");
  return 0;
}
