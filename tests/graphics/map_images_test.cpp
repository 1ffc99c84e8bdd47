/*
 * Checks how map and globe images get from files into the graphics state's two picture buffers,
 * and how CurrentView follows them. A test writes an encoded image under the name the loader
 * expects, calls a loader with a table index, then inspects the view, the buffers, the failure
 * text or the display switches. The rule behind the failure tests is that a failed load leaves the
 * earlier view and picture in place. The buffers need their size before a load, from SizeBuffers
 * or from ReserveImageBuffers.
 */
#include "graphics/map_images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/image.h"
#include "support/core_fixture.h"
#include "support/image_pixel.h"
#include "views/view_parameters.h"

namespace orb {
namespace {

using graphics::DisplaySwitches;
using views::GlobeParameters;
using graphics::GlobeSet;
using graphics::GraphicsState;
using views::MapParameters;
using testing::ByteString;
using testing::WriteBytes;

// Buffers as large map 0 of 40 x 20 pixels gives them: (0, 0)-(40, 10), 41 x 11 pixels, 268
// bytes (not a multiple of 128, so a file's last block is partial).
constexpr std::size_t kBufferBytes = platform::gfx::ImageBytes(41, 11);
// 268 bytes are two blocks of 128 and 12 bytes more. With a multiple of 128 the tests of the
// partial last block would pass without testing it, so the build stops instead.
static_assert(kBufferBytes % 128 != 0);

// Leaves the buffers as ReserveImageBuffers does: both buffers and both spares of equal size, and
// whole false, so that nothing counts as drawable yet.
void SizeBuffers(GraphicsState& g, std::size_t bytes = kBufferBytes) {
  auto& pair = g.ImageBuffers;
  pair.ImageBufferSize = bytes;
  for (std::size_t i = 0; i < 2; ++i) {
    pair.buffers[i].assign(bytes, 0);
    pair.spares[i].assign(bytes, 0);
    pair.whole[i] = false;
  }
}

// An image of width x height pixels, all of the colour but its last pixel (colour 9), padded
// with zeros or cut to file_bytes (0: as it is).
ByteString Image(int width, int height, std::uint8_t colour, std::size_t file_bytes) {
  platform::Canvas canvas;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) canvas.SetPixel(x, y, colour);
  }
  // The bottom right pixel comes from the end of the image data, so finding colour 9 there shows
  // that a load did not stop early. This works as long as callers pass another colour than 9.
  canvas.SetPixel(width - 1, height - 1, 9);
  // EncodeImage gets a bare pointer, so the full size must be there first. The later resize
  // changes the file's length but not the header, which still gives the full width and height;
  // that is how a cut file comes to be incomplete.
  ByteString bytes(platform::gfx::ImageBytes(width, height));
  platform::gfx::EncodeImage(canvas, 0, 0, width, height, bytes.data());
  if (file_bytes != 0) bytes.resize(file_bytes, 0);
  return bytes;
}

// A whole image file: the buffer's own extent, padded to whole 128-byte blocks.
ByteString FullImage(std::uint8_t colour) {
  // 384 is 3 x 128, the first whole number of blocks that holds 268 bytes. The file is thus 116
  // bytes longer than the buffer and must still load.
  return Image(41, 11, colour, 384);
}

MapParameters Map(const std::string& name, std::int16_t left) {
  MapParameters m;
  m.name = name;
  m.top = 30, m.left = left, m.width = 40, m.height = 20;
  // The mapped area lies inside the image: 2 + 36 leaves 2 of the 40 columns at the right, and 1 +
  // 18 leaves 1 of the 20 rows at the bottom.
  m.y_offset = 1, m.x_offset = 2, m.area_height = 18, m.area_width = 36;
  m.west_deg = 170, m.east_deg = -170, m.north_deg = 75, m.south_deg = -60;
  m.scale_px = 4.5;
  return m;
}

