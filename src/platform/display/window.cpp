#include "platform/display/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/cp437.h"
#include "platform/shared_library.h"
#include "platform/display/terminal.h"
#include "platform/dos/fd_io.h"
#include "platform/gfx/bitmap_faces.h"

namespace orb::platform {
namespace {

// SDL2 and Xlib are loaded when the window starts (a headless or terminal run maps neither).
#define ORB21_SDL_FUNCTIONS(X) \
  X(SDL_CreateRenderer)        \
  X(SDL_CreateTexture)         \
  X(SDL_CreateWindow)          \
  X(SDL_DestroyRenderer)       \
  X(SDL_DestroyTexture)        \
  X(SDL_DestroyWindow)         \
  X(SDL_GetError)              \
  X(SDL_GetModState)           \
  X(SDL_GetRendererOutputSize) \
  X(SDL_GetTicks64)            \
  X(SDL_GetWindowWMInfo)       \
  X(SDL_Init)                  \
  X(SDL_PollEvent)             \
  X(SDL_Quit)                  \
  X(SDL_RenderClear)           \
  X(SDL_RenderCopy)            \
  X(SDL_RenderPresent)         \
  X(SDL_SetHint)               \
  X(SDL_SetRenderDrawColor)    \
  X(SDL_SetWindowMinimumSize)  \
  X(SDL_StartTextInput)        \
  X(SDL_UpdateTexture)         \
  X(SDL_WaitEventTimeout)
ORB21_LIBRARY_TABLE(SdlFunctions, ORB21_SDL_FUNCTIONS);
#define ORB21_X11_FUNCTIONS(X) X(XSetErrorHandler) X(XSync)
ORB21_LIBRARY_TABLE(X11Functions, ORB21_X11_FUNCTIONS);
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";
constexpr const char* kX11Library = "libX11.so.6";

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
// The cursor's underline: the two bottom rows of the cell, as the EGA's cursor lines 12-13.
constexpr int kCursorFirstRow = 12;

std::uint32_t Colour(int index) { return 0xFF000000u | kEgaPalette[index & 15]; }

void PushExtended(std::uint8_t scan_code, std::vector<std::uint8_t>& keys) {
  keys.push_back(0);
  keys.push_back(scan_code);
}

// The modifier keys the mapping looks at, either side.
constexpr std::uint16_t kCtrl = KMOD_CTRL, kAlt = KMOD_ALT, kShift = KMOD_SHIFT;
constexpr std::uint16_t kGui = KMOD_GUI;

class WindowDisplay final : public Display {
 public:
  ~WindowDisplay() override { Close(); }

  bool Start(std::string& reason) override {
    const char* x_display = std::getenv("DISPLAY");
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    if ((!x_display || !*x_display) && (!wayland_display || !*wayland_display)) {
      reason = "no display: DISPLAY is not set";
      return false;
    }
    if (!sdl_.Load(kSdlLibrary, reason)) {
      reason = "no window: " + reason + " (install libsdl2-2.0-0)";
      return false;
    }
    // Without Xlib there is no X11 video either; Wayland may still serve.
    std::string x11_error;
    x11_loaded_ = x11_.Load(kX11Library, x11_error);
    sdl_.SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: crisp pixels
    // A 640x350 picture needs no graphics card: the software renderer starts fast and stays
    // small (an OpenGL driver costs tens of MB and a tenth of a second). SDL_RENDER_DRIVER in
    // the environment still picks another.
    sdl_.SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    sdl_.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl_.SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    sdl_.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C in the shell still ends the run
    if (!StartVideo(x_display, wayland_display, reason)) return false;
    sdl_started_ = true;

    window_ =
        sdl_.SDL_CreateWindow("ORB21", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                              kWindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) sdl_.SDL_SetWindowMinimumSize(window_, kWindowWidth / 4, kWindowHeight / 4);
    if (window_) renderer_ = sdl_.SDL_CreateRenderer(window_, -1, 0);
    if (renderer_) {
      texture_ = sdl_.SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, kPictureWidth, kPictureHeight);
    }
    if (!texture_) {
      reason = std::string("cannot open a window: ") + sdl_.SDL_GetError();
      Close();
      return false;
    }
    picture_.assign(static_cast<std::size_t>(kPictureWidth) * kPictureHeight, Colour(0));
    exit_text_.reserve(kMaxExitTextBytes);
    sdl_.SDL_StartTextInput();
    Show();
    return true;
  }

