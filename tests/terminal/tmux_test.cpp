// The terminal display in a real terminal: tmux runs key_echo (and orb21) in a detached 80x25
// session; keys are sent with send-keys and the screen is read back with capture-pane.
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"
#include "support/tmux_session.h"

namespace orb::platform {
namespace {

namespace fs = std::filesystem;

using orb::testing::HaveTmux;
using orb::testing::ReadFile;
using orb::testing::TmuxSession;
using orb::testing::WaitUntil;

// The result is empty when the variable is not set. Paths built from it then start at the root,
// such as /tests/terminal/key_echo, and the fs::exists assertions stop the test with that path in
// the message.
std::string BinaryDir() {
  const char* dir = std::getenv("ORB21_BINARY_DIR");
  return dir ? dir : "";
}

std::string Quote(const std::string& text) { return orb::testing::ShellQuote(text); }

// The shell script around a program: exit status and whether the line mode came back as it was.
// The shell catches Ctrl+C itself (without ignoring it for the program) so that it lives on to
// report the program's status.
std::string Wrapped(const std::string& command) {
  // The status must be read directly after the command, since the next command replaces $?. stty
  // -g prints all line settings as one string, so comparing two strings is enough. The exit status
  // is echoed last: a test that has waited for it can look for "line mode restored" without a
  // second wait.
  return "trap : INT\nbefore=$(stty -g)\n" + command +
         "\nstatus=$?\n"
         "after=$(stty -g)\n"
         "if [ \"$before\" = \"$after\" ]; then echo 'line mode restored'; fi\n"
         "echo \"exit status $status\"\n";
}

// Reads the whole file again on every call, so callers can poll it while key_echo is still
// writing. An empty file gives no lines.
std::vector<std::string> RecordLines(const fs::path& record) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(record));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// key_echo with the stop signals at their default actions, as a job-control shell runs it (tmux
// starts its panes with SIGTTIN and SIGTTOU ignored).
std::string KeyEchoCommand(const std::string& key_echo, const fs::path& record) {
  // An ignored signal stays ignored across exec, so without env key_echo would inherit both as
  // ignored from the pane, and SuspendAndResume would not start from a shell's usual conditions.
  return "env --default-signal=TTIN,TTOU " + Quote(key_echo) + " " + Quote(record.string());
}

class KeyEcho : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    key_echo_ = BinaryDir() + "/tests/terminal/key_echo";
    ASSERT_TRUE(fs::exists(key_echo_)) << key_echo_;
    session_ = std::make_unique<TmuxSession>(GetParam());
    record_ = session_->Dir() / "record.txt";
    ASSERT_TRUE(session_->Start(Wrapped(KeyEchoCommand(key_echo_, record_))));
    // No key has been sent yet, so the start line is the one line expected. Waiting for it first
    // means that tests can take the process id from RecordLines(record_)[0] without a check of
    // their own.
    ASSERT_TRUE(WaitUntil([&] { return RecordLines(record_).size() == 1; }))
        << session_->Capture();
    ASSERT_TRUE(session_->WaitForScreen("KEY ECHO READY")) << session_->Capture();
  }

  // Sends one key and waits for its record line.
  std::string Key(const std::string& tmux_key) {
    // Counted before sending, because the count is also the index of the new line: for the first
    // key it is 1, just after the start line. Counting after SendKeys could include the new line
    // and wait for one that does not come.
    const std::size_t before = RecordLines(record_).size();
    EXPECT_EQ(session_->SendKeys(tmux_key), 0) << tmux_key;
    // On a timeout the text returned equals no expected record, so a comparison fails and shows
    // it. Tests that drop the result use Key just to send and wait.
    if (!WaitUntil([&] { return RecordLines(record_).size() > before; })) return "(no key)";
    return RecordLines(record_)[before];
  }

  std::string key_echo_;
  // Made in SetUp because it needs the parameter; it stays null when the test is skipped for want
  // of tmux.
  std::unique_ptr<TmuxSession> session_;
  fs::path record_;
};

