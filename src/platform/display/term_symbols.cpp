#include "platform/display/term_symbols.h"

#include <chafa.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "platform/shared_library.h"
#include "platform/gfx/png.h"

namespace orb::platform {

// libchafa is loaded when a terminal first shows graphics as symbols.
#define ORB21_CHAFA_FUNCTIONS(X)                   \
  X(chafa_canvas_config_new)                       \
  X(chafa_canvas_config_set_canvas_mode)           \
  X(chafa_canvas_config_set_color_extractor)       \
  X(chafa_canvas_config_set_dither_mode)           \
  X(chafa_canvas_config_set_geometry)              \
  X(chafa_canvas_config_set_preprocessing_enabled) \
  X(chafa_canvas_config_set_symbol_map)            \
  X(chafa_canvas_config_set_work_factor)           \
  X(chafa_canvas_config_unref)                     \
  X(chafa_canvas_draw_all_pixels)                  \
  X(chafa_canvas_get_char_at)                      \
  X(chafa_canvas_get_colors_at)                    \
  X(chafa_canvas_new)                              \
  X(chafa_canvas_unref)                            \
  X(chafa_set_n_threads)                           \
  X(chafa_symbol_map_add_by_range)                 \
  X(chafa_symbol_map_add_by_tags)                  \
  X(chafa_symbol_map_new)                          \
  X(chafa_symbol_map_unref)
ORB21_LIBRARY_TABLE(ChafaFunctions, ORB21_CHAFA_FUNCTIONS);
constexpr const char* kChafaLibrary = "libchafa.so.0";

struct SymbolPicture::Chafa {
  ChafaFunctions api{};
  bool loaded = false;
  ChafaSymbolMap* symbols = nullptr;
  ChafaCanvasConfig* config = nullptr;
};

namespace {

constexpr int kCellWidthPx = Canvas::kWidth / kTextColumns;  // 8
constexpr int kCellHeightPx = Canvas::kHeight / kTextRows;   // 14

// The block characters offered, as Unicode and as the code page has them.
struct Block {
  gunichar unicode;
  std::uint8_t cp437;
};
constexpr Block kBlocks[] = {
    {0x0020, 0x20}, {0x2588, 0xDB}, {0x2580, 0xDF}, {0x2584, 0xDC}, {0x258C, 0xDD}, {0x2590, 0xDE},
};

// A cell mark that chafa would lose (a colour it shows neither as foreground nor background:
// a satellite marker or a thin line in a cell of map) is drawn as ink on the cell's main
// colour: the half block whose shape holds most of the ink, or a small square for a dot.
struct InkShape {
  std::uint8_t cp437;
  int x0, x1, y0, y1;  // the foreground part of the 8 x 14 cell, ends exclusive
};
constexpr InkShape kInkShapes[] = {
    {0xDF, 0, 8, 0, 7}, {0xDC, 0, 8, 7, 14}, {0xDD, 0, 4, 0, 14},
    {0xDE, 4, 8, 0, 14}, {0xFE, 1, 7, 4, 10},  // 0xFE: the small square
};

int NearestEga(guint32 rgb) {
  int best = 0;
  long best_distance = LONG_MAX;
  for (int c = 0; c < Canvas::kColours; ++c) {
    const std::uint32_t ega = gfx::EgaRgb(c);
    const long dr = static_cast<long>((rgb >> 16) & 0xFF) - static_cast<long>((ega >> 16) & 0xFF);
    const long dg = static_cast<long>((rgb >> 8) & 0xFF) - static_cast<long>((ega >> 8) & 0xFF);
    const long db = static_cast<long>(rgb & 0xFF) - static_cast<long>(ega & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = c;
    }
  }
  return best;
}

}  // namespace

// The Unicode symbols: blank, full block, the four halves, the ten quadrants, the sixty sextants
// and the small square of the ink form.
constexpr char32_t kHalves[] = {0x2580, 0x2584, 0x258C, 0x2590};

SymbolPicture::SymbolPicture(bool unicode)
    : unicode_(unicode),
      shown_(static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight, 0),
      text_cells_(static_cast<std::size_t>(kTextColumns) * kTextRows, false),
      chafa_(new Chafa) {
  std::string error;
  // Without the library each cell shows its main colour, with its marks as ink (InkCell).
  chafa_->loaded = chafa_->api.Load(kChafaLibrary, error);
  if (chafa_->loaded) chafa_->symbols = chafa_->api.chafa_symbol_map_new();
  if (unicode_) {
    for (int c = 0; c < 0x80; ++c) glyphs_[static_cast<std::size_t>(c)] = static_cast<char32_t>(c);
    std::vector<char32_t> symbols = {0x2588};
    symbols.insert(symbols.end(), std::begin(kHalves), std::end(kHalves));
    for (char32_t q = 0x2596; q <= 0x259F; ++q) symbols.push_back(q);
    for (char32_t x = 0x1FB00; x <= 0x1FB3B; ++x) symbols.push_back(x);
    symbols.push_back(0x25A0);
    for (char32_t symbol : symbols) {
      glyphs_[static_cast<std::size_t>(0x80 + symbol_count_++)] = symbol;
    }
    if (!chafa_->loaded) return;
    chafa_->api.chafa_symbol_map_add_by_tags(
        chafa_->symbols,
        static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                     CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD |
                                     CHAFA_SYMBOL_TAG_SEXTANT));
  } else {
    if (!chafa_->loaded) return;
    for (const Block& block : kBlocks) {
      chafa_->api.chafa_symbol_map_add_by_range(chafa_->symbols, block.unicode, block.unicode);
    }
  }
  chafa_->config = chafa_->api.chafa_canvas_config_new();
  chafa_->api.chafa_canvas_config_set_canvas_mode(chafa_->config, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_->api.chafa_canvas_config_set_symbol_map(chafa_->config, chafa_->symbols);
  // The median keeps the picture's own colours where the average would mix them.
  chafa_->api.chafa_canvas_config_set_color_extractor(chafa_->config, CHAFA_COLOR_EXTRACTOR_MEDIAN);
  chafa_->api.chafa_canvas_config_set_dither_mode(chafa_->config, CHAFA_DITHER_MODE_NONE);
  chafa_->api.chafa_canvas_config_set_preprocessing_enabled(chafa_->config, FALSE);
  chafa_->api.chafa_canvas_config_set_work_factor(chafa_->config, 1.0f);
  // A few cells a frame: threads would cost more than they save.
  chafa_->api.chafa_set_n_threads(1);
}

std::uint8_t SymbolPicture::CodeOf(char32_t symbol) const {
  if (symbol == 0x20) return 0x20;
  for (int i = 0; i < symbol_count_; ++i) {
    if (glyphs_[static_cast<std::size_t>(0x80 + i)] == symbol) return static_cast<std::uint8_t>(0x80 + i);
  }
  return 0x20;
}

SymbolPicture::~SymbolPicture() {
  if (chafa_->config) chafa_->api.chafa_canvas_config_unref(chafa_->config);
  if (chafa_->symbols) chafa_->api.chafa_symbol_map_unref(chafa_->symbols);
  delete chafa_;
}

void SymbolPicture::ConvertCells(const Canvas& canvas, int column0, int column1, int row0,
                                 int row1) {
  const int columns = column1 - column0;
  const int rows = row1 - row0;
  if (!chafa_->loaded) {
    for (int row = row0; row < row1; ++row) {
      for (int column = column0; column < column1; ++column) {
        int counts[Canvas::kColours] = {};
        const std::uint8_t* cell = canvas.Pixels() +
                                   static_cast<std::size_t>(row * kCellHeightPx) * Canvas::kWidth +
                                   static_cast<std::size_t>(column * kCellWidthPx);
        for (int y = 0; y < kCellHeightPx; ++y) {
          for (int x = 0; x < kCellWidthPx; ++x) ++counts[cell[y * Canvas::kWidth + x]];
        }
        int foreground = 0;
        for (int c = 1; c < Canvas::kColours; ++c) {
          if (counts[c] > counts[foreground]) foreground = c;
        }
        int background = foreground;
        std::uint8_t ch = 0x20;
        InkCell(canvas, column, row, ch, foreground, background);
        cells_.PutCell(column + 1, row + 1, ch,
                       static_cast<std::uint8_t>(foreground | (background << 4)));
      }
    }
    return;
  }
  const int width = columns * kCellWidthPx;
  const int height = rows * kCellHeightPx;
  rgb_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::uint8_t* to = rgb_.data();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = canvas.Pixels() +
                               static_cast<std::size_t>(row0 * kCellHeightPx + y) * Canvas::kWidth +
                               static_cast<std::size_t>(column0 * kCellWidthPx);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = gfx::EgaRgb(from[x]);
      *to++ = static_cast<std::uint8_t>(rgb >> 16);
      *to++ = static_cast<std::uint8_t>(rgb >> 8);
      *to++ = static_cast<std::uint8_t>(rgb);
    }
  }
  chafa_->api.chafa_canvas_config_set_geometry(chafa_->config, columns, rows);
  ChafaCanvas* cells = chafa_->api.chafa_canvas_new(chafa_->config);
  if (cells == nullptr) return;
  chafa_->api.chafa_canvas_draw_all_pixels(cells, CHAFA_PIXEL_RGB8, rgb_.data(), width, height,
                                           width * 3);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const gunichar symbol = chafa_->api.chafa_canvas_get_char_at(cells, column, row);
      gint fg = 0, bg = 0;
      chafa_->api.chafa_canvas_get_colors_at(cells, column, row, &fg, &bg);
      int foreground = NearestEga(static_cast<guint32>(fg));
      int background = NearestEga(static_cast<guint32>(bg));
      std::uint8_t ch = 0x20;
      if (unicode_) {
        ch = CodeOf(symbol);
      } else {
        for (const Block& block : kBlocks) {
          if (block.unicode == symbol) ch = block.cp437;
        }
      }
      if (symbol == 0x2588) {  // a full block: a blank in its colour, which fewer fonts lack
        ch = 0x20;
        background = foreground;
      }
      if (ch == 0x20) foreground = background;
      InkCell(canvas, column0 + column, row0 + row, ch, foreground, background);
      cells_.PutCell(column0 + column + 1, row0 + row + 1, ch,
                     static_cast<std::uint8_t>(foreground | (background << 4)));
    }
  }
  chafa_->api.chafa_canvas_unref(cells);
}

