// orbtool list maps: every record of a map directory, and what stops a picture from showing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "catalogue_commands.h"
#include "platform/gfx/image.h"
#include "support/scratch_dir.h"
#include "views/view_parameters.h"

namespace orb::tools {
namespace {

namespace fs = std::filesystem;
using orb::testing::ByteString;
using orb::testing::ScratchDir;
using orb::testing::WriteBytes;

// A padded image file of width x height pixels, all colour 1.
ByteString ImageFile(int width, int height, std::size_t file_bytes) {
  platform::Canvas canvas;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) canvas.SetPixel(x, y, 1);
  }
  // A file_bytes of 0 gives the bare image, 28 bytes for 8 x 6, while 128 pads it with zeros. The
  // buffer gets its full size here because EncodeImage writes straight into it.
  ByteString bytes(std::max(file_bytes, platform::gfx::ImageBytes(width, height)), 0);
  platform::gfx::EncodeImage(canvas, 0, 0, width, height, bytes.data());
  return bytes;
}

// Large map 0 of 15 x 10 pixels (an image buffer of 16 x 6 pixels, 52 bytes, one block),
// small map 1 and CGLOBE view 1.
void MakeDirectory(const fs::path& dir) {
  fs::create_directories(dir);
  views::MapParameters large;
  large.name = "WORLD";
  large.width = 15;
  large.height = 10;
  large.scale_px = 2.0;
  // This buffer serves both map records: the second EncodeMapParameters overwrites the first,
  // which is already on disk by then.
  ByteString record(views::kMapParametersBytes);
  views::EncodeMapParameters(large, record.data());
  WriteBytes(dir / "MAP0.BMP", record);
  // Both halves are 16 x 6 pixels, 52 bytes each before padding, so they just fit the buffer that
  // this map sizes. The zeros up to 128 do not count against it.
  WriteBytes(dir / "MAP0.MGT", ImageFile(16, 6, 128));
  WriteBytes(dir / "MAP0.MGB", ImageFile(16, 6, 128));
  views::MapParameters small;
  small.name = "EUROPE";
  // Longitudes here fall from west to east, so the western edge has the larger number and east_deg
  // is negative.
  small.west_deg = 30.0;
  small.east_deg = -60.0;
  small.scale_px = 3.0;
  views::EncodeMapParameters(small, record.data());
  WriteBytes(dir / "MAP1.PRM", record);
  WriteBytes(dir / "MAP1.IMG", ImageFile(10, 5, 128));
  views::GlobeParameters globe;
  globe.name = "AMERICAS";
  globe.central_longitude_deg = 120.0F;
  globe.scale_km_per_px = 40.0;
  ByteString globe_record(views::kGlobeParametersBytes);
  views::EncodeGlobeParameters(globe, globe_record.data());
  // The record name is in lower case and its image name in upper case, so the listing has to pair
  // them whatever their case.
  WriteBytes(dir / "cglobe1.prm", globe_record);
  WriteBytes(dir / "CGLOBE1.IMG", ImageFile(8, 6, 128));
}

struct Outcome {
  int code = -1;
  std::string out, err;
};