// The fields get different numbers, so a loader that mixed up two of them would be caught where
// either is checked. The fractions have exact binary forms, which allows comparison with
// EXPECT_EQ.
GlobeParameters Globe(const std::string& name) {
  GlobeParameters g;
  g.name = name;
  g.top = 5, g.left = 6, g.width = 300, g.height = 280;
  g.image_top = 7, g.image_left = 8, g.unused_28 = 9, g.unused_30 = 10;
  g.central_longitude_deg = 75.0F;
  g.centre_x = 150, g.centre_y = 140;
  g.unused_40 = 2.5, g.scale_km_per_px = 45.0;
  return g;
}

// A graphics state with small maps 0-2, large maps 0-2, CGLOBE and FGLOBE views 0-1.
GraphicsState Tables() {
  GraphicsState g;
  for (int n = 0; n < 3; ++n) {
    // The left edge tells the entries apart: 20 for small map 2, 101 for large map 1.
    g.SmallMapTable[n] = Map("SMALL " + std::to_string(n), static_cast<std::int16_t>(10 * n));
    g.LargeMapTable[n] = Map("LARGE " + std::to_string(n), static_cast<std::int16_t>(100 + n));
  }
  for (int n = 0; n < 2; ++n) {
    g.GlobeTableC[n] = Globe("CLOSE " + std::to_string(n));
    g.GlobeTableF[n] = Globe("FAR " + std::to_string(n));
  }
  // Sets this entry apart from the other globes, whose centre_x is 150, so a view taken from the
  // wrong set or index shows.
  g.GlobeTableF[1].centre_x = 99;
  SizeBuffers(g);
  return g;
}

struct ImageLoads : ::testing::Test {
  testing::CoreHarness h{"map_images"};
  GraphicsState g = Tables();
};

TEST_F(ImageLoads, SmallMapBecomesTheCurrentView) {
  WriteBytes("MAP2.IMG", FullImage(3));
  // The index picks both the file, MAP2.IMG, and the table entry, whose left is 10 * 2 = 20.
  ASSERT_TRUE(graphics::LoadSmallMap(h.core, g, 2));
  const graphics::ShownView& v = g.CurrentView;
  EXPECT_EQ(v.map_name, "SMALL 2");
  EXPECT_EQ(v.left, 20);
  EXPECT_EQ(v.top, 30);
  EXPECT_EQ(v.area_width, 36);
  EXPECT_EQ(v.scale_px.ToDouble(), 4.5);
  EXPECT_TRUE(g.ImageBuffers.whole[0]);
  EXPECT_EQ(testing::ImagePixel(g.ImageBuffers.buffers[0].data(), 0, 0), 3);
  // The image's last bytes lie in the partial block after the whole ones: read too.
  EXPECT_EQ(testing::ImagePixel(g.ImageBuffers.buffers[0].data(), 40, 10), 9);
  const orbit::ProjectionView p = v.Projection();
  EXPECT_EQ(p.x_offset, 2);
  EXPECT_EQ(p.west_edge_deg.ToDouble(), 170.0);
  EXPECT_EQ(p.map_scale.ToDouble(), 4.5);
}

TEST_F(ImageLoads, FileOfExactlyTheBufferSizeIsRead) {
  // Without padding the file ends 12 bytes into its third block. The load must accept that short
  // last read and keep its bytes.
  WriteBytes("MAP1.IMG", Image(41, 11, 5, 0));
  ASSERT_TRUE(graphics::LoadSmallMap(h.core, g, 1));
  EXPECT_EQ(testing::ImagePixel(g.ImageBuffers.buffers[0].data(), 40, 10), 9);
}