void SymbolPicture::InkCell(const Canvas& canvas, int column, int row, std::uint8_t& ch,
                            int& foreground, int& background) const {
  int counts[Canvas::kColours] = {};
  const std::uint8_t* cell = canvas.Pixels() + static_cast<std::size_t>(row * kCellHeightPx) * Canvas::kWidth +
                             static_cast<std::size_t>(column * kCellWidthPx);
  for (int y = 0; y < kCellHeightPx; ++y) {
    for (int x = 0; x < kCellWidthPx; ++x) ++counts[cell[y * Canvas::kWidth + x]];
  }
  bool lost = false;
  for (int c = 0; c < Canvas::kColours; ++c) {
    if (counts[c] > 0 && c != foreground && c != background) lost = true;
  }
  if (!lost) return;
  int paper = 0;
  for (int c = 1; c < Canvas::kColours; ++c) {
    if (counts[c] > counts[paper]) paper = c;
  }
  // The ink: the most of the colours chafa lost (a small mark matters more than a coast).
  int ink = -1;
  for (int c = 0; c < Canvas::kColours; ++c) {
    if (c == paper || c == foreground || c == background || counts[c] == 0) continue;
    if (ink < 0 || counts[c] > counts[ink]) ink = c;
  }
  if (ink < 0) {  // chafa lost only the main colour: the most of the others on it
    for (int c = 0; c < Canvas::kColours; ++c) {
      if (c != paper && counts[c] > 0 && (ink < 0 || counts[c] > counts[ink])) ink = c;
    }
  }
  if (unicode_) {
    // The sextant of the cell's six parts (4 x 5, 4 x 4, 4 x 5 pixels) that hold ink; at
    // least the part with the most.
    static constexpr int kTops[4] = {0, 5, 9, 14};
    int bits = 0, best_part = 0, best_count = -1;
    for (int part = 0; part < 6; ++part) {
      const int x0 = (part % 2) * 4, y0 = kTops[part / 2], y1 = kTops[part / 2 + 1];
      int count = 0;
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x0 + 4; ++x) count += cell[y * Canvas::kWidth + x] == ink ? 1 : 0;
      }
      if (count * 3 >= (y1 - y0) * 4) bits |= 1 << part;
      if (count > best_count) {
        best_count = count;
        best_part = part;
      }
    }
    if (bits == 0) bits = 1 << best_part;
    // The sextants U+1FB00.. leave out the blank (0), the left half (21), the right half (42)
    // and the full block (63).
    char32_t symbol = 0;
    if (bits == 21) symbol = 0x258C;
    else if (bits == 42) symbol = 0x2590;
    else if (bits == 63) symbol = 0x2588;
    else symbol = 0x1FB00 + static_cast<char32_t>(bits - 1 - (bits > 21 ? 1 : 0) - (bits > 42 ? 1 : 0));
    if (symbol == 0x2588) {
      ch = 0x20;
      foreground = background = ink;
      return;
    }
    ch = CodeOf(symbol);
    foreground = ink;
    background = paper;
    return;
  }
  int best_score = INT_MIN;
  for (const InkShape& shape : kInkShapes) {
    int score = 0;
    for (int y = shape.y0; y < shape.y1; ++y) {
      for (int x = shape.x0; x < shape.x1; ++x) score += cell[y * Canvas::kWidth + x] == ink ? 1 : -1;
    }
    if (score > best_score) {
      best_score = score;
      ch = shape.cp437;
    }
  }
  foreground = ink;
  background = paper;
}

