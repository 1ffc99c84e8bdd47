// The window display for real: the program and the probe in windows of an Xvfb server, keys
// sent with xdotool, the close button as a window manager sends it (WM_DELETE_WINDOW), and
// screenshots taken with XGetImage. Skipped where Xvfb or xdotool is missing. The screenshots
// are left in the build tree (window_shots/) for a look.
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "platform/display/cp437.h"
#include "support/scratch_dir.h"
// Last: it brings Xlib, whose macros (None, Bool, Status) the headers above must not see.
#include "support/xvfb_server.h"

// The sanitizer build: SDL starting its video here (to find no display) leaves D-Bus's buffer,
// as in the programs the tests start (lsan_window.supp).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace orb {
namespace {

namespace fs = std::filesystem;
using testing::OnPath;
using testing::ReadFile;
using testing::Rgb;
using testing::ScratchDir;
using testing::XvfbServer;

void SavePng(const Rgb& rgb, const std::string& name) {
  testing::WritePng(rgb, fs::path(ORB21_TEST_BINARY_DIR) / "window_shots" / (name + ".png"));
}


// Starts argv with DISPLAY set (when display is not empty), stdout to out_path.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display,
            const std::string& out_path) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test program that dies
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  // The sanitizer build: leaks of the X libraries and D-Bus under SDL are theirs.
  setenv("LSAN_OPTIONS", "suppressions=" ORB21_LSAN_SUPPRESSIONS, 0);
  if (!out_path.empty()) {
    const int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 1);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// The exit code, or -1 when the process had not ended within timeout (it is killed then).
int WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