// The original program reads (buffer size div 128) blocks: a file of exactly that many holding
// the whole image its header describes is taken, as is any shorter file that holds it.
TEST_F(ImageLoads, FileOfTheBlocksReadHoldingItsImageIsRead) {
  // Integer division drops the remainder: 268 / 128 * 128 is 256. The image is one row lower than
  // the buffer allows so that it fits, which puts its marked pixel in row 9.
  constexpr std::size_t kBlocks = kBufferBytes / 128 * 128;
  static_assert(kBlocks < kBufferBytes);
  const std::size_t image_bytes = platform::gfx::ImageBytes(41, 10);
  ASSERT_LE(image_bytes, kBlocks);
  // The first size has zeros after the image, the second ends with its last byte. Both are below
  // 268, so completeness has to be judged by the extent in the header and not by the buffer size.
  for (const std::size_t file_bytes : {kBlocks, image_bytes}) {
    SCOPED_TRACE(file_bytes);
    WriteBytes("MAP1.IMG", Image(41, 10, 5, file_bytes));
    ASSERT_TRUE(graphics::LoadSmallMap(h.core, g, 1));
    EXPECT_EQ(testing::ImagePixel(g.ImageBuffers.buffers[0].data(), 40, 9), 9);
    EXPECT_EQ(g.ImageBuffers.held, graphics::PictureKind::kSmallMap);
    EXPECT_EQ(g.ImageBuffers.failure, "");
  }
}

// Why a load failed, in the words the track shows.
TEST_F(ImageLoads, FailuresSayWhy) {
  struct Case {
    const char* what;
    ByteString file;  // empty: no file
    int read_fault;
    const char* failure;
  } cases[] = {
      {"missing", {}, 0, "CANT READ MAP IMAGE MAP2.IMG: NOT FOUND"},
      {"one byte short", Image(41, 11, 6, kBufferBytes - 1), 0,
       "CANT READ MAP IMAGE MAP2.IMG: INCOMPLETE"},
      {"larger than the buffer", Image(60, 11, 6, 1024), 0,
       "CANT READ MAP IMAGE MAP2.IMG: TOO LARGE FOR THE BUFFER"},
      {"read fails", FullImage(6), platform::doserr::kHardwareFailure,
       "CANT READ MAP IMAGE MAP2.IMG: READ ERROR"},
  };
  for (const Case& c : cases) {
    // Without this the file of an earlier case would still be there for a case that wants none.
    std::filesystem::remove("MAP2.IMG");
    if (!c.file.empty()) WriteBytes("MAP2.IMG", c.file);
    // A result of 0 lets a file step go ahead. The fault is given for the read step alone, so the
    // file opens and the failure comes from reading.
    h.Platform().file_faults = [&c](platform::FileStep step, const std::string&) {
      return step == platform::FileStep::kRead ? c.read_fault : 0;
    };
    EXPECT_FALSE(graphics::LoadSmallMap(h.core, g, 2)) << c.what;
    EXPECT_EQ(g.ImageBuffers.failure, c.failure) << c.what;
  }
  // The last case's hook still makes reads fail and refers to an element of the loop, so it is
  // cleared before the loads below.
  h.Platform().file_faults = {};
  GraphicsState no_zero;  // as the start-up leaves it without MAP0.BMP
  no_zero.SmallMapTable[1] = Map("EUROPE", 0);
  // Without large map 0 the buffers shrink to a single pixel, so no 41 x 11 image fits. The
  // failure text names the absent MAP0.BMP as the cause, not the size.
  graphics::ReserveImageBuffers(h.Platform().graphics, no_zero);
  WriteBytes("MAP1.IMG", FullImage(3));
  EXPECT_FALSE(graphics::LoadSmallMap(h.core, no_zero, 1));
  EXPECT_EQ(no_zero.ImageBuffers.failure, "CANT READ MAP IMAGE MAP1.IMG: NO MAP0.BMP");
  WriteBytes("CGLOBE1.IMG", Image(41, 11, 6, 100));
  DisplaySwitches display{.globe_display = true};
  EXPECT_FALSE(graphics::LoadGlobe(h.core, g, GlobeSet::kC, 1, display));
  EXPECT_EQ(g.ImageBuffers.failure, "CANT READ GLOBE IMAGE CGLOBE1.IMG: INCOMPLETE");
}

