#include "platform/display/term_output.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/display/cp437.h"

namespace orb::platform {
namespace {

// The ANSI colour number (0-7: black, red, green, yellow, blue, magenta, cyan, white) of the
// EGA colours 0-7 (black, blue, green, cyan, red, magenta, brown, light grey).
constexpr int kAnsiOfEga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

// Glyphs a terminal may draw wider than one cell (emoji-like symbols); after one of them the
// cursor position is not trusted.
bool UncertainWidth(char32_t cp) { return cp >= 0x2000 && !(cp >= 0x2500 && cp <= 0x259F); }

}  // namespace

ColorMode ChooseColorMode(std::string_view term, std::string_view colorterm) {
  if (colorterm == "truecolor" || colorterm == "24bit") return ColorMode::kTrueColor;
  if (Contains(term, "direct")) return ColorMode::kTrueColor;
  static constexpr std::string_view kPaletteTerms[] = {"256color", "kitty", "alacritty", "foot",
                                                       "wezterm",  "ghostty", "contour"};
  for (std::string_view known : kPaletteTerms) {
    if (Contains(term, known)) return ColorMode::kPalette256;
  }
  return ColorMode::kBasic16;
}

std::uint8_t NearestPalette256(std::uint32_t rgb) {
  const int r = static_cast<int>((rgb >> 16) & 0xFF);
  const int g = static_cast<int>((rgb >> 8) & 0xFF);
  const int b = static_cast<int>(rgb & 0xFF);
  auto distance = [&](int pr, int pg, int pb) {
    return (r - pr) * (r - pr) + (g - pg) * (g - pg) + (b - pb) * (b - pb);
  };
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  int best_index = 16;
  int best_distance = distance(0, 0, 0);
  for (int i = 0; i < 216; ++i) {
    const int d = distance(kLevels[i / 36], kLevels[(i / 6) % 6], kLevels[i % 6]);
    if (d < best_distance) {
      best_distance = d;
      best_index = 16 + i;
    }
  }
  for (int i = 0; i < 24; ++i) {
    const int level = 8 + 10 * i;
    const int d = distance(level, level, level);
    if (d < best_distance) {
      best_distance = d;
      best_index = 232 + i;
    }
  }
  return static_cast<std::uint8_t>(best_index);
}

void AppendAttributeSgr(ColorMode mode, std::uint8_t attr, std::string& out) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x0F;
  out += "\033[";
  switch (mode) {
    case ColorMode::kTrueColor: {
      const std::uint32_t colors[2] = {kEgaPalette[fg], kEgaPalette[bg]};
      for (int k = 0; k < 2; ++k) {
        out += k == 0 ? "38;2;" : ";48;2;";
        AppendNumber(out, static_cast<int>((colors[k] >> 16) & 0xFF));
        out += ';';
        AppendNumber(out, static_cast<int>((colors[k] >> 8) & 0xFF));
        out += ';';
        AppendNumber(out, static_cast<int>(colors[k] & 0xFF));
      }
      break;
    }
    case ColorMode::kPalette256:
      out += "38;5;";
      AppendNumber(out, NearestPalette256(kEgaPalette[fg]));
      out += ";48;5;";
      AppendNumber(out, NearestPalette256(kEgaPalette[bg]));
      break;
    case ColorMode::kBasic16:
      AppendNumber(out, (fg < 8 ? 30 : 90) + kAnsiOfEga[fg & 7]);
      out += ';';
      AppendNumber(out, (bg < 8 ? 40 : 100) + kAnsiOfEga[bg & 7]);
      break;
  }
  out += 'm';
}

void TerminalRenderer::MoveTo(int column, int row, std::string& out) {
  if (column == at_column_ && row == at_row_) return;
  out += "\033[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, column);
  out += 'H';
  at_column_ = column;
  at_row_ = row;
}

bool TerminalRenderer::NeedsFrame(const TextScreen& screen) const {
  if (!valid_ || screen.Generation() != generation_) return true;
  const bool want_cursor = !screen.CursorHidden();
  if (want_cursor != cursor_shown_) return true;
  return want_cursor && (std::clamp(screen.CursorColumn(), 1, kTextColumns) != cursor_column_ ||
                         std::clamp(screen.CursorRow(), 1, kTextRows) != cursor_row_);
}

void TerminalRenderer::RenderFrame(const TextScreen& screen, std::string& out) {
  std::string body;
  const bool full = !valid_;
  if (full) {
    body += "\033[0m\033[H\033[2J";
    pen_attr_ = -1;
    at_column_ = 1;
    at_row_ = 1;
    cursor_shown_ = true;  // unknown: hidden explicitly below
  }
  const std::uint8_t* video = screen.Video();
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const int i = (row - 1) * kTextColumns * 2 + (column - 1) * 2;
      const std::uint8_t ch = video[i];
      const std::uint8_t attr = video[i + 1];
      if (!full && shadow_[i] == ch && shadow_[i + 1] == attr) continue;
      shadow_[i] = ch;
      shadow_[i + 1] = attr;
      MoveTo(column, row, body);
      if (attr != pen_attr_) {
        AppendAttributeSgr(mode_, attr, body);
        pen_attr_ = attr;
      }
      const char32_t cp = Cp437ToUnicode(ch);
      AppendUtf8(body, cp);
      // At the last column the cursor stays put (line wrap is off).
      if (column == kTextColumns || UncertainWidth(cp)) {
        at_column_ = 0;
        at_row_ = 0;
      } else {
        at_column_ = column + 1;
      }
    }
  }
  valid_ = true;
  generation_ = screen.Generation();
  if (!body.empty() && cursor_shown_) {
    out += "\033[?25l";  // hidden while cells are drawn, so it does not run across the screen
    cursor_shown_ = false;
  }
  out += body;
  const bool want_cursor = !screen.CursorHidden();
  if (want_cursor) {
    cursor_column_ = std::clamp(screen.CursorColumn(), 1, kTextColumns);
    cursor_row_ = std::clamp(screen.CursorRow(), 1, kTextRows);
    MoveTo(cursor_column_, cursor_row_, out);
    if (!cursor_shown_) out += "\033[?25h";
    cursor_shown_ = true;
  } else if (cursor_shown_) {
    out += "\033[?25l";
    cursor_shown_ = false;
  }
}

void TerminalRenderer::RenderTooSmall(int columns, int rows, std::string& out) {
  char size[40];
  std::snprintf(size, sizeof size, "now %dx%d", columns, rows);
  const std::string need = "ORB21 needs a terminal of at least 80 x 25";
  std::vector<std::string> lines;
  const std::string one_line = need + " - " + size;
  if (static_cast<int>(one_line.size()) <= columns) {
    lines.push_back(one_line);
  } else {
    lines.push_back(need);
    lines.emplace_back(size);
  }
  out += "\033[0m\033[H\033[2J\033[?25l";
  const int count = static_cast<int>(lines.size());
  const int first_row = std::max(1, (rows - count) / 2 + 1);
  for (int k = 0; k < count; ++k) {
    std::string text = lines[static_cast<std::size_t>(k)];
    if (columns > 0 && static_cast<int>(text.size()) > columns) {
      text.resize(static_cast<std::size_t>(columns));
    }
    const int column = std::max(1, (columns - static_cast<int>(text.size())) / 2 + 1);
    out += "\033[";
    AppendNumber(out, first_row + k);
    out += ';';
    AppendNumber(out, column);
    out += 'H';
    out += text;
  }
  valid_ = false;
  pen_attr_ = -1;
  cursor_shown_ = false;
  at_column_ = 0;
  at_row_ = 0;
}

}  // namespace orb::platform
