// Drawing primitives per second on the 640x350 canvas: the pieces the graphics screens are built
// from (panel bars and boxes, chart lines and circles) and the per-step work of a track (marker
// images put with exclusive-or, track pixels), plus a small map's image put whole.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/graphics.h"
#include "platform/gfx/image.h"

namespace {

using namespace orb::platform;
using namespace orb::platform::gfx;

struct Bench {
  Bench() {
    g.InitGraph(kEgaDriver, kEgaHighMode, "");
    for (int y = 0; y < Canvas::kHeight; ++y) {
      for (int x = 0; x < Canvas::kWidth; ++x) {
        canvas.SetPixel(x, y, static_cast<std::uint8_t>((x / 3 + y / 5) % 16));
      }
    }
  }
  Canvas canvas;
  Graphics g{canvas, {}};
};

void BM_PanelBar(benchmark::State& state) {  // the objects panel's fill, 501 x 91
  Bench b;
  int colour = 0;
  for (auto _ : state) {
    b.g.SetFillStyle(kSolidFill, ++colour & 15);
    b.g.Bar(4, 215, 504, 305);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PanelBar);

void BM_TextFieldBar(benchmark::State& state) {  // a data field's bar, 50 x 9
  Bench b;
  int colour = 0;
  for (auto _ : state) {
    b.g.SetFillStyle(kSolidFill, ++colour & 15);
    b.g.Bar(99, 229, 148, 237);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextFieldBar);

void BM_Box(benchmark::State& state) {  // thin (1) or thick (3) panel border, 500 x 90
  Bench b;
  b.g.SetLineStyle(LineStyle::kSolid, static_cast<Thickness>(state.range(0)));
  int colour = 0;
  for (auto _ : state) {
    b.g.SetColor(++colour & 15);
    b.g.Rectangle(4, 215, 504, 305);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Box)->Arg(1)->Arg(3);

void BM_DiagonalLine(benchmark::State& state) {  // 200 x 150 pixels, Bresenham
  Bench b;
  int colour = 0;
  for (auto _ : state) {
    b.g.SetColor(++colour & 15);
    b.g.Line(100, 100, 300, 250);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DiagonalLine);

void BM_ChartCircle(benchmark::State& state) {  // the horizon ring, solid (0) or dotted (1)
  Bench b;
  b.g.SetLineStyle(static_cast<LineStyle>(state.range(0)), Thickness::kNormal);
  int colour = 0;
  for (auto _ : state) {
    b.g.SetColor(++colour & 15);
    b.g.Circle(528, 85, 90);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChartCircle)->Arg(0)->Arg(1);

void BM_MarkerXor(benchmark::State& state) {  // a 7 x 9 marker, as a step moves it
  Bench b;
  std::vector<std::uint8_t> marker(b.g.ImageSize(18, 20, 24, 28));
  b.g.GetImage(18, 20, 24, 28, marker.data());
  int x = 0;
  for (auto _ : state) {
    x = (x + 13) % 480;
    b.g.PutImage(x + 6, 40 + x % 160, marker.data(), PutMode::kXor);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MarkerXor);

void BM_TrackPixels(benchmark::State& state) {  // a ground-track cross: five pixels
  Bench b;
  int x = 0;
  for (auto _ : state) {
    x = (x + 7) % 480;
    const int y = 20 + x % 180;
    b.g.PutPixel(x, y, 0);
    b.g.PutPixel(x + 1, y, 0);
    b.g.PutPixel(x - 1, y, 0);
    b.g.PutPixel(x, y + 1, 0);
    b.g.PutPixel(x, y - 1, 0);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackPixels);

void BM_SmallMapPut(benchmark::State& state) {  // a small map's image, 420 x 210, copied
  Bench b;
  std::vector<std::uint8_t> map(b.g.ImageSize(0, 0, 419, 209));
  b.g.GetImage(0, 0, 419, 209, map.data());
  int shift = 0;
  for (auto _ : state) {
    shift ^= 1;  // alternate places so every put changes pixels
    b.g.PutImage(3 + shift, 3, map.data(), PutMode::kCopy);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(map.size()));
}
BENCHMARK(BM_SmallMapPut);

void BM_ClearDevice(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.g.SetFillStyle(kSolidFill, 1);
    b.g.Bar(0, 0, 0, 0);  // one changed pixel, so the clear has work to do
    b.g.ClearDevice();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClearDevice);

}  // namespace

BENCHMARK_MAIN();
