/*
 * Makes single directories and runs a program as a child process, reporting both as DOS error
 * numbers with 0 for success. StartProgram checks the file first, then forks with two pipes: one
 * carries what the child prints, the other brings back errno when the exec fails. The parent reads
 * the output pipe to its end before it waits for the child, because a child blocked on a full pipe
 * would never exit.
 */
#include "platform/dos/program_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

#include "platform/dos/dos_file.h"
#include "platform/dos/fd_io.h"

namespace orb::platform {

int MakeDirectory(std::string_view dos_name) {
  std::string path = ResolvePath(dos_name);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return doserr::kPathNotFound;
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  // DOS: a missing parent is "path not found"; an existing name is "access denied".
  if (errno == ENOENT || errno == ENOTDIR) return doserr::kPathNotFound;
  if (errno == EEXIST) return doserr::kAccessDenied;
  return DosErrorFromErrno(errno);
}

int StartProgram(std::string_view file_name, const std::vector<std::string>& arguments,
                 std::string& output, int& exit_code) {
  exit_code = 0;
  output.clear();
  std::string path = ResolvePath(file_name);
  if (path.find('/') == std::string::npos) path = "./" + path;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return doserr::kFileNotFound;
  if (!S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) return doserr::kAccessDenied;

  // Each argument is passed as it stands: a path with blanks stays one argument.
  std::vector<std::string> words = arguments;
  // The pointers reach into path and words, so neither may change before the exec. execv needs the
  // closing null.
  std::vector<char*> argv;
  argv.push_back(path.data());
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return doserr::kInsufficientMemory;
  // The exec's own failure comes back through a second pipe, closed by a successful exec.
  int exec_fds[2];
  if (::pipe2(exec_fds, O_CLOEXEC) != 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return doserr::kInsufficientMemory;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    for (int fd : {pipe_fds[0], pipe_fds[1], exec_fds[0], exec_fds[1]}) ::close(fd);
    return doserr::kInsufficientMemory;
  }
  if (pid == 0) {
    // With /dev/null as its input the program reads end of file at once instead of taking the
    // caller's input.
    const int null_fd = ::open("/dev/null", O_RDONLY);
    if (null_fd >= 0) ::dup2(null_fd, 0);
    ::dup2(pipe_fds[1], 1);
    ::dup2(pipe_fds[1], 2);
    ::execv(path.c_str(), argv.data());
    // Saved at once, since a later call may overwrite errno.
    const int exec_errno = errno;
    [[maybe_unused]] const ssize_t written = ::write(exec_fds[1], &exec_errno, sizeof exec_errno);
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  ::close(exec_fds[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t n =
        RetryInterrupted([&] { return ::read(pipe_fds[0], buffer, sizeof buffer); });
    if (n <= 0) break;
    // Past 1 MiB the bytes are still read but dropped, so the child never blocks on a full pipe.
    if (output.size() < (1u << 20)) output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int exec_errno = 0;
  const ssize_t got =
      RetryInterrupted([&] { return ::read(exec_fds[0], &exec_errno, sizeof exec_errno); });
  ::close(exec_fds[0]);
  int status = 0;
  RetryInterrupted([&] { return ::waitpid(pid, &status, 0); });
  if (WIFEXITED(status)) exit_code = WEXITSTATUS(status);
  // A program ended by signal 9 gives 137.
  if (WIFSIGNALED(status)) exit_code = 128 + WTERMSIG(status);
  // A successful exec closes this pipe unwritten and the read gives 0 bytes. A whole int means the
  // program never ran.
  if (got == static_cast<ssize_t>(sizeof exec_errno)) {
    return exec_errno == ENOENT ? doserr::kFileNotFound : doserr::kAccessDenied;
  }
  return 0;
}

}  // namespace orb::platform