TEST_F(ImageLoads, UnreadableImagesChangeNeitherTheViewNorThePicture) {
  // The good image has colour 4 and the failing ones colour 6, so even a partly overwritten buffer
  // would differ from the copy saved below.
  WriteBytes("MAP1.IMG", FullImage(4));
  ASSERT_TRUE(graphics::LoadSmallMap(h.core, g, 1));
  const std::vector<std::uint8_t> picture = g.ImageBuffers.buffers[0];
  struct Case {
    const char* what;
    ByteString file;  // empty: no file
    platform::FileStep fault_step;
    // Zero means no fault, so the first three cases fail through their files alone although they
    // name a step.
    int fault = 0;
  };
  const Case cases[] = {
      {"missing file", {}, platform::FileStep::kOpen},
      {"one byte short", Image(41, 11, 6, kBufferBytes - 1), platform::FileStep::kOpen},
      {"longer than the buffer, image larger", Image(60, 11, 6, 1024), platform::FileStep::kOpen},
      {"open fails", FullImage(6), platform::FileStep::kOpen, platform::doserr::kAccessDenied},
      {"read fails", FullImage(6), platform::FileStep::kRead, platform::doserr::kHardwareFailure},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("MAP2.IMG");
    if (!c.file.empty()) WriteBytes("MAP2.IMG", c.file);
    h.Platform().file_faults = [&c](platform::FileStep step, const std::string&) {
      return step == c.fault_step ? c.fault : 0;
    };
    EXPECT_FALSE(graphics::LoadSmallMap(h.core, g, 2)) << c.what;
    EXPECT_EQ(g.CurrentView.map_name, "SMALL 1") << c.what;
    EXPECT_EQ(g.ImageBuffers.buffers[0], picture) << c.what;
    EXPECT_TRUE(g.ImageBuffers.whole[0]) << c.what;
  }
  EXPECT_TRUE(h.ScriptUsedUp()) << "no message, no key asked for";
}

TEST_F(ImageLoads, LargeMapNeedsBothHalves) {
  WriteBytes("MAP1.MGT", FullImage(1));
  WriteBytes("MAP1.MGB", FullImage(2));
  WriteBytes("MAP2.MGT", FullImage(7));  // no lower half
  DisplaySwitches display{.large_map = true};
  ASSERT_TRUE(graphics::LoadLargeMap(h.core, g, 1, display));
  EXPECT_TRUE(display.large_map);
  EXPECT_EQ(g.CurrentView.map_name, "LARGE 1");
  // The view holds the left edge already moved by 2, so code that draws from the view must not add
  // the 2 again.
  EXPECT_EQ(g.CurrentView.left, 101 + 2);
  EXPECT_EQ(testing::ImagePixel(g.ImageBuffers.buffers[0].data(), 0, 0), 1);
  EXPECT_EQ(testing::ImagePixel(g.ImageBuffers.buffers[1].data(), 0, 0), 2);

  // The upper half of map 2 is complete, so this failure comes from the absent MAP2.MGB. Pixel (0,
  // 0) must stay 1 and not become 7: the halves change together or not at all.
  EXPECT_FALSE(graphics::LoadLargeMap(h.core, g, 2, display));
  EXPECT_FALSE(display.large_map) << "the large-map display is switched off";
  EXPECT_EQ(g.CurrentView.map_name, "LARGE 1");
  EXPECT_EQ(g.CurrentView.left, 103);
  EXPECT_EQ(testing::ImagePixel(g.ImageBuffers.buffers[0].data(), 0, 0), 1)
      << "the upper half read is not drawn from";
}

TEST_F(ImageLoads, LargeMapWithOnlyMapZeroFails) {
  WriteBytes("MAP0.MGT", FullImage(1));
  WriteBytes("MAP0.MGB", FullImage(2));
  // Both files of map 0 are complete, so the failure rests on the table: with no named map from 1
  // up, even a request for map 0 is refused.
  g.LargeMapTable[1].name.clear();
  g.LargeMapTable[2].name.clear();
  DisplaySwitches display{.large_map = true};
  EXPECT_FALSE(graphics::LoadLargeMap(h.core, g, 0, display));
  EXPECT_FALSE(display.large_map);
  EXPECT_TRUE(g.CurrentView.map_name.empty());
}