TEST_P(KeyEcho, KeysArriveAsCommandCodes) {
  EXPECT_EQ(session_->Format("#{alternate_on}"), "1");
  // The box, arrow and shade characters lie outside ASCII, so finding them shows that they reach
  // the screen as UTF-8.
  EXPECT_NE(session_->Capture().find("╔═══╗ ↑↓ ░▒▓"), std::string::npos) << session_->Capture();
  EXPECT_NE(session_->Capture(true).find("48;5;19"), std::string::npos);  // blue background

  struct Case {
    std::string key;
    std::string record;
  };
  std::vector<Case> cases;
  for (int n = 1; n <= 10; ++n) {
    // The function keys are numbered in sequence from 38: F1 gives 37 + 1 = 38 and F10 gives 37 +
    // 10 = 47.
    cases.push_back({"F" + std::to_string(n), "command=" + std::to_string(37 + n) + " char=0 abort=0"});
  }
  // The keys carry tmux's own names, such as PPage for Page Up, and -l sends text literally. Rows
  // with command=50 bring a character code; in the other rows the command alone tells the key and
  // char is 0. Escape is the one row with abort=1.
  const std::vector<Case> more = {
      {"M-F7", "command=24 char=0 abort=0"},   {"C-F7", "command=34 char=0 abort=0"},
      {"M-F1", "command=18 char=0 abort=0"},   {"C-F10", "command=37 char=0 abort=0"},
      {"C-Left", "command=16 char=0 abort=0"}, {"C-Right", "command=15 char=0 abort=0"},
      {"Home", "command=9 char=0 abort=0"},    {"End", "command=8 char=0 abort=0"},
      {"PPage", "command=4 char=0 abort=0"},   {"NPage", "command=5 char=0 abort=0"},
      {"IC", "command=11 char=0 abort=0"},     {"DC", "command=12 char=0 abort=0"},
      {"Up", "command=0 char=0 abort=0"},      {"Down", "command=1 char=0 abort=0"},
      {"Right", "command=2 char=0 abort=0"},   {"Left", "command=3 char=0 abort=0"},
      {"Enter", "command=10 char=0 abort=0"},  {"Escape", "command=50 char=27 abort=1"},
      {"BSpace", "command=50 char=8 abort=0"}, {"Tab", "command=50 char=9 abort=0"},
      {"C-x", "command=50 char=24 abort=0"},   {"M-x", "command=17 char=0 abort=0"},
      {"a", "command=50 char=97 abort=0"},     {"Z", "command=50 char=90 abort=0"},
      {"-l é", "command=50 char=130 abort=0"},  // UTF-8 to code page 437
  };
  cases.insert(cases.end(), more.begin(), more.end());
  // Key waits for the record before the next key goes out. This keeps Escape apart from the BSpace
  // after it; a terminal sends Alt with a key as an escape byte followed by that key, so the two
  // together could be read as one.
  for (const Case& c : cases) EXPECT_EQ(Key(c.key), c.record) << "key " << c.key;
  // 10 function keys and 25 further rows make 35, so the screen must show KEYS 35. The sentinel
  // below raises the final count to 36.
  EXPECT_NE(session_->Capture().find("KEYS " + std::to_string(cases.size())), std::string::npos);

  // The sentinel: the program ends; the normal screen shows its final text and the shell's.
  EXPECT_EQ(Key("-l '~'"), "command=50 char=126 abort=0");
  ASSERT_TRUE(session_->WaitForScreen("exit status 0")) << session_->Capture();
  // The history is included so that text already scrolled off still counts. The alternate screen
  // does not go into the history, which is why KEY ECHO READY must be absent even here.
  const std::string after = session_->CaptureWithHistory();
  EXPECT_EQ(session_->Format("#{alternate_on}"), "0");
  EXPECT_NE(after.find("KEY ECHO DONE AFTER " + std::to_string(cases.size() + 1) + " KEYS"),
            std::string::npos)
      << after;
  EXPECT_NE(after.find("line mode restored"), std::string::npos) << after;
  EXPECT_EQ(after.find("KEY ECHO READY"), std::string::npos) << after;  // alternate screen gone
}

TEST_P(KeyEcho, CursorShownOnlyWhenAsked) {
  EXPECT_EQ(session_->Format("#{cursor_flag}"), "0");
  Key("c");
  // tmux counts cursor positions from 0, so 19 11 is the 20th column of the 12th row. The second c
  // hides the cursor again.
  EXPECT_TRUE(session_->WaitForFormat("#{cursor_flag} #{cursor_x} #{cursor_y}", "1 19 11"));
  Key("c");
  EXPECT_TRUE(session_->WaitForFormat("#{cursor_flag}", "0"));
}