  void Present(const Frame& frame) override {
    ComposePicture(frame, picture_.data());
    cursor_ = frame.mode == ScreenMode::kText ? frame.cursor : TextCursor{};
    cursor_on_ = true;  // a moved or redrawn cursor shows at once
    next_blink_ms_ = sdl_.SDL_GetTicks64() + kCursorBlinkMs;
    Upload(frame);
    Show();
  }

  void PollInput(const Frame& current, KeyQueue& keys) override {
    SDL_Event event;
    while (sdl_.SDL_PollEvent(&event)) Handle(event, current, keys);
    Blink(current);
  }

  void WaitInput(const Frame& current, KeyQueue& keys) override {
    PollInput(current, keys);
    while (keys.Empty() && !close_requested_) {
      const Uint64 now = sdl_.SDL_GetTicks64();
      const int timeout_ms =
          cursor_.shown ? static_cast<int>(next_blink_ms_ > now ? next_blink_ms_ - now : 0) : 500;
      SDL_Event event;
      if (sdl_.SDL_WaitEventTimeout(&event, std::max(timeout_ms, 1))) Handle(event, current, keys);
      PollInput(current, keys);
    }
  }

  void Idle() override {
    // Waits briefly for an event; the next poll takes it.
    sdl_.SDL_WaitEventTimeout(nullptr, 10);
  }

  // Waits the whole span (up to a second, the next real-time step) for an event, shorter only
  // for the cursor's next blink: each wake-up costs a round trip to the display server.
  void IdleFor(int longest_ms) override {
    if (longest_ms <= 0) return;
    int wait_ms = longest_ms;
    if (cursor_.shown) {
      const Uint64 now = sdl_.SDL_GetTicks64();
      wait_ms =
          std::min<int>(wait_ms, next_blink_ms_ > now ? static_cast<int>(next_blink_ms_ - now) : 0);
    }
    sdl_.SDL_WaitEventTimeout(nullptr, std::max(wait_ms, 1));
  }

  void Stop(const Frame& last, bool keep_text) override {
    Close();
    // The final screen's text stays readable where the program was started from, as the
    // screen showed it when the program ended.
    if (keep_text && last.mode == ScreenMode::kText) {
      exit_text_.clear();
      AppendScreenTextForExit(last.text, exit_text_);
      WriteAll(STDOUT_FILENO, exit_text_);
    }
  }

  void ReportFatalMessage(const Frame&, std::string_view message) override {
    WriteAll(STDERR_FILENO, message);
    WriteAll(STDERR_FILENO, "\n");
  }

  bool CloseRequested() const override { return close_requested_; }