TEST_F(ImageLoads, GlobeSwitches) {
  WriteBytes("CGLOBE0.IMG", FullImage(11));
  WriteBytes("FGLOBE0.IMG", Image(41, 11, 6, 100));  // short
  const DisplaySwitches on{.globe_display = true, .large_map = false, .fglobe_set = true};
  struct Case {
    const char* what;
    GlobeSet set;
    int n;
    bool clear_set;  // the set has no globe 1..3
    bool loads;
    DisplaySwitches after;
  };
  const Case cases[] = {
      {"CGLOBE image missing: nothing changes", GlobeSet::kC, 1, false, false, on},
      {"CGLOBE set empty: globe display off",
       GlobeSet::kC,
       0,
       true,
       false,
       {.globe_display = false, .large_map = false, .fglobe_set = true}},
      {"FGLOBE set empty: only the FGLOBE use off",
       GlobeSet::kF,
       0,
       true,
       false,
       {.globe_display = true, .large_map = false, .fglobe_set = false}},
      {"FGLOBE image short: only the FGLOBE use off",
       GlobeSet::kF,
       0,
       false,
       false,
       {.globe_display = true, .large_map = false, .fglobe_set = false}},
      {"CGLOBE 0 loads", GlobeSet::kC, 0, false, true, on},
  };
  for (const Case& c : cases) {
    GraphicsState state = Tables();
    state.CurrentView.globe_name = "BEFORE";
    if (c.clear_set) {
      auto& table = c.set == GlobeSet::kC ? state.GlobeTableC : state.GlobeTableF;
      // Starts at 1 because globe 0 does not count towards the set. CGLOBE0.IMG is complete on
      // disk, so the emptied CGLOBE case fails because of the table alone.
      for (std::size_t n = 1; n < table.size(); ++n) table[n].name.clear();
    }
    // LoadGlobe may clear switches in the object it is given, so each case works on its own copy.
    DisplaySwitches display = on;
    EXPECT_EQ(graphics::LoadGlobe(h.core, state, c.set, c.n, display), c.loads) << c.what;
    EXPECT_EQ(display.globe_display, c.after.globe_display) << c.what;
    EXPECT_EQ(display.fglobe_set, c.after.fglobe_set) << c.what;
    EXPECT_EQ(state.CurrentView.globe_name, c.loads ? "CLOSE 0" : "BEFORE") << c.what;
  }
}

TEST_F(ImageLoads, GlobeCopiesTheViewItsProjectionReads) {
  WriteBytes("FGLOBE1.IMG", FullImage(12));
  DisplaySwitches display{.globe_display = true, .large_map = false, .fglobe_set = true};
  ASSERT_TRUE(graphics::LoadGlobe(h.core, g, GlobeSet::kF, 1, display));
  const graphics::ShownView& v = g.CurrentView;
  EXPECT_EQ(v.globe_name, "FAR 1");
  EXPECT_EQ(v.image_left, 8);
  EXPECT_EQ(v.unused_30, 10);
  EXPECT_EQ(v.unused_40.ToDouble(), 2.5);
  const orbit::ProjectionView p = v.Projection();
  EXPECT_EQ(p.centre_x, 99);
  EXPECT_EQ(p.top, 5);
  EXPECT_EQ(p.height, 280);
  EXPECT_EQ(p.central_longitude_deg, 75.0F);
  EXPECT_EQ(p.globe_scale_km_per_px.ToDouble(), 45.0);
}

TEST(ImageFiles, BuffersAreSizedFromLargeMapZero) {
  testing::CoreHarness h("map_buffers");
  GraphicsState g = Tables();
  // The position must not affect the size. Both edges count, so a width of 40 gives 41 pixels, and
  // 21 / 2 = 10 gives 11 rows, the same as a height of 20.
  g.LargeMapTable[0].left = 10, g.LargeMapTable[0].top = 20;
  g.LargeMapTable[0].width = 40, g.LargeMapTable[0].height = 21;  // half: 10 rows, 11 pixels
  graphics::ReserveImageBuffers(h.Platform().graphics, g);
  EXPECT_EQ(g.ImageBuffers.ImageBufferSize, kBufferBytes);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(g.ImageBuffers.buffers[i].size(), kBufferBytes);
    EXPECT_EQ(g.ImageBuffers.spares[i].size(), kBufferBytes);
    EXPECT_FALSE(g.ImageBuffers.whole[i]) << "nothing to draw yet";
  }
  WriteBytes("MAP1.IMG", FullImage(3));
  EXPECT_TRUE(graphics::LoadSmallMap(h.core, g, 1));
}