bool WaitForText(const std::string& path, const std::string& text) {
  for (int i = 0; i < 500; ++i) {
    if (ReadFile(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::set<std::uint32_t> ColoursOf(const Rgb& rgb) {
  return std::set<std::uint32_t>(rgb.pixels.begin(), rgb.pixels.end());
}

class WindowUnderXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
    server_ = std::make_unique<XvfbServer>();
    if (!server_->Up()) GTEST_SKIP() << "Xvfb does not start here";
  }
  // Starts the real program in dir (a copy of the ready directory) and waits for its window.
  Window StartProgram(const ScratchDir& dir, const std::vector<std::string>& options = {}) {
    const fs::path ready = fs::path(ORB21_TEST_BINARY_DIR) / "ready";
    for (const char* name : {"HELP.TXT", "OBJECTS.DAT", "OBSERVER.DAT"}) {
      fs::copy_file(ready / name, dir.Path() / name);
    }
    out_ = (dir.Path() / "stdout.txt").string();
    std::vector<std::string> argv = {ORB21_PROGRAM, "--display=window"};
    argv.insert(argv.end(), options.begin(), options.end());
    pid_ = Spawn(argv, server_->Name(), out_);
    return server_->FindWindow();
  }
  Window StartProbe(const ScratchDir& dir, const char* mode) {
    out_ = (dir.Path() / "probe.txt").string();
    pid_ = Spawn({ORB21_WINDOW_PROBE, mode}, server_->Name(), out_);
    if (!WaitForText(out_, "ready\n")) return 0;
    return server_->FindWindow();
  }
  int Exit() {
    const int code = WaitExit(pid_, std::chrono::seconds(10));
    pid_ = -1;
    return code;
  }
  void TearDown() override {
    if (pid_ > 0) WaitExit(pid_, std::chrono::milliseconds(0));  // never left running
  }

  std::unique_ptr<XvfbServer> server_;
  pid_t pid_ = -1;
  std::string out_;
};

TEST_F(WindowUnderXvfb, KeysArriveAsTheTerminalGivesThem) {
  ScratchDir dir("window_keys");
  const Window window = StartProbe(dir, "text");
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  SavePng(server_->Capture(window), "text_cursor");
  server_->Keys(window,
                "F1 F10 alt+F7 ctrl+F7 ctrl+Left ctrl+Right Up Down Left Right Home End "
                "Prior Next Insert Delete KP_Enter Return Escape BackSpace Tab alt+x ctrl+a");
  server_->Type(window, "a1Z");
  ASSERT_TRUE(WaitForText(out_, "5A\n"));
  server_->Close(window);
  EXPECT_EQ(Exit(), 0);
  EXPECT_EQ(ReadFile(out_),
            "ready\n"
            "00 3B\n00 44\n00 6E\n00 64\n00 73\n00 74\n00 48\n00 50\n00 4B\n00 4D\n00 47\n"
            "00 4F\n00 49\n00 51\n00 52\n00 53\n0D\n0D\n1B\n08\n09\n00 2D\n01\n"
            "61\n31\n5A\n"
            "close\n");
}

TEST_F(WindowUnderXvfb, TextModeIsTheEgaPictureAtFourToThree) {
  ScratchDir dir("window_text");
  const Window window = StartProgram(dir);
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Rgb shot = server_->Capture(window);
  SavePng(shot, "text_main_menu");
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 480);
  // Only EGA colours; the opening screen's red background in the top left corner.
  for (std::uint32_t colour : ColoursOf(shot)) {
    EXPECT_NE(std::find(std::begin(platform::kEgaPalette), std::end(platform::kEgaPalette), colour),
              std::end(platform::kEgaPalette))
        << std::hex << colour;
  }
  EXPECT_EQ(shot.At(0, 0), platform::kEgaPalette[4]);
  // Down three times to QUIT and Enter: the program ends as QUIT ends it, its closing screen
  // left where it was started from.
  server_->Keys(window, "Down Down Down Return");
  EXPECT_EQ(Exit(), 0);
  EXPECT_NE(ReadFile(out_).find("THANK YOU FOR USING"), std::string::npos) << ReadFile(out_);
}

TEST_F(WindowUnderXvfb, ResizedWindowLetterboxesThePicture) {
  ScratchDir dir("window_resize");
  const Window window = StartProgram(dir);
  ASSERT_NE(window, 0u);
  server_->Xdotool("windowmove --sync " + std::to_string(window) + " 0 0");
  server_->Xdotool("windowsize --sync " + std::to_string(window) + " 1000 480");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Rgb shot = server_->Capture(window);
  SavePng(shot, "text_resized");
  ASSERT_EQ(shot.width, 1000);
  EXPECT_EQ(shot.At(100, 240), 0u);                          // a black bar on the left
  EXPECT_EQ(shot.At(900, 240), 0u);                          // and on the right
  EXPECT_EQ(shot.At(181, 0), platform::kEgaPalette[4]);      // the picture from x 180
  server_->Close(window);
  EXPECT_EQ(Exit(), 0);
}

TEST_F(WindowUnderXvfb, GraphicsModeShowsTheCanvas) {
  ScratchDir dir("window_graphics");
  const Window window = StartProbe(dir, "graphics");
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Rgb shot = server_->Capture(window);
  SavePng(shot, "graphics_bars");
  ASSERT_EQ(shot.width, 640);
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(shot.At(c * 40 + 20, 20), platform::kEgaPalette[c]) << "bar " << c;
  }
  EXPECT_EQ(shot.At(639, 479), platform::kEgaPalette[15]) << "the frame's corner";
  server_->Close(window);
  EXPECT_EQ(Exit(), 0);
}

// The pixels of a rectangle of text cells (columns and rows from 0) of a 640x480 shot of the
// 80x25 text screen.
std::vector<std::uint32_t> CellPixels(const Rgb& shot, int column, int row, int columns) {
  std::vector<std::uint32_t> pixels;
  const int top = row * 14 * 480 / 350 + 1, bottom = (row + 1) * 14 * 480 / 350 - 1;
  for (int y = top; y < bottom; ++y) {
    for (int x = column * 8; x < (column + columns) * 8; ++x) pixels.push_back(shot.At(x, y));
  }
  return pixels;
}

