// The terminal display in real terminals: Debian's xterm under an Xvfb server of the test's own
// (sixel with -ti vt340; 256 and 16 colours), and tmux inside it, running the real orb21; keys
// sent with xdotool, the window captured, and what it shows compared with the pictures the
// headless display wrote for the same keys. Skipped only where Xvfb, xdotool, xterm (or tmux)
// is not installed. The screenshots are left in the build tree (terminal_shots/) for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/cp437.h"
#include "platform/display/term_output.h"
#include "platform/display/term_picture.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/png.h"
#include "support/png_reading.h"
#include "support/scratch_dir.h"
// Last: it brings Xlib, whose macros the headers above must not see.
#include "support/xvfb_server.h"

namespace orb::platform {
namespace {

namespace fs = std::filesystem;
using orb::testing::OnPath;
using orb::testing::ReadFile;
using orb::testing::Rgb;
using orb::testing::ScratchDir;
using orb::testing::XvfbServer;

// The keys that reach the graphics track: TRACK, then the four set-up questions accepted.
const std::string kToTrackHeadless = "\"t\" Enter Enter Enter Enter Enter ";

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted.push_back(c);
  }
  return quoted + "'";
}

// The time as --clock takes it, UTC.
std::string ClockText(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return text;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

// The EGA colour nearest to a screen pixel.
int NearestEga(std::uint32_t rgb) {
  int best = 0;
  long best_distance = -1;
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t e = kEgaPalette[c];
    long d = 0;
    for (int shift : {16, 8, 0}) {
      const long diff = static_cast<long>((rgb >> shift) & 0xFF) - static_cast<long>((e >> shift) & 0xFF);
      d += diff * diff;
    }
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = c;
    }
  }
  return best;
}

// A picture as EGA colour indices.
struct Indexed {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Indexed IndexedOf(const Rgb& rgb) {
  Indexed out{rgb.width, rgb.height, {}};
  out.pixels.reserve(rgb.pixels.size());
  for (std::uint32_t p : rgb.pixels) out.pixels.push_back(static_cast<std::uint8_t>(NearestEga(p)));
  return out;
}

// Pixels that differ inside the canvas rectangle [x0, x1) x [y0, y1), as the terminal shows it.
int Differences(const Indexed& a, const Indexed& b, const PictureGeometry& g, int x0, int y0,
                int x1, int y1) {
  int count = 0;
  for (int ty = g.FirstTerminalY(y0); ty < g.FirstTerminalY(y1); ++ty) {
    for (int tx = g.FirstTerminalX(x0); tx < g.FirstTerminalX(x1); ++tx) {
      if (ty < a.height && tx < a.width && ty < b.height && tx < b.width && a.At(tx, ty) != b.At(tx, ty)) {
        ++count;
      }
    }
  }
  return count;
}

// xterm's own 16 colours (its default resources), in SGR order.
constexpr std::uint32_t kXterm16[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                        0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr int kAnsiOfEga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Entry index of xterm's 256-colour palette as it shows it.
std::uint32_t Xterm256(int index) {
  if (index < 16) return kXterm16[index];
  if (index >= 232) {
    const std::uint32_t level = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return level << 16 | level << 8 | level;
  }
  static constexpr std::uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int i = index - 16;
  return kLevels[i / 36] << 16 | kLevels[(i / 6) % 6] << 8 | kLevels[i % 6];
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}

class RealTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xterm"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    server_ = std::make_unique<XvfbServer>();
    ASSERT_TRUE(server_->Up()) << "Xvfb does not start";
    dir_ = std::make_unique<ScratchDir>("real_terminal");
    const fs::path ready = fs::path(ORB21_TEST_BINARY_DIR) / "ready";
    for (const auto& entry : fs::directory_iterator(ready)) {
      if (entry.path().filename() == "orb21") continue;
      fs::copy(entry.path(), dir_->Path() / entry.path().filename(), fs::copy_options::recursive);
    }
    shots_ = fs::path(ORB21_TEST_BINARY_DIR) / "terminal_shots";
  }
  void TearDown() override {
    if (!tmux_socket_.empty()) {
      std::system(("tmux -L " + tmux_socket_ + " kill-server >/dev/null 2>&1").c_str());
    }
    if (xterm_ > 0) {
      kill(xterm_, SIGTERM);
      waitpid(xterm_, nullptr, 0);
    }
  }

