// The terminal key parser over any bytes: the keys it gives are well-formed DOS key bytes, the
// same whether the bytes arrive at once or one by one (and so are the terminal's answers it
// records), and a flush leaves nothing held back.
#include <string_view>

#include "fuzz_require.h"
#include "platform/display/term_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  platform::TerminalKeyParser whole;
  std::vector<std::uint8_t> at_once;
  whole.Feed(bytes, at_once);
  fuzz::Require(!whole.EscapeOnlyPending() || whole.Pending(), "an Esc waiting is held back");
  whole.Flush(at_once);
  fuzz::Require(!whole.Pending(), "nothing held back after a flush");
  fuzz::RequireWellFormedKeys(at_once);

  platform::TerminalKeyParser single;
  std::vector<std::uint8_t> one_by_one;
  for (std::size_t i = 0; i < size; ++i) single.Feed(bytes.substr(i, 1), one_by_one);
  single.Flush(one_by_one);
  fuzz::Require(one_by_one == at_once, "the same keys one byte at a time");
  const platform::TerminalReplies& a = whole.Replies();
  const platform::TerminalReplies& b = single.Replies();
  fuzz::Require(a.device_attributes == b.device_attributes && a.sixel == b.sixel &&
                    a.kitty_graphics == b.kitty_graphics && a.cell_width_px == b.cell_width_px &&
                    a.cell_height_px == b.cell_height_px && a.text_width_px == b.text_width_px &&
                    a.text_height_px == b.text_height_px && a.size_answers == b.size_answers,
                "the same answers one byte at a time");

  // Reads of uneven sizes with the escape delay running out between some of them, as a slow
  // link gives them.
  platform::TerminalKeyParser split;
  std::vector<std::uint8_t> in_pieces;
  std::size_t at = 0;
  while (at < size) {
    const std::size_t length = 1 + data[at] % 7;
    split.Feed(bytes.substr(at, length), in_pieces);
    if (data[at] & 0x80) split.Flush(in_pieces);
    at += length;
  }
  split.Flush(in_pieces);
  fuzz::RequireWellFormedKeys(in_pieces);
  return 0;
}
