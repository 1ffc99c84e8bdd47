// ReadObserverFile over any bytes: at most 100 records, and what is written back reads back
// the same.
#include "core/files.h"
#include "core/record_codec.h"
#include "fuzz_support.h"

// A round trip through OBSERVER.DAT: the first read fills the session's table, a copy of it is
// kept, and the table is written over the input and read again. The copy then serves as the
// reference for the count and for each record.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  fuzz::EnterScratchDirectory();
  fuzz::WriteInput("OBSERVER.DAT", data, size);
  fuzz::Session s;
  s.Run([&] { core::ReadObserverFile(s.core, "OBSERVER.DAT"); });
  const core::ObserverTable first = s.core.observers;
  fuzz::Require(first.size() == std::min<std::size_t>(size / core::kObserverRecordBytes, 100),
                "every whole record read, at most 100");
  for (const auto& r : first) fuzz::Require(r.description.size() <= 30, "capacity 30");
  // Input shorter than one record gives an empty table, and the round trip is skipped.
  if (!first.empty()) {
    s.Run([&] { fuzz::Require(core::WriteObserverFile(s.core, "OBSERVER.DAT"), "written"); });
    s.Run([&] { core::ReadObserverFile(s.core, "OBSERVER.DAT"); });
    fuzz::Require(s.core.observers.size() == first.size(), "same count after writing");
    for (std::size_t i = 0; i < first.size(); ++i) {
      std::uint8_t a[core::kObserverRecordBytes], b[core::kObserverRecordBytes];
      // Both records are encoded into buffers of the fixed record size, so the comparison covers
      // every stored byte, not just the fields checked above.
      core::EncodeObserverRecord(first[i], a);
      core::EncodeObserverRecord(s.core.observers[i], b);
      fuzz::Require(std::equal(a, a + sizeof a, b), "same records after writing");
    }
  }
  fuzz::Remove("OBSERVER.DAT");
  return 0;
}
