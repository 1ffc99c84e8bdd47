// The terminal display over a pseudo-terminal: mode switches, drawing, keys, resize, restore.
#include "platform/display/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/display/term_input.h"
#include "platform/display/term_symbols.h"
#include "platform/keys/key_queue.h"
#include "terminal_model.h"

namespace orb::platform {
namespace {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (name != nullptr) slave_ = ::open(name, O_RDWR | O_NOCTTY);
    Resize(80, 25);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool Ok() const { return master_ >= 0 && slave_ >= 0; }
  int Slave() const { return slave_; }

  void Resize(int columns, int rows) {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }
  // What the program wrote since the last call.
  std::string Output() {
    std::string out;
    char buffer[8192];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  // What the program writes while action runs, read as it comes: a large picture does not fit
  // the terminal's buffer, and the program's write waits for a reader as at a real terminal.
  std::string OutputOf(const std::function<void()>& action) {
    std::atomic<bool> done{false};
    std::string out;
    std::thread reader([&] {
      char buffer[8192];
      for (;;) {
        pollfd p{master_, POLLIN, 0};
        const int ready = ::poll(&p, 1, 20);
        if (ready > 0 && (p.revents & POLLIN)) {
          const ssize_t n = ::read(master_, buffer, sizeof buffer);
          if (n <= 0) break;
          out.append(buffer, static_cast<std::size_t>(n));
        } else if (done) {
          break;
        }
      }
    });
    action();
    done = true;
    reader.join();
    return out;
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What a program that set the terminal up before would leave: no echo, no line editing.
  void MakeRaw() {
    struct termios mode = Mode();
    ::cfmakeraw(&mode);
    ::tcsetattr(slave_, TCSANOW, &mode);
  }
  struct termios Mode() const {
    struct termios mode {};
    ::tcgetattr(slave_, &mode);
    return mode;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// The text screen as the platform gives it to the display.
Frame TextFrame(const TextScreen& screen, ScreenMode mode = ScreenMode::kText) {
  static const Canvas canvas;
  return {mode, screen, canvas, mode == ScreenMode::kText ? CursorOf(screen) : TextCursor{}};
}

// Polls until the queue holds count bytes (or the time has passed).
std::vector<std::uint8_t> PollFor(Display& display, const TextScreen& screen, std::size_t count,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(1)) {
  KeyQueue queue;
  std::vector<std::uint8_t> keys;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (keys.size() < count && std::chrono::steady_clock::now() < deadline) {
    display.PollInput(TextFrame(screen), queue);
    while (!queue.Empty()) keys.push_back(queue.Pop());
    if (keys.size() < count) display.Idle();
  }
  return keys;
}

class TerminalDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("COLORTERM");
    display = MakeTerminalDisplay(pty.Slave(), pty.Slave());
  }

  PseudoTerminal pty;
  TextScreen screen;
  std::unique_ptr<Display> display;
};

TEST_F(TerminalDisplayTest, RefusesWhatIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string reason;
  EXPECT_FALSE(MakeTerminalDisplay(fds[0], pty.Slave())->Start(reason));
  EXPECT_EQ(reason, "standard input is not a terminal");
  EXPECT_FALSE(MakeTerminalDisplay(pty.Slave(), fds[1])->Start(reason));
  EXPECT_EQ(reason, "standard output is not a terminal");
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(TerminalDisplayTest, RunsAndRestoresTheTerminal) {
  const struct termios before = pty.Mode();
  std::string reason;
  ASSERT_TRUE(display->Start(reason)) << reason;
  const std::string entered = pty.Output();
  EXPECT_NE(entered.find("\033[?1049h"), std::string::npos);  // alternate screen
  EXPECT_NE(entered.find("\033[?7l"), std::string::npos);     // no line wrap
  EXPECT_NE(entered.find("\033[?25l"), std::string::npos);    // cursor hidden
  const struct termios raw = pty.Mode();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON), 0u);
  EXPECT_NE(raw.c_lflag & ISIG, 0u);  // Ctrl+C still interrupts
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);

  std::string second_reason;
  EXPECT_FALSE(MakeTerminalDisplay(pty.Slave(), pty.Slave())->Start(second_reason));
  EXPECT_EQ(second_reason, "another terminal display is running");