TEST_P(KeyEcho, TheGraphicsScreenShowsAsSymbolsAndTheTextComesBack) {
  // tmux answers the device attributes without sixel and ignores kitty's query: symbols.
  Key("g");
  // The record line tells that the key was read, not that the picture is drawn, so wait until the
  // text has left the screen before capturing.
  ASSERT_TRUE(WaitUntil([&] { return session_->Capture().find("KEY ECHO READY") == std::string::npos; }))
      << session_->Capture();
  const std::string picture = session_->Capture(true);
  // Red over green: an upper half block in red on green, or a lower one in green on red.
  const bool upper = picture.find("38;5;124m\033[48;5;34m▀▀▀▀▀▀▀▀▀▀") != std::string::npos;
  // Both forms look the same, as swapping the two colours and the half of the cell gives the same
  // picture. Either is accepted, so the test does not depend on which one the drawing picks.
  const bool lower = picture.find("38;5;34m\033[48;5;124m▄▄▄▄▄▄▄▄▄▄") != std::string::npos;
  EXPECT_TRUE(upper || lower) << picture;
  EXPECT_NE(picture.find("48;5;227m"), std::string::npos) << picture;  // the yellow bar
  Key("g");
  EXPECT_TRUE(session_->WaitForScreen("KEY ECHO READY")) << session_->Capture();
  const std::string text = session_->Capture();
  EXPECT_EQ(text.find("▀▀"), std::string::npos) << text;
  EXPECT_EQ(text.find("▄▄"), std::string::npos) << text;
}

// The terminal maps libchafa only once it shows graphics as symbols, and never SDL.
TEST_P(KeyEcho, TheSymbolsLibraryIsLoadedWithTheFirstPicture) {
  const std::string ready = RecordLines(record_)[0];
  // Keeps what follows '=', so a line ending in =4321 gives 4321. Without a '=' find returns npos,
  // npos + 1 wraps to 0 and the whole line is kept.
  const std::string pid = ready.substr(ready.find('=') + 1);
  const auto maps = [&] { return ReadFile("/proc/" + pid + "/maps"); };
  // Shows that the map of a living process was really read. With an empty text the checks for
  // absent libraries below would pass and prove nothing.
  ASSERT_NE(maps().find("libc.so"), std::string::npos) << pid;
  // Must come before the g key, which brings the library in.
  EXPECT_EQ(maps().find("libchafa"), std::string::npos);
  Key("g");
  ASSERT_TRUE(WaitUntil([&] { return session_->Capture().find("KEY ECHO READY") == std::string::npos; }))
      << session_->Capture();
  EXPECT_NE(maps().find("libchafa"), std::string::npos);
  EXPECT_EQ(maps().find("libSDL2"), std::string::npos);
}

TEST_P(KeyEcho, ResizeShowsANoticeThenTheScreen) {
  // Both sides are below the 80 x 24 minimum that the notice names.
  ASSERT_EQ(session_->Tmux("resize-window -t main -x 60 -y 20"), 0);
  EXPECT_TRUE(session_->WaitForScreen("ORB21 needs a terminal of at least 80 x 24 - now 60x20"))
      << session_->Capture();
  ASSERT_EQ(session_->Tmux("resize-window -t main -x 80 -y 25"), 0);
  EXPECT_TRUE(session_->WaitForScreen("KEY ECHO READY")) << session_->Capture();
  // F2 is 37 + 2 = 39; a right answer shows that keys are still read after both resizes.
  EXPECT_EQ(Key("F2"), "command=39 char=0 abort=0");
}

TEST_P(KeyEcho, InterruptRestoresTheTerminal) {
  ASSERT_EQ(session_->SendKeys("C-c"), 0);
  // A shell reports 128 + n for a program ended by signal n: SIGINT is 2, hence 130. Here the
  // signal comes from the key itself, through the terminal's line.
  ASSERT_TRUE(session_->WaitForScreen("exit status 130")) << session_->Capture();
  EXPECT_EQ(session_->Format("#{alternate_on}"), "0");
  EXPECT_NE(session_->CaptureWithHistory().find("line mode restored"), std::string::npos);
}

TEST_P(KeyEcho, TerminateRestoresTheTerminal) {
  const std::string ready = RecordLines(record_)[0];
  const std::string pid = ready.substr(ready.find('=') + 1);
  ASSERT_EQ(std::system(("kill -TERM " + pid).c_str()), 0);
  // 128 + 15, the number of SIGTERM. This signal is sent to the process directly and not by a key.
  ASSERT_TRUE(session_->WaitForScreen("exit status 143")) << session_->Capture();
  EXPECT_EQ(session_->Format("#{alternate_on}"), "0");
  EXPECT_NE(session_->CaptureWithHistory().find("line mode restored"), std::string::npos);
}

