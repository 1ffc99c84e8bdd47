// Bytes a graphics frame sends to a terminal for a typical track step: four satellite markers
// move a few pixels on a map-like picture and leave their track dots behind. Reported as the
// counter bytes_per_frame (mean over the steps), beside the time a frame takes to build; the
// first frame (the whole picture) is reported as full_frame_bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/display/term_kitty.h"
#include "platform/display/term_output.h"
#include "platform/display/term_sixel.h"
#include "platform/display/term_symbols.h"
#include "platform/gfx/canvas.h"

namespace {

using orb::platform::Canvas;

// Sea, continents of irregular outline, a 30-degree grid of dotted lines.
Canvas MapCanvas() {
  Canvas canvas;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      const double u = x / 640.0 * 6.2832, v = y / 350.0 * 3.1416;
      const double land = std::sin(u * 2.0 + 0.5) * std::sin(v * 3.0) + 0.4 * std::sin(u * 5.0 + v * 4.0);
      std::uint8_t colour = land > 0.35 ? 2 : 1;
      if ((x % 53 == 0 && y % 3 == 0) || (y % 58 == 0 && x % 3 == 0)) colour = 7;
      canvas.SetPixel(x, y, colour);
    }
  }
  return canvas;
}

// The markers of a track: each step erases the old marker (the map shows again), leaves a track
// dot and draws the marker at its new place.
class Track {
 public:
  explicit Track(const Canvas& map) : map_(map) {}
  void Step(Canvas& canvas) {
    for (int s = 0; s < kSatellites; ++s) {
      const int x = X(s, step_), y = Y(s, step_);
      for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) canvas.SetPixel(x + dx, y + dy, map_.Pixel(x + dx, y + dy));
      }
      canvas.SetPixel(x, y, 15);  // the track dot
      const int nx = X(s, step_ + 1), ny = Y(s, step_ + 1);
      for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
          if (std::abs(dx) == 3 || std::abs(dy) == 3) canvas.SetPixel(nx + dx, ny + dy, 14);
        }
      }
      canvas.SetPixel(nx, ny, 12);
    }
    ++step_;
  }

 private:
  static constexpr int kSatellites = 4;
  static int X(int s, int step) { return (40 + s * 150 + step * 3) % 640; }
  static int Y(int s, int step) {
    return 175 + static_cast<int>(120 * std::sin((step * 3 + s * 150) / 640.0 * 6.2832 + s));
  }
  const Canvas& map_;
  int step_ = 0;
};

template <typename Render>
void MeasureSteps(benchmark::State& state, Render render) {
  const Canvas map = MapCanvas();
  Canvas canvas = map;
  Track track(map);
  std::string out;
  render(canvas, out);
  state.counters["full_frame_bytes"] = static_cast<double>(out.size());
  double bytes = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    track.Step(canvas);
    out.clear();
    render(canvas, out);
    bytes += static_cast<double>(out.size());
    ++frames;
  }
  state.counters["bytes_per_frame"] = frames > 0 ? bytes / static_cast<double>(frames) : 0;
}

void BM_KittyTrackStep(benchmark::State& state) {
  orb::platform::KittyPicture picture;
  picture.SetGeometry(25, 10, 20);
  MeasureSteps(state, [&](const Canvas& c, std::string& out) { picture.RenderFrame(c, out); });
}
BENCHMARK(BM_KittyTrackStep)->Unit(benchmark::kMicrosecond);

void BM_SixelTrackStep(benchmark::State& state) {
  orb::platform::SixelPicture picture;
  picture.SetGeometry(25, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  MeasureSteps(state, [&](const Canvas& c, std::string& out) { picture.RenderFrame(c, out); });
}
BENCHMARK(BM_SixelTrackStep)->Args({8, 14})->Args({10, 20})->Unit(benchmark::kMicrosecond);

void BM_SymbolsTrackStep(benchmark::State& state) {
  orb::platform::SymbolPicture picture;
  orb::platform::TerminalRenderer renderer(orb::platform::ColorMode::kPalette256);
  MeasureSteps(state, [&](const Canvas& c, std::string& out) {
    renderer.RenderFrame(picture.Render(c), orb::platform::TextCursor{}, out);
  });
}
BENCHMARK(BM_SymbolsTrackStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
