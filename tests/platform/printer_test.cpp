// The printer with real files, FIFOs and printer commands.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/dos/printer.h"

namespace orb::platform {
namespace {

namespace fs = std::filesystem;

// A file that does not exist reads as "", the same as an empty one, so a test can poll for a
// command's output before the command has created it.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A directory of the test's own; the printer's log goes there.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("orb21_printer_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left under the same name would spoil the test: an old "go" releases a WhenGo() command
    // at once, and a file printer would append to old output.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    printer.SetLogPath(Path("ORB21.LOG"));
    // The printer's time is now_ms, which moves only when a test changes it, so a stall limit can
    // be crossed without sleeping.
    printer.SetClock([this] { return now_ms; });
  }
  void TearDown() override {
    printer.Close();
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Log() const { return ReadAll(dir_ / "ORB21.LOG"); }
  // A printer command that reads nothing until Go().
  std::string WhenGo(const std::string& command) const {
    // The shell looks for the file every 10 ms and leaves its standard input alone until then, so
    // what is written fills the pipe first and the printer's buffer after it.
    return "|while [ ! -e '" + Path("go") + "' ]; do sleep 0.01; done; " + command;
  }
  void Go() const { std::ofstream(dir_ / "go") << ""; }

  fs::path dir_;
  std::int64_t now_ms = 1000;
  Printer printer;
};

TEST_F(PrinterTest, WriteIsTrueWhenTheDeviceTakesTheBytes) {
  printer.SetTarget(Path("out.prn"));
  EXPECT_TRUE(printer.Write("AB"));
  EXPECT_TRUE(printer.Write("\r\n"));
  printer.Close();
  EXPECT_EQ(ReadAll(dir_ / "out.prn"), "AB\r\n");
  printer.SetTarget(Path("out.prn"));
  EXPECT_TRUE(printer.Write("C"));
  printer.Close();
  EXPECT_EQ(ReadAll(dir_ / "out.prn"), "AB\r\nC") << "a file printer appends";
  EXPECT_FALSE(fs::exists(dir_ / "ORB21.LOG")) << "nothing to log";
}

TEST_F(PrinterTest, DeviceErrorsAreFalseAndLogged) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  // /dev/full opens but refuses each write with ENOSPC. The other two fail at opening: for a FIFO
  // without a reader, a non-blocking open for writing gives ENXIO where a blocking one would wait.
  struct Case {
    std::string target, reason;
  } cases[] = {
      {"/dev/full", "No space left on device"},
      {Path("no/such/dir/x.prn"), "No such file or directory"},
      {Path("fifo"), "No such device or address"},  // no reader: an error, not a hang
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    printer.SetTarget(c.target);
    EXPECT_FALSE(printer.Write("lost\r\n"));
    EXPECT_NE(printer.LastError().find(c.reason), std::string::npos) << printer.LastError();
    EXPECT_FALSE(printer.Write("lost again\r\n")) << "each write tries the device again";
    EXPECT_NE(Log().find("printer " + c.target + ": "), std::string::npos) << Log();
  }
}

TEST_F(PrinterTest, PipePrinterGetsEverythingWrittenWhenClosed) {
  // More than a pipe holds, so most of it waits in the buffer until the command reads it.
  printer.SetTarget(WhenGo("cat > '" + Path("piped.prn") + "'"));
  // 4000 lines of 68 to 71 bytes come to 282890 bytes, against the 64 KiB a Linux pipe holds by
  // default.
  std::string expected;
  for (int i = 0; i < 4000; ++i) {
    const std::string line = "line " + std::to_string(i) + std::string(60, '.') + "\r\n";
    ASSERT_TRUE(printer.Write(line)) << i;
    expected += line;
  }
  EXPECT_GT(printer.PendingBytes(), 0u) << "the command was not reading yet";
  // Go() has to come before Close(), which must hand over the waiting bytes and see the command
  // finish: the file is compared straight afterwards.
  Go();
  printer.Close();
  EXPECT_EQ(ReadAll(dir_ / "piped.prn"), expected);
}

TEST_F(PrinterTest, StalledPipeIsAnErrorAfterTwoSecondsAndItsCommandIsStopped) {
  // exec puts sleep in the shell's place under the same process id, so the number in the file is
  // that of the process holding the pipe's reading end.
  printer.SetTarget("|echo $$ > '" + Path("pid") + "'; exec sleep 100");
  const std::string chunk(1024, 'x');
  ASSERT_TRUE(printer.Write(chunk));
  // The redirection creates the file before the number is in it, so the loop waits for the
  // newline, for at most about 5 s; std::stol would throw on an empty file.
  for (int i = 0; i < 500 && ReadAll(dir_ / "pid").find('\n') == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the command is under way
  }
  int written = 1;
  // The command never reads: the pipe fills, then the bytes wait; no write blocks.
  while (printer.PendingBytes() == 0 && written < 10000) {
    ASSERT_TRUE(printer.Write(chunk));
    ++written;
  }
  ASSERT_GT(printer.PendingBytes(), 0u);
  // The clock stood still while the pipe filled, so the wait began at the current now_ms. The
  // write one millisecond before the limit only joins the queue and must not restart the wait.
  now_ms += Printer::kStallLimitMs - 1;
  EXPECT_TRUE(printer.Write(chunk)) << "not yet 2 s";
  now_ms += 1;
  EXPECT_FALSE(printer.Write(chunk)) << "2 s without taking a byte";
  EXPECT_NE(printer.LastError().find("took nothing for 2 s"), std::string::npos);
  EXPECT_NE(Log().find("took nothing for 2 s"), std::string::npos) << Log();
  EXPECT_EQ(printer.PendingBytes(), 0u) << "what waited is dropped";

  const pid_t pid = static_cast<pid_t>(std::stol(ReadAll(dir_ / "pid")));
  // Signal 0 delivers nothing and only asks whether the process exists. A child that has ended but
  // was not waited for still exists, so ESRCH shows that it was reaped too.
  EXPECT_EQ(::kill(pid, 0), -1) << "the stalled command is stopped and reaped";
  EXPECT_EQ(errno, ESRCH);
}

