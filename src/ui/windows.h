// The window manager: 256 numbered windows over the text screen, each with a fill colour, an
// optional frame with titles, and an optional saved copy of the screen beneath it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orb::ui {

struct Ui;

enum WindowStyle : std::uint8_t {
  kClearOnOpen = 1,
  kSaveUnder = 2,
  kBordered = 4,
  kTextOnBorder = 8,
};

enum WindowStateBits : std::uint8_t { kWindowOpen = 1 };

enum class TitleAlign : std::uint8_t { kLeft = 0, kCentre = 1, kRight = 2 };

struct WindowRecord {
  std::uint8_t left = 1, top = 1, right = 1, bottom = 1;
  std::uint8_t fill_attr = 0;
  std::string frame;         // at most 8 characters
  std::string top_title;     // at most 80
  std::string bottom_title;  // at most 80
  TitleAlign top_align = TitleAlign::kLeft;
  TitleAlign bottom_align = TitleAlign::kLeft;
  std::uint8_t frame_attr = 0;
  std::uint8_t top_title_attr = 0;
  std::uint8_t bottom_title_attr = 0;
  std::uint8_t style = 0;
  std::uint8_t state = 0;
  std::uint8_t recorded_column = 1, recorded_row = 1;
  std::uint8_t recorded_attr = 0;
  std::vector<std::uint8_t> saved;  // cells under the window while open with kSaveUnder
  bool has_saved = false;
};

struct WindowManager {
  std::array<std::unique_ptr<WindowRecord>, 256> table{};
  int current = 0;
  int defined_count = 0, open_count = 0;
  int columns = 80, rows = 25;
};

// What DefineWindow records, named so a definition reads as what it is:
//   DefineWindow(ui, {.number = 8, .left = 40, .top = 1, .right = 75, .bottom = 24, ...});
// Frame and titles are cut to 8, 80 and 80 characters.
struct WindowDefinition {
  int number = 0;
  int left = 1, top = 1, right = 1, bottom = 1;  // borders included
  std::uint8_t fill_attr = 0;
  std::string_view frame = {};  // corners and edges clockwise from the top-left; one repeats
  std::uint8_t frame_attr = 0;
  std::string_view top_title = {};
  std::uint8_t top_title_attr = 0;
  TitleAlign top_align = TitleAlign::kLeft;
  std::string_view bottom_title = {};
  std::uint8_t bottom_title_attr = 0;
  TitleAlign bottom_align = TitleAlign::kLeft;
  std::uint8_t style = 0;  // WindowStyle bits
};

// The frame of the boxed start-up windows: ╔═╗║╝═╚║.
inline constexpr std::string_view kDoubleFrame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

// The window statuses the operations report (0: done); the other numbers up to 35 have
// messages but no operation here raises them.
namespace status {
inline constexpr int kDone = 0;
inline constexpr int kRedefineZero = 1, kNoMemoryForRecord = 2, kAlreadyDefined = 3;
inline constexpr int kBadCoordinates = 4;
inline constexpr int kOpenZero = 8, kOpenUndefined = 9, kAlreadyOpen = 10, kNoMemoryToOpen = 11;
inline constexpr int kCloseZero = 12, kCloseUndefined = 13, kAlreadyClosed = 14;
inline constexpr int kSelectUndefined = 15, kSelectClosed = 16;
}  // namespace status

// Messages of the window statuses 1-35 ("" for 0).
std::string_view WindowStatusMessage(int status);

void InitWindows(Ui& ui);
int DefineWindow(Ui& ui, const WindowDefinition& definition);
int OpenWindow(Ui& ui, int number);
int CloseWindow(Ui& ui, int number);
int SelectWindow(Ui& ui, int number);
int CurrentWindow(const Ui& ui);
void OpenWindowPair(Ui& ui, int number);
void CloseWindowPair(Ui& ui, int number);
void SetCursorHidden(Ui& ui, bool hidden);

// A window pair open for one scope: opening it remembers the window that was current, and
// closing it (Close, or leaving the scope by return) closes the pair and selects that window
// again. Close is done once; later calls do nothing. The end of the program (a ProgramExit
// passing through the scope) leaves the screen as it stands, so that what was on show when
// it ended, a drive fault's dialog say, stays on show.
class WindowScope {
 public:
  WindowScope(Ui& ui, int pair_number);
  ~WindowScope();
  WindowScope(const WindowScope&) = delete;
  WindowScope& operator=(const WindowScope&) = delete;
  void Close();

 private:
  Ui& ui_;
  int pair_number_;
  int previous_window_;
  int exceptions_;  // in flight when the scope began
  bool open_ = true;
};

// Defines a window pair: the window as given and, first, its shadow number - 1, two columns to
// the left and one row lower, in SH with no frame (ClearOnOpen + SaveUnder + TextOnBorder).
void DefineWindowPair(Ui& ui, const WindowDefinition& window);

}  // namespace orb::ui
