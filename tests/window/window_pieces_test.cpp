// The window display's workings that need no display server: key mapping, the picture, the
// letterbox, and the way a closed window leads the program out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/menus.h"
#include "platform/display/cp437.h"
#include "platform/display/window.h"
#include "platform/gfx/bitmap_faces.h"
#include "support/core_fixture.h"

namespace orb::platform {
namespace {

std::vector<std::uint8_t> Press(SDL_Keycode key, std::uint16_t mod = KMOD_NONE) {
  std::vector<std::uint8_t> keys;
  AppendKeyPress(key, mod, keys);
  return keys;
}

using Bytes = std::vector<std::uint8_t>;

TEST(WindowKeys, KeyPressesGiveTheTerminalsKeyBytes) {
  struct Case {
    SDL_Keycode key;
    std::uint16_t mod;
    Bytes bytes;
  };
  const Case cases[] = {
      {SDLK_F1, KMOD_NONE, {0, 0x3B}},
      {SDLK_F10, KMOD_NONE, {0, 0x44}},
      {SDLK_F7, KMOD_LALT, {0, 0x6E}},
      {SDLK_F7, KMOD_LCTRL, {0, 0x64}},
      {SDLK_F7, KMOD_LSHIFT, {}},
      {SDLK_F11, KMOD_NONE, {}},
      {SDLK_UP, KMOD_NONE, {0, 0x48}},
      {SDLK_DOWN, KMOD_NUM, {0, 0x50}},  // Num Lock changes nothing for the cursor keys
      {SDLK_LEFT, KMOD_NONE, {0, 0x4B}},
      {SDLK_RIGHT, KMOD_NONE, {0, 0x4D}},
      {SDLK_LEFT, KMOD_RCTRL, {0, 0x73}},
      {SDLK_RIGHT, KMOD_LCTRL, {0, 0x74}},
      {SDLK_UP, KMOD_LCTRL, {}},
      {SDLK_HOME, KMOD_NONE, {0, 0x47}},
      {SDLK_END, KMOD_NONE, {0, 0x4F}},
      {SDLK_PAGEUP, KMOD_NONE, {0, 0x49}},
      {SDLK_PAGEDOWN, KMOD_NONE, {0, 0x51}},
      {SDLK_INSERT, KMOD_NONE, {0, 0x52}},
      {SDLK_DELETE, KMOD_NONE, {0, 0x53}},
      {SDLK_RETURN, KMOD_NONE, {13}},
      {SDLK_KP_ENTER, KMOD_NUM, {13}},
      {SDLK_ESCAPE, KMOD_NONE, {27}},
      {SDLK_BACKSPACE, KMOD_NONE, {8}},
      {SDLK_TAB, KMOD_NONE, {9}},
      {SDLK_TAB, KMOD_LSHIFT, {}},
      {SDLK_x, KMOD_LALT, {0, 0x2D}},
      {SDLK_y, KMOD_LALT, {}},
      {SDLK_x, KMOD_LCTRL, {24}},
      {SDLK_a, KMOD_NONE, {}},  // typed characters come as text input
      {SDLK_KP_8, KMOD_NONE, {0, 0x48}},  // the keypad without Num Lock
      {SDLK_KP_PERIOD, KMOD_NONE, {0, 0x53}},
      {SDLK_KP_8, KMOD_NUM, {}},  // with Num Lock: the digit, as text
      {SDLK_F1, KMOD_LGUI, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Press(c.key, c.mod), c.bytes) << SDL_GetKeyName(c.key) << " mod " << c.mod;
  }
}

TEST(WindowKeys, TextInputGivesCodePage437Bytes) {
  struct Case {
    std::string utf8;
    Bytes bytes;
  };
  const Case cases[] = {
      {"a", {'a'}},
      {"Q?", {'Q', '?'}},
      {"\xC3\xBC", {0x81}},          // u with diaeresis
      {"\xC2\xB0", {0xF8}},          // degree sign
      {"\xE2\x82\xAC", {}},          // the euro sign has no code page 437 form
      {"\x01\x7F", {}},              // control characters are no typing
      {"1\xCE\xB1" "2", {'1', 0xE0, '2'}},  // alpha between digits
  };
  for (const Case& c : cases) {
    Bytes keys;
    AppendTextInput(c.utf8, keys);
    EXPECT_EQ(keys, c.bytes) << c.utf8;
  }
}

TEST(WindowPicture, LetterboxKeepsFourToThree) {
  struct Case {
    int width, height;
    PictureRect rect;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 480, {320, 0, 640, 480}},   // bars left and right
      {640, 1000, {0, 260, 640, 480}},   // bars above and below
      {0, 480, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LetterboxRect(c.width, c.height), c.rect) << c.width << "x" << c.height;
  }
}

TEST(WindowPicture, TextCellsUseTheFaceAndTheEgaColoursWithBrightBackgrounds) {
  TextScreen screen;
  Canvas canvas;
  screen.PutCell(1, 1, 0xDB, 0x0E);  // full block, yellow on black
  screen.PutCell(2, 1, ' ', 0xC0);   // bit 7: bright red background, not blinking
  screen.PutCell(80, 25, 'A', 0x1F);
  const Frame frame{ScreenMode::kText, screen, canvas, {}};
  std::vector<std::uint32_t> pixels(kPictureWidth * kPictureHeight);
  ComposePicture(frame, pixels.data());
  auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * kPictureWidth + x)] & 0xFFFFFF; };
  EXPECT_EQ(at(0, 0), kEgaPalette[14]);
  EXPECT_EQ(at(7, 13), kEgaPalette[14]);
  EXPECT_EQ(at(8, 0), kEgaPalette[12]);
  EXPECT_EQ(at(15, 13), kEgaPalette[12]);
  // 'A' in the last cell, row for row as the face has it.
  const auto& glyph = gfx::EgaFace8x14()['A'];
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool ink = glyph[static_cast<std::size_t>(y)] & (0x80 >> x);
      EXPECT_EQ(at(632 + x, 336 + y), ink ? kEgaPalette[15] : kEgaPalette[1]) << x << "," << y;
    }
  }
}

