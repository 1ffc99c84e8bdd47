// A small model of a graphics terminal for the tests: it reads what a display wrote (cursor
// moves, screen clears, kitty graphics commands with their PNG chunks, sixel pictures) and keeps
// the picture the terminal would show, one colour index a pixel, so a test compares it with the
// canvas it came from.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/canvas.h"

namespace orb::test {

class TerminalModel {
 public:
  static constexpr std::uint8_t kUndrawn = 0xFF;

  // A terminal of columns x rows cells of cell_width x cell_height pixels.
  TerminalModel(int columns, int rows, int cell_width_px, int cell_height_px);

  // Reads the bytes; false (with the reason in Error()) at the first thing it cannot decode.
  bool Feed(std::string_view bytes);
  const std::string& Error() const { return error_; }

  // The picture as it stands: sixel pixels, with the kitty placements over them.
  std::vector<std::uint8_t> Picture() const;
  int WidthPx() const { return columns_ * cell_width_; }
  int HeightPx() const { return rows_ * cell_height_; }

  // Counts since the model was made.
  int KittyImages() const { return kitty_images_; }  // images sent (all chunks of one)
  int SixelPictures() const { return sixel_pictures_; }
  std::size_t LongestKittyChunk() const { return longest_chunk_; }
  int KittyPlacements() const { return static_cast<int>(images_.size()); }

 private:
  struct Image {
    platform::Canvas pixels;
    int width = 0;
    int height = 0;
    int column = 0;  // placement, 0-based cells
    int row = 0;
    int columns = 0;
    int rows = 0;
    std::uint64_t order = 0;
  };

  bool Apc(std::string_view body);
  bool Sixel(std::string_view sequence);
  bool Csi(std::string_view parameters, char final_byte);

  int columns_, rows_, cell_width_, cell_height_;
  int cursor_column_ = 0, cursor_row_ = 0;  // 0-based
  bool sixel_scrolling_off_ = false;        // DECSDM
  std::vector<std::uint8_t> sixel_layer_;
  std::map<std::uint32_t, Image> images_;
  std::string pending_control_;  // keys of the kitty image whose chunks are arriving
  std::string pending_payload_;
  bool receiving_ = false;
  std::uint64_t next_order_ = 0;
  int kitty_images_ = 0;
  int sixel_pictures_ = 0;
  std::size_t longest_chunk_ = 0;
  std::string error_;
};

// The canvas as a terminal area of width_px x height_px shows it: at the 4:3 shape, centred,
// each terminal pixel the canvas pixel it scales from.
std::vector<std::uint8_t> ScaledCanvas(const platform::Canvas& canvas, int width_px, int height_px);

}  // namespace orb::test
