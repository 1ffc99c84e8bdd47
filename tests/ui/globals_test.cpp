/*
 * Checks what starting the UI leaves behind: the constants as 6-byte reals, the default colours
 * for each kind of adapter, and the handler for failed allocations. Each case builds its own
 * UiHarness, sets the platform up where needed, and then calls Start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orbit/constants.h"
#include "orbit/real6.h"
#include "support/ui_fixture.h"
#include "ui/globals.h"

namespace orb::ui {
namespace {

using testing::UiHarness;

// The program's constants as 6-byte reals, and the distance factor InitGlobals sets.
TEST(InitGlobals, ConstantsAsStored) {
  UiHarness h;
  h.Start();
  // The comparisons are exact on purpose: a 6-byte real holds fewer bits than a double, so pi/2
  // reads back as ...7941523 instead of ...7948966.
  EXPECT_EQ(Real6(orbit::HalfPi).ToDouble(), 1.5707963267941523);
  EXPECT_EQ(Real6(orbit::TwoPi).ToDouble(), 6.283185307176609);
  EXPECT_EQ(Real6(orbit::DegreesPerRadian).ToDouble(), 57.29577951307874);
  EXPECT_EQ(Real6(orbit::RadiansPerDegree).ToDouble(), 0.017453292519945762);
  EXPECT_EQ(Real6(orbit::DaysPerSecond).ToDouble(), 1.1574074073997243e-05);
  // Pins the source value too: the eleven-digit 1.1574074074e-05, slightly less than 1/86400.
  EXPECT_EQ(Real6(orbit::DaysPerSecond).ToDouble(), RoundToReal6(1.1574074074e-05));
  EXPECT_EQ(h.ui.factors.distance_display.ToDouble(), RoundToReal6(0.62137));
}

TEST(InitGlobals, DefaultColoursByAdapter) {
  struct Case {
    bool monochrome;
    std::uint8_t screen, normal_fg, normal_bg, error_fg, error_bg;
  } cases[] = {{false, 4, 15, 7, 4, 6}, {true, 3, 0, 1, 0, 12}};
  for (const Case& c : cases) {
    UiHarness h;
    // Set before Start, which is when the default colours are chosen.
    h.platform.monochrome = c.monochrome;
    h.Start();
    const ColorSet& colors = h.ui.colors;
    EXPECT_EQ(colors.screen, c.screen);
    EXPECT_EQ(colors.normal_fg, c.normal_fg);
    EXPECT_EQ(colors.normal_bg, c.normal_bg);
    EXPECT_EQ(colors.error_fg, c.error_fg);
    EXPECT_EQ(colors.error_bg, c.error_bg);
    EXPECT_EQ(colors.shadow, 0);
  }
}

TEST(OutOfMemory, HandlerWritesItsMessageAndEndsTheRun) {
  UiHarness h;
  h.Start();
  ASSERT_EQ(std::get_new_handler(), &OutOfMemoryHandler);
  EXPECT_THROW(OutOfMemoryHandler(), OutOfMemoryExit);
  EXPECT_EQ(h.Row(10, 10, 53), "THERE IS NOT ENOUGH MEMORY AVAILABLE TO RUN!");
  // The number of bytes left varies from run to run, so only the text after it is compared, and
  // column 10 has to hold a digit.
  EXPECT_NE(h.Row(12).find(" BYTES IS ALL THAT'S LEFT...NEED MORE!"), std::string::npos);
  EXPECT_EQ(h.Row(12, 10, 10).find_first_of("0123456789"), 0u);
}

TEST(OutOfMemory, AFailedRequestEndsTheRunThroughTheHandler) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator ends the process itself";
#endif
  UiHarness h;
  h.Start();
  // 2^62 bytes is more than can be allocated, yet below the vector's own size limit on a 64-bit
  // build, so the request reaches operator new and its handler instead of ending in
  // std::length_error.
  const std::size_t absurd = std::size_t{1} << 62;
  EXPECT_THROW(
      {
        std::vector<char> huge(absurd);
        huge.back() = 1;
      },
      OutOfMemoryExit);
}

}  // namespace
}  // namespace orb::ui