const TextScreen& SymbolPicture::Render(const Canvas& canvas) {
  if (!valid_) {
    ConvertCells(canvas, 0, kTextColumns, 0, kTextRows);
    valid_ = true;
  } else {
    // Each row of cells: the columns from its first to its last changed cell.
    for (int row = 0; row < kTextRows; ++row) {
      int column0 = kTextColumns, column1 = 0;
      for (int y = row * kCellHeightPx; y < (row + 1) * kCellHeightPx; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * Canvas::kWidth;
        const std::uint8_t* now = canvas.Pixels() + at;
        const std::uint8_t* was = shown_.data() + at;
        if (std::memcmp(now, was, Canvas::kWidth) == 0) continue;
        int a = 0;
        while (now[a] == was[a]) ++a;
        int b = Canvas::kWidth - 1;
        while (now[b] == was[b]) --b;
        column0 = std::min(column0, a / kCellWidthPx);
        column1 = std::max(column1, b / kCellWidthPx + 1);
      }
      if (column1 > column0) ConvertCells(canvas, column0, column1, row, row + 1);
    }
  }
  std::memcpy(shown_.data(), canvas.Pixels(), shown_.size());
  PutTexts(canvas);
  return cells_;
}

void SymbolPicture::PutTexts(const Canvas& canvas) {
  struct TextCell {
    std::uint8_t ch = 0;
    std::uint8_t colour = 0;
  };
  std::vector<TextCell> texts(static_cast<std::size_t>(kTextColumns) * kTextRows);
  for (const TextRun& run : canvas.TextRuns()) {
    if (!canvas.StillShown(run)) continue;
    const int n = static_cast<int>(run.text.size());
    const int row = std::clamp((run.y0 + run.y1) / 2 / kCellHeightPx, 0, kTextRows - 1);
    // The cells the text's box covers show its paper where no character lands (the strokes
    // between characters would otherwise come out as ink).
    for (int box_row = std::max(0, run.y0 / kCellHeightPx);
         box_row <= std::min(kTextRows - 1, (run.y1 - 1) / kCellHeightPx); ++box_row) {
      // Rows the box covers at least 3 pixels of (strokes reaching into the next row).
      const int covered = std::min(run.y1, (box_row + 1) * kCellHeightPx) -
                          std::max(run.y0, box_row * kCellHeightPx);
      if (covered < 3 && box_row != row) continue;
      for (int column = std::max(0, run.x0 / kCellWidthPx);
           column <= std::min(kTextColumns - 1, (run.x1 - 1) / kCellWidthPx); ++column) {
        TextCell& cell = texts[static_cast<std::size_t>(box_row * kTextColumns + column)];
        if (cell.ch == 0) cell = {0x20, run.colour};
      }
    }
    int last_column = -1;
    for (int i = 0; i < n; ++i) {
      // Each character in the cell under its middle, none on a cell before its neighbour's.
      const int middle = run.x0 + ((2 * i + 1) * (run.x1 - run.x0)) / (2 * n);
      int column = std::max(last_column + 1, middle / kCellWidthPx);
      const unsigned char ch = static_cast<unsigned char>(run.text[static_cast<std::size_t>(i)]);
      if (ch <= 0x20 || ch >= 0x7F) {  // blanks (and the rest) show the paper
        last_column = column;
        continue;
      }
      if (column < 0 || column >= kTextColumns) continue;
      last_column = column;
      texts[static_cast<std::size_t>(row * kTextColumns + column)] = {ch, run.colour};
    }
  }
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const std::size_t at = static_cast<std::size_t>(row * kTextColumns + column);
      const TextCell text = texts[at];
      if (text.ch == 0) {
        // Text that no longer stands: the cell's picture again.
        if (text_cells_[at]) ConvertCells(canvas, column, column + 1, row, row + 1);
        text_cells_[at] = false;
        continue;
      }
      // On the colour the cell has most of besides the text's.
      int counts[Canvas::kColours] = {};
      const std::uint8_t* cell = canvas.Pixels() +
                                 static_cast<std::size_t>(row * kCellHeightPx) * Canvas::kWidth +
                                 static_cast<std::size_t>(column * kCellWidthPx);
      for (int y = 0; y < kCellHeightPx; ++y) {
        for (int x = 0; x < kCellWidthPx; ++x) ++counts[cell[y * Canvas::kWidth + x]];
      }
      int paper = text.colour == 0 ? 1 : 0;
      for (int c = 0; c < Canvas::kColours; ++c) {
        if (c != text.colour && counts[c] > counts[paper]) paper = c;
      }
      if (counts[paper] == 0) paper = 0;
      const int ink = text.ch == 0x20 ? paper : text.colour;
      cells_.PutCell(column + 1, row + 1, text.ch, static_cast<std::uint8_t>(ink | (paper << 4)));
      text_cells_[at] = true;
    }
  }
}

}  // namespace orb::platform
