// The graphics interface of the EGA screen (640x350, 16 colours): the drawing state, the
// primitives the graphics screens use, stroked and bitmap text, image capture and put, the
// switch between text and graphics mode, and the result codes. Everything draws into the
// platform's Canvas; coordinates are relative to the viewport, as on the original interface.
//
// Pixel semantics (the screens and the map files depend on them):
// - Bar(x1, y1, x2, y2) fills every pixel of the rectangle, both corners included, in the fill
//   colour (pattern 0 "empty" fills with colour 0); no border.
// - Rectangle draws the four sides through Line, both corners included: (x1, y1) to (x2, y1)
//   to (x2, y2) to (x1, y2) and back, each side starting its own pattern.
// - Line draws Bresenham from (x1, y1) to (x2, y2), both ends included. Thickness 3 adds the
//   line one pixel either side across its minor axis (above and below a line that is wider than
//   tall, left and right of one that is taller than wide). The dotted style draws the pixels
//   whose step index along the line (0 at the start) has its bit set in the 16-bit pattern
//   0x3333 (index mod 16, most significant bit first), solid draws every pixel. A line whose
//   ends lie more than 65535 pixels apart across or down is not drawn (no screen has one; it
//   would take billions of steps).
// - Circle(x, y, r): the midpoint ellipse with horizontal radius r and vertical radius
//   VerticalRadius(r), so its extreme pixels are (x +- r, y) and (x, y +- VerticalRadius(r)).
//   The dotted style runs the line pattern along the outline, starting at (x + r, y) and going
//   up (counter-clockwise on the screen), every outline pixel once. Thickness 3 adds a pixel
//   either side across the outline: above and below where it runs flatter than 45 degrees,
//   left and right where it runs steeper. Radius 0 is the centre pixel (whatever the style);
//   radius 1 the four pixels around the centre; a negative radius draws nothing.
// - Clipping: with clipping on (the default), nothing is drawn outside the viewport; pixels
//   outside the canvas are never drawn. Bar and the line primitives take corners in any order.
// - Images: the capture layout of platform/gfx/image.h. GetImage captures the rectangle
//   whatever the viewport (pixels off the canvas capture as 0); PutImage draws the part that
//   falls on the canvas (and in the viewport when clipping), so putting the same image twice at
//   one place with exclusive-or restores every pixel, at the screen edge as well.
// - Fill patterns: empty and solid only; SetFillStyle refuses any other with kError.
// - Drawing, clearing and image calls on an interface that was never initialised (or was
//   closed) report through the host and draw nothing; settings may be changed at any time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/canvas.h"

