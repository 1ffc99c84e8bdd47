/*
 * Checks the binary records that describe map and globe views, and the loading of their files into
 * the view tables. Sample records are encoded to bytes, examined at fixed offsets and decoded
 * again; the same bytes are then written to disk for the loader to find. The loading tests also
 * cover damaged and short files, where a scripted key answers the error dialog and decides whether
 * the loading goes on. Each of them starts from a fresh GraphicsState, so a table entry with a
 * name shows that its file was accepted.
 */
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <functional>

#include "graphics/graphics.h"
#include "support/core_fixture.h"
#include "views/view_parameters.h"

namespace orb {
namespace {

namespace fs = std::filesystem;
using views::GlobeParameters;
using views::MapParameters;
using testing::ByteString;
using testing::WriteBytes;

// Low byte first. The cast brings back the sign, so the bytes of -7 do not read as 65529.
std::int16_t Int16At(const ByteString& b, std::size_t offset) {
  return static_cast<std::int16_t>(b[offset] | (b[offset + 1] << 8));
}
double RealAt(const ByteString& b, std::size_t offset) {
  return Real6::FromBytes(b.data() + offset).ToDouble();
}

// Nearly every field has a value of its own, so two fields swapped in the encoding show up as a
// mismatch.
MapParameters SampleMap(const std::string& name) {
  MapParameters m;
  m.name = name;
  m.top = 10, m.left = 20, m.width = 400, m.height = 200;
  m.y_offset = 3, m.x_offset = 4, m.area_height = 190, m.area_width = 390;
  m.west_deg = 180, m.east_deg = -180, m.north_deg = 80, m.south_deg = -70;
  m.scale_px = 60.5;
  return m;
}

// The two unused fields are filled as well, so the layout test can check that they keep their
// places in the record.
GlobeParameters SampleGlobe(const std::string& name) {
  GlobeParameters g;
  g.name = name;
  g.top = 1, g.left = 2, g.width = 300, g.height = 250;
  g.image_top = 5, g.image_left = 6, g.unused_28 = -7, g.unused_30 = 8;
  g.central_longitude_deg = -12.5F;
  g.centre_x = 160, g.centre_y = 130;
  g.unused_40 = 1.25, g.scale_km_per_px = 52.3;
  return g;
}

ByteString MapBytes(const MapParameters& m) {
  ByteString b(views::kMapParametersBytes);
  views::EncodeMapParameters(m, b.data());
  return b;
}

ByteString GlobeBytes(const GlobeParameters& g) {
  ByteString b(views::kGlobeParametersBytes);
  views::EncodeGlobeParameters(g, b.data());
  return b;
}

// The name is a length byte followed by its characters, and the integers start at offset 16
// whatever the name's length. They take 2 bytes each and the reals 6, which is why the offsets run
// 16, 18, 20 and then 32, 38, 44.
TEST(ViewParameters, MapRecordLayout) {
  const ByteString b = MapBytes(SampleMap("WORLD"));
  EXPECT_EQ(b[0], 5);
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 6), "WORLD");
  const std::pair<std::size_t, int> ints[] = {{16, 10}, {18, 20}, {20, 400}, {22, 200},
                                              {24, 3},  {26, 4},  {28, 190}, {30, 390}};
  for (auto [offset, value] : ints) EXPECT_EQ(Int16At(b, offset), value) << offset;
  const std::pair<std::size_t, double> reals[] = {
      {32, 180}, {38, -180}, {44, 80}, {50, -70}, {56, 60.5}};
  for (auto [offset, value] : reals) EXPECT_EQ(RealAt(b, offset), value) << offset;
  const MapParameters back = views::DecodeMapParameters(b.data());
  EXPECT_EQ(back.name, "WORLD");
  EXPECT_EQ(back.area_width, 390);
  EXPECT_EQ(back.scale_px.ToDouble(), 60.5);
}

