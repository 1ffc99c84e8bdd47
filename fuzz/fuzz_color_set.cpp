// ReadColorSet over any bytes: twelve bytes or more give colours 0..15; fewer are refused.
#include "core/files.h"
#include "fuzz_support.h"

// The input goes through a real COLORS.DEF in a scratch directory, and the reader leaves its
// colours and the abort flag in the session's shared ui state. The range check comes before the
// flag is looked at, so a refused file must leave valid colours too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  fuzz::EnterScratchDirectory();
  fuzz::WriteInput("COLORS.DEF", data, size);
  fuzz::Session s;
  s.Run([&] { core::ReadColorSet(s.core); });
  const ui::ColorSet& c = s.ui.colors;
  const std::uint8_t all[] = {c.screen, c.shadow, c.normal_fg, c.highlight_fg, c.data_fg,
                              c.title_fg, c.error_fg, c.normal_bg, c.highlight_bg, c.data_bg,
                              c.title_bg, c.error_bg};
  for (std::uint8_t colour : all) fuzz::Require(colour <= 15, "colours 0..15");
  fuzz::Require(s.ui.AbortRequested == (size < 12), "short file abandoned, others read");
  fuzz::Remove("COLORS.DEF");
  return 0;
}