namespace orb::platform::gfx {

// Result codes of the graphics interface (GraphResult), with their messages in ErrorMessage.
enum ResultCode : int {
  kOk = 0,
  kNoInitGraph = -1,
  kNotDetected = -2,
  kFileNotFound = -3,
  kInvalidDriver = -4,
  kNoLoadMem = -5,
  kNoScanMem = -6,
  kNoFloodMem = -7,
  kFontNotFound = -8,
  kNoFontMem = -9,
  kInvalidMode = -10,
  kError = -11,
  kIoError = -12,
  kInvalidFont = -13,
  kInvalidFontNum = -14,
  kInvalidVersion = -18,
};
// The interface's message for a result code ("No error", "Graphics not initialized ...").
std::string_view ErrorMessage(int code);

inline constexpr int kDetect = 0;         // InitGraph: find the adapter (the EGA)
inline constexpr int kEgaDriver = 3;      // driver number of the EGA/VGA driver
inline constexpr int kHerculesDriver = 7;
inline constexpr int kEgaHighMode = 1;    // 640x350, 16 colours
inline constexpr double kAspect = 0.7555555555;  // vertical / horizontal pixel size of the EGA

// Linked-in drivers and fonts made known before initialisation.
enum class Driver { kEgaVga, kHercules };
enum class Font : int { kDefault = 0, kTriplex = 1, kSmall = 2, kSansSerif = 3, kGothic = 4 };
enum class Direction : int { kHorizontal = 0, kVertical = 1 };
enum class HorizontalJustify : int { kLeft = 0, kCentre = 1, kRight = 2 };
enum class VerticalJustify : int { kBottom = 0, kCentre = 1, kTop = 2 };
enum class LineStyle : int { kSolid = 0, kDotted = 1 };
enum class Thickness : int { kNormal = 1, kThick = 3 };
enum class PutMode : int { kCopy = 0, kXor = 1 };
inline constexpr int kEmptyFill = 0;  // fill pattern: colour 0
inline constexpr int kSolidFill = 1;

struct Viewport {
  int x1 = 0, y1 = 0, x2 = Canvas::kWidth - 1, y2 = Canvas::kHeight - 1;
  bool clip = true;
  bool operator==(const Viewport&) const = default;
};

// The pixels a text sets, as a rectangle (corners included, viewport coordinates); empty when it
// sets none.
struct TextInk {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool empty = true;
  bool Within(int left, int top, int right, int bottom) const {
    return empty || (x1 >= left && y1 >= top && x2 <= right && y2 <= bottom);
  }
  void Add(long long left, long long top, long long right, long long bottom);
};

struct TextSettings {
  Font font = Font::kDefault;
  Direction direction = Direction::kHorizontal;
  int size = 1;  // 1..10
  HorizontalJustify horizontal = HorizontalJustify::kLeft;
  VerticalJustify vertical = VerticalJustify::kTop;
};

// What the interface asks of the machine: switching the display between the text screen and the
// canvas, and ending the program with a message when a drawing call meets an interface that was
// never initialised (the original interface does the same).
struct GraphicsHost {
  std::function<void(ScreenMode)> set_mode;
  std::function<void(std::string_view message)> fail_not_initialised;  // does not return
};

// Vertical radius of a circle of horizontal radius r on the EGA screen: r * kAspect rounded to
// the nearest whole number. kAspect is 34/45, so no whole r falls half-way between two whole
// numbers (that would need 68 to divide 45 * odd): the rounding is never a tie. 90 -> 68,
// 80 -> 60, 60 -> 45, 45 -> 34, 30 -> 23, 2 -> 2, 1 -> 1.
int VerticalRadius(int r);

class Graphics {
 public:
  Graphics(Canvas& canvas, GraphicsHost host);

  // --- Start-up and modes ---
  // Makes a linked-in driver or font known; the driver or font number, or a negative result.
  int RegisterDriver(Driver driver);
  int RegisterFont(Font font);
  // Initialises the interface in EGA high resolution and switches to graphics mode (the canvas
  // cleared, every setting at its default). GraphResult tells how it went: kOk for kDetect or
  // kEgaDriver with kEgaHighMode; kInvalidMode for another EGA mode; kNotDetected for another
  // adapter (driver numbers 1..10); kInvalidDriver for any other number. A failure changes
  // nothing.
  void InitGraph(int driver, int mode, std::string_view path);
  bool Initialised() const { return initialised_; }
  // Back to the text screen, and to graphics again (the canvas cleared, defaults restored).
  void RestoreCrtMode();
  void SetGraphMode(int mode);
  int GetGraphMode() const { return kEgaHighMode; }
  // Shuts the interface down (text mode); drawing afterwards needs InitGraph again.
  void CloseGraph();
  // The result of the last operation that reports one; reading it resets it to kOk.
  int GraphResult();
  // Makes the next GraphResult report code (how a failed operation records its result).
  void SetResult(int code) { result_ = code; }

  // --- Settings ---
  // Corners in screen coordinates, top left first; outside the screen or reversed: kError, and
  // the viewport stays as it was.
  void SetViewport(int x1, int y1, int x2, int y2, bool clip);
  Viewport GetViewport() const { return viewport_; }
  void SetColor(int colour);  // colours are taken modulo 16, as the canvas holds them
  int GetColor() const { return colour_; }
  void SetFillStyle(int pattern, int colour);
  void SetLineStyle(LineStyle style, Thickness thickness);
  void SetTextStyle(Font font, Direction direction, int size);
  void SetTextJustify(HorizontalJustify horizontal, VerticalJustify vertical);
  const TextSettings& GetTextSettings() const { return text_; }

