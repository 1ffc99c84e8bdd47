// The graphics screen as text, for a terminal that draws no pictures: each cell of the 80 x 25
// screen shows its 8 x 14 pixels as one of the block characters the code page has (blank, full
// block, upper, lower, left and right half blocks) in two of the 16 colours, chosen by
// libchafa. A cell that would lose a colour that way (a marker, a thin line: chafa keeps the
// colours most of the cell has) shows that colour as ink on the cell's main colour instead,
// as the half block or small square that best holds it. The result is a text screen, shown like any other (only changed cells written);
// a frame converts only the cells whose pixels changed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/text/text_screen.h"

namespace orb::platform {

class SymbolPicture {
 public:
  SymbolPicture();
  ~SymbolPicture();
  SymbolPicture(const SymbolPicture&) = delete;
  SymbolPicture& operator=(const SymbolPicture&) = delete;

  // Converts the cells whose pixels changed since the last call; the first converts all.
  const TextScreen& Render(const Canvas& canvas);
  const TextScreen& Cells() const { return cells_; }

 private:
  void ConvertCells(const Canvas& canvas, int column0, int column1, int row0, int row1);
  // The ink form of a cell (0-based) when chafa's choice shows neither of its colours.
  static void InkCell(const Canvas& canvas, int column, int row, std::uint8_t& ch,
                      int& foreground, int& background);

  bool valid_ = false;
  TextScreen cells_;
  std::vector<std::uint8_t> shown_;  // the canvas as the cells show it
  std::vector<std::uint8_t> rgb_;    // the piece being converted
  struct Chafa;
  Chafa* chafa_ = nullptr;
};

}  // namespace orb::platform
