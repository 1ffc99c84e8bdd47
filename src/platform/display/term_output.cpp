/*
 * Builds the escape sequences that bring a terminal from the last frame to the current one.
 * RenderFrame compares each cell with shadow_, moves and recolours only where the tracked cursor
 * position and pen differ from what is needed, and collects the cells in body_ before it decides
 * about hiding the cursor. The tracked state is right only if the caller writes all the bytes, in
 * order; after anything else has touched the terminal, valid_ must be false so that the next frame
 * starts from a cleared screen. The notices clear it themselves. The colour functions above the
 * class hold no state.
 */
#include "platform/display/term_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/display/cp437.h"

namespace orb::platform {
namespace {

// The ANSI colour number (0-7: black, red, green, yellow, blue, magenta, cyan, white) of the
// EGA colours 0-7 (black, blue, green, cyan, red, magenta, brown, light grey).
constexpr int kAnsiOfEga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

void AppendNumber(std::string& out, int value) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", value);
  if (length > 0) out.append(digits, static_cast<std::size_t>(length));
}

// Glyphs a terminal may draw wider than one cell (emoji-like symbols); after one of them the
// cursor position is not trusted.
bool UncertainWidth(char32_t cp) {
  // Line drawing, block characters and the sextants from 0x1FB00 are trusted to be one cell wide,
  // such as 0x2592; 0x263A is not. Anything below 0x2000 is trusted too.
  return cp >= 0x2000 && !(cp >= 0x2500 && cp <= 0x25A0) && !(cp >= 0x1FB00 && cp <= 0x1FB3B);
}

}  // namespace

ColorMode ChooseColorMode(std::string_view term, std::string_view colorterm) {
  // COLORTERM is asked first, so it wins even over a TERM that would mean 16 colours.
  if (colorterm == "truecolor" || colorterm == "24bit") return ColorMode::kTrueColor;
  if (Contains(term, "direct")) return ColorMode::kTrueColor;
  // Terminals with no more than 16 colours: the Linux and BSD consoles, the DEC and ANSI
  // terminals, old rxvt (88 colours, another cube), and those that say so in their name.
  static constexpr std::string_view kBasicPrefixes[] = {"linux", "cons", "vt", "ansi",
                                                         "pcansi", "sun", "wsvt", "dumb"};
  if (term.empty()) return ColorMode::kBasic16;
  for (std::string_view prefix : kBasicPrefixes) {
    if (term.substr(0, prefix.size()) == prefix) return ColorMode::kBasic16;
  }
  auto ends_with = [&](std::string_view suffix) {
    return term.size() >= suffix.size() && term.substr(term.size() - suffix.size()) == suffix;
  };
  // The hyphen matters: xterm-color matches here, while xterm-256color does not and goes on to the
  // 256-colour palette.
  if (ends_with("-16color") || ends_with("-8color") || ends_with("-color") || ends_with("-mono")) {
    return ColorMode::kBasic16;
  }
  if ((term == "rxvt" || term == "rxvt-unicode" || term.substr(0, 5) == "rxvt-") &&
      !Contains(term, "256color")) {
    return ColorMode::kBasic16;
  }
  // Every other terminal today is xterm-compatible, with the 256-colour palette whatever its
  // TERM says (xterm's own colour 7 is 229,229,229, which white text on it cannot be read on).
  return ColorMode::kPalette256;
}

namespace {

constexpr std::array<char, 16 * 10> MakeConsolePalette() {
  std::array<char, 16 * 10> out{};
  constexpr char kHex[] = "0123456789abcdef";
  for (int ega = 0; ega < 16; ++ega) {
    // Entries are stored by ANSI number, not EGA number: EGA 9 becomes 4 + 8 = 12, so it is
    // written at offset 120 with the digit c. The mapping hits each of the 16 slots once, which
    // leaves no gap in the array.
    const int ansi = kAnsiOfEga[ega & 7] + (ega >= 8 ? 8 : 0);
    char* at = out.data() + ansi * 10;
    at[0] = '\033';
    at[1] = ']';
    at[2] = 'P';
    at[3] = kHex[ansi];
    for (int k = 0; k < 6; ++k) at[4 + k] = kHex[(kEgaPalette[ega] >> (20 - 4 * k)) & 15];
  }
  return out;
}

constexpr std::array<char, 16 * 10> kConsolePalette = MakeConsolePalette();

}  // namespace

