// An Xvfb server of a test's own (its display number chosen by the server), xdotool on it, and
// screenshots of its windows; shared by the tests of the window and of real terminals.
// Include it last: Xlib's macros (None, Bool, Status) must not meet the headers before it.
#pragma once

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orb::testing {

inline bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct Rgb {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

class XvfbServer {
 public:
  XvfbServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(fds[0]);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char ch = 0;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
    if (!display_.empty()) x_ = XOpenDisplay(display_.c_str());
    // A failed request (a window gone already) fails the test's checks, not the test program.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  }
  ~XvfbServer() {
    if (x_) XCloseDisplay(x_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Up() const { return x_ != nullptr; }
  const std::string& Name() const { return display_; }

  // xdotool with arguments, on this server; its output.
  std::string Xdotool(const std::string& arguments) const {
    const std::string command =
        "DISPLAY=" + display_ + " timeout 10 xdotool " + arguments + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
      pclose(pipe);
    }
    return out;
  }
  // The ORB21 window, once it is mapped; 0 when none comes.
  Window FindWindow() const {
    const std::string id = Xdotool("search --sync --onlyvisible --name '^ORB21$'");
    return static_cast<Window>(std::strtoul(id.c_str(), nullptr, 10));
  }
  void Keys(Window window, const std::string& keys) const {
    Xdotool("windowfocus --sync " + std::to_string(window) + " key --delay 30 " + keys);
  }
  void Type(Window window, const std::string& text) const {
    Xdotool("windowfocus --sync " + std::to_string(window) + " type --delay 30 '" + text + "'");
  }
  // The close button, as a window manager presses it.
  void Close(Window window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_, window, False, NoEventMask, &event);
    XFlush(x_);
  }
  Rgb Capture(Window window) const {
    Rgb rgb;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x_, window, &attributes)) return rgb;
    XImage* image = XGetImage(x_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return rgb;
    rgb.width = attributes.width;
    rgb.height = attributes.height;
    for (int y = 0; y < rgb.height; ++y) {
      for (int x = 0; x < rgb.width; ++x) {
        rgb.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
      }
    }
    XDestroyImage(image);
    return rgb;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
  ::Display* x_ = nullptr;
};

// Writes the picture as an RGB PNG (its directory made when missing).
inline void WritePng(const Rgb& rgb, const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t p : rgb.pixels) {
    bytes.push_back(static_cast<std::uint8_t>(p >> 16));
    bytes.push_back(static_cast<std::uint8_t>(p >> 8));
    bytes.push_back(static_cast<std::uint8_t>(p));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(rgb.width);
  image.height = static_cast<png_uint_32>(rgb.height);
  image.format = PNG_FORMAT_RGB;
  png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr);
}

}  // namespace orb::testing