TEST(ViewParameters, GlobeRecordLayout) {
  const ByteString b = GlobeBytes(SampleGlobe("EUROPE"));
  const std::pair<std::size_t, int> ints[] = {{16, 1},  {18, 2},  {20, 300}, {22, 250},
                                              {24, 5},  {26, 6},  {28, -7},  {30, 8},
                                              {36, 160}, {38, 130}};
  for (auto [offset, value] : ints) EXPECT_EQ(Int16At(b, offset), value) << offset;
  std::uint32_t bits = 0;
  // The longitude is a 4-byte float, not a Real6: it fills offsets 32 to 35, between the integers
  // at 30 and 36. It is assembled low byte first, so the check does not depend on the machine's
  // byte order.
  for (int i = 0; i < 4; ++i) bits |= std::uint32_t{b[32 + i]} << (8 * i);
  EXPECT_EQ(std::bit_cast<float>(bits), -12.5F);
  EXPECT_EQ(RealAt(b, 40), 1.25);
  // 1.25 is exact in binary, but 52.3 is not, so it is compared after the same rounding to Real6.
  EXPECT_EQ(RealAt(b, 46), RoundToReal6(52.3));
  const GlobeParameters back = views::DecodeGlobeParameters(b.data());
  EXPECT_EQ(back.name, "EUROPE");
  EXPECT_EQ(back.central_longitude_deg, -12.5F);
  EXPECT_EQ(back.centre_y, 130);
}

// The reset clears the name and the fields from offset 24 on, and keeps the position and size at
// offsets 16 to 22. For a map it stops before the scale at 56; for a globe it includes the scale
// at 46.
TEST(ViewParameters, ResetKeepsTheFieldsALoadDoesNotReplace) {
  MapParameters m = SampleMap("OLD");
  views::ResetMapParameters(m);
  EXPECT_TRUE(m.name.empty());
  EXPECT_EQ(m.top, 10);
  EXPECT_EQ(m.height, 200);
  EXPECT_EQ(m.y_offset, 0);
  EXPECT_EQ(m.area_width, 0);
  EXPECT_EQ(m.south_deg.ToDouble(), 0.0);
  EXPECT_EQ(m.scale_px.ToDouble(), 60.5);  // offset 56 lies beyond the reset fields
  GlobeParameters g = SampleGlobe("OLD");
  views::ResetGlobeParameters(g);
  EXPECT_TRUE(g.name.empty());
  EXPECT_EQ(g.width, 300);
  EXPECT_EQ(g.image_top, 0);
  EXPECT_EQ(g.central_longitude_deg, 0.0F);
  EXPECT_EQ(g.scale_km_per_px.ToDouble(), 0.0);
}

TEST(ViewParameters, LoadsTheFilesOfTheMapPath) {
  testing::CoreHarness h("view_load");
  fs::create_directory("maps");
  WriteBytes("maps/MAP0.PRM", MapBytes(SampleMap("WORLD")));
  // Despite its extension this file holds a large map's parameter record, not a picture.
  WriteBytes("maps/map5.bmp", MapBytes(SampleMap("LARGE FIVE")));  // found whatever the case
  WriteBytes("maps/cglobe0.prm", GlobeBytes(SampleGlobe("CLOSE ZERO")));
  ByteString two_records = GlobeBytes(SampleGlobe("FAR THREE"));
  const ByteString second = GlobeBytes(SampleGlobe("IGNORED"));
  two_records.insert(two_records.end(), second.begin(), second.end());
  // The file holds two records, and only the first may reach the table.
  WriteBytes("maps/FGLOBE3.PRM", two_records);
  h.core.defaults.map_path = "maps\\";
  graphics::GraphicsState g;
  // An entry left from before must be emptied when its file is absent, or a view that no longer
  // exists would stay on offer.
  g.SmallMapTable[1] = SampleMap("STALE");
  views::LoadViewParameters(h.core, g);
  EXPECT_EQ(g.SmallMapTable[0].name, "WORLD");
  EXPECT_TRUE(g.SmallMapTable[1].name.empty());
  EXPECT_EQ(g.LargeMapTable[5].name, "LARGE FIVE");
  EXPECT_EQ(g.GlobeTableC[0].name, "CLOSE ZERO");
  EXPECT_EQ(g.GlobeTableF[3].name, "FAR THREE");
  // Entry 0 is not counted.
  EXPECT_FALSE(views::AnySmallMap(g));
  EXPECT_TRUE(views::AnyLargeMap(g));
  EXPECT_FALSE(views::AnyGlobeC(g));
  EXPECT_TRUE(views::AnyGlobeF(g));
  EXPECT_TRUE(h.ScriptUsedUp());
}