TEST(ImageFiles, BuffersAreNeverLargerThanTheScreensLargestImage) {
  testing::CoreHarness h("map_buffers_cap");
  GraphicsState g = Tables();
  // These are the largest values the 16-bit fields hold. Uncapped, half the map would need 32768 x
  // 16384 pixels.
  g.LargeMapTable[0].width = 32767, g.LargeMapTable[0].height = 32767;
  graphics::ReserveImageBuffers(h.Platform().graphics, g);
  EXPECT_EQ(g.ImageBuffers.ImageBufferSize, platform::gfx::ImageBytes(640, 350));
  EXPECT_EQ(g.ImageBuffers.buffers[1].size(), platform::gfx::ImageBytes(640, 350));
}

TEST(ImageFiles, WithoutLargeMapZeroNoPictureFits) {
  testing::CoreHarness h("map_no_zero");
  GraphicsState g;  // as the start-up leaves it without MAP0.BMP
  g.SmallMapTable[1] = Map("EUROPE", 0);
  graphics::ReserveImageBuffers(h.Platform().graphics, g);
  // A width and height of 0 still span one pixel with both edges counted, so the size is small but
  // not zero.
  EXPECT_EQ(g.ImageBuffers.ImageBufferSize, platform::gfx::ImageBytes(1, 1));
  WriteBytes("MAP1.IMG", FullImage(3));
  EXPECT_FALSE(graphics::LoadSmallMap(h.core, g, 1)) << "the image is larger than the buffer";
  EXPECT_TRUE(g.CurrentView.map_name.empty());
  EXPECT_FALSE(g.ImageBuffers.whole[0]);
}

TEST(ImageFiles, NamesInTheMapPath) {
  EXPECT_EQ(graphics::SmallMapImageFile(3), "MAP3.IMG");
  EXPECT_EQ(graphics::LargeMapUpperImageFile(4), "MAP4.MGT");
  EXPECT_EQ(graphics::LargeMapLowerImageFile(5), "MAP5.MGB");
  EXPECT_EQ(graphics::GlobeImageFile(GlobeSet::kC, 1), "CGLOBE1.IMG");
  EXPECT_EQ(graphics::GlobeImageFile(GlobeSet::kF, 3), "FGLOBE3.IMG");
}

TEST(ImageFiles, ReadFromTheMapPath) {
  testing::CoreHarness h("map_images_path");
  std::filesystem::create_directory("maps");
  WriteBytes("maps/map1.img", FullImage(3));  // found whatever the case
  GraphicsState g = Tables();
  // The path ends in a DOS separator and is put before MAP1.IMG, so the load has to cope with both
  // the backslash and the lower-case name on disk.
  h.core.defaults.map_path = "maps\\";
  EXPECT_TRUE(graphics::LoadSmallMap(h.core, g, 1));
}

TEST(ImageFiles, OnlyMapZeroMakesNoSmallMap) {
  testing::CoreHarness h("map_zero_only");
  ByteString record(views::kMapParametersBytes);
  views::EncodeMapParameters(Map("WORLD", 0), record.data());
  WriteBytes("MAP0.PRM", record);
  GraphicsState g;
  views::LoadViewParameters(h.core, g);
  EXPECT_EQ(g.SmallMapTable[0].name, "WORLD");
  // Map 0 was read, as its name shows, yet it does not count as a small map to choose.
  EXPECT_FALSE(views::AnySmallMap(g));
}

}  // namespace
}  // namespace orb
