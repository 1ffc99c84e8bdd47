// The 640x350 graphics screen: one byte per pixel holding an EGA colour 0-15, row by row from
// the top left. The drawing primitives write into it; a display shows it in graphics mode.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace orb::platform {

// A horizontal text the graphics interface drew: its box in screen pixels (ends exclusive), its
// characters and colour, and a fingerprint of the box's pixels just after it was drawn, so a
// display that shows text as text (the terminal's symbols) can tell whether it still stands
// there.
struct TextRun {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string text;
  std::uint8_t colour = 15;
  std::uint64_t fingerprint = 0;
  std::uint64_t order = 0;  // the canvas's count of texts when it was drawn
};

// Text: the 80x25 cells. Graphics: the 640x350 canvas (the text screen stays underneath and
// comes back unchanged when the mode returns to text).
enum class ScreenMode { kText, kGraphics };

class Canvas {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 350;
  static constexpr int kColours = 16;

  Canvas() = default;

  static constexpr bool Contains(int x, int y) {
    return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
  }
  // 0 outside the canvas.
  std::uint8_t Pixel(int x, int y) const {
    return Contains(x, y) ? pixels_[Index(x, y)] : std::uint8_t{0};
  }
  // Ignored outside the canvas; the colour is taken modulo 16. A pixel that already has the
  // colour is no change.
  void SetPixel(int x, int y, std::uint8_t colour) {
    if (!Contains(x, y)) return;
    std::uint8_t& pixel = pixels_[Index(x, y)];
    colour &= kColours - 1;
    if (pixel == colour) return;
    pixel = colour;
    known_clear_ = false;
    ++generation_;
  }

  // Row y starts at Pixels() + y * kWidth. Whoever writes through Pixels() calls Touch().
  std::uint8_t* Pixels() {
    known_clear_ = false;
    return pixels_.data();
  }
  const std::uint8_t* Pixels() const { return pixels_.data(); }

  // Whether every pixel is known to be 0: a new canvas, or one just cleared (MarkClear). Any
  // pixel set or written through Pixels() ends it, so clearing a clear canvas need not look.
  bool KnownClear() const { return known_clear_; }
  void MarkClear() { known_clear_ = true; }

  // The texts drawn on the canvas, latest last. A new text replaces those whose boxes it
  // overlaps; the oldest go past kMaxTextRuns. Whether one still stands: StillShown.
  static constexpr std::size_t kMaxTextRuns = 200;
  void AddTextRun(TextRun run);
  std::vector<TextRun> TextRuns() const;
  // The fingerprint of the pixels in [x0, x1) x [y0, y1).
  std::uint64_t Fingerprint(int x0, int y0, int x1, int y1) const;
  bool StillShown(const TextRun& run) const {
    return Fingerprint(run.x0, run.y0, run.x1, run.y1) == run.fingerprint;
  }

  // Incremented on every change, so the platform can tell whether there is anything to show.
  std::uint64_t Generation() const { return generation_; }
  void Touch() { ++generation_; }

 private:
  static constexpr std::size_t Index(int x, int y) {
    return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
  }

  // The pixels, zeroed by the allocator: a fresh canvas's pages are only mapped when first
  // touched, so a run that never draws much never pays for the whole screen.
  class PixelBuffer {
   public:
    static constexpr std::size_t kSize = static_cast<std::size_t>(kWidth) * kHeight;
    PixelBuffer() : bytes_(static_cast<std::uint8_t*>(std::calloc(kSize, 1))) {
      if (!bytes_) throw std::bad_alloc();
    }
    PixelBuffer(const PixelBuffer& other) : PixelBuffer() {
      std::memcpy(bytes_.get(), other.bytes_.get(), kSize);
    }
    PixelBuffer& operator=(const PixelBuffer& other) {
      if (this != &other) std::memcpy(bytes_.get(), other.bytes_.get(), kSize);
      return *this;
    }
    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
    const std::uint8_t& operator[](std::size_t i) const { return bytes_[i]; }
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }

   private:
    struct Free {
      void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], Free> bytes_;
  };

  PixelBuffer pixels_;
  bool known_clear_ = true;
  // The runs in no order (each knows its own), with their boxes and order numbers beside them
  // at the same index, to look through without touching the runs.
  struct RunBox {
    int x0, y0, x1, y1;
  };
  std::vector<TextRun> text_runs_;
  std::vector<RunBox> text_boxes_;
  std::vector<std::uint64_t> text_orders_;
  std::uint64_t text_runs_added_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace orb::platform

namespace orb::platform {

inline std::uint64_t Canvas::Fingerprint(int x0, int y0, int x1, int y1) const {
  // FNV-1a over the pixels, eight at a time along a row, then the rest one by one.
  constexpr std::uint64_t kPrime = 1099511628211ULL;
  std::uint64_t hash = 14695981039346656037ULL;
  const int left = x0 < 0 ? 0 : x0;
  const int right = x1 < kWidth ? x1 : kWidth;
  for (int y = y0 < 0 ? 0 : y0; y < y1 && y < kHeight; ++y) {
    const std::uint8_t* row = pixels_.data() + Index(0, y);
    int x = left;
    for (; x + 8 <= right; x += 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, row + x, sizeof eight);
      hash = (hash ^ eight) * kPrime;
      hash ^= hash >> 29;
    }
    for (; x < right; ++x) hash = (hash ^ row[x]) * kPrime;
    hash = (hash ^ static_cast<std::uint64_t>(y)) * kPrime;  // rows apart
  }
  return hash;
}

inline void Canvas::AddTextRun(TextRun run) {
  // A run goes by the last taking its place (in the runs and beside them).
  const auto remove = [this](std::size_t i) {
    if (i + 1 != text_runs_.size()) {
      text_runs_[i] = std::move(text_runs_.back());
      text_boxes_[i] = text_boxes_.back();
      text_orders_[i] = text_orders_.back();
    }
    text_runs_.pop_back();
    text_boxes_.pop_back();
    text_orders_.pop_back();
  };
  // The runs overlapping the new one go.
  for (std::size_t i = 0; i < text_boxes_.size();) {
    const RunBox& old = text_boxes_[i];
    if (old.x0 < run.x1 && run.x0 < old.x1 && old.y0 < run.y1 && run.y0 < old.y1) {
      remove(i);
    } else {
      ++i;
    }
  }
  if (text_runs_.size() >= kMaxTextRuns) {
    const auto oldest = std::min_element(text_orders_.begin(), text_orders_.end());
    remove(static_cast<std::size_t>(oldest - text_orders_.begin()));
  }
  run.order = text_runs_added_++;
  text_boxes_.push_back({run.x0, run.y0, run.x1, run.y1});
  text_orders_.push_back(run.order);
  text_runs_.push_back(std::move(run));
}

inline std::vector<TextRun> Canvas::TextRuns() const {
  std::vector<TextRun> runs = text_runs_;
  std::sort(runs.begin(), runs.end(),
            [](const TextRun& a, const TextRun& b) { return a.order < b.order; });
  return runs;
}

}  // namespace orb::platform
