/*
 * Compares a rectangle of a canvas with a stored PNG by decoding the PNG and checking colour
 * numbers, so two files compressed differently still count as equal. The stored picture holds just
 * the rectangle, with its corner at (0, 0). The comparison comes first; its result then decides
 * between success, writing the golden in update mode, and a failure that gives the reason and the
 * path for the drawn picture.
 */
#include "support/golden_picture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/gfx/png.h"
#include "support/png_reading.h"

namespace orb::test {
namespace {

// A file that cannot be opened gives an empty vector, which DecodePng turns down as not a PNG.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

::testing::AssertionResult MatchesGolden(const platform::Canvas& canvas, const std::string& name,
                                         int x, int y, int width, int height) {
  const std::filesystem::path golden =
      std::filesystem::path(ORB21_TEST_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
  const std::filesystem::path actual =
      std::filesystem::path(ORB21_TEST_BINARY_DIR) / "golden-actual" / (name + ".actual.png");
  const std::vector<std::uint8_t> picture = platform::gfx::EncodePng(canvas, x, y, width, height);
  const char* update = std::getenv("ORB21_UPDATE_GOLDEN");
  const bool updating = update != nullptr && std::string(update) == "1";

  platform::Canvas expected;
  int golden_width = 0;
  int golden_height = 0;
  std::string error;
  const bool readable = std::filesystem::exists(golden) &&
                        testing::DecodePng(ReadAll(golden), expected, golden_width,
                                                 golden_height, error);
  std::ostringstream differences;
  int differing = 0;
  // With other sizes the loops are skipped and differing stays 0, so success has to be returned
  // inside this block, not after it.
  if (readable && golden_width == width && golden_height == height) {
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        // With x = 100 and y = 50, row 2 and column 3 compare golden (3, 2) with canvas (103, 52).
        const int want = expected.Pixel(column, row);
        const int got = canvas.Pixel(x + column, y + row);
        if (want == got) continue;
        // Counting goes on past ten: 12 differences are reported as 12, with 10 of them listed.
        if (++differing <= 10) {
          differences << "\n  (" << x + column << ", " << y + row << "): golden " << want
                      << ", drawn " << got;
        }
      }
    }
    // Returns before the update branch, so a matching golden is not rewritten even in update mode.
    if (differing == 0) return ::testing::AssertionSuccess();
  }
  if (updating) {
    if (!WriteAll(golden, picture)) {
      return ::testing::AssertionFailure() << "cannot write " << golden;
    }
    return ::testing::AssertionSuccess() << "golden " << name << " written";
  }
  WriteAll(actual, picture);
  auto failure = ::testing::AssertionFailure();
  if (!readable) {
    failure << "golden " << golden << " missing or unreadable (" << error
            << "); run with ORB21_UPDATE_GOLDEN=1 to write it";
  } else if (golden_width != width || golden_height != height) {
    failure << "golden " << name << " is " << golden_width << "x" << golden_height
            << ", the picture " << width << "x" << height;
  } else {
    failure << differing << " pixels differ from golden " << name << ":" << differences.str();
  }
  return failure << "\n  drawn picture: " << actual;
}

// Pixels must be 0 to 15 to index kDigits: colours 0, 10 and 15 give ".AF". The last row ends with
// a newline too, so an expected text needs it.
std::string PixelArt(const platform::Canvas& canvas, int x, int y, int width, int height) {
  static constexpr char kDigits[] = ".123456789ABCDEF";
  std::string art;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) art += kDigits[canvas.Pixel(x + column, y + row)];
    art += '\n';
  }
  return art;
}

}  // namespace orb::test