  // Starts xterm (80 x 25 cells, no inner border, so cell (1, 1) is the window's top-left
  // pixel) running command in the scratch directory; waits for its window.
  void StartXterm(const std::vector<std::string>& xterm_options, const std::string& command) {
    std::vector<std::string> argv = {"xterm", "-b", "0", "-geometry", "80x25+0+0", "-fa",
                                     "DejaVu Sans Mono", "-fs", "12"};
    argv.insert(argv.end(), xterm_options.begin(), xterm_options.end());
    argv.insert(argv.end(), {"-e", "sh", (dir_->Path() / "run.sh").string()});
    StartTerminal(argv, "xterm", command);
  }
  // kitty the same way: 80 x 25 cells, no padding; software OpenGL (Xvfb has no other).
  void StartKitty(const std::string& command) {
    StartTerminal({"kitty", "-o", "font_family=DejaVu Sans Mono", "-o", "font_size=12", "-o",
                   "initial_window_width=80c", "-o", "initial_window_height=25c", "-o",
                   "remember_window_size=no", "-o", "window_padding_width=0", "-o",
                   "placement_strategy=top-left", "-o", "enable_audio_bell=no", "sh",
                   (dir_->Path() / "run.sh").string()},
                  "kitty", command);
  }
  void StartTerminal(std::vector<std::string> argv, const std::string& window_class,
                     const std::string& command) {
    std::ofstream(dir_->Path() / "run.sh") << "cd " << Quote(dir_->Path().string()) << " || exit 9\n"
                                           << "echo $$ > orb21.pid\n"
                                           << "export TZ=UTC LANG=C.UTF-8\n"
                                           << "exec " << command << " 2>stderr.txt\n";
    xterm_ = fork();
    if (xterm_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      setenv("DISPLAY", server_->Name().c_str(), 1);
      setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    const std::string id =
        server_->Xdotool("search --sync --onlyvisible --class " + window_class);
    window_ = static_cast<Window>(std::strtoul(id.c_str(), nullptr, 10));
    ASSERT_NE(window_, 0u) << "no " << window_class << " window";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Rgb first = server_->Capture(window_);
    // The cells start at the top-left pixel; kitty's window may be a pixel wider and higher.
    cell_width_ = first.width / 80;
    cell_height_ = first.height / 25;
    ASSERT_GT(cell_width_, 0);
    ASSERT_LE(first.width % 80, 1) << first.width;
    ASSERT_LE(first.height % 25, 1) << first.height;
    geometry_ = PictureGeometry::ForCells(80, picture_rows_, cell_width_, cell_height_);
  }

  void Keys(const std::string& keys, int delay_ms = 120) {
    server_->Xdotool("windowfocus --sync " + std::to_string(window_) + " key --delay " +
                     std::to_string(delay_ms) + " " + keys);
  }

  // A capture once two in a row, 300 ms apart, are the same (the terminal has drawn what it
  // was sent).
  Rgb Settled() {
    Rgb last = server_->Capture(window_);
    for (int i = 0; i < 40; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      Rgb now = server_->Capture(window_);
      if (now.pixels == last.pixels) return now;
      last = std::move(now);
    }
    return last;
  }

  void Save(const Rgb& rgb, const std::string& name) { testing::WritePng(rgb, shots_ / (name + ".png")); }

  // The headless run of keys in a copy of the directory; the snapshots' pictures by name.
  void RunHeadless(const std::string& keys, const std::string& clock) {
    const fs::path headless = dir_->Path() / "headless";
    fs::create_directories(headless / "snaps");
    for (const auto& entry : fs::directory_iterator(dir_->Path())) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), headless / entry.path().filename());
    }
    const std::string command = "cd " + Quote(headless.string()) + " && TZ=UTC " +
                                Quote(ORB21_PROGRAM) + " --display=headless --clock=" + clock +
                                " --snap-dir=snaps --keys-text=" + Quote(keys) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    snaps_ = headless / "snaps";
  }

  // The snapshot's picture.
  Canvas SnapCanvas(const std::string& snap) const {
    Canvas canvas;
    int width = 0, height = 0;
    std::string error;
    const std::string bytes = ReadFile(snaps_ / (snap + ".png"));
    const std::vector<std::uint8_t> png(bytes.begin(), bytes.end());
    EXPECT_TRUE(orb::testing::DecodePng(png, canvas, width, height, error)) << snap << ": " << error;
    return canvas;
  }
  // The snapshot's picture as the terminal should show it.
  Indexed Expected(const std::string& snap) const {
    const Canvas canvas = SnapCanvas(snap);
    Indexed out{geometry_.area_width, geometry_.area_height, {}};
    geometry_.Scale(canvas, 0, 0, out.width, out.height, out.pixels);
    return out;
  }

  // Drives the graphics track in the started terminal and checks what it shows against the
  // headless pictures of the same keys; the screenshots saved under name.
  void GraphicsTrack(const std::string& name);

  pid_t ProgramPid() const { return static_cast<pid_t>(std::atoi(ReadFile(dir_->Path() / "orb21.pid").c_str())); }

  std::string tmux_socket_;
  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<ScratchDir> dir_;
  fs::path shots_, snaps_;
  pid_t xterm_ = -1;
  Window window_ = 0;
  int cell_width_ = 0, cell_height_ = 0;
  int picture_rows_ = 25;  // sixel pictures keep off the last row
  PictureGeometry geometry_;
};

