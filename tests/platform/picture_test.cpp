// The canvas as an image (capture layout) and as a PNG picture.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/image.h"
#include "platform/gfx/png.h"
#include "support/golden_picture.h"
#include "support/image_pixel.h"
#include "support/png_reading.h"

namespace orb::platform::gfx {
namespace {

// Draws a 21 by 12 block whose colour is (x + 3y) % 16, so a row runs through all 16 colours and
// neighbouring rows differ; the last pixel is (20 + 33) % 16 = 5. Neither the left edge at 100 nor
// the width of 21 is a multiple of 8, which exercises bit shifts and padding.
Canvas Pattern() {
  Canvas canvas;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 21; ++x) canvas.SetPixel(100 + x, 50 + y, static_cast<std::uint8_t>((x + 3 * y) % 16));
  }
  return canvas;
}

TEST(ImageLayoutTest, HeaderPlanesAndPaddingBits) {
  Canvas canvas;
  canvas.SetPixel(0, 0, 0b1010);  // planes 1 and 3
  canvas.SetPixel(8, 1, 0b0001);  // second byte of row 1, plane 0
  // The 0xEE filling makes a byte or padding bit that EncodeImage leaves unwritten show up in the
  // comparison.
  std::vector<std::uint8_t> image(ImageBytes(9, 2), 0xEE);
  EncodeImage(canvas, 0, 0, 9, 2, image.data());
  // Nine pixels need two bytes per plane, so the size is 4 header bytes plus 2 rows of 4 planes of
  // 2 bytes, 20 in total.
  ASSERT_EQ(image.size(), 4U + 2U * 4U * 2U);
  const std::vector<std::uint8_t> expected = {
      8, 0, 1, 0,                                 // width - 1, height - 1
      0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x00,  // row 0: planes 0..3, two bytes each
      0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};  // row 1: pixel 8 in plane 0
  EXPECT_EQ(image, expected);
  EXPECT_EQ(testing::ImagePixel(image.data(), 0, 0), 0b1010);
  EXPECT_EQ(testing::ImagePixel(image.data(), 8, 1), 1);
  EXPECT_EQ(testing::ImagePixel(image.data(), 9, 1), 0);  // outside the extent
  EXPECT_TRUE(ImageFits(image));
  image.pop_back();
  EXPECT_FALSE(ImageFits(image));
}

TEST(ImageLayoutTest, EveryColourSurvivesARoundTrip) {
  const Canvas canvas = Pattern();
  std::vector<std::uint8_t> image(ImageBytes(21, 12));
  EncodeImage(canvas, 100, 50, 21, 12, image.data());
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 21; ++x) ASSERT_EQ(testing::ImagePixel(image.data(), x, y), canvas.Pixel(100 + x, 50 + y));
  }
}

TEST(PngTest, RoundTripKeepsEveryPixelAndRefusesBadBytes) {
  const Canvas canvas = Pattern();
  const std::vector<std::uint8_t> png = EncodePng(canvas, 100, 50, 21, 12);
  Canvas back;
  int width = 0;
  int height = 0;
  std::string error;
  ASSERT_TRUE(testing::DecodePng(png, back, width, height, error)) << error;
  EXPECT_EQ(width, 21);
  EXPECT_EQ(height, 12);
  // The decoder puts the picture at the canvas origin, hence the different corners.
  EXPECT_EQ(test::PixelArt(back, 0, 0, 21, 12), test::PixelArt(canvas, 100, 50, 21, 12));

  std::vector<std::uint8_t> cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  EXPECT_FALSE(testing::DecodePng(cut, back, width, height, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(testing::DecodePng({1, 2, 3}, back, width, height, error));
}

}  // namespace
}  // namespace orb::platform::gfx