  screen.SetTextAttr(0x1E);
  screen.GotoXY(5, 3);
  screen.Write("HELLO \xB0");
  display->Present(TextFrame(screen));
  const std::string frame = pty.Output();
  EXPECT_NE(frame.find("\033[38;5;227;48;5;19m"), std::string::npos);
  EXPECT_NE(frame.find("HELLO \xE2\x96\x91"), std::string::npos);
  display->Present(TextFrame(screen));
  EXPECT_EQ(pty.Output(), "");  // nothing changed: nothing written

  // Keys: a sequence, Ctrl+X, a lone Esc once the delay has passed.
  pty.Type("\033[18;3~\x18");
  EXPECT_EQ(PollFor(*display, screen, 3), (std::vector<std::uint8_t>{0, scan::kAltF1 + 6, 24}));
  pty.Type("\033");
  KeyQueue queue;
  const auto start = std::chrono::steady_clock::now();
  display->WaitInput(TextFrame(screen), queue);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kEscapeDelayMs));
  ASSERT_FALSE(queue.Empty());
  EXPECT_EQ(queue.Pop(), 27);

  // Too small: a notice; large enough again: the screen drawn whole.
  pty.Resize(60, 20);
  ::raise(SIGWINCH);
  display->PollInput(TextFrame(screen), queue);
  EXPECT_NE(pty.Output().find("ORB21 needs a terminal of at least 80 x 24 - now 60x20"),
            std::string::npos);
  pty.Type("q");  // typed while the screen cannot be seen: dropped
  EXPECT_TRUE(PollFor(*display, screen, 1, std::chrono::milliseconds(200)).empty());
  pty.Resize(100, 30);
  ::raise(SIGWINCH);
  display->PollInput(TextFrame(screen), queue);
  EXPECT_NE(pty.Output().find("HELLO"), std::string::npos);

  screen.SetTextAttr(0x07);
  screen.GotoXY(1, 1);
  screen.Write("BYE   ");
  display->Present(TextFrame(screen));
  pty.Output();
  display->Stop(TextFrame(screen), true);
  const std::string left = pty.Output();
  const std::size_t leave = left.find("\033[?1049l");
  ASSERT_NE(leave, std::string::npos);
  // The kept text follows the switch back to the normal screen.
  EXPECT_NE(left.find("BYE\r\n\r\n    HELLO \xE2\x96\x91\r\n", leave), std::string::npos) << left;
  const struct termios after = pty.Mode();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  display->Stop(TextFrame(screen), true);  // a second Stop does nothing
  EXPECT_EQ(pty.Output(), "");
}

TEST_F(TerminalDisplayTest, AShortTerminalIsAskedToGrowAndStillRuns) {
  pty.Resize(80, 24);
  std::string reason;
  ASSERT_TRUE(display->Start(reason)) << reason;
  EXPECT_NE(pty.Output().find("\033[8;25;80t"), std::string::npos);
  screen.GotoXY(1, 24);
  screen.Write("ROW 24");
  display->Present(TextFrame(screen));
  const std::string frame = pty.Output();
  EXPECT_EQ(frame.find("needs a terminal"), std::string::npos);
  EXPECT_NE(frame.find("\033[24;1HROW 24"), std::string::npos) << frame;
  pty.Type("q");  // keys act: the screen can be seen
  EXPECT_EQ(PollFor(*display, screen, 1), (std::vector<std::uint8_t>{'q'}));
  // A change on the hidden row 25 scrolls it into view.
  screen.GotoXY(1, 25);
  screen.Write("ROW 25");
  display->Present(TextFrame(screen));
  EXPECT_NE(pty.Output().find("\033[S"), std::string::npos);
  display->Stop(TextFrame(screen), false);

  // Wide but short: the request keeps the width.
  pty.Resize(100, 24);
  ASSERT_TRUE(MakeTerminalDisplay(pty.Slave(), pty.Slave())->Start(reason)) << reason;
  EXPECT_NE(pty.Output().find("\033[8;25;100t"), std::string::npos);
}

TEST_F(TerminalDisplayTest, AFullSizeTerminalIsNotAskedToGrow) {
  std::string reason;
  ASSERT_TRUE(display->Start(reason)) << reason;
  EXPECT_EQ(pty.Output().find("\033[8;"), std::string::npos);
}

// A graphics frame of the canvas over the text screen.
Frame GraphicsFrame(const TextScreen& screen, const Canvas& canvas) {
  return {ScreenMode::kGraphics, screen, canvas, TextCursor{}};
}

Canvas MarkedCanvas() {
  Canvas canvas;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) canvas.SetPixel(x, y, (x / 40 + y / 70) % 2 ? 1 : 2);
  }
  for (int y = 154; y < 168; ++y) {  // two whole cells
    for (int x = 320; x < 336; ++x) canvas.SetPixel(x, y, 14);
  }
  return canvas;
}

