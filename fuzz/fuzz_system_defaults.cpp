// ReadSystemDefaults over any bytes: a file shorter than the record is refused through the
// dialog (ESC), a longer one read from its start; texts keep to their capacities.
#include "core/files.h"
#include "core/record_codec.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  fuzz::EnterScratchDirectory();
  fuzz::WriteInput("SYSTEM.DEF", data, size);
  fuzz::Session s;
  s.Run([&] { core::ReadSystemDefaults(s.core); });
  const core::SystemDefaults& d = s.core.defaults;
  if (size < core::kSystemDefaultsBytes) {
    fuzz::Require(s.ui.AbortRequested, "short file abandoned");
    fuzz::Require(d.metric == 0 && d.data_path.empty(), "start-up values kept");
  } else {
    fuzz::Require(!s.ui.AbortRequested, "whole record read");
    fuzz::Require(d.metric == data[168] && d.utc == data[169], "flags as stored");
    fuzz::Require(d.data_path.size() <= 30 && d.map_path.size() <= 30, "paths capacity 30");
    for (const auto& name : d.default_satellites) fuzz::Require(name.size() <= 20, "names 20");
    std::uint8_t again[core::kSystemDefaultsBytes];
    core::EncodeSystemDefaults(d, again);
    fuzz::Require(core::DecodeSystemDefaults(again).default_globe == d.default_globe,
                  "stable round trip");
  }
  s.Run([&] { core::WriteSystemDefaults(s.core); });
  fuzz::Remove("SYSTEM.DEF");
  return 0;
}