 private:
  // SDL's video on the display server the environment names: X11 (DISPLAY), else Wayland
  // (WAYLAND_DISPLAY). SDL's own fallbacks (offscreen, dummy, the console's KMSDRM) would run
  // with no window anyone sees, so they are taken only when SDL_VIDEODRIVER asks for one.
  bool StartVideo(const char* x_display, const char* wayland_display, std::string& reason) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) {
      if (sdl_.SDL_Init(SDL_INIT_VIDEO) == 0) return true;
      reason = std::string("no display: SDL_VIDEODRIVER=") + asked + ": " + sdl_.SDL_GetError();
      return false;
    }
    struct Server {
      const char* driver;
      const char* variable;
      const char* value;
    };
    const Server servers[] = {{"x11", "DISPLAY", x_display},
                              {"wayland", "WAYLAND_DISPLAY", wayland_display}};
    reason.clear();
    // Xlib's own handler ends the process on any protocol error. SDL can send a late request
    // to its window as the window closes (a wake-up event), whose error arrives only when SDL
    // closes the connection; it must not end the run, and the display has nothing to repair.
    // Set before SDL starts, SDL's own handler passes errors on to it and puts it back at the
    // end, so it is in force until the connection is closed.
    if (x11_loaded_) x11_.XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    for (const Server& server : servers) {
      if (!server.value || !*server.value) continue;
      sdl_.SDL_SetHint(SDL_HINT_VIDEODRIVER, server.driver);
      if (sdl_.SDL_Init(SDL_INIT_VIDEO) == 0) return true;
      if (!reason.empty()) reason += "; ";
      reason += std::string("cannot connect to ") + server.variable + "=" + server.value + " (" +
                sdl_.SDL_GetError() + ")";
    }
    reason = "no display: " + reason;
    return false;
  }

  void Close() {
    ::Display* x_display = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window_ && sdl_.SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
      x_display = info.info.x11.display;
    }
    if (texture_) sdl_.SDL_DestroyTexture(texture_);
    if (renderer_) sdl_.SDL_DestroyRenderer(renderer_);
    if (window_) sdl_.SDL_DestroyWindow(window_);
    // Errors of requests still on their way (to the window just destroyed) arrive now, under
    // the handler that ignores them, not while SDL closes the connection under Xlib's own.
    if (x_display && x11_loaded_) x11_.XSync(x_display, False);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (sdl_started_) sdl_.SDL_Quit();
    sdl_started_ = false;
  }

  void Handle(const SDL_Event& event, const Frame& current, KeyQueue& keys) {
    scratch_keys_.clear();
    switch (event.type) {
      case SDL_QUIT:
        close_requested_ = true;
        break;
      case SDL_KEYDOWN:
        AppendKeyPress(event.key.keysym.sym, event.key.keysym.mod, scratch_keys_);
        break;
      case SDL_TEXTINPUT:
        // Text typed with Ctrl or Alt held is the key press's, not typing.
        if ((sdl_.SDL_GetModState() & (kCtrl | KMOD_LALT | kGui)) == 0) {
          AppendTextInput(event.text.text, scratch_keys_);
        }
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESTORED) {
          Show();
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        Upload(current);
        Show();
        break;
      default:
        break;
    }
    for (std::uint8_t b : scratch_keys_) keys.PushChar(b);
  }

  // The cursor's blink: on and off every kCursorBlinkMs while it is shown.
  void Blink(const Frame& current) {
    if (!cursor_.shown || !texture_) return;
    const Uint64 now = sdl_.SDL_GetTicks64();
    if (now < next_blink_ms_) return;
    cursor_on_ = !cursor_on_;
    next_blink_ms_ = now + kCursorBlinkMs;
    UploadCursorCell(current);
    Show();
  }

  void Upload(const Frame& frame) {
    if (!texture_) return;
    sdl_.SDL_UpdateTexture(texture_, nullptr, picture_.data(),
                           kPictureWidth * static_cast<int>(sizeof(std::uint32_t)));
    if (cursor_.shown) UploadCursorCell(frame);
  }

  // The cursor's cell as the picture has it, with the underline while the blink is on.
  void UploadCursorCell(const Frame& frame) {
    const int column = std::clamp(cursor_.column, 1, kTextColumns);
    const int row = std::clamp(cursor_.row, 1, kTextRows);
    const int x0 = (column - 1) * kCellWidth;
    const int y0 = (row - 1) * kCellHeight;
    std::array<std::uint32_t, kCellWidth * kCellHeight> cell{};
    for (int y = 0; y < kCellHeight; ++y) {
      std::memcpy(&cell[static_cast<std::size_t>(y * kCellWidth)],
                  &picture_[static_cast<std::size_t>((y0 + y) * kPictureWidth + x0)],
                  kCellWidth * sizeof(std::uint32_t));
    }
    if (cursor_on_) {
      const std::uint8_t attr = frame.text.AttrAt(column, row);
      const std::uint32_t fg = Colour(attr & 15);
      for (int y = kCursorFirstRow; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) cell[static_cast<std::size_t>(y * kCellWidth + x)] = fg;
      }
    }
    const SDL_Rect rect{x0, y0, kCellWidth, kCellHeight};
    sdl_.SDL_UpdateTexture(texture_, &rect, cell.data(),
                           kCellWidth * static_cast<int>(sizeof(std::uint32_t)));
  }

  void Show() {
    if (!renderer_) return;
    int width = 0;
    int height = 0;
    sdl_.SDL_GetRendererOutputSize(renderer_, &width, &height);
    const PictureRect r = LetterboxRect(width, height);
    const SDL_Rect target{r.x, r.y, r.width, r.height};
    sdl_.SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl_.SDL_RenderClear(renderer_);
    sdl_.SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    sdl_.SDL_RenderPresent(renderer_);
  }

  SdlFunctions sdl_{};
  X11Functions x11_{};
  bool x11_loaded_ = false;
  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint32_t> picture_;
  TextCursor cursor_;
  bool cursor_on_ = true;
  Uint64 next_blink_ms_ = 0;
  bool close_requested_ = false;
  std::vector<std::uint8_t> scratch_keys_;
  std::string exit_text_;
};

}  // namespace

