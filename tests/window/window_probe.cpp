// window_probe: the window display on its own, for the tests under Xvfb. Every key it reads is
// printed as its DOS bytes in hex, one key to a line; "close" when the window is closed.
//   window_probe text       the text screen with a line of text and a cursor
//   window_probe graphics   graphics mode: the 16 colours as bars and a line of 8x8 text
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/display/window.h"
#include "platform/gfx/bitmap_faces.h"
#include "platform/platform.h"

namespace {

using orb::platform::Canvas;

void DrawGraphics(Canvas& canvas) {
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      canvas.SetPixel(x, y, static_cast<std::uint8_t>(x / 40));  // 16 bars of 40 pixels
    }
  }
  const char* text = "ORB21 GRAPHICS";
  const auto& face = orb::platform::gfx::BiosFace8x8();
  for (int i = 0; text[i]; ++i) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool ink = face[static_cast<unsigned char>(text[i])][static_cast<std::size_t>(y)] &
                         (0x80 >> x);
        canvas.SetPixel(200 + i * 8 + x, 160 + y, ink ? 15 : 0);
      }
    }
  }
  for (int x = 0; x < Canvas::kWidth; ++x) canvas.SetPixel(x, Canvas::kHeight - 1, 15);
}

}  // namespace

int main(int argc, char** argv) {
  const bool graphics = argc == 2 && std::strcmp(argv[1], "graphics") == 0;
  if (argc != 2 || (!graphics && std::strcmp(argv[1], "text") != 0)) {
    std::fprintf(stderr, "usage: window_probe text|graphics\n");
    return 2;
  }
  orb::platform::Platform platform;
  std::string reason;
  if (!platform.StartDisplay(orb::platform::MakeWindowDisplay(), reason)) {
    std::fprintf(stderr, "window_probe: %s\n", reason.c_str());
    return 2;
  }
  platform.screen.SetTextAttr(0x1E);
  platform.screen.ClearScreen();
  platform.screen.Write("Keys: ");
  if (graphics) {
    DrawGraphics(platform.canvas);
    platform.SetMode(orb::platform::ScreenMode::kGraphics);
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    const std::uint8_t key = platform.ReadKey();
    if (platform.CloseRequested()) break;
    if (key == 0) {
      std::printf("00 %02X\n", platform.ReadKey());
    } else {
      std::printf("%02X\n", key);
    }
    std::fflush(stdout);
  }
  std::printf("close\n");
  platform.Shutdown(false);
  return 0;
}