TEST_F(TerminalDisplayTest, ASilentTerminalGetsSymbolsWithoutHanging) {
  std::string reason;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(display->Start(reason)) << reason;
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(150));  // it did wait for an answer
  EXPECT_LT(waited, std::chrono::milliseconds(1000));
  const std::string queries = pty.Output();
  EXPECT_NE(queries.find("\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\"), std::string::npos);
  EXPECT_NE(queries.find("\033[16t"), std::string::npos);
  EXPECT_NE(queries.find("\033[c"), std::string::npos);
  EXPECT_EQ(TerminalGraphicsPath(*display), GraphicsPath::kSymbols);

  screen.GotoXY(5, 3);
  screen.Write("MAP MENU");
  display->Present(TextFrame(screen));
  pty.Output();
  const Canvas canvas = MarkedCanvas();
  const std::string picture =
      pty.OutputOf([&] { display->Present(GraphicsFrame(screen, canvas)); });
  EXPECT_EQ(picture.find("\033_G"), std::string::npos);
  EXPECT_NE(picture.find("\033[38;5;227;48;5;227m "), std::string::npos);  // the yellow square
  EXPECT_EQ(picture.find("MAP MENU"), std::string::npos);
  display->Present(GraphicsFrame(screen, canvas));
  EXPECT_EQ(pty.Output(), "");  // nothing changed
  // Keys still act in graphics mode.
  pty.Type("q");
  EXPECT_EQ(PollFor(*display, screen, 1), (std::vector<std::uint8_t>{'q'}));
  // Back to text: the text comes back.
  display->Present(TextFrame(screen));
  EXPECT_NE(pty.Output().find("MAP MENU"), std::string::npos);
  display->Stop(TextFrame(screen), false);
}

TEST_F(TerminalDisplayTest, BackFromSymbolsTheTextComesBackWhateverItsChangeCount) {
  // The symbol cells are a screen of their own; the text screen's change count may happen to
  // be the same as theirs, and the text must come back all the same.
  std::string reason;
  ASSERT_TRUE(display->Start(reason)) << reason;
  const Canvas canvas = MarkedCanvas();
  SymbolPicture same;
  const std::uint64_t symbol_changes = same.Render(canvas).Generation();
  screen.GotoXY(5, 3);
  screen.Write("MAP MENU");
  screen.SetCursorHidden(true);
  while (screen.Generation() < symbol_changes) screen.Touch();
  ASSERT_EQ(screen.Generation(), symbol_changes);
  display->Present(TextFrame(screen));
  pty.OutputOf([&] { display->Present(GraphicsFrame(screen, canvas)); });
  display->Present(TextFrame(screen));
  EXPECT_NE(pty.Output().find("MAP MENU"), std::string::npos);
  display->Stop(TextFrame(screen), false);
}

struct AnswerCase {
  const char* answers;  // what the terminal answers to the queries
  GraphicsPath path;
  int cell_width_px, cell_height_px;
};

class TerminalGraphicsTest : public TerminalDisplayTest,
                             public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(TerminalGraphicsTest, TheAnswersChooseThePathAndThePictureIsTheCanvas) {
  const AnswerCase c = GetParam();
  pty.MakeRaw();
  pty.Type(c.answers);  // waiting for the display when it starts
  std::string reason;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(display->Start(reason)) << reason;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  EXPECT_EQ(TerminalGraphicsPath(*display), c.path);
  pty.Type("k");
  EXPECT_EQ(PollFor(*display, screen, 1), (std::vector<std::uint8_t>{'k'}));  // no answer as a key
  screen.Write("TEXT UNDERNEATH");
  display->Present(TextFrame(screen));
  pty.Output();

  Canvas canvas = MarkedCanvas();
  test::TerminalModel terminal(80, 25, c.cell_width_px, c.cell_height_px);
  ASSERT_TRUE(terminal.Feed(pty.OutputOf([&] { display->Present(GraphicsFrame(screen, canvas)); })))
      << terminal.Error();
  const int width = terminal.WidthPx(), height = terminal.HeightPx();
  // Kitty pictures cover the 25 rows; sixel pictures keep off the last row.
  auto shown = [&] {
    if (c.path == GraphicsPath::kKitty) return test::ScaledCanvas(canvas, width, height);
    std::vector<std::uint8_t> want =
        test::ScaledCanvas(canvas, width, height - c.cell_height_px);
    want.resize(static_cast<std::size_t>(width) * height, test::TerminalModel::kUndrawn);
    return want;
  };
  EXPECT_EQ(terminal.Picture(), shown());
  canvas.SetPixel(10, 10, 15);
  display->Present(GraphicsFrame(screen, canvas));
  const std::string change = pty.Output();
  EXPECT_LT(change.size(), 2000u);
  ASSERT_TRUE(terminal.Feed(change)) << terminal.Error();
  EXPECT_EQ(terminal.Picture(), shown());

  // A resize: the picture is drawn anew, whole.
  ::raise(SIGWINCH);
  const std::string redrawn = pty.OutputOf([&] {
    KeyQueue queue;
    display->PollInput(GraphicsFrame(screen, canvas), queue);
  });
  EXPECT_NE(redrawn.find("\033[2J"), std::string::npos);
  test::TerminalModel fresh(80, 25, c.cell_width_px, c.cell_height_px);
  ASSERT_TRUE(fresh.Feed(redrawn)) << fresh.Error();
  EXPECT_EQ(fresh.Picture(), shown());

  // Back to text: the picture goes, the text comes back whole.
  display->Present(TextFrame(screen));
  const std::string text = pty.Output();
  const std::string removal = c.path == GraphicsPath::kKitty ? "\033_Ga=d,d=A" : "\033[?80l";
  EXPECT_NE(text.find(removal), std::string::npos);
  EXPECT_NE(text.find("\033[2J"), std::string::npos);
  EXPECT_NE(text.find("TEXT UNDERNEATH"), std::string::npos);
  display->Stop(TextFrame(screen), false);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalGraphicsTest,
    ::testing::Values(
        // kitty: answers the graphics query; the picture is placed over cells it scales to.
        AnswerCase{"\033_Gi=31;OK\033\\\033[6;20;10t\033[4;500;800t\033[?62;4;22c",
                   GraphicsPath::kKitty, 10, 20},
        // a sixel terminal with 10 x 20 cells: the picture scaled to 800 x 500
        AnswerCase{"\033[6;20;10t\033[4;500;800t\033[?63;1;4c", GraphicsPath::kSixel, 10, 20},
        // only the text area size known
        AnswerCase{"\033[4;350;640t\033[?62;4c", GraphicsPath::kSixel, 8, 14}));

TEST_F(TerminalDisplayTest, TheEnvironmentChoosesThePathWithoutWaiting) {
  ::setenv("ORB21_GRAPHICS", "sixel", 1);
  std::string reason;
  const auto start = std::chrono::steady_clock::now();
  const bool started = display->Start(reason);
  ::unsetenv("ORB21_GRAPHICS");
  ASSERT_TRUE(started) << reason;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(TerminalGraphicsPath(*display), GraphicsPath::kSixel);
  const std::string queries = pty.Output();
  EXPECT_EQ(queries.find("\033[c"), std::string::npos);
  EXPECT_NE(queries.find("\033[16t"), std::string::npos);
  // The cell size that comes later is taken: the picture is drawn at 16 x 32 pixels a cell.
  pty.Type("\033[6;32;16t");
  PollFor(*display, screen, 1, std::chrono::milliseconds(100));
  const Canvas canvas = MarkedCanvas();
  test::TerminalModel terminal(80, 25, 16, 32);
  ASSERT_TRUE(terminal.Feed(pty.OutputOf([&] { display->Present(GraphicsFrame(screen, canvas)); })))
      << terminal.Error();
  std::vector<std::uint8_t> want = test::ScaledCanvas(canvas, 80 * 16, 24 * 32);
  want.resize(80u * 16 * 25 * 32, test::TerminalModel::kUndrawn);  // the last row kept free
  EXPECT_EQ(terminal.Picture(), want);
  display->Stop(TextFrame(screen), false);
}

TEST(ScreenTextForExit, TrimsBlanksAndEmptyRows) {
  TextScreen screen;
  EXPECT_EQ(ScreenTextForExit(screen), "");
  screen.PutCell(3, 2, 'A', 0x07);
  screen.PutCell(4, 2, 0, 0x07);   // code 0 is a blank
  screen.PutCell(5, 2, 0xC4, 0x07);
  screen.PutCell(80, 4, 'Z', 0x07);
  EXPECT_EQ(ScreenTextForExit(screen),
            "\n  A \xE2\x94\x80\n\n" + std::string(79, ' ') + "Z\n");
}

}  // namespace
}  // namespace orb::platform