TEST_P(KeyEcho, EverySignalThatEndsTheProgramRestoresTheTerminal) {
  // The program ends on the first; the table runs each in a fresh session.
  const std::string ready = RecordLines(record_)[0];
  const std::string pid = ready.substr(ready.find('=') + 1);
  ASSERT_EQ(std::system(("kill -USR1 " + pid).c_str()), 0);
  // SIGUSR1 is 10 on Linux, hence 138. This first case uses the fixture's own session, whose
  // program is gone afterwards.
  ASSERT_TRUE(session_->WaitForScreen("exit status 138")) << session_->Capture();
  EXPECT_EQ(session_->Format("#{alternate_on}"), "0");
  EXPECT_NE(session_->CaptureWithHistory().find("line mode restored"), std::string::npos);

  struct Case {
    const char* signal;
    int status;
  };
  // The statuses are 128 plus the Linux signal numbers, for example 128 + 12 = 140 for USR2 and
  // 128 + 24 = 152 for XCPU. The real-time one is computed because the C library sets SIGRTMIN at
  // run time.
  const Case cases[] = {{"USR2", 140}, {"ALRM", 142}, {"VTALRM", 154}, {"PROF", 155},
                        {"XCPU", 152}, {"RTMIN+3", 128 + SIGRTMIN + 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    TmuxSession session(GetParam());
    // In this session's own directory, so the start line read below is from the new program and
    // not from the fixture's.
    const fs::path record = session.Dir() / "record.txt";
    ASSERT_TRUE(session.Start(Wrapped(KeyEchoCommand(key_echo_, record))));
    ASSERT_TRUE(WaitUntil([&] { return RecordLines(record).size() == 1; }));
    ASSERT_TRUE(session.WaitForScreen("KEY ECHO READY")) << session.Capture();
    const std::string line = RecordLines(record)[0];
    const std::string other = line.substr(line.find('=') + 1);
    ASSERT_EQ(std::system(("kill -" + std::string(c.signal) + " " + other).c_str()), 0);
    ASSERT_TRUE(session.WaitForScreen("exit status " + std::to_string(c.status)))
        << session.Capture();
    EXPECT_EQ(session.Format("#{alternate_on}"), "0");
    EXPECT_NE(session.CaptureWithHistory().find("line mode restored"), std::string::npos);
  }
}

TEST_P(KeyEcho, AFileSizeSignalIsIgnored) {
  const std::string ready = RecordLines(record_)[0];
  const std::string pid = ready.substr(ready.find('=') + 1);
  // The default action of SIGXFSZ ends the process, so the F4 record (37 + 4 = 41) and the
  // alternate screen still being on show that the program lives on.
  ASSERT_EQ(std::system(("kill -XFSZ " + pid).c_str()), 0);
  EXPECT_EQ(Key("F4"), "command=41 char=0 abort=0");
  EXPECT_EQ(session_->Format("#{alternate_on}"), "1");
}

TEST_P(KeyEcho, SuspendAndResume) {
  const std::string ready = RecordLines(record_)[0];
  const std::string pid = ready.substr(ready.find('=') + 1);
  // Ctrl+Z, and the stops of a program that reads or writes the terminal from the background.
  int fn = 3;
  for (const char* stop : {"TSTP", "TTIN", "TTOU"}) {
    SCOPED_TRACE(stop);
    ASSERT_EQ(std::system(("kill -" + std::string(stop) + " " + pid).c_str()), 0);
    // Leaving the alternate screen is the sign that the program has handled the stop. CONT follows
    // after this wait, because a continue signal that arrives early discards a stop still pending.
    EXPECT_TRUE(session_->WaitForFormat("#{alternate_on}", "0"));
    EXPECT_TRUE(session_->WaitForFormat("#{cursor_flag}", "1"));
    ASSERT_EQ(std::system(("kill -CONT " + pid).c_str()), 0);
    EXPECT_TRUE(session_->WaitForFormat("#{alternate_on}", "1"));
    EXPECT_TRUE(session_->WaitForScreen("KEY ECHO READY")) << session_->Capture();
    // The rounds use F3, F4 and F5, which give 40, 41 and 42, so an answer left from an earlier
    // round would not match.
    EXPECT_EQ(Key("F" + std::to_string(fn)), "command=" + std::to_string(37 + fn) + " char=0 abort=0");
    ++fn;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeyEcho, ::testing::Values("tmux-256color", "xterm-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           // googletest allows letters, digits and underscores in these names, so
                           // tmux-256color becomes tmux_256color.
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

TEST(Orb21InTmux, MainMenuThenQuit) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string orb21 = BinaryDir() + "/src/app/orb21";
  ASSERT_TRUE(fs::exists(orb21)) << orb21;
  TmuxSession session("tmux-256color");
  ASSERT_TRUE(session.Start(Wrapped(Quote(orb21) + " --display=terminal")));
  ASSERT_TRUE(session.WaitForScreen("MAIN MENU")) << session.Capture();
  EXPECT_EQ(session.Format("#{alternate_on}"), "1");
  ASSERT_EQ(session.SendKeys("q"), 0);
  ASSERT_TRUE(session.WaitForScreen("exit status 0")) << session.Capture();
  const std::string after = session.CaptureWithHistory();
  EXPECT_EQ(session.Format("#{alternate_on}"), "0");
  EXPECT_NE(after.find("THANK YOU FOR USING"), std::string::npos) << after;
  // The menu was drawn on the alternate screen, so it must not be left behind, while the closing
  // text belongs to the normal one.
  EXPECT_EQ(after.find("MAIN MENU"), std::string::npos) << after;
  EXPECT_NE(after.find("line mode restored"), std::string::npos) << after;
}

// Most terminals open at 80x24. tmux does not grow its pane when asked, so ORB21 runs one row
// short: the main menu, then a text track in real time and in fast time.
TEST(Orb21InTmux, RunsInAnEightyByTwentyFourTerminal) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string ready = BinaryDir() + "/ready";
  const std::string orb21 = ready + "/orb21";
  ASSERT_TRUE(fs::exists(orb21)) << orb21;
  TmuxSession session("tmux-256color");
  for (const char* name : {"OBJECTS.DAT", "OBSERVER.DAT", "HELP.TXT"}) {
    // This form of copy_file throws when a source is missing or the target exists, which fails the
    // test before the program starts.
    fs::copy_file(fs::path(ready) / name, session.Dir() / name);
  }
  ASSERT_TRUE(session.Start(Wrapped(Quote(orb21) + " --display=terminal"), 24));
  ASSERT_TRUE(session.WaitForScreen("MAIN MENU")) << session.Capture();
  // 24 rows is just the minimum in the resize notice, so the notice must not appear, and the F1
  // hint must still be visible with one row fewer.
  EXPECT_EQ(session.Capture().find("needs a terminal"), std::string::npos);
  EXPECT_NE(session.Capture().find("PRESS F1"), std::string::npos) << session.Capture();
  // TRACK, TEXT, then the satellite, the observer and the print-all answer.
  ASSERT_EQ(session.SendKeys("t Down Enter"), 0);
  for (int k = 0; k < 3; ++k) {
    // The test waits for no text between the questions, so the pause gives each one time to come
    // up before Enter answers it.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_EQ(session.SendKeys("Enter"), 0);
  }
  ASSERT_TRUE(session.WaitForScreen("REAL TIME TRACK")) << session.Capture();
  EXPECT_NE(session.Capture().find("S A T E L L I T E"), std::string::npos) << session.Capture();
  ASSERT_EQ(session.SendKeys("F2"), 0);
  ASSERT_TRUE(session.WaitForScreen("FAST TRACK")) << session.Capture();
  // Out of the track, out of the TRACK menu, QUIT.
  ASSERT_EQ(session.SendKeys("Escape"), 0);
  // The second Escape is for the menu, so the track must have left the screen before it is sent.
  ASSERT_TRUE(WaitUntil([&] { return session.Capture().find("FAST TRACK") == std::string::npos; }))
      << session.Capture();
  ASSERT_EQ(session.SendKeys("Escape"), 0);
  // Keeps Escape and q apart, since the two sent close together are what a terminal sends for
  // Alt+Q.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(session.SendKeys("q"), 0);
  ASSERT_TRUE(session.WaitForScreen("exit status 0")) << session.Capture();
  EXPECT_NE(session.CaptureWithHistory().find("line mode restored"), std::string::npos);
}

}  // namespace
}  // namespace orb::platform