std::unique_ptr<Display> MakeWindowDisplay() { return std::make_unique<WindowDisplay>(); }

void ComposePicture(const Frame& frame, std::uint32_t* pixels) {
  if (frame.mode == ScreenMode::kGraphics) {
    std::uint32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = Colour(i);
    const std::uint8_t* source = frame.canvas.Pixels();
    const std::size_t count = static_cast<std::size_t>(kPictureWidth) * kPictureHeight;
    for (std::size_t i = 0; i < count; ++i) pixels[i] = palette[source[i] & 15];
    return;
  }
  const gfx::Face8x14& face = gfx::EgaFace8x14();
  const std::uint8_t* video = frame.text.Video();
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const std::uint8_t ch = video[(row * kTextColumns + column) * 2];
      const std::uint8_t attr = video[(row * kTextColumns + column) * 2 + 1];
      const std::uint32_t fg = Colour(attr & 15);
      const std::uint32_t bg = Colour(attr >> 4);  // bit 7: a bright background, no blinking
      const auto& glyph = face[ch];
      std::uint32_t* cell = pixels + row * kCellHeight * kPictureWidth + column * kCellWidth;
      for (int y = 0; y < kCellHeight; ++y) {
        const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
        std::uint32_t* line = cell + y * kPictureWidth;
        for (int x = 0; x < kCellWidth; ++x) line[x] = (bits & (0x80 >> x)) ? fg : bg;
      }
    }
  }
}

PictureRect LetterboxRect(int output_width, int output_height) {
  if (output_width <= 0 || output_height <= 0) return {};
  // As wide as fits with height = width * 3 / 4, else as high as fits.
  int width = output_width;
  int height = output_width * 3 / 4;
  if (height > output_height) {
    height = output_height;
    width = output_height * 4 / 3;
  }
  return {(output_width - width) / 2, (output_height - height) / 2, width, height};
}

