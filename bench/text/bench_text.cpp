// Cost of the graphics interface's text: a data-row value in the Small font at size 4 (what a
// fast track writes six times a slot and step), its width, the vertical Triplex title and a line
// of the 8x8 default font.
#include <benchmark/benchmark.h>

#include "platform/gfx/graphics.h"

namespace {

using namespace orb::platform;
using namespace orb::platform::gfx;

struct Screen {
  Canvas canvas;
  Graphics graphics{canvas, GraphicsHost{[](ScreenMode) {}, [](std::string_view) {}}};
  Screen(Font font, Direction direction, int size) {
    graphics.InitGraph(kEgaDriver, kEgaHighMode, "");
    graphics.SetTextStyle(font, direction, size);
  }
};

void BM_SmallValue(benchmark::State& state) {
  Screen screen(Font::kSmall, Direction::kHorizontal, 4);
  for (auto _ : state) screen.graphics.OutTextXY(254, 229, " 123.4");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SmallValue);

void BM_SmallTextWidth(benchmark::State& state) {
  Screen screen(Font::kSmall, Direction::kHorizontal, 4);
  for (auto _ : state) benchmark::DoNotOptimize(screen.graphics.TextWidth("REAL TIME TRACK"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SmallTextWidth);

void BM_VerticalTriplexTitle(benchmark::State& state) {
  Screen screen(Font::kTriplex, Direction::kVertical, 3);
  screen.graphics.SetTextJustify(HorizontalJustify::kCentre, VerticalJustify::kCentre);
  for (auto _ : state) screen.graphics.OutTextXY(615, 150, "ORBITEER 2.1");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VerticalTriplexTitle);

void BM_DefaultFontLine(benchmark::State& state) {
  Screen screen(Font::kDefault, Direction::kHorizontal, 1);
  for (auto _ : state)
    screen.graphics.OutTextXY(34, 107, "USE PGUP/PGDN TO VIEW MORE | ESC = EXIT");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DefaultFontLine);

}  // namespace

BENCHMARK_MAIN();