  // --- Drawing (viewport coordinates) ---
  void ClearDevice();    // the whole canvas to colour 0, viewport reset to the screen
  void PutPixel(int x, int y, int colour);
  void Line(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Bar(int x1, int y1, int x2, int y2);
  void Circle(int x, int y, int radius);

  // --- Text (current font, size, direction and justification, in the current colour) ---
  // A text's box is TextWidth x TextHeight pixels, placed on the point as justified (left/top:
  // its first column/row on the point, right/bottom its last, centre the one (extent - 1) / 2
  // from the first); vertical text turns it on its side. Stroked fonts: the box spans capital
  // line to baseline and holds every capital and digit. Details in graphics_text.cpp.
  void OutTextXY(int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;   // along the writing direction, pixels
  int TextHeight(std::string_view text) const;  // across it, pixels
  // Where the last OutTextXY set pixels, or would have without clipping (viewport
  // coordinates): the stroked fonts' parentheses, descenders and the like reach beyond the
  // text box; the default font's ink is taken as its cells.
  const TextInk& LastTextInk() const { return last_text_ink_; }

  // --- Images (platform/gfx/image.h layout) ---
  std::size_t ImageSize(int x1, int y1, int x2, int y2) const;
  // Captures the rectangle (both corners included) into out, which holds ImageSize bytes.
  void GetImage(int x1, int y1, int x2, int y2, std::uint8_t* out) const;
  // Puts a captured image with its top-left corner at (x, y).
  void PutImage(int x, int y, const std::uint8_t* image, PutMode mode);
  // The same for an image in a buffer of known size (one read from a file): one whose header
  // asks for more rows than the buffer holds is not drawn, and the result is kError.
  void PutImage(int x, int y, std::span<const std::uint8_t> image, PutMode mode);

  Canvas& GetCanvas() { return canvas_; }

 private:
  // Reports the not-initialised error through the host; true when drawing may go on.
  bool Ready() const;
  // Sets one pixel given in viewport coordinates, clipped as the viewport says.
  void Plot(int x, int y, int colour);
  // One solid or patterned pixel line, 1 pixel wide; step counts along the pattern.
  void PlotLine(int x1, int y1, int x2, int y2, int colour);
  void ResetSettings();
  // Clears the canvas, restores the defaults and shows the canvas.
  void StartGraphics();
  // Turns viewport corners (any order) into the screen rectangle they cover inside the clip
  // area (the viewport when clipping, else the canvas); false when nothing of it is inside.
  bool ClipToScreen(int& x1, int& y1, int& x2, int& y2) const;
  // Fills a screen rectangle already inside the canvas, row by row.
  void FillScreenRect(int x1, int y1, int x2, int y2, int colour);
  struct TextLayout;  // a stroked text's box and glyphs, laid out once (graphics_text.cpp)
  // The layout of a text in the current stroked font, size and direction; nullptr when the
  // font's glyphs are missing.
  const TextLayout* StrokedLayout(std::string_view text);
  void DrawStrokedText(int x, int y, const TextLayout& text);
  // Calls visit(origin x, origin y, the glyph's pixels) for every glyph of a stroked text that
  // sets pixels, in viewport coordinates.
  template <typename Visit>
  void ForEachStrokedGlyph(int x, int y, const TextLayout& text, Visit visit);
  void DrawBitmapText(int x, int y, std::string_view text);

  Canvas& canvas_;
  GraphicsHost host_;
  bool initialised_ = false;
  bool fonts_registered_[5] = {};
  int result_ = kOk;
  Viewport viewport_;
  int colour_ = 15;
  int fill_pattern_ = kSolidFill;
  int fill_colour_ = 15;
  LineStyle line_style_ = LineStyle::kSolid;
  Thickness thickness_ = Thickness::kNormal;
  TextSettings text_;
  struct TextCache;  // the pixels of the glyphs drawn so far (graphics_text.cpp)
  std::shared_ptr<TextCache> text_cache_;
  TextInk last_text_ink_;
};

// A filled box with its border, as the screens' panels are drawn: the fill pattern and colour
// over x..x + width, y..y + height, then a solid border of the thickness (1 or 3) around it.
void DrawPanelBox(Graphics& graphics, int thickness, int pattern, int border_colour,
                  int fill_colour, int x, int y, int width, int height);

}  // namespace orb::platform::gfx