void AppendKeyPress(std::int32_t sdl_keycode, std::uint16_t sdl_mod,
                    std::vector<std::uint8_t>& keys) {
  const std::uint16_t mods = sdl_mod & (kCtrl | kAlt | kShift | kGui);
  if (mods & kGui) return;
  const std::uint16_t without_shift = mods & ~kShift;
  const bool plain = without_shift == 0;
  const bool num_lock = (sdl_mod & KMOD_NUM) != 0;
  const SDL_Keycode key = sdl_keycode;

  if (key >= SDLK_F1 && key <= SDLK_F10) {
    const auto n = static_cast<std::uint8_t>(key - SDLK_F1);
    if (mods == 0) PushExtended(static_cast<std::uint8_t>(scan::kF1 + n), keys);
    else if (mods == kAlt || mods == KMOD_LALT || mods == KMOD_RALT) {
      PushExtended(static_cast<std::uint8_t>(scan::kAltF1 + n), keys);
    } else if ((mods & ~kCtrl) == 0) {
      PushExtended(static_cast<std::uint8_t>(scan::kCtrlF1 + n), keys);
    }
    return;
  }
  const bool ctrl_only = without_shift != 0 && (without_shift & ~kCtrl) == 0;
  const bool alt_only = without_shift != 0 && (without_shift & ~kAlt) == 0;

  // The keypad's navigation forms (Num Lock off); with Num Lock on its digits are typed text.
  SDL_Keycode nav = key;
  if (!num_lock) {
    switch (key) {
      case SDLK_KP_8: nav = SDLK_UP; break;
      case SDLK_KP_2: nav = SDLK_DOWN; break;
      case SDLK_KP_4: nav = SDLK_LEFT; break;
      case SDLK_KP_6: nav = SDLK_RIGHT; break;
      case SDLK_KP_7: nav = SDLK_HOME; break;
      case SDLK_KP_1: nav = SDLK_END; break;
      case SDLK_KP_9: nav = SDLK_PAGEUP; break;
      case SDLK_KP_3: nav = SDLK_PAGEDOWN; break;
      case SDLK_KP_0: nav = SDLK_INSERT; break;
      case SDLK_KP_PERIOD: nav = SDLK_DELETE; break;
      default: break;
    }
  }
  switch (nav) {
    case SDLK_LEFT:
    case SDLK_RIGHT: {
      const bool left = nav == SDLK_LEFT;
      if (plain) PushExtended(left ? scan::kLeft : scan::kRight, keys);
      else if (ctrl_only) PushExtended(left ? scan::kCtrlLeft : scan::kCtrlRight, keys);
      return;
    }
    case SDLK_UP: if (plain) PushExtended(scan::kUp, keys); return;
    case SDLK_DOWN: if (plain) PushExtended(scan::kDown, keys); return;
    case SDLK_HOME: if (plain) PushExtended(scan::kHome, keys); return;
    case SDLK_END: if (plain) PushExtended(scan::kEnd, keys); return;
    case SDLK_PAGEUP: if (plain) PushExtended(scan::kPgUp, keys); return;
    case SDLK_PAGEDOWN: if (plain) PushExtended(scan::kPgDn, keys); return;
    case SDLK_INSERT: if (plain) PushExtended(scan::kIns, keys); return;
    case SDLK_DELETE: if (plain) PushExtended(scan::kDel, keys); return;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: if (plain) keys.push_back(13); return;
    case SDLK_ESCAPE: if (plain) keys.push_back(27); return;
    case SDLK_BACKSPACE: if (plain) keys.push_back(8); return;
    case SDLK_TAB: if (mods == 0) keys.push_back(9); return;
    default: break;
  }
  if (alt_only) {
    if (key == SDLK_x) PushExtended(scan::kAltX, keys);
    return;  // other Alt keys are no key of the program's
  }
  if (ctrl_only) {
    if (key >= SDLK_a && key <= SDLK_z) keys.push_back(static_cast<std::uint8_t>(key - SDLK_a + 1));
    else if (key == SDLK_LEFTBRACKET) keys.push_back(27);
    else if (key == SDLK_BACKSLASH) keys.push_back(28);
    else if (key == SDLK_RIGHTBRACKET) keys.push_back(29);
    return;
  }
  // Everything else printable arrives as text input.
}

void AppendTextInput(std::string_view utf8, std::vector<std::uint8_t>& keys) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    std::size_t length = 1;
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    length = std::min(length, utf8.size() - i);
    const std::string_view character = utf8.substr(i, length);
    i += length;
    if (length == 1 && (lead < 0x20 || lead == 0x7F)) continue;
    if (lead >= 0x80 && lead < 0xC0) continue;  // a stray continuation byte
    const std::string cp437 = Utf8ToCp437(character);
    if (cp437.size() != 1) continue;
    const auto code = static_cast<std::uint8_t>(cp437[0]);
    if (code == '?' && character != "?") continue;  // no code page 437 form
    if (code == 0) continue;  // would read as the extended-key prefix
    keys.push_back(code);
  }
}

}  // namespace orb::platform