std::string_view ConsolePaletteSequence() {
  // The array has no terminating zero, so the length has to go with it.
  return std::string_view(kConsolePalette.data(), kConsolePalette.size());
}

std::uint8_t NearestPalette256(std::uint32_t rgb) {
  const int r = static_cast<int>((rgb >> 16) & 0xFF);
  const int g = static_cast<int>((rgb >> 8) & 0xFF);
  const int b = static_cast<int>(rgb & 0xFF);
  // Squared distance is enough for comparing and keeps the arithmetic in integers.
  auto distance = [&](int pr, int pg, int pb) {
    return (r - pr) * (r - pr) + (g - pg) * (g - pg) + (b - pb) * (b - pb);
  };
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  int best_index = 16;
  int best_distance = distance(0, 0, 0);
  for (int i = 0; i < 216; ++i) {
    // i counts in base 6 with red as the highest digit, as the palette orders its cube.
    const int d = distance(kLevels[i / 36], kLevels[(i / 6) % 6], kLevels[i % 6]);
    if (d < best_distance) {
      best_distance = d;
      best_index = 16 + i;
    }
  }
  for (int i = 0; i < 24; ++i) {
    const int level = 8 + 10 * i;
    const int d = distance(level, level, level);
    // Strictly less, so a cube colour wins a tie with a grey. For 0xAAAAAA the best cube entry is
    // 145 (level 175, distance 75), but grey 168 is at distance 12, so the result is 248.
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
      // Attribute 0x1E has foreground 14 and background 1: 90 + 3 and 40 + 4, which gives 93;44.
      // Both colours are set each time, so no reset is needed in between.
      AppendNumber(out, (fg < 8 ? 30 : 90) + kAnsiOfEga[fg & 7]);
      out += ';';
      AppendNumber(out, (bg < 8 ? 40 : 100) + kAnsiOfEga[bg & 7]);
      break;
  }
  out += 'm';
}

TerminalRenderer::TerminalRenderer(ColorMode mode) : mode_(mode) { body_.reserve(kMaxFrameBytes); }

void TerminalRenderer::SetTerminalRows(int rows) {
  // Any height below 25 counts as 24 rows; refusing a terminal smaller than that is up to the
  // caller.
  const int shown = rows >= kTextRows ? kTextRows : kTextRows - 1;
  if (shown == shown_rows_) return;
  shown_rows_ = shown;
  first_row_ = 1;
  valid_ = false;
}

void TerminalRenderer::MoveTo(int column, int row, std::string& out) {
  // Terminal coordinates start at 1, so a tracked position of 0 never matches and forces the move.
  if (column == at_column_ && row == at_row_) return;
  out += "\033[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, column);
  out += 'H';
  at_column_ = column;
  at_row_ = row;
}

bool TerminalRenderer::RowChanged(const TextScreen& screen, int row) const {
  // Rows count from 1 and a cell takes two bytes, character and attribute: row 25 starts at 24 *
  // 160 = 3840.
  const std::size_t offset = static_cast<std::size_t>((row - 1) * kTextColumns * 2);
  return !std::equal(screen.Video() + offset, screen.Video() + offset + kTextColumns * 2,
                     shadow_.begin() + static_cast<std::ptrdiff_t>(offset));
}

int TerminalRenderer::WantedFirstRow(const TextScreen& screen, const TextCursor& cursor) const {
  // The cursor takes precedence over changed rows, because it must be visible. Rows 2 to 24 are in
  // both views, so a cursor there decides nothing.
  if (cursor.shown) {
    const int cursor_row = std::clamp(cursor.row, 1, kTextRows);
    if (cursor_row == kTextRows) return 2;
    if (cursor_row == 1) return 1;
  }
  // Before a full frame shadow_ does not describe the terminal, so comparing rows would mean
  // nothing.
  if (!valid_) return first_row_;
  const bool top = RowChanged(screen, 1);
  const bool bottom = RowChanged(screen, kTextRows);
  if (bottom && !top) return 2;
  if (top && !bottom) return 1;
  return first_row_;
}

