// The window display: the 640x350 picture of the EGA in an SDL2 window titled "ORB21". Text
// mode is drawn with the 8x14 face in the 16 EGA colours (attribute = foreground + 16 x
// background, bit 7 a bright background), the cursor as a blinking underline; graphics mode
// shows the canvas. The picture is shown at the 4:3 aspect of the monitor, centred with black
// bars in a window of any size, scaled without smoothing.
//
// Keys become the same DOS key bytes the terminal gives: F1-F10 with their Alt and Ctrl forms,
// cursor and editing keys, Ctrl+Left/Right, Alt+X, Ctrl+letter, keypad Enter as Enter, and
// typed characters as their code page 437 bytes. Closing the window asks the program to end
// (CloseRequested).
//
// Start fails with the reason when no window can be opened here (no display server, SDL not
// starting); it never falls back to another display.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/display.h"

namespace orb::platform {

std::unique_ptr<Display> MakeWindowDisplay();

// The picture's size and the window's first size (4:3).
inline constexpr int kPictureWidth = 640;
inline constexpr int kPictureHeight = 350;
inline constexpr int kWindowWidth = 640;
inline constexpr int kWindowHeight = 480;
// Half a period of the cursor's blink.
inline constexpr int kCursorBlinkMs = 266;

// The pieces below are the display's own workings, public for the tests.

// The frame as 0xAARRGGBB pixels, kPictureWidth x kPictureHeight, without the cursor.
void ComposePicture(const Frame& frame, std::uint32_t* pixels);

// Where the 4:3 picture goes in an output of width x height: centred, as large as fits.
struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PictureRect&) const = default;
};
PictureRect LetterboxRect(int output_width, int output_height);

// The DOS key bytes of an SDL key press (SDL_Keycode, SDL_Keymod); printable characters come
// as text input instead, except with Ctrl or Alt held.
void AppendKeyPress(std::int32_t sdl_keycode, std::uint16_t sdl_mod,
                    std::vector<std::uint8_t>& keys);
// The code page 437 bytes of typed text (UTF-8); characters without a code page 437 form and
// control characters are dropped.
void AppendTextInput(std::string_view utf8, std::vector<std::uint8_t>& keys);

}  // namespace orb::platform
