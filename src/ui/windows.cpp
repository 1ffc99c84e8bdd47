/*
 * Keeps a table of numbered text windows and draws them straight onto the character screen, with a
 * frame, titles and a copy of the cells each one covers when its style asks for it. InitWindows
 * must come first, as it creates window 0, the whole-screen window that is always open and takes
 * over when the current window closes. A window is then defined, opened, selected and closed by
 * its number, and a refused call writes its message in the current window and returns the status.
 * One window is current at a time; its cursor and colour are recorded when another takes over, so
 * that SelectWindow can bring them back. Pairs and WindowScope build on these calls to handle a
 * window together with its shadow.
 */
#include "ui/windows.h"

#include <algorithm>
#include <exception>
#include <new>

#include "ui/ui.h"

namespace orb::ui {
namespace {

// Bytes of one screen row in video memory: two per cell (character, attribute).
constexpr int kRowBytes = platform::kTextColumns * 2;

// Indexed directly by status code, so the order must follow the status constants; entry 0 is the
// empty text of success.
constexpr std::string_view kMessages[] = {
    "",
    "Attempt to redefine Window 0",
    "Memory allocation error when creating WDR",
    "Attempt to redefine an already defined window",
    "Illegal window coordinates",
    "Attempt to delete Window 0",
    "Attempt to delete an undefined window",
    "Attempt to delete an open window",
    "Attempt to reopen Window 0",
    "Attempt to open an undefined window",
    "Attempt to open an already opened window",
    "Memory allocation error when opening window",
    "Attempt to close Window 0",
    "Attempt to close an undefined window",
    "Attempt to close an already closed window",
    "Attempt to select an undefined window",
    "Attempt to select a closed window",
    "Attampt to select a hidden window",
    "Attempt to hide Window 0",
    "Attempt to hide an undefined window",
    "Attempt to hide a closed window",
    "Attempt to hide a hidden window",
    "Memory allocation error when hiding window",
    "Attempt to display Window 0",
    "Attempt to display an undefined window",
    "Attempt to dislay a closed window",
    "Attempt to display a non-hidden window",
    "Memory allocation error when displaying window",
    "Attempt to relocate an undefined window",
    "Attempt to relocate a closed window",
    "Illegal window coordinates",
    "Attempt to move an undefined window",
    "Attempt to move a closed window",
    "Attempt to move a hidden window",
    "Illegal move outside of screen attempted",
    "Memory allocation error when moving window",
};

// A non-zero status writes its message as one line at the cursor of the current window.
int Report(Ui& ui, int code) {
  if (code != status::kDone) ui.screen.WriteLn(WindowStatusMessage(code));
  return code;
}

// Null for a number outside 0..255 as well as for an undefined window, so callers need one test
// for both.
WindowRecord* Slot(Ui& ui, int number) {
  if (number < 0 || number > 255) return nullptr;
  return ui.windows.table[static_cast<std::size_t>(number)].get();
}

// Must run while the screen still has the outgoing window's text area and colour, before Window or
// SetTextAttr is called for the next one.
void RecordCurrent(Ui& ui) {
  WindowRecord* current = Slot(ui, ui.windows.current);
  if (!current) return;
  current->recorded_column = static_cast<std::uint8_t>(ui.screen.WhereX());
  current->recorded_row = static_cast<std::uint8_t>(ui.screen.WhereY());
  current->recorded_attr = ui.screen.TextAttr();
}

// Copies the cells of the window's rectangle, row by row, from video memory into its saved
// copy, or back onto the screen.
void CopyUnder(Ui& ui, WindowRecord& w, bool to_screen) {
  // Both edges belong to the window: columns 10 to 40 make a width of 31, or 62 bytes in each
  // saved row.
  const int width = w.right - w.left + 1;
  const int height = w.bottom - w.top + 1;
  std::uint8_t* video = ui.screen.Video();
  for (int r = 0; r < height; ++r) {
    // Window coordinates count from 1 and video memory from 0: the cell at column 10, row 5 starts
    // at 4 * kRowBytes + 18.
    std::uint8_t* screen_row = video + (w.top + r - 1) * kRowBytes + (w.left - 1) * 2;
    std::uint8_t* saved_row = w.saved.data() + r * width * 2;
    if (to_screen) {
      std::copy_n(saved_row, width * 2, screen_row);
    } else {
      std::copy_n(screen_row, width * 2, saved_row);
    }
  }
}

// Sets where text goes: inside the frame for a bordered window, unless kTextOnBorder gives it the
// whole rectangle. An inside needs at least three columns and three rows.
void SetTextArea(Ui& ui, const WindowRecord& w) {
  if (!(w.style & kBordered) || (w.style & kTextOnBorder)) {
    ui.screen.Window(w.left, w.top, w.right, w.bottom);
  } else if (w.right - w.left >= 2 && w.bottom - w.top >= 2) {
    ui.screen.Window(w.left + 1, w.top + 1, w.right - 1, w.bottom - 1);
  } else {
    ui.screen.Window(w.left, w.top, w.right, w.bottom);  // too small to have an inside
  }
}

// Position k counts from 1, clockwise from the top left corner: 1 to 3 along the top, 4 right
// side, 5 to 7 along the bottom from right to left, 8 left side. A shorter frame string repeats
// its last character, so "*" draws the whole frame in asterisks; an empty one gives blanks.
std::uint8_t FrameChar(const std::string& frame, int k) {
  if (frame.empty()) return ' ';
  const int index = std::min<int>(k, static_cast<int>(frame.size())) - 1;
  return static_cast<std::uint8_t>(frame[static_cast<std::size_t>(index)]);
}

// The frame cell a title starts in. A title wider than the frame line starts in cell 2 whatever
// its alignment, so that it is cut at cell W - 1 on the right only.
int TitleStart(TitleAlign align, int width, int length) {
  // With width 20 and length 5, centred gives cell 8 (cells 8 to 12) and right gives cell 15
  // (cells 15 to 19), which leaves the corner in cell 20 free.
  int start = 2;
  switch (align) {
    case TitleAlign::kCentre: start = (width - length) / 2 + 1; break;
    case TitleAlign::kRight: start = width - length; break;
    case TitleAlign::kLeft:
    default: break;
  }
  return std::max(start, 2);
}

void FrameLine(Ui& ui, const WindowRecord& w, int row, std::uint8_t first, std::uint8_t edge,
               std::uint8_t last, const std::string& title, TitleAlign align,
               std::uint8_t title_attr) {
  const int width = w.right - w.left + 1;
  const int length = static_cast<int>(title.size());
  const int start = TitleStart(align, width, length);
  ui.screen.PutCell(w.left, row, first, w.frame_attr);
  // The corners are outside the loop, so a title can never overwrite them: at width 10 a title of
  // 12 characters starts in cell 2 and shows its first 8.
  for (int cell = 2; cell <= width - 1; ++cell) {
    if (cell >= start && cell <= start + length - 1) {
      ui.screen.PutCell(w.left + cell - 1, row,
                        static_cast<std::uint8_t>(title[static_cast<std::size_t>(cell - start)]),
                        title_attr);
    } else {
      ui.screen.PutCell(w.left + cell - 1, row, edge, w.frame_attr);
    }
  }
  if (width > 1) ui.screen.PutCell(w.right, row, last, w.frame_attr);
}

void DrawFrame(Ui& ui, const WindowRecord& w) {
  FrameLine(ui, w, w.top, FrameChar(w.frame, 1), FrameChar(w.frame, 2), FrameChar(w.frame, 3),
            w.top_title, w.top_align, w.top_title_attr);
  // A window of one row has just the top line; its bottom title is not drawn.
  if (w.bottom > w.top) {
    FrameLine(ui, w, w.bottom, FrameChar(w.frame, 7), FrameChar(w.frame, 6),
              FrameChar(w.frame, 5), w.bottom_title, w.bottom_align, w.bottom_title_attr);
  }
  for (int r = w.top + 1; r <= w.bottom - 1; ++r) {
    ui.screen.PutCell(w.left, r, FrameChar(w.frame, 8), w.frame_attr);
    ui.screen.PutCell(w.right, r, FrameChar(w.frame, 4), w.frame_attr);
  }
}

}  // namespace

// Gives an empty text for a code outside the table. The view points at literals and stays valid.
std::string_view WindowStatusMessage(int status) {
  if (status < 0 || status >= static_cast<int>(std::size(kMessages))) return "";
  return kMessages[status];
}

void InitWindows(Ui& ui) {
  WindowManager& wm = ui.windows;
  const platform::TextRect extent = ui.screen.WindowRect();
  wm.columns = extent.right;
  wm.rows = extent.bottom;
  // Until the start-up values install the out-of-memory handler, a failed request gives nothing.
  std::set_new_handler(nullptr);
  // Drops the records without putting back what open windows covered.
  for (auto& slot : wm.table) slot.reset();
  // Window 0 is entered as open by hand, since OpenWindow and CloseWindow refuse number 0; that
  // keeps it available as the fallback of CloseWindow.
  auto zero = std::make_unique<WindowRecord>();
  zero->left = 1;
  zero->top = 1;
  zero->right = static_cast<std::uint8_t>(wm.columns);
  zero->bottom = static_cast<std::uint8_t>(wm.rows);
  zero->fill_attr = ui.screen.TextAttr();
  zero->recorded_attr = ui.screen.TextAttr();
  zero->state = kWindowOpen;
  wm.table[0] = std::move(zero);
  wm.current = 0;
  wm.defined_count = 1;
  wm.open_count = 1;
}

int DefineWindow(Ui& ui, const WindowDefinition& d) {
  const int number = d.number, left = d.left, top = d.top, right = d.right, bottom = d.bottom;
  WindowManager& wm = ui.windows;
  if (number == 0) return Report(ui, status::kRedefineZero);
  if (number < 0 || number > 255) return Report(ui, status::kBadCoordinates);
  // While window 0 is the only one, its extent is set to the full text screen, whatever text
  // window InitWindows found; the coordinate check below relies on it.
  if (wm.defined_count == 1) {
    const platform::TextRect extent{1, 1, platform::kTextColumns, platform::kTextRows};
    wm.columns = extent.right;
    wm.rows = extent.bottom;
    wm.table[0]->right = static_cast<std::uint8_t>(wm.columns);
    wm.table[0]->bottom = static_cast<std::uint8_t>(wm.rows);
  }
  // A rectangle that leaves the screen is refused, not clipped. Left may equal right and top may
  // equal bottom, so a single cell is accepted.
  if (!(left >= 1 && left <= wm.columns && right >= 1 && right <= wm.columns && top >= 1 &&
        top <= wm.rows && bottom >= 1 && bottom <= wm.rows && left <= right && top <= bottom)) {
    return Report(ui, status::kBadCoordinates);
  }
  if (wm.table[static_cast<std::size_t>(number)]) return Report(ui, status::kAlreadyDefined);
  std::unique_ptr<WindowRecord> w;
  try {
    w = std::make_unique<WindowRecord>();
  } catch (const std::bad_alloc&) {
    // OutOfMemoryExit derives from std::bad_alloc and is caught here too; swallowing it would let
    // the program run on after its closing message.
    if (std::get_new_handler()) throw;  // the out-of-memory handler ends the program
    return Report(ui, status::kNoMemoryForRecord);
  }
  w->left = static_cast<std::uint8_t>(left);
  w->top = static_cast<std::uint8_t>(top);
  w->right = static_cast<std::uint8_t>(right);
  w->bottom = static_cast<std::uint8_t>(bottom);
  w->fill_attr = d.fill_attr;
  w->frame = std::string(d.frame.substr(0, 8));
  w->top_title = std::string(d.top_title.substr(0, 80));
  w->bottom_title = std::string(d.bottom_title.substr(0, 80));
  w->top_align = d.top_align;
  w->bottom_align = d.bottom_align;
  w->frame_attr = d.frame_attr;
  w->top_title_attr = d.top_title_attr;
  w->bottom_title_attr = d.bottom_title_attr;
  w->style = d.style;
  w->state = 0;
  w->recorded_column = 1;
  w->recorded_row = 1;
  w->recorded_attr = 0;
  wm.table[static_cast<std::size_t>(number)] = std::move(w);
  ++wm.defined_count;
  return status::kDone;
}

int OpenWindow(Ui& ui, int number) {
  WindowManager& wm = ui.windows;
  if (number == 0) return Report(ui, status::kOpenZero);
  WindowRecord* w = Slot(ui, number);
  if (!w) return Report(ui, status::kOpenUndefined);
  if (w->state & kWindowOpen) return Report(ui, status::kAlreadyOpen);
  // The copy is taken before the frame or the clearing touches the screen, and a failure here
  // returns with the window still closed and the current window unchanged.
  if (w->style & kSaveUnder) {
    const int width = w->right - w->left + 1;
    const int height = w->bottom - w->top + 1;
    try {
      w->saved.assign(static_cast<std::size_t>(width * height * 2), 0);
    } catch (const std::bad_alloc&) {
      if (std::get_new_handler()) throw;
      return Report(ui, status::kNoMemoryToOpen);
    }
    CopyUnder(ui, *w, false);
    w->has_saved = true;
  }
  RecordCurrent(ui);
  if (w->style & kBordered) DrawFrame(ui, *w);
  ui.screen.SetTextAttr(w->fill_attr);
  if (w->style & kClearOnOpen) {
    // Clears only the inside of a bordered window, because the frame is already drawn. This holds
    // with kTextOnBorder too, where SetTextArea afterwards widens the area over the frame.
    if ((w->style & kBordered) && w->right - w->left >= 2 && w->bottom - w->top >= 2) {
      ui.screen.Window(w->left + 1, w->top + 1, w->right - 1, w->bottom - 1);
    } else {
      ui.screen.Window(w->left, w->top, w->right, w->bottom);
    }
    ui.screen.ClearScreen();
  }
  SetTextArea(ui, *w);
  w->state |= kWindowOpen;
  wm.current = number;
  ++wm.open_count;
  return status::kDone;
}

int CloseWindow(Ui& ui, int number) {
  WindowManager& wm = ui.windows;
  if (number == 0) return Report(ui, status::kCloseZero);
  WindowRecord* w = Slot(ui, number);
  if (!w) return Report(ui, status::kCloseUndefined);
  if (!(w->state & kWindowOpen)) return Report(ui, status::kAlreadyClosed);
  // Puts back the cells as they were at opening, so overlapping windows must close in the reverse
  // order; otherwise an older copy is overwritten by a newer one that still holds the closed
  // window's cells.
  if ((w->style & kSaveUnder) && w->has_saved) {
    CopyUnder(ui, *w, true);
    ui.screen.Touch();
  }
  // The copy is released once it is back on the screen.
  w->saved.clear();
  w->saved.shrink_to_fit();
  w->has_saved = false;
  // Closing the current window makes window 0 current, not the one used before; a caller that
  // wants that one back selects it itself, as WindowScope does.
  if (number == wm.current) SelectWindow(ui, 0);
  w->state = 0;
  --wm.open_count;
  return status::kDone;
}

// Moves only the text area, cursor and colour; nothing is redrawn, so a window covered by another
// stays covered. The outgoing state is recorded before the incoming one is read, which makes
// selecting the current window again harmless.
int SelectWindow(Ui& ui, int number) {
  WindowManager& wm = ui.windows;
  WindowRecord* w = Slot(ui, number);
  if (!w) return Report(ui, status::kSelectUndefined);
  if (!(w->state & kWindowOpen)) return Report(ui, status::kSelectClosed);
  RecordCurrent(ui);
  SetTextArea(ui, *w);
  ui.screen.GotoXY(w->recorded_column, w->recorded_row);
  ui.screen.SetTextAttr(w->recorded_attr);
  wm.current = number;
  return status::kDone;
}

int CurrentWindow(const Ui& ui) { return ui.windows.current; }

// The shadow opens first so that the window is drawn over it and ends up current.
void OpenWindowPair(Ui& ui, int number) {
  OpenWindow(ui, number - 1);
  OpenWindow(ui, number);
}

// Reverse of the opening order: the window's copy contains shadow cells, which the shadow's own
// copy then replaces with the screen beneath.
void CloseWindowPair(Ui& ui, int number) {
  CloseWindow(ui, number);
  CloseWindow(ui, number - 1);
}

// Notes the current window before the pair opens and changes it, and the number of exceptions in
// flight for the destructor to compare with.
WindowScope::WindowScope(Ui& ui, int pair_number)
    : ui_(ui),
      pair_number_(pair_number),
      previous_window_(CurrentWindow(ui)),
      exceptions_(std::uncaught_exceptions()) {
  OpenWindowPair(ui, pair_number);
}

// A higher count than at construction means this scope is being left by an exception; the screen
// then stays as it is, so a message such as the out-of-memory one remains readable.
WindowScope::~WindowScope() {
  if (std::uncaught_exceptions() > exceptions_) return;  // the program is ending
  Close();
}

// May be called early to close the pair before the scope ends; the destructor's call then does
// nothing. The previous window must still be open at this point to be selected again.
void WindowScope::Close() {
  if (!open_) return;
  open_ = false;
  CloseWindowPair(ui_, pair_number_);
  SelectWindow(ui_, previous_window_);
}

void SetCursorHidden(Ui& ui, bool hidden) { ui.screen.SetCursorHidden(hidden); }

// The shadow has the window's size, two columns to the left and one row down: a window at columns
// 10 to 40, rows 5 to 15 gets columns 8 to 38, rows 6 to 16. To fit the screen, the window must
// start at column 3 or later and end above the last row. The shadow colour is read now, so a later
// change of ui.colors does not reach a pair already defined.
void DefineWindowPair(Ui& ui, const WindowDefinition& window) {
  const std::uint8_t shadow = ui.colors.Shadow();
  DefineWindow(ui, {.number = window.number - 1, .left = window.left - 2, .top = window.top + 1,
                    .right = window.right - 2, .bottom = window.bottom + 1, .fill_attr = shadow,
                    .frame_attr = shadow, .top_title_attr = ui.colors.Title(),
                    .bottom_title_attr = ui.colors.Title(),
                    .style = kClearOnOpen | kSaveUnder | kTextOnBorder});
  DefineWindow(ui, window);
}

}  // namespace orb::ui