bool TerminalRenderer::NeedsFrame(const TextScreen& screen, const TextCursor& cursor) const {
  if (!valid_ || !screen_known_ || screen.Generation() != generation_) return true;
  if (cursor.shown != cursor_shown_) return true;
  // Clamped just as RenderFrame stores it; otherwise a cursor outside the screen would ask for a
  // new frame each time.
  return cursor.shown && (std::clamp(cursor.column, 1, kTextColumns) != cursor_column_ ||
                          std::clamp(cursor.row, 1, kTextRows) != cursor_row_);
}

void TerminalRenderer::RenderFrame(const TextScreen& screen, std::string& out) {
  RenderFrame(screen, CursorOf(screen), out);
}

void TerminalRenderer::RenderFrame(const TextScreen& screen, const TextCursor& cursor,
                                   std::string& out, const std::array<char32_t, 256>* glyphs) {
  if (glyphs != glyphs_) valid_ = false;  // the same codes show other characters
  glyphs_ = glyphs;
  std::string& body = body_;
  body.clear();
  // Read after the glyph check, which may clear valid_, and kept in a local for the whole frame.
  const bool full = !valid_;
  if (full) {
    body += "\033[0m\033[H\033[2J";
    pen_attr_ = -1;
    at_column_ = 1;
    at_row_ = 1;
    cursor_shown_ = true;  // unknown: hidden explicitly below
    row_drawn_.fill(false);
  }
  if (shown_rows_ < kTextRows) {
    const int wanted = WantedFirstRow(screen, cursor);
    if (wanted != first_row_) {
      if (!full) {
        // Scroll the picture by one line (in the default colours, so the new line is plain);
        // the row that comes into view is drawn below.
        body += wanted > first_row_ ? "\033[0m\033[S" : "\033[0m\033[T";
        // The colour reset undid the pen, and the position is treated as unknown, so the next cell
        // drawn gets both a move and its colours.
        pen_attr_ = -1;
        at_column_ = 0;
        at_row_ = 0;
      }
      first_row_ = wanted;
      // One of these rows comes into view and the other leaves it. Clearing both covers either
      // direction.
      row_drawn_[1] = false;
      row_drawn_[kTextRows] = false;
    }
  }
  const int last_row = first_row_ + shown_rows_ - 1;
  const std::uint8_t* video = screen.Video();
  for (int row = 1; row <= kTextRows; ++row) {
    const bool shown = row >= first_row_ && row <= last_row;
    // A row the terminal does not hold is written whole, even where its cells equal shadow_.
    const bool redraw = full || !row_drawn_[static_cast<std::size_t>(row)];
    for (int column = 1; column <= kTextColumns; ++column) {
      const int i = (row - 1) * kTextColumns * 2 + (column - 1) * 2;
      const std::uint8_t ch = video[i];
      const std::uint8_t attr = video[i + 1];
      if (!redraw && shadow_[i] == ch && shadow_[i + 1] == attr) continue;
      // Hidden rows are recorded too, before the skip below, so that RowChanged reports changes
      // since the last frame and not since the row was last visible.
      shadow_[i] = ch;
      shadow_[i + 1] = attr;
      if (!shown) continue;
      // The terminal row is relative to the view: while scrolled, screen row 25 goes to terminal
      // row 24.
      MoveTo(column, row - first_row_ + 1, body);
      if (attr != pen_attr_) {
        AppendAttributeSgr(mode_, attr, body);
        pen_attr_ = attr;
      }
      const char32_t cp = glyphs != nullptr ? (*glyphs)[ch] : Cp437ToUnicode(ch);
      AppendUtf8(body, cp);
      // At the last column the cursor stays put (line wrap is off).
      if (column == kTextColumns || UncertainWidth(cp)) {
        at_column_ = 0;
        at_row_ = 0;
      } else {
        // The terminal has advanced by itself, so a run of neighbouring changed cells needs a
        // single move.
        at_column_ = column + 1;
      }
    }
    // A row outside the view is marked as not drawn and is therefore written whole when it scrolls
    // in.
    row_drawn_[static_cast<std::size_t>(row)] = shown;
  }
  valid_ = true;
  generation_ = screen.Generation();
  screen_known_ = true;
  // The hide sequence must come before the cells, which is why they are collected in body first. A
  // frame that only moves the cursor does not hide it.
  if (!body.empty() && cursor_shown_) {
    out += "\033[?25l";  // hidden while cells are drawn, so it does not run across the screen
    cursor_shown_ = false;
  }
  out += body;
  const bool want_cursor = cursor.shown;
  if (want_cursor) {
    cursor_column_ = std::clamp(cursor.column, 1, kTextColumns);
    cursor_row_ = std::clamp(cursor.row, 1, kTextRows);
    // Written to out after the body, since the tracked position is where the body leaves the
    // cursor. On a short terminal, WantedFirstRow has already brought the cursor's row into view.
    MoveTo(cursor_column_, cursor_row_ - first_row_ + 1, out);
    if (!cursor_shown_) out += "\033[?25h";
    cursor_shown_ = true;
  } else if (cursor_shown_) {
    out += "\033[?25l";
    cursor_shown_ = false;
  }
}