TEST_F(PrinterTest, PrinterThatKeepsTakingBytesIsNoError) {
  printer.SetTarget(WhenGo("cat > '" + Path("slow.prn") + "'"));
  const std::string chunk(1024, 'y');
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(printer.Write(chunk));
  ASSERT_GT(printer.PendingBytes(), 0u);
  now_ms += 10 * Printer::kStallLimitMs;  // long since the bytes began to wait...
  Go();
  // Output in the file proves that cat has emptied part of the pipe. A write made earlier would
  // find the pipe still full and the limit long past.
  for (int i = 0; i < 500 && ReadAll(dir_ / "slow.prn").empty(); ++i) {  // it has read some
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(printer.Write(chunk)) << "...but the command reads again";
  printer.Close();
  EXPECT_EQ(ReadAll(dir_ / "slow.prn").size(), 201u * 1024u);
}

TEST_F(PrinterTest, FullBufferBeforeAStalledPrinterEndsInTheErrorNotAHang) {
  printer.SetTarget("|exec sleep 100");
  const std::string chunk(64 * 1024, 'z');
  bool ok = true;
  std::size_t written = 0;
  // now_ms is never moved here, so the error has to come without the test's clock. The bound on
  // written ends the loop if it does not come.
  while (ok && written <= 2 * Printer::kBufferBytes) {
    ok = printer.Write(chunk);
    written += chunk.size();
  }
  EXPECT_FALSE(ok);
  EXPECT_NE(printer.LastError().find("took nothing for 2 s"), std::string::npos);
  // written includes the refused chunk; 1 MiB is allowed for what the pipe itself takes in beyond
  // the buffer.
  EXPECT_LE(written, Printer::kBufferBytes + 2 * 64 * 1024 + 1024 * 1024);
}

TEST_F(PrinterTest, CommandOutputAndComplaintsGoToTheLogNotToStandardError) {
  // Standard error goes to a file while the commands run.
  const int saved = ::dup(2);
  const int capture = ::open(Path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(capture, 0);
  ::dup2(capture, 2);
  ::close(capture);

  printer.SetTarget(
      "|echo said on standard output; echo said on standard error >&2; cat >/dev/null");
  // No ASSERT may stand between here and the restoring dup2: its early return would leave standard
  // error pointing at the file.
  EXPECT_TRUE(printer.Write("x"));
  printer.Close();

  printer.SetTarget("|orb21_no_such_command");
  bool ok = true;
  // The shell starts properly even though the command is unknown, so the first writes can succeed;
  // they fail once the shell has ended with 127, its status for a command not found.
  for (int i = 0; i < 1000 && ok; ++i) {  // the shell gives up within moments
    ok = printer.Write("y\r\n");
    if (ok) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  ::dup2(saved, 2);
  ::close(saved);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadAll(dir_ / "stderr"), "");
  const std::string log = Log();
  EXPECT_NE(log.find("said on standard output"), std::string::npos) << log;
  EXPECT_NE(log.find("said on standard error"), std::string::npos) << log;
  EXPECT_NE(log.find("orb21_no_such_command"), std::string::npos) << log;
  EXPECT_NE(log.find("not found"), std::string::npos) << "the shell's complaint: " << log;
  EXPECT_NE(log.find("printer |orb21_no_such_command: write failed: Broken pipe"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("exit status 127"), std::string::npos) << log;
}

TEST_F(PrinterTest, ClosedPipeIsAnErrorAndSigpipeStaysAsItWas) {
  struct sigaction previous {};
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  // The default action is set explicitly because a process can inherit SIGPIPE as ignored, and
  // then a stray signal would go unnoticed instead of ending the test.
  ASSERT_EQ(::sigaction(SIGPIPE, &by_default, &previous), 0);

  printer.SetTarget("|exit 0");
  bool ok = true;
  for (int i = 0; i < 1000 && ok; ++i) {
    ok = printer.Write("z");
    if (ok) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(ok) << "still here: the closed pipe did not end the process";

  struct sigaction now {};
  ::sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL) << "SIGPIPE is not ignored for the whole process";
  sigset_t blocked, pending;
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&blocked, SIGPIPE)) << "nor left blocked";
  EXPECT_FALSE(sigismember(&pending, SIGPIPE)) << "nor left pending";
  ::sigaction(SIGPIPE, &previous, nullptr);
}

TEST_F(PrinterTest, StandardOutputPrinterReportsAClosedPipeAndLogsNothing) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ::close(pipe_fds[0]);
  // Text still buffered in stdout must reach the real output now; flushed later, it would go into
  // the pipe that nobody reads.
  std::fflush(stdout);
  const int saved = ::dup(1);
  ::dup2(pipe_fds[1], 1);
  ::close(pipe_fds[1]);
  printer.SetTarget("-");
  const bool ok = printer.Write("to nobody\r\n");
  printer.Close();
  ::dup2(saved, 1);
  ::close(saved);
  EXPECT_FALSE(ok);
  EXPECT_NE(printer.LastError().find("Broken pipe"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "ORB21.LOG"));
}

}  // namespace
}  // namespace orb::platform
