/*
 * Draws each map and globe on its own canvas, cuts out the picture's rectangle and writes it next
 * to a parameter record. WriteMapDirectory prepares what the pictures share: the directory, one
 * image buffer size, the land mask and the coastline. Writer then turns records and canvas
 * rectangles into files and adds each finished file to the caller's report. The first failure ends
 * the run; files written before it stay on disk and remain counted.
 */
#include "map_directory.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "land_mask.h"
#include "platform/gfx/image.h"
#include "render.h"

namespace orb::mapmaker {
namespace {

// Grid of the land mask: finer than a pixel of the most detailed picture.
constexpr double kMaskCellDeg = 0.05;

// Keeps a reference to the report, which must outlive it, but its own copy of the buffer size,
// which therefore has to be known at construction.
class Writer {
 public:
  Writer(std::filesystem::path directory, std::size_t buffer_size, MapDirectoryReport& report)
      : directory_(std::move(directory)), buffer_size_(buffer_size), report_(report) {}

  bool File(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const std::filesystem::path path = directory_ / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so the stream is tested only afterwards. The same
    // test catches a file that could not be opened.
    out.close();
    if (!out) {
      error = path.string() + ": cannot be written";
      return false;
    }
    ++report_.files;
    report_.bytes += bytes.size();
    return true;
  }

  // The rectangle of the canvas as an image file, zero-padded to whole blocks of the buffer.
  bool Image(const std::string& name, const platform::Canvas& canvas, int x, int y, int width,
             int height, std::string& error) {
    const std::size_t size = platform::gfx::ImageBytes(width, height);
    // EncodeImage gets a bare pointer and no length, so this check is what keeps it inside the
    // vector below.
    if (size > buffer_size_) {
      error = name + ": the image (" + std::to_string(width) + "x" + std::to_string(height) +
              ", " + std::to_string(size) + " bytes) does not fit the image buffer of " +
              std::to_string(buffer_size_) + " bytes";
      return false;
    }
    // The file length follows from the buffer size, not the picture: with a buffer of 1000 bytes,
    // each image file has 1024, however small its picture.
    std::vector<std::uint8_t> bytes(ImageFileBytes(buffer_size_), 0);
    platform::gfx::EncodeImage(canvas, x, y, width, height, bytes.data());
    return File(name, bytes, error);
  }

  // kBytes is named by the caller, while the other types are deduced. The encoder is not told the
  // size, so kBytes must cover all it writes.
  template <std::size_t kBytes, typename Entry, typename Encode>
  bool Record(const std::string& name, const Entry& record, Encode encode, std::string& error) {
    std::vector<std::uint8_t> bytes(kBytes, 0);
    encode(record, bytes.data());
    return File(name, bytes, error);
  }

 private:
  std::filesystem::path directory_;
  std::size_t buffer_size_;
  MapDirectoryReport& report_;
};

}  // namespace

// n is the zero-based layout index, so the first map is MAP0. The two halves of a large map differ
// only in the extension.
std::string SmallMapImageFile(int n) { return "MAP" + std::to_string(n) + ".IMG"; }
std::string LargeMapUpperFile(int n) { return "MAP" + std::to_string(n) + ".MGT"; }
std::string LargeMapLowerFile(int n) { return "MAP" + std::to_string(n) + ".MGB"; }
std::string CloseGlobeImageFile(int n) { return "CGLOBE" + std::to_string(n) + ".IMG"; }
std::string FarGlobeImageFile(int n) { return "FGLOBE" + std::to_string(n) + ".IMG"; }

bool WriteMapDirectory(const std::string& directory, const MapDirectoryLayout& layout,
                       const LandData& land, MapDirectoryReport& report, std::string& error) {
  std::error_code code;
  // A directory that is already there is not an error, and missing parents are created too.
  std::filesystem::create_directories(directory, code);
  if (code) {
    error = directory + ": cannot be created (" + code.message() + ")";
    return false;
  }
  // The reset comes before the buffer size is set and before Writer starts counting; later it
  // would wipe both.
  report = {};
  // The first large map sets the limit for all images, so a larger picture anywhere in the layout
  // makes Image fail.
  report.image_buffer_size = ImageBufferSize(layout.large_maps[0]);
  Writer writer(directory, report.image_buffer_size, report);
  const LandMask mask(land.rings, kMaskCellDeg);
  const std::vector<Polyline> coast = CoastLines(land);

  for (int n = 0; n < views::kMapCount; ++n) {
    const views::MapParameters& map = layout.small_maps[static_cast<std::size_t>(n)];
    platform::Canvas canvas;
    DrawMap(canvas, SmallMapView(map), mask, coast);
    // The chain stops at the first failure, which leaves that step's reason in error. The extra 1
    // in width and height takes in the frame's far edge: a width of 416 spans 417 pixels.
    if (!writer.Record<views::kMapParametersBytes>(views::SmallMapParameterFile(n), map,
                                                      &views::EncodeMapParameters, error) ||
        !writer.Image(SmallMapImageFile(n), canvas, map.left, map.top, map.width + 1,
                      map.height + 1, error)) {
      return false;
    }
  }
  for (int n = 0; n < views::kMapCount; ++n) {
    const views::MapParameters& map = layout.large_maps[static_cast<std::size_t>(n)];
    // The record stores map.left as it is, while the drawing and both cut-outs use the shifted
    // view.left. Mixing them up would cut the image beside the drawn map.
    const orbit::ProjectionView view = LargeMapView(map);
    platform::Canvas canvas;
    DrawMap(canvas, view, mask, coast);
    // The halves share one row. With top 4 and height 300, the upper half covers rows 4 to 154 and
    // the lower 154 to 304, 151 rows each. An odd height would give the lower half one row more
    // than the buffer is sized for.
    const int half = map.height / 2;
    if (!writer.Record<views::kMapParametersBytes>(views::LargeMapParameterFile(n), map,
                                                      &views::EncodeMapParameters, error) ||
        !writer.Image(LargeMapUpperFile(n), canvas, view.left, map.top, map.width + 1, half + 1,
                      error) ||
        !writer.Image(LargeMapLowerFile(n), canvas, view.left, map.top + half, map.width + 1,
                      map.height - half + 1, error)) {
      return false;
    }
  }
  // Generic because the two globe sets differ only in their array and their file name functions.
  const auto write_globes = [&](const auto& globes, auto parameter_file, auto image_file) {
    for (int n = 0; n < views::kGlobeCount; ++n) {
      const views::GlobeParameters& globe = globes[static_cast<std::size_t>(n)];
      platform::Canvas canvas;
      DrawGlobe(canvas, globe, mask, coast);
      // StandardLayout uses the same function for the image corner it stores in the globe, so the
      // cut-out and that corner agree.
      const ImageRect rect = GlobeImageRect(globe);
      if (!writer.template Record<views::kGlobeParametersBytes>(
              parameter_file(n), globe, &views::EncodeGlobeParameters, error) ||
          !writer.Image(image_file(n), canvas, rect.left, rect.top, rect.width, rect.height,
                        error)) {
        return false;
      }
    }
    return true;
  };
  // The far globes are not started when a close one fails.
  return write_globes(layout.close_globes, &views::GlobeCParameterFile, &CloseGlobeImageFile) &&
         write_globes(layout.far_globes, &views::GlobeFParameterFile, &FarGlobeImageFile);
}

}  // namespace orb::mapmaker