void TerminalRenderer::RenderTooSmall(int columns, int rows, std::string& out) {
  // Fixed buffers: the notice may be what is on the terminal when memory runs out.
  static constexpr char kNeed[] = "ORB21 needs a terminal of at least 80 x 24";
  char size[40];
  std::snprintf(size, sizeof size, "now %dx%d", columns, rows);
  char one_line[96];
  std::snprintf(one_line, sizeof one_line, "%s - %s", kNeed, size);
  // At 60 x 20 the joined text has 54 characters and fits on one line; at 50 columns it is split
  // in two.
  if (static_cast<int>(std::strlen(one_line)) > columns) {
    const char* lines[2] = {kNeed, size};
    RenderNotice(columns, rows, lines, 2, out);
  } else {
    const char* lines[1] = {one_line};
    RenderNotice(columns, rows, lines, 1, out);
  }
}

void TerminalRenderer::RenderNotice(int columns, int rows, std::string_view line,
                                    std::string& out) {
  // The view need not end in a zero byte, but the overload below measures with strlen, so the text
  // is copied, cut at 127 bytes.
  char text[128];
  const std::size_t length = std::min(line.size(), sizeof text - 1);
  std::memcpy(text, line.data(), length);
  text[length] = '\0';
  const char* lines[1] = {text};
  RenderNotice(columns, rows, lines, 1, out);
}

void TerminalRenderer::RenderNotice(int columns, int rows, const char* const* lines, int count,
                                    std::string& out) {
  out += "\033[0m\033[H\033[2J\033[?25l";
  // Two lines on 20 rows start at row 10. The lower bound of 1 keeps the position valid when there
  // are fewer rows than lines.
  const int first_row = std::max(1, (rows - count) / 2 + 1);
  for (int k = 0; k < count; ++k) {
    int length = static_cast<int>(std::strlen(lines[k]));
    // Cut to the width so the text cannot run past the edge; a width of zero or less is taken as
    // unknown and cuts nothing.
    if (columns > 0 && length > columns) length = columns;
    const int column = std::max(1, (columns - length) / 2 + 1);
    out += "\033[";
    AppendNumber(out, first_row + k);
    out += ';';
    AppendNumber(out, column);
    out += 'H';
    out.append(lines[k], static_cast<std::size_t>(length));
  }
  // The terminal now shows the notice instead of the screen, so shadow_ no longer matches it and
  // the next frame must clear and redraw.
  valid_ = false;
  pen_attr_ = -1;
  cursor_shown_ = false;
  at_column_ = 0;
  at_row_ = 0;
}

}  // namespace orb::platform