TEST(WindowPicture, GraphicsModeShowsTheCanvas) {
  TextScreen screen;
  Canvas canvas;
  for (int c = 0; c < 16; ++c) canvas.SetPixel(c, 0, static_cast<std::uint8_t>(c));
  canvas.SetPixel(639, 349, 9);
  const Frame frame{ScreenMode::kGraphics, screen, canvas, {}};
  std::vector<std::uint32_t> pixels(kPictureWidth * kPictureHeight);
  ComposePicture(frame, pixels.data());
  for (int c = 0; c < 16; ++c) EXPECT_EQ(pixels[static_cast<std::size_t>(c)], 0xFF000000u | kEgaPalette[c]);
  EXPECT_EQ(pixels.back(), 0xFF000000u | kEgaPalette[9]);
}

// A display whose window is closed once it has given its keys (or when the test closes it).
class ClosingDisplay final : public Display {
 public:
  explicit ClosingDisplay(Bytes keys) : keys_(std::move(keys)) {}
  bool Start(std::string&) override { return true; }
  void Present(const Frame&) override {}
  void PollInput(const Frame&, KeyQueue&) override {}
  void WaitInput(const Frame&, KeyQueue& keys) override {
    if (keys_.empty()) {
      closed = true;
      return;
    }
    for (std::uint8_t b : keys_) keys.PushChar(b);
    keys_.clear();
  }
  void Idle() override {}
  void Stop(const Frame&, bool) override {}
  bool CloseRequested() const override { return closed; }

  bool closed = false;

 private:
  Bytes keys_;
};

TEST(WindowClose, ReadKeyGivesEscOnceTheWindowIsClosedAndFinishesAnExtendedKey) {
  Platform platform;
  auto display = std::make_unique<ClosingDisplay>(Bytes{'a', 0, scan::kF1, 'b'});
  ClosingDisplay& window = *display;
  platform.SetDisplay(std::move(display));
  EXPECT_EQ(platform.ReadKey(), 'a');
  EXPECT_FALSE(platform.KeyPressed() && platform.CloseRequested());
  EXPECT_EQ(platform.ReadKey(), 0);
  window.closed = true;
  EXPECT_EQ(platform.ReadKey(), scan::kF1);  // not an Esc read as a scan code
  EXPECT_TRUE(platform.KeyPressed());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(platform.ReadKey(), 27);  // 'b' is dropped
}

TEST(WindowClose, AScreenThatNeverLeavesOnEscEndsTheRun) {
  Platform platform;
  platform.SetDisplay(std::make_unique<ClosingDisplay>(Bytes{}));
  int escapes = 0;
  try {
    for (;;) {
      ASSERT_EQ(platform.ReadKey(), 27);
      ++escapes;
    }
  } catch (const ProgramExit& end) {
    EXPECT_EQ(end.exit_code, 0);
  }
  EXPECT_EQ(escapes, Platform::kMaxCloseEscapes);
}

TEST(WindowClose, TheMainMenuQuitsAsItsQuitDoes) {
  // S opens the setup menu; the window closes there: Esc leads back, the main menu quits and
  // draws its closing screen.
  testing::CoreHarness h("window_close");
  h.Platform().SetDisplay(std::make_unique<ClosingDisplay>(Bytes{'S'}));
  core::MainMenu(h.core, {{{"SETUP", 0, {{"OBSERVERS", 0, [] {}}}}}, 0});
  EXPECT_NE(h.ScreenText().find("THANK YOU FOR USING"), std::string::npos) << h.ScreenText();
}

}  // namespace
}  // namespace orb::platform
