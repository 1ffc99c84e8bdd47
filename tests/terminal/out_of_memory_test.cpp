// Memory that runs out for good: orb21_limited_memory refuses every request after the first N
// made once the out-of-memory handler is in place. Whatever N, the run ends with the message
// and exit code 0: headless with the screen in end.txt and the message on standard error, in a
// terminal with the message left on the normal screen and the terminal restored.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orb::platform {
namespace {

namespace fs = std::filesystem;

constexpr char kNeedMore[] = " BYTES IS ALL THAT'S LEFT...NEED MORE!";
constexpr char kNotEnough[] = "THERE IS NOT ENOUGH MEMORY AVAILABLE TO RUN!";

std::string BinaryDir() {
  const char* dir = std::getenv("ORB21_BINARY_DIR");
  return dir ? dir : "";
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A scratch directory holding the sample catalogues and the help text.
class DataDir {
 public:
  DataDir() {
    char name[] = "/tmp/orb21-memory-XXXXXX";
    if (::mkdtemp(name) != nullptr) path_ = name;
    for (const char* file : {"OBJECTS.DAT", "OBSERVER.DAT", "HELP.TXT"}) {
      fs::copy_file(fs::path(BinaryDir()) / "ready" / file, path_ / file);
    }
  }
  ~DataDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

struct RunResult {
  int status = -1;      // as waitpid gives it
  std::string output;   // standard error (headless) or everything the terminal received
};

bool EndedNormally(const RunResult& run, int code) {
  return WIFEXITED(run.status) && WEXITSTATUS(run.status) == code;
}

std::string Describe(const RunResult& run) {
  if (WIFSIGNALED(run.status)) return "ended by signal " + std::to_string(WTERMSIG(run.status));
  return "exit code " + std::to_string(WEXITSTATUS(run.status));
}

std::string Program() { return BinaryDir() + "/tests/terminal/orb21_limited_memory"; }

// Into the text track, a second of fast track, back out and QUIT.
const char kScript[] = "\"t\" Down Enter Enter Enter Enter F2 wait=1s Esc Esc \"q\"";

RunResult RunHeadless(const fs::path& dir, long allowed) {
  RunResult run;
  const fs::path errors = dir / "stderr.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::setenv("ORB21_TEST_ALLOCATIONS", std::to_string(allowed).c_str(), 1);
    const std::string keys = std::string("--keys-text=") + kScript;
    ::execl(Program().c_str(), "orb21", "--display=headless", keys.c_str(), "--snap-dir=.",
            static_cast<char*>(nullptr));
    ::_exit(121);
  }
  ::waitpid(child, &run.status, 0);
  run.output = ReadFile(errors);
  return run;
}

// In a pseudo-terminal of 80x25; "q" is typed once the main menu shows.
RunResult RunInTerminal(const fs::path& dir, long allowed) {
  RunResult run;
  struct winsize size {};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("ORB21_TEST_ALLOCATIONS", std::to_string(allowed).c_str(), 1);
    ::execl(Program().c_str(), "orb21", "--display=terminal", static_cast<char*>(nullptr));
    ::_exit(121);
  }
  if (child < 0) return run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool quit_sent = false;
  char buffer[8192];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the child has gone
      run.output.append(buffer, static_cast<std::size_t>(n));
    }
    if (!quit_sent && run.output.find("MAIN MENU") != std::string::npos) {
      quit_sent = ::write(master, "q", 1) == 1;
    }
  }
  ::kill(child, SIGKILL);  // no-op when it has ended
  ::waitpid(child, &run.status, 0);
  ::close(master);
  return run;
}

TEST(OutOfMemory, HeadlessEndsWithTheMessageWhereverMemoryRunsOut) {
  ASSERT_TRUE(fs::exists(Program())) << Program();
  DataDir data;
  int out_of_memory_runs = 0;
  for (long allowed = 0;; allowed = allowed == 0 ? 1 : allowed * 2) {
    SCOPED_TRACE("requests met: " + std::to_string(allowed));
    fs::remove(data.Path() / "end.txt");
    const RunResult run = RunHeadless(data.Path(), allowed);
    ASSERT_TRUE(EndedNormally(run, 0)) << Describe(run) << "\n" << run.output;
    if (run.output.empty()) break;  // enough memory for the whole script
    ++out_of_memory_runs;
    EXPECT_EQ(run.output.rfind("orb21: out of memory: THERE IS NOT ENOUGH MEMORY", 0), 0u)
        << run.output;
    EXPECT_NE(run.output.find(kNeedMore), std::string::npos) << run.output;
    const std::string end = ReadFile(data.Path() / "end.txt");
    EXPECT_NE(end.find(kNeedMore), std::string::npos) << end;
    if (allowed == 0) {
      // At start-up, in the full-screen window: column 10 of rows 10 and 12.
      std::vector<std::string> lines;
      std::istringstream in(end);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      ASSERT_EQ(lines.size(), 25u);
      EXPECT_EQ(lines[9].substr(9, sizeof kNotEnough - 1), kNotEnough);
      EXPECT_NE(lines[11].find(kNeedMore), std::string::npos);
      EXPECT_NE(lines[11][9], ' ');
    }
    ASSERT_LT(allowed, 1L << 24) << "the script never gets enough memory";
  }
  EXPECT_GE(out_of_memory_runs, 4);
}

TEST(OutOfMemory, TerminalEndsWithTheMessageAndRestores) {
  ASSERT_TRUE(fs::exists(Program())) << Program();
  DataDir data;
  int out_of_memory_runs = 0;
  for (long allowed = 0;; allowed = allowed == 0 ? 1 : allowed * 2) {
    SCOPED_TRACE("requests met: " + std::to_string(allowed));
    const RunResult run = RunInTerminal(data.Path(), allowed);
    ASSERT_TRUE(EndedNormally(run, 0)) << Describe(run);
    const std::size_t leave = run.output.rfind("\033[?1049l");
    ASSERT_NE(leave, std::string::npos) << "the alternate screen was never left";
    EXPECT_NE(run.output.find("\033[?25h", run.output.rfind("\033[?25l")), std::string::npos);
    const std::string after = run.output.substr(leave);
    if (run.output.find("MAIN MENU") != std::string::npos &&
        after.find(kNeedMore) == std::string::npos) {
      break;  // reached the main menu and quit
    }
    ++out_of_memory_runs;
    EXPECT_NE(after.find(kNeedMore), std::string::npos) << after;
    ASSERT_LT(allowed, 1L << 24);
  }
  EXPECT_GE(out_of_memory_runs, 4);
}

}  // namespace
}  // namespace orb::platform