// Regions of the graphics track's small-map screen, in canvas pixels.
struct Region {
  const char* name;
  int x0, y0, x1, y1;
};
// The objects panel's data rows: values there may differ in their last digit when the
// terminal's step came some milliseconds after the headless one.
constexpr Region kObjectData{"objects data", 4, 228, 505, 305};
// What no step, pause or pop-up changes: the panels' frames and headings.
constexpr Region kStaticRegions[] = {
    {"station panel", 425, 168, 632, 212}, {"objects headings", 4, 214, 505, 228},
    {"time bar headings", 4, 308, 505, 322}, {"title box", 508, 268, 632, 346},
};

TEST_F(RealTerminal, XtermSixelShowsTheGraphicsTrackAsDrawnWithEveryUpdateInPlace) {
  picture_rows_ = 24;
  ASSERT_NO_FATAL_FAILURE(StartXterm({"-ti", "vt340"}, Quote(ORB21_PROGRAM) + " --display=terminal"));
  GraphicsTrack("xterm_sixel");
}

TEST_F(RealTerminal, KittyShowsTheGraphicsTrackAsDrawnWithEveryUpdateInPlace) {
  if (!OnPath("kitty")) GTEST_SKIP() << "kitty is not installed";
  ASSERT_NO_FATAL_FAILURE(StartKitty(Quote(ORB21_PROGRAM) + " --display=terminal"));
  GraphicsTrack("kitty");
}

