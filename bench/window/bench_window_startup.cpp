// Start-up to the first frame of the window display, as the user sees it: orb21 is started in
// an Xvfb server and the time is taken from the start of the process until its window shows
// the opening screen (the first pixel in the opening screen's colour). Then the resident
// memory of the process at the main menu, and the close button ends the run.
// Prints the median and the worst of the runs in ms; skips where Xvfb is missing.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/xvfb_server.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// One Xvfb server and one scratch directory serve every run, so the runs go one after another. For
// each run main forks the program, polls its window over a separate X connection until the first
// pixel has the opening colour, reads memory figures from /proc, then asks the window to close and
// reaps the process. Start times are collected for sorting, while the memory figures keep the
// largest value of the runs.
constexpr unsigned long kOpeningRed = 0xAA0000;  // the opening screen's background

// The top-level window named ORB21, or 0.
Window FindOrb21(Display* x) {
  Window root_return = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  // Only direct children of the root are searched. No window manager runs in this server, so the
  // program's window is not placed inside a frame window.
  if (!XQueryTree(x, DefaultRootWindow(x), &root_return, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XTextProperty name{};
    if (XGetWMName(x, children[i], &name) && name.value) {
      if (std::string(reinterpret_cast<char*>(name.value), name.nitems) == "ORB21") {
        found = children[i];
      }
      XFree(name.value);
    }
  }
  if (children) XFree(children);
  return found;
}

// The field includes its colon and must start the line: "VmRSS:   5120 kB" gives 5120, as strtol
// skips the blanks and stops at the unit. The result is -1 when the process is gone or the field
// is absent, and the caller's maximum, starting from 0, ignores it.
long ResidentKiB(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
    std::printf("window start-up: skipped (no Xvfb)\n");
    return 0;
  }
  const orb::testing::XvfbServer server;  // the tests' own server, on a display of its own
  const std::string& display = server.Name();
  Display* x = server.Up() ? XOpenDisplay(display.c_str()) : nullptr;
  if (!x) {
    std::printf("window start-up: skipped (Xvfb does not start)\n");
    return 0;
  }
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

  const fs::path dir = fs::temp_directory_path() / ("orb21_bench_window_" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const char* name : {"HELP.TXT", "OBJECTS.DAT", "OBSERVER.DAT"}) {
    fs::copy_file(fs::path(ORB21_READY_DIR) / name, dir / name, fs::copy_options::overwrite_existing);
  }

  std::vector<double> first_frame_ms;
  long rss_kib = 0, hwm_kib = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = SteadyClock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      setenv("DISPLAY", display.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      if (chdir(dir.c_str()) != 0) _exit(127);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      execl(ORB21_EXE, ORB21_EXE, "--display=window", static_cast<char*>(nullptr));
      _exit(127);
    }
    Window window = 0;
    bool drawn = false;
    while (!drawn && SteadyClock::now() - start < std::chrono::seconds(10)) {
      if (!window) window = FindOrb21(x);
      if (window) {
        XImage* pixel = XGetImage(x, window, 0, 0, 1, 1, AllPlanes, ZPixmap);
        if (pixel) {
          drawn = (XGetPixel(pixel, 0, 0) & 0xFFFFFF) == kOpeningRed;
          XDestroyImage(pixel);
        }
      }
      if (!drawn) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (drawn) {
      first_frame_ms.push_back(
          std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the main menu is up
    rss_kib = std::max(rss_kib, ResidentKiB(pid, "VmRSS:"));
    hwm_kib = std::max(hwm_kib, ResidentKiB(pid, "VmHWM:"));
    if (window) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
      XSendEvent(x, window, False, NoEventMask, &event);
      XFlush(x);
    }
    int status = 0;
    for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) != pid; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (i == 499) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
  }
  XCloseDisplay(x);
  fs::remove_all(dir);

  if (first_frame_ms.empty()) {
    std::printf("window start-up: no frame seen\n");
    return 1;
  }
  std::sort(first_frame_ms.begin(), first_frame_ms.end());
  std::printf("window start-up to the first frame: median %.1f ms, worst %.1f ms (%zu runs)\n",
              first_frame_ms[first_frame_ms.size() / 2], first_frame_ms.back(),
              first_frame_ms.size());
  std::printf("window display resident memory at the main menu: %.1f MB (peak %.1f MB)\n",
              static_cast<double>(rss_kib) / 1024.0, static_cast<double>(hwm_kib) / 1024.0);
  return 0;
}