// A record the pictures cannot be drawn from (a zero scale, a picture larger than the screen or
// of a negative size) is damaged: its read fails with read-past-end, naming the file; Enter
// reads it again (the same dialog), ESC stops the loading with the entry absent.
TEST(ViewParameters, DamagedRecordsAreRefusedWithTheReadPastEndError) {
  // Width and height count steps between the edge pixels, so 639 x 349 covers the full 640 x 350
  // screen and one more in either direction is refused.
  struct Case {
    const char* what;
    std::function<void(MapParameters&)> damage;
    bool usable;
  } cases[] = {
      {"sound", [](MapParameters&) {}, true},
      {"scale zero", [](MapParameters& m) { m.scale_px = 0.0; }, false},
      {"the whole screen", [](MapParameters& m) { m.width = 639, m.height = 349; }, true},
      {"one pixel wider than the screen", [](MapParameters& m) { m.width = 640; }, false},
      {"one pixel higher", [](MapParameters& m) { m.height = 350; }, false},
      {"32767 x 32767", [](MapParameters& m) { m.width = m.height = 32767; }, false},
      {"negative width", [](MapParameters& m) { m.width = -16384; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapParameters m = SampleMap("ONE");
    c.damage(m);
    EXPECT_EQ(views::Usable(m), c.usable);
    // The file does not change between reads, so Enter must bring the same error again. A sound
    // record raises no dialog, which is why the snapshots are examined for the refused cases only.
    testing::CoreHarness h("view_damaged", "snap=first Enter snap=again Esc");
    WriteBytes("MAP1.PRM", MapBytes(m));
    graphics::GraphicsState g;
    views::LoadViewParameters(h.core, g);
    EXPECT_EQ(g.SmallMapTable[1].name.empty(), !c.usable);
    if (c.usable) continue;
    for (const char* snap : {"first", "again"}) {
      // The screen lines are joined so that the search does not depend on which row shows the
      // message.
      std::string all;
      for (const auto& line : testing::SnapLines(h.Path(), snap)) all += line;
      EXPECT_NE(all.find("of ERROR DISK READ ERROR (READ PAST END OF FILE)"), std::string::npos)
          << snap;
      EXPECT_NE(all.find("in the file MAP1.PRM"), std::string::npos) << snap;
    }
    EXPECT_TRUE(h.ScriptUsedUp());
  }
  // Globe records follow the same rules: a scale of zero or a height of 350 makes one unusable.
  GlobeParameters flat = SampleGlobe("FLAT");
  flat.scale_km_per_px = 0.0;
  EXPECT_FALSE(views::Usable(flat));
  GlobeParameters tall = SampleGlobe("TALL");
  tall.height = 350;
  EXPECT_FALSE(views::Usable(tall));
  EXPECT_TRUE(views::Usable(SampleGlobe("ROUND")));
}

TEST(ViewParameters, ShortFileAsksAndEscStopsTheRemainingLoads) {
  testing::CoreHarness h("view_short", "snap=short Esc");
  // The scale occupies offsets 56 to 61, so a file of 61 bytes lacks just its last byte.
  WriteBytes("MAP1.PRM", ByteString(61, 0));
  WriteBytes("MAP2.PRM", MapBytes(SampleMap("TWO")));
  WriteBytes("cglobe1.prm", GlobeBytes(SampleGlobe("ONE")));
  graphics::GraphicsState g;
  views::LoadViewParameters(h.core, g);
  EXPECT_TRUE(h.Ui().AbortRequested);
  // Map 2 and globe 1 have good files, but they come after map 1 in the loading, so Esc at its
  // error leaves them absent too.
  EXPECT_TRUE(g.SmallMapTable[1].name.empty());
  EXPECT_TRUE(g.SmallMapTable[2].name.empty());
  EXPECT_TRUE(g.GlobeTableC[1].name.empty());
  std::string all;
  for (const auto& line : testing::SnapLines(h.Path(), "short")) all += line;
  EXPECT_NE(all.find("READ PAST END OF FILE"), std::string::npos);
  EXPECT_NE(all.find("in the file MAP1.PRM"), std::string::npos);
}

}  // namespace
}  // namespace orb