void RealTerminal::GraphicsTrack(const std::string& name) {
  // The headless run: the same keys from a little before now, a snapshot a second for a while
  // (the terminal's real-time track shows one of them); fast track paused; the observer list.
  const std::time_t start = std::time(nullptr) - 2;
  std::string keys = kToTrackHeadless;
  constexpr int kSeconds = 90;
  for (int k = 0; k < kSeconds; ++k) keys += "snap=r" + std::to_string(k) + " wait=1s ";
  keys += "F2 F3 snap=paused F8 snap=popup Esc snap=closed Esc Esc \"q\"";
  RunHeadless(keys, ClockText(start));

  Keys("t Return", 300);
  Keys("Return Return Return Return", 200);
  // Real time: the screen is one of the headless snapshots, exactly (the data values up to a
  // last digit); a stale or shifted update would leave pixels of another.
  int best = -1, best_differences = -1, best_data = 0;
  Rgb real;
  const bool matched = WaitUntil(
      [&] {
        real = Settled();
        const Indexed shown = IndexedOf(real);
        best = -1;
        best_differences = -1;
        for (int k = 0; k < kSeconds; ++k) {
          const Indexed want = Expected("r" + std::to_string(k));
          const int all = Differences(shown, want, geometry_, 0, 0, Canvas::kWidth, Canvas::kHeight);
          const int data = Differences(shown, want, geometry_, kObjectData.x0, kObjectData.y0,
                                       kObjectData.x1, kObjectData.y1);
          if (best < 0 || all - data < best_differences) {
            best = k;
            best_differences = all - data;
            best_data = data;
          }
        }
        return best_differences == 0 && best_data < 400;
      },
      std::chrono::seconds(30));
  Save(real, name + "_real_time");
  EXPECT_TRUE(matched) << "best snapshot r" << best << ": " << best_differences
                       << " pixels differ outside the data rows, " << best_data << " in them";

  // The picture at the EGA monitor's 4:3 shape: its extent on the screen (the frame of the
  // screen is drawn to the canvas's edges), and so its circles round.
  const Indexed shown = IndexedOf(real);
  int left = shown.width, right = -1, top = shown.height, bottom = -1;
  for (int y = 0; y < geometry_.area_height; ++y) {  // the free last row is the terminal's
    for (int x = 0; x < shown.width; ++x) {
      if (shown.At(x, y) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  const double width = right - left + 1, height = bottom - top + 1;
  EXPECT_NEAR(width / height, 4.0 / 3.0, 0.03) << width << " x " << height;
  // A ring of radius r is r wide and 0.75555 r high in canvas pixels.
  const double ring = 0.75555 * (height / Canvas::kHeight) / (width / Canvas::kWidth);
  EXPECT_NEAR(ring, 1.0, 0.05) << "a circle's height over its width";

  // Fast time, then paused: what the updates left is what a full picture of the same canvas
  // shows (a resize signal makes orb21 send the whole picture anew).
  Keys("F2", 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Keys("F3", 0);
  const Rgb paused = Settled();
  Save(paused, name + "_fast_paused");
  kill(ProgramPid(), SIGWINCH);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const Rgb redrawn = Settled();
  const Indexed paused_shown = IndexedOf(paused);
  EXPECT_EQ(Differences(paused_shown, IndexedOf(redrawn), geometry_, 0, 0, Canvas::kWidth, Canvas::kHeight), 0)
      << "the updates of the fast track differ from the full picture";
  const Indexed paused_want = Expected("paused");
  for (const Region& r : kStaticRegions) {
    EXPECT_EQ(Differences(paused_shown, paused_want, geometry_, r.x0, r.y0, r.x1, r.y1), 0) << r.name;
  }

  // The observer list pops up exactly as drawn, and Esc puts back what it covered.
  Keys("F8", 0);
  const Rgb popup = Settled();
  Save(popup, name + "_popup");
  const Indexed popup_want = Expected("popup");
  const Indexed before_want = Expected("paused");
  int x0 = Canvas::kWidth, y0 = Canvas::kHeight, x1 = 0, y1 = 0;
  for (int y = 0; y < popup_want.height; ++y) {
    for (int x = 0; x < popup_want.width; ++x) {
      if (popup_want.At(x, y) == before_want.At(x, y)) continue;
      x0 = std::min(x0, geometry_.CanvasX(x));
      x1 = std::max(x1, geometry_.CanvasX(x) + 1);
      y0 = std::min(y0, geometry_.CanvasY(y));
      y1 = std::max(y1, geometry_.CanvasY(y) + 1);
    }
  }
  ASSERT_LT(x0, x1) << "the headless pop-up changed nothing";
  EXPECT_EQ(Differences(IndexedOf(popup), popup_want, geometry_, x0, y0, x1, y1), 0)
      << "the pop-up " << x0 << "," << y0 << " - " << x1 << "," << y1;
  Keys("Escape", 0);
  const Rgb closed = Settled();
  EXPECT_EQ(Differences(IndexedOf(closed), paused_shown, geometry_, 0, 0, Canvas::kWidth, Canvas::kHeight), 0)
      << "what the pop-up covered is not back";
  Keys("Escape Escape q", 200);
}

// Text mode in the colours the terminal can show: the main menu's every blank cell in its
// background colour. 256 colours with TERM=xterm (colour 7 as the EGA's grey, so the menu's
// white text reads); xterm's own 16 where the terminal says it has no more.
TEST_F(RealTerminal, XtermShowsTheMenuInTheColoursOfItsDepth) {
  RunHeadless("snap=menu \"q\"", "2026-12-22T12:00:00");
  const std::string text = ReadFile(snaps_ / "menu.txt");
  const std::string attributes = ReadFile(snaps_ / "menu.attr");
  ASSERT_GE(attributes.size(), 25u * 161u - 1);
  struct Case {
    const char* term;
    std::function<std::uint32_t(int ega)> shows;
  };
  const Case cases[] = {
      {"xterm", [](int ega) { return Xterm256(NearestPalette256(kEgaPalette[ega])); }},
      {"xterm-16color",
       [](int ega) { return kXterm16[kAnsiOfEga[ega & 7] + (ega >= 8 ? 8 : 0)]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    if (xterm_ > 0) {
      kill(xterm_, SIGTERM);
      waitpid(xterm_, nullptr, 0);
      xterm_ = -1;
    }
    ASSERT_NO_FATAL_FAILURE(StartXterm({"-tn", c.term}, "env TERM=" + std::string(c.term) + " " + Quote(ORB21_PROGRAM) +
                                    " --display=terminal"));
    Rgb shot;
    int wrong = 0, checked = 0;
    std::string first_wrong;
    WaitUntil(
        [&] {
          shot = Settled();
          wrong = checked = 0;
          first_wrong.clear();
          std::istringstream lines(text);
          std::string line;
          for (int row = 1; row <= 25 && std::getline(lines, line); ++row) {
            // The row's characters (UTF-8): only blanks show nothing but their background.
            std::vector<bool> blank;
            for (std::size_t i = 0; i < line.size();) {
              const unsigned char b = static_cast<unsigned char>(line[i]);
              blank.push_back(b == ' ');
              i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            }
            for (int column = 1; column <= 80 && column <= static_cast<int>(blank.size()); ++column) {
              if (!blank[static_cast<std::size_t>(column - 1)]) continue;
              const std::size_t at = static_cast<std::size_t>((row - 1) * 161 + (column - 1) * 2);
              const int attr = std::stoi(attributes.substr(at, 2), nullptr, 16);
              const std::uint32_t want = c.shows((attr >> 4) & 15);
              const std::uint32_t got =
                  shot.At((column - 1) * cell_width_ + 1, (row - 1) * cell_height_ + 1);
              ++checked;
              if (!Near(got, want, 6) && wrong++ == 0) {
                char where[96];
                std::snprintf(where, sizeof where, "cell %d,%d: %06x, wanted %06x", column, row,
                              static_cast<unsigned>(got), static_cast<unsigned>(want));
                first_wrong = where;
              }
            }
          }
          return checked > 1000 && wrong == 0;
        },
        std::chrono::seconds(15));
    Save(shot, std::string("xterm_menu_") + c.term);
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(wrong, 0) << first_wrong;
  }
}

// The EGA colour whose 256-colour entry xterm shows nearest to a pixel.
int EgaOf256(std::uint32_t rgb) {
  int best = 0;
  long best_distance = -1;
  for (int ega = 0; ega < 16; ++ega) {
    const std::uint32_t shown = Xterm256(NearestPalette256(kEgaPalette[ega]));
    long d = 0;
    for (int shift : {16, 8, 0}) {
      const long diff = static_cast<long>((rgb >> shift) & 0xFF) - static_cast<long>((shown >> shift) & 0xFF);
      d += diff * diff;
    }
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = ega;
    }
  }
  return best;
}

// The colour most of each cell shows: of a screenshot's cells, and of a canvas's 8 x 14 cells.
std::vector<int> CellColoursOf(const Rgb& shot, int cell_width, int cell_height) {
  std::vector<int> out;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      int counts[16] = {};
      for (int y = 0; y < cell_height; ++y) {
        for (int x = 0; x < cell_width; ++x) {
          ++counts[EgaOf256(shot.At(column * cell_width + x, row * cell_height + y))];
        }
      }
      out.push_back(static_cast<int>(std::max_element(counts, counts + 16) - counts));
    }
  }
  return out;
}

// The graphics track in tmux (which draws no pictures) in xterm, in a UTF-8 locale: symbols,
// the cells in the picture's colours, the texts as text, and after fast time and a pause the
// updated cells are what a full redraw shows.
TEST_F(RealTerminal, TmuxInXtermShowsTheGraphicsTrackAsSymbols) {
  if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  tmux_socket_ = "orb21-xterm-" + std::to_string(getpid());
  std::ofstream(dir_->Path() / "tmux.conf") << "set -g status off\nset -g escape-time 0\n"
                                             << "set -g default-terminal tmux-256color\n";
  std::ofstream(dir_->Path() / "inner.sh") << "echo $$ > " << Quote((dir_->Path() / "orb21.pid").string())
                                           << "\nexec " << Quote(ORB21_PROGRAM)
                                           << " --display=terminal\n";
  // xterm-256color outside: with TERM=xterm tmux itself would bring every colour down to 8.
  ASSERT_NO_FATAL_FAILURE(StartXterm(
      {"-tn", "xterm-256color"}, "tmux -L " + tmux_socket_ + " -f tmux.conf new-session " +
              Quote("sh " + Quote((dir_->Path() / "inner.sh").string()))));
  const std::time_t start = std::time(nullptr) - 2;
  std::string keys = kToTrackHeadless;
  constexpr int kSeconds = 60;
  for (int k = 0; k < kSeconds; ++k) keys += "snap=r" + std::to_string(k) + " wait=1s ";
  keys += "Esc Esc \"q\"";
  RunHeadless(keys, ClockText(start));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Keys("t Return", 300);
  Keys("Return Return Return Return", 200);

  // Most cells show the colour most of their canvas cell has (a cell of two colours may show
  // the other, and text cells their panel's); a picture a cell off matches far fewer.
  Rgb shot;
  int best_matches = 0, best_shifted = 0;
  WaitUntil(
      [&] {
        shot = Settled();
        const std::vector<int> shown = CellColoursOf(shot, cell_width_, cell_height_);
        best_matches = best_shifted = 0;
        for (int k = 0; k < kSeconds; k += 5) {
          const Canvas want = SnapCanvas("r" + std::to_string(k));
          int matches = 0, shifted = 0;
          for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
              int counts[16] = {};
              for (int y = 0; y < 14; ++y) {
                for (int x = 0; x < 8; ++x) ++counts[want.Pixel(column * 8 + x, row * 14 + y)];
              }
              const int main = static_cast<int>(std::max_element(counts, counts + 16) - counts);
              matches += shown[static_cast<std::size_t>(row * 80 + column)] == main;
              if (column + 1 < 80 && row + 1 < 25) {
                shifted += shown[static_cast<std::size_t>((row + 1) * 80 + column + 1)] == main;
              }
            }
          }
          if (matches > best_matches) {
            best_matches = matches;
            best_shifted = shifted;
          }
        }
        return best_matches >= 1800;
      },
      std::chrono::seconds(30));
  Save(shot, "tmux_xterm_symbols_real_time");
  EXPECT_GE(best_matches, 1800) << "of 2000 cells; one cell off: " << best_shifted;
  // The texts of the panels are text.
  std::string screen;
  {
    FILE* pipe = popen(("tmux -L " + tmux_socket_ + " capture-pane -p 2>/dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) screen.append(buffer, n);
    pclose(pipe);
  }
  for (const char* text : {"REAL TIME", "TRACK", "Greenwich,", "51.48 N LAT", "DATE", "INCREMENT",
                           "ISS", "ORBITEER 2.1", "PRESS F1 FOR"}) {
    EXPECT_NE(screen.find(text), std::string::npos) << text << " in\n" << screen;
  }

  Keys("F2", 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Keys("F3", 0);
  const Rgb paused = Settled();
  Save(paused, "tmux_xterm_symbols_fast_paused");
  kill(ProgramPid(), SIGWINCH);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const Rgb redrawn = Settled();
  EXPECT_TRUE(paused.pixels == redrawn.pixels) << "the updates differ from a full redraw";
  Keys("Escape Escape q", 200);
}

}  // namespace
}  // namespace orb::platform
