// The graphics screen as text, for a terminal that draws no pictures: each cell of the 80 x 25
// screen shows its 8 x 14 pixels as a block symbol in two of the 16 colours, chosen by libchafa.
// In a UTF-8 terminal the symbols are Unicode's finer block elements (halves, quadrants and
// sextants); otherwise only the block characters code page 437 has (blank, full block, upper,
// lower, left and right half blocks). A cell that would lose a colour that way (a marker, a thin
// line: chafa keeps the colours most of the cell has) shows that colour as ink on the cell's
// main colour instead, in the shape that best holds it. The texts the graphics interface drew
// (the canvas's text runs, while they still stand) are shown as text in the cells they cover,
// in their colour on the cell's main other colour, so panels and labels can be read.
//
// The result is a text screen, shown like any other (only changed cells written); a frame
// converts only the cells whose pixels changed. In UTF-8 mode its character codes are indices
// into Glyphs() (codes below 0x80 are ASCII), not code page 437.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/text/text_screen.h"

namespace orb::platform {

using GlyphTable = std::array<char32_t, 256>;

class SymbolPicture {
 public:
  explicit SymbolPicture(bool unicode = false);
  ~SymbolPicture();
  SymbolPicture(const SymbolPicture&) = delete;
  SymbolPicture& operator=(const SymbolPicture&) = delete;

  // Converts the cells whose pixels changed since the last call; the first converts all.
  const TextScreen& Render(const Canvas& canvas);
  const TextScreen& Cells() const { return cells_; }
  // What each character code of Cells() shows; null: code page 437.
  const GlyphTable* Glyphs() const { return unicode_ ? &glyphs_ : nullptr; }

 private:
  void ConvertCells(const Canvas& canvas, int column0, int column1, int row0, int row1);
  // The ink form of a cell (0-based) when chafa's choice shows neither of its colours.
  void InkCell(const Canvas& canvas, int column, int row, std::uint8_t& ch, int& foreground,
               int& background) const;
  // The texts that still stand, put over their cells.
  void PutTexts(const Canvas& canvas);
  // The code of a Unicode symbol (0x20 when it has none).
  std::uint8_t CodeOf(char32_t symbol) const;

  bool unicode_ = false;
  bool valid_ = false;
  TextScreen cells_;
  GlyphTable glyphs_{};
  int symbol_count_ = 0;              // codes 0x80 .. 0x80 + symbol_count_ - 1
  std::vector<std::uint8_t> shown_;   // the canvas as the cells show it
  std::vector<std::uint8_t> rgb_;     // the piece being converted
  std::vector<bool> text_cells_;      // cells that show text now
  struct Chafa;
  Chafa* chafa_ = nullptr;
};

}  // namespace orb::platform
