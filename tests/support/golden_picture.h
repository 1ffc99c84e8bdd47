// Pictures compared pixel by pixel with golden PNGs kept in tests/golden/. With the environment
// variable ORB21_UPDATE_GOLDEN=1 a missing or different golden is (re)written instead, for a
// developer to look at before committing it. On a mismatch the actual picture is written beside
// the build's test output (NAME.actual.png) and the first differing pixels are reported.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/gfx/canvas.h"

namespace orb::test {

// The rectangle (x, y, width, height) of the canvas against tests/golden/NAME.png.
::testing::AssertionResult MatchesGolden(const platform::Canvas& canvas, const std::string& name,
                                         int x = 0, int y = 0,
                                         int width = platform::Canvas::kWidth,
                                         int height = platform::Canvas::kHeight);

// A small region as text, one character a pixel ('.' for colour 0, else the hex digit), rows
// separated by newlines: for inline goldens of primitive cases.
std::string PixelArt(const platform::Canvas& canvas, int x, int y, int width, int height);

}  // namespace orb::test