TEST_F(WindowUnderXvfb, TheClockStartsAtTheGivenTimeAndRunsOn) {
  ScratchDir dir("window_clock");
  const Window window = StartProgram(dir, {"--clock=2026-12-22T13:10:30"});
  ASSERT_NE(window, 0u);
  // TRACK, TEXT, the set-up accepted as it stands: the real-time text track.
  server_->Keys(window, "t Down Return Return Return Return");
  // The date and time fields are on row 8 of the screen: the date from column 14, the time
  // from column 39; they are blank until the first step, a second after the start.
  auto shown = [](const std::vector<std::uint32_t>& pixels) {
    return std::set<std::uint32_t>(pixels.begin(), pixels.end()).size() > 1;
  };
  Rgb first;
  for (int k = 0; k < 100; ++k) {
    first = server_->Capture(window);
    if (first.width == 640 && shown(CellPixels(first, 39, 7, 2))) break;  // the hours
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  SavePng(first, "clock_first");
  const auto date = CellPixels(first, 13, 7, 18);
  const auto time = CellPixels(first, 39, 7, 8);
  ASSERT_TRUE(shown(CellPixels(first, 39, 7, 2))) << "a time is shown (clock_first.png)";
  ASSERT_TRUE(shown(CellPixels(first, 24, 7, 2))) << "and the day";
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  const Rgb later = server_->Capture(window);
  SavePng(later, "clock_later");
  EXPECT_NE(CellPixels(later, 39, 7, 8), time) << "the real-time track steps";
  EXPECT_EQ(CellPixels(later, 13, 7, 18), date) << "on the same day";
  // Fast track and back: the clock is read again; it ran on from where it started.
  server_->Keys(window, "F2");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  server_->Keys(window, "F2");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Rgb back = server_->Capture(window);
  SavePng(back, "clock_back");
  EXPECT_NE(CellPixels(back, 39, 7, 8), time) << "not the start time again";
  EXPECT_EQ(CellPixels(back, 13, 7, 18), date);
  server_->Close(window);
  EXPECT_EQ(Exit(), 0);
}

TEST_F(WindowUnderXvfb, CloseButtonLeavesAsEscAndQuitWould) {
  // Inside the setup menu the window is closed: the menus are left as Esc leaves them and the
  // main menu quits; nothing hangs.
  ScratchDir dir("window_close");
  const Window window = StartProgram(dir);
  ASSERT_NE(window, 0u);
  server_->Keys(window, "s");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  server_->Close(window);
  EXPECT_EQ(Exit(), 0);
  EXPECT_NE(ReadFile(out_).find("THANK YOU FOR USING"), std::string::npos) << ReadFile(out_);
}

TEST_F(WindowUnderXvfb, CloseButtonInTheEditorSavesAsItsEscDoes) {
  ScratchDir dir("window_close_editor");
  const Window window = StartProgram(dir);
  ASSERT_NE(window, 0u);
  // SETUP, OBSERVERS, F2 adds an observer, its description typed and entered.
  server_->Keys(window, "s o F2");
  server_->Type(window, "WINDOW HILL");
  server_->Keys(window, "Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  server_->Close(window);
  EXPECT_EQ(Exit(), 0);
  EXPECT_NE(ReadFile(dir.Path() / "OBSERVER.DAT").find("WINDOW HILL"), std::string::npos);
}

// --display=window where no window can be opened says why and exits 2: never another display,
// nor one of SDL's fallbacks that shows nothing.
TEST(WindowDisplayChoice, WindowWithoutADisplaySaysWhyAndExitsTwo) {
  ScratchDir dir("window_choice");
  struct Case {
    const char* display;
    const char* wayland_display;
    std::string error;
  };
  const Case cases[] = {
      {nullptr, nullptr, "orb21: cannot use the window: no display: DISPLAY is not set\n"},
      {"", "", "orb21: cannot use the window: no display: DISPLAY is not set\n"},
      {":65000", nullptr, "orb21: cannot use the window: no display: cannot connect to DISPLAY=:65000"},
  };
  const char* saved = std::getenv("DISPLAY");
  const std::string saved_display = saved ? saved : "";
  const char* saved_w = std::getenv("WAYLAND_DISPLAY");
  const std::string saved_wayland = saved_w ? saved_w : "";
  const char* saved_driver = std::getenv("SDL_VIDEODRIVER");
  const std::string saved_video_driver = saved_driver ? saved_driver : "";
  unsetenv("SDL_VIDEODRIVER");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display ? c.display : "(unset)");
    auto set = [](const char* name, const char* value) {
      if (value) setenv(name, value, 1);
      else unsetenv(name);
    };
    set("DISPLAY", c.display);
    set("WAYLAND_DISPLAY", c.wayland_display);
    ::testing::internal::CaptureStderr();
    app::Program program;
    const int code = program.Run({"--display=window"});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_EQ(err.substr(0, c.error.size()), c.error);
  }
  if (saved) setenv("DISPLAY", saved_display.c_str(), 1);
  else unsetenv("DISPLAY");
  if (saved_w) setenv("WAYLAND_DISPLAY", saved_wayland.c_str(), 1);
  else unsetenv("WAYLAND_DISPLAY");
  if (saved_driver) setenv("SDL_VIDEODRIVER", saved_video_driver.c_str(), 1);
}

}  // namespace
}  // namespace orb
