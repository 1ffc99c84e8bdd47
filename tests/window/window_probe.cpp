// window_probe: the window display on its own, for the tests under Xvfb. Every key it reads is
// printed as its DOS bytes in hex, one key to a line; "close" when the window is closed.
//   window_probe text       the text screen with a line of text and a cursor
//   window_probe graphics   graphics mode: colour bars, a circle and text
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/display/window.h"
#include "platform/gfx/graphics.h"
#include "platform/platform.h"

namespace {

using orb::platform::Canvas;

// Through the graphics interface, as a graphics screen draws: 16 colour bars, a circle, the
// default 8x8 font and a stroked one.
void DrawGraphics(orb::platform::Platform& platform) {
  namespace gfx = orb::platform::gfx;
  gfx::Graphics& g = platform.graphics;
  g.InitGraph(gfx::kEgaDriver, gfx::kEgaHighMode, "");
  for (int c = 0; c < 16; ++c) {
    g.SetFillStyle(gfx::kSolidFill, c);
    g.Bar(c * 40, 0, c * 40 + 39, 120);
  }
  g.SetColor(15);
  g.Rectangle(0, 130, Canvas::kWidth - 1, Canvas::kHeight - 1);
  g.Circle(480, 240, 80);
  g.SetTextStyle(gfx::Font::kDefault, gfx::Direction::kHorizontal, 1);
  g.OutTextXY(40, 160, "ORB21 GRAPHICS: the 8x8 face");
  g.SetTextStyle(gfx::Font::kTriplex, gfx::Direction::kHorizontal, 4);
  g.OutTextXY(40, 220, "Triplex");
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
  if (graphics) DrawGraphics(platform);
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