Outcome List(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Outcome r;
  r.code = RunList(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

TEST(ListMapsTest, ListsEveryRecordPresentOrMissingWithItsImages) {
  ScratchDir scratch("list-maps");
  MakeDirectory(scratch.Path() / "maps");
  // The first word chooses the kind of listing and the second is the directory. That name is
  // relative and is found because the scratch directory is the working directory during the test.
  const Outcome text = List({"maps", "maps"});
  // Most records are absent here, yet the run succeeds with no error text: a missing record is
  // normal, whereas a present record without its image is a fault.
  EXPECT_EQ(text.code, kExitOk) << text.err;
  EXPECT_EQ(text.err, "");
  EXPECT_NE(text.out.find("maps: map directory, image buffer 52 bytes (from MAP0.BMP)"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("MAP1.PRM  small map 1\n  name                    \"EUROPE\"\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("  west_deg                30\n  east_deg                -60\n"),
            std::string::npos);
  EXPECT_NE(text.out.find("  image                   MAP1.IMG 10x5, 128 bytes\n"), std::string::npos);
  EXPECT_NE(text.out.find("  image                   MAP0.MGB 16x6, 128 bytes\n"), std::string::npos);
  EXPECT_NE(text.out.find("MAP2.PRM  small map 2: missing\n"), std::string::npos);
  EXPECT_NE(text.out.find("fglobe3.prm  FGLOBE view 3: missing\n"), std::string::npos);

  const Outcome json = List({"maps", "maps", "--json"});
  ASSERT_EQ(json.code, kExitOk) << json.err;
  const auto document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["image_buffer_size"], 52);
  // count covers the three records present, while the records array also has an entry for those
  // that are missing.
  EXPECT_EQ(document["count"], 3);
  ASSERT_EQ(document["records"].size(), 24U);
  // Entries keep fixed places whether or not their files exist. CGLOBE views start at index 16, so
  // view 1, the one MakeDirectory writes, is at 17.
  const auto& globe = document["records"][16];
  EXPECT_EQ(globe["file"], "cglobe0.prm");
  EXPECT_EQ(globe["status"], "missing");
  const auto& americas = document["records"][17];
  EXPECT_EQ(americas["fields"]["name"], "AMERICAS");
  EXPECT_EQ(americas["fields"]["central_longitude_w_deg"], 120.0);
  EXPECT_EQ(americas["images"][0]["width"], 8);
}

TEST(ListMapsTest, SaysWhatKeepsAPictureFromShowing) {
  const struct {
    const char* what;
    // damage changes an intact directory in one respect, and message is the part of the error text
    // that this change must bring about.
    std::function<void(const fs::path&)> damage;
    const char* message;
  } cases[] = {
      {"image of a present record missing", [](const fs::path& d) { fs::remove(d / "MAP1.IMG"); },
       "maps/MAP1.IMG: missing"},
      {"lower half missing", [](const fs::path& d) { fs::remove(d / "MAP0.MGB"); },
       "maps/MAP0.MGB: missing"},
      {"record cut short",
       [](const fs::path& d) { WriteBytes(d / "MAP1.PRM", ByteString(20, 1)); },
       "maps/MAP1.PRM: is 20 bytes, shorter than one 62-byte record"},
      {"image cut inside its rows",
       [](const fs::path& d) {
         // The image is made without padding, so pop_back takes a byte of the picture itself and
         // leaves 27 of 28. On a padded file it would remove a filler byte and the picture would
         // still be whole.
         ByteString image = ImageFile(8, 6, 0);
         image.pop_back();
         WriteBytes(d / "CGLOBE1.IMG", image);
       },
       "maps/CGLOBE1.IMG: does not hold a whole image (27 bytes)"},
      {"record with a zero scale",
       [](const fs::path& d) {
         // The scale is not set, so the record carries the default, which is the zero scale of
         // this case.
         views::GlobeParameters globe;
         globe.name = "FLAT";
         ByteString record(views::kGlobeParametersBytes);
         views::EncodeGlobeParameters(globe, record.data());
         WriteBytes(d / "cglobe1.prm", record);
       },
       "maps/cglobe1.prm: damaged record"},
      {"large map 0 of a negative size",
       [](const fs::path& d) {
         views::MapParameters large;
         large.name = "WORLD";
         // The buffer size is derived from this map, so a negative width has to be refused before
         // any size is computed from it.
         large.width = -16384;
         large.height = 10;
         large.scale_px = 2.0;
         ByteString record(views::kMapParametersBytes);
         views::EncodeMapParameters(large, record.data());
         WriteBytes(d / "MAP0.BMP", record);
       },
       "maps/MAP0.BMP: damaged record"},
      {"image larger than the buffer",
       [](const fs::path& d) { WriteBytes(d / "MAP1.IMG", ImageFile(30, 5, 128)); },
       "does not fit the image buffer of 52 bytes"},
      {"header promising more rows than the file holds",
       [](const fs::path& d) { WriteBytes(d / "MAP1.IMG", ByteString{9, 0, 200, 0, 0, 0}); },
       "maps/MAP1.IMG: does not hold a whole image (6 bytes)"},
      {"no large map 0", [](const fs::path& d) { fs::remove(d / "MAP0.BMP"); },
       "the image buffer cannot be sized"},
      {"a directory where a record should be",
       [](const fs::path& d) { fs::create_directory(d / "MAP3.PRM"); },
       "maps/MAP3.PRM: cannot be read"},
  };
  for (const auto& c : cases) {
    // A fresh directory for each case keeps one damage from showing up in the next.
    ScratchDir scratch("list-maps");
    MakeDirectory(scratch.Path() / "maps");
    c.damage(scratch.Path() / "maps");
    const Outcome r = List({"maps", "maps"});
    // These are EXPECT checks, so one failing case does not hide the results of the others; c.what
    // tells which one failed.
    EXPECT_EQ(r.code, kExitBadInput) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_NE(r.out.find("map directory"), std::string::npos) << c.what;  // still listed
  }
}

// The program takes any image file that holds its whole picture, also one shorter than the
// buffer; a damaged large map 0 sizes no buffer, and the listing says so instead of a size.
TEST(ListMapsTest, ShortWholeImagesAreShownAndADamagedMapZeroSizesNoBuffer) {
  ScratchDir scratch("list-maps");
  MakeDirectory(scratch.Path() / "maps");
  // This replaces the padded file by one of 28 bytes, less than the 52-byte buffer. A short file
  // is no fault as long as its rows are complete.
  WriteBytes(scratch.Path() / "maps" / "CGLOBE1.IMG", ImageFile(8, 6, 0));  // 28 bytes
  const Outcome whole = List({"maps", "maps"});
  EXPECT_EQ(whole.code, kExitOk) << whole.err;
  EXPECT_NE(whole.out.find("  image                   CGLOBE1.IMG 8x6, 28 bytes\n"),
            std::string::npos)
      << whole.out;

  // The same damaged record as in the table of faults, used here for what the listing itself says:
  // the heading must give no size, and the entry must read damaged.
  views::MapParameters large;
  large.name = "WORLD";
  large.width = -16384;
  large.height = 10;
  large.scale_px = 2.0;
  ByteString record(views::kMapParametersBytes);
  views::EncodeMapParameters(large, record.data());
  WriteBytes(scratch.Path() / "maps" / "MAP0.BMP", record);
  const Outcome damaged = List({"maps", "maps"});
  EXPECT_EQ(damaged.code, kExitBadInput);
  EXPECT_NE(damaged.out.find("maps: map directory, image buffer unknown (MAP0.BMP is damaged)\n"),
            std::string::npos)
      << damaged.out;
  EXPECT_NE(damaged.out.find("MAP0.BMP  large map 0: damaged\n"), std::string::npos)
      << damaged.out;
  // A negative size converted to an unsigned 64-bit number would be printed as a value just below
  // 18446744073709551616. The search is for its leading digits, which catches any small negative
  // result.
  EXPECT_EQ(damaged.out.find("18446744073709"), std::string::npos);
}

TEST(ListMapsTest, FindsNamesInAnyCaseAndRefusesWhatIsNoMapDirectory) {
  ScratchDir scratch("list-maps");
  MakeDirectory(scratch.Path() / "maps");
  // Just the record is renamed; MAP1.IMG keeps its capitals, so both spellings must be found in
  // one directory.
  fs::rename(scratch.Path() / "maps" / "MAP1.PRM", scratch.Path() / "maps" / "map1.prm");
  const Outcome found = List({"maps", "maps"});
  EXPECT_EQ(found.code, kExitOk) << found.err;
  EXPECT_NE(found.out.find("\"EUROPE\""), std::string::npos);

  fs::create_directory(scratch.Path() / "empty");
  scratch.WriteFile("plain", "x");
  // The error text is compared whole, so nothing else may be printed. The trailing slash of
  // "empty/" has to be gone from the message, and that message has no "orbtool:" in front, unlike
  // the other two.
  const struct {
    const char* dir;
    const char* message;
  } cases[] = {{"absent", "orbtool: absent: no such directory\n"},
               {"plain", "orbtool: plain: not a directory\n"},
               {"empty/", "empty: holds no map or globe record\n"}};
  for (const auto& c : cases) {
    const Outcome r = List({"maps", c.dir});
    EXPECT_EQ(r.code, kExitBadInput) << c.dir;
    EXPECT_EQ(r.err, c.message) << c.dir;
  }
}

}  // namespace
}  // namespace orb::tools
