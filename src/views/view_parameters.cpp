/*
 * Turns fixed-layout parameter records into map and globe entries and back, and fills a catalogue
 * of four tables from one file per entry. LoadViewParameters resets the tables, then hands each
 * file name and the matching decoder to LoadEntry, which reads one record, checks it with Usable
 * and only then stores it. File steps run through ui::RetryFileStep, and a false from it travels
 * up through LoadEntry and ends the whole load. Each Encode function and its Decode counterpart
 * share one set of offsets, so a layout change has to be made in both.
 */
#include "views/view_parameters.h"

#include <bit>
#include <cmath>

#include "core/core.h"
#include "core/files.h"
#include "core/record_codec.h"
#include "platform/dos/dos_file.h"
#include "ui/error_dialog.h"
#include "ui/text_utils.h"

namespace orb::views {
namespace {

// The name slot runs from offset 0 to 15, one byte more than the 15 characters a name may have.
constexpr std::size_t kNameCapacity = 15;

namespace map_at {
// Byte offsets without gaps: two-byte integers from 16 to 31, then five six-byte reals from 32.
// The last starts at 56 and ends the record at 62, which must stay equal to kMapParametersBytes.
constexpr std::size_t kName = 0, kTop = 16, kLeft = 18, kWidth = 20, kHeight = 22,
                      kYOffset = 24, kXOffset = 26, kAreaHeight = 28, kAreaWidth = 30,
                      kWest = 32, kEast = 38, kNorth = 44, kSouth = 50, kScale = 56;
}  // namespace map_at

namespace globe_at {
// Same first 24 bytes as a map record. The four-byte single at 32 pushes the centre to 36 and 38,
// and the six-byte reals at 40 and 46 end the record at 52, kGlobeParametersBytes.
constexpr std::size_t kName = 0, kTop = 16, kLeft = 18, kWidth = 20, kHeight = 22,
                      kImageTop = 24, kImageLeft = 26, kUnused28 = 28, kUnused30 = 30,
                      kCentralLongitude = 32, kCentreX = 36, kCentreY = 38, kUnused40 = 40,
                      kScale = 46;
}  // namespace globe_at

void PutInt(std::int16_t value, std::uint8_t* out) { core::EncodeInt16(value, out); }
std::int16_t GetInt(const std::uint8_t* in) { return core::DecodeInt16(in); }

void PutSingle(float value, std::uint8_t* out) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  // Lowest byte first, whatever the byte order of the machine: 1.0F has the bits 3F800000 hex and
  // is stored as 00 00 80 3F.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

float GetSingle(const std::uint8_t* in) {
  std::uint32_t bits = 0;
  // Each byte is widened to 32 unsigned bits before the shift, so a top byte of 80 hex or more
  // never reaches a sign bit.
  for (int i = 0; i < 4; ++i) bits |= std::uint32_t{in[i]} << (8 * i);
  return std::bit_cast<float>(bits);
}

bool AnyNamed(const auto& table) {
  // Starts at 1, so a catalogue in which only entry 0 has a name gives false.
  for (std::size_t n = 1; n < table.size(); ++n) {
    if (!table[n].name.empty()) return true;
  }
  return false;
}

// The largest rectangle a record may describe: the screen.
constexpr int kScreenWidth = 640, kScreenHeight = 350;

// Whether a rectangle of width + 1 by height + 1 pixels (as a record's frame and image are
// drawn, from left to left + width) fits the screen.
bool FitsScreen(std::int16_t width, std::int16_t height) {
  // The comparison is strict because one more pixel than the width is drawn: 639 covers 640 pixels
  // and passes, 640 would need 641 and fails. Height likewise passes up to 349.
  return width >= 0 && height >= 0 && width < kScreenWidth && height < kScreenHeight;
}

bool UsableScale(double scale) { return std::isfinite(scale) && scale != 0.0; }

// Reads the first record of one parameter file into entry; false once the user abandoned. A
// damaged record (one that is not Usable) fails its read with the read-past-end error, as a
// record cut short does; every retry reads the first record again.
template <std::size_t kBytes, typename Entry, typename Decode>
bool LoadEntry(core::Core& core, const std::string& full_name, Entry& entry, Decode decode) {
  // Absence counts as success, so a gap in the numbering does not stop the files after it from
  // loading.
  if (!ui::FileExists(full_name)) return true;  // absent: the entry stays as reset
  platform::DosFile file(&core.platform.file_faults);
  std::array<std::uint8_t, kBytes> bytes{};
  if (!ui::RetryFileStep(core.ui, full_name, [&] { return file.Assign(full_name); })) return false;
  if (!ui::RetryFileStep(core.ui, full_name, [&] { return file.Reset(kBytes); })) return false;
  // Decoding goes into a local, so a damaged record never reaches the table even when the user
  // gives up on it.
  Entry read;
  bool again = false;
  const bool done = ui::RetryFileStep(core.ui, full_name, [&] {
    if (again) {
      // The first attempt uses the file as the step above opened it. A retry resets it again,
      // since the failed read may have moved past the first record; an error from that reset is
      // reported like a read error.
      if (const int e = file.Reset(kBytes)) return e;
    }
    again = true;
    if (const int e = file.ReadRecord(bytes.data())) return e;
    read = decode(bytes.data());
    // The overload follows Entry, map or globe. A complete record with a scale of zero or a width
    // of 640 ends here as a failed step, so it gets the same retry as a short file.
    return Usable(read) ? platform::doserr::kNone : platform::doserr::kReadPastEnd;
  });
  if (!done) return false;
  entry = read;
  // The entry is already stored at this point: giving up on a failed close stops the load but
  // keeps this record.
  return ui::RetryFileStep(core.ui, full_name, [&] { return file.Close(); });
}

}  // namespace

bool Usable(const MapParameters& m) {
  return UsableScale(m.scale_px.ToDouble()) && FitsScreen(m.width, m.height);
}
bool Usable(const GlobeParameters& g) {
  return UsableScale(g.scale_km_per_px.ToDouble()) && FitsScreen(g.width, g.height);
}

void EncodeMapParameters(const MapParameters& m, std::uint8_t* out) {
  using namespace map_at;
  core::EncodeText(m.name, kNameCapacity, out + kName);
  PutInt(m.top, out + kTop);
  PutInt(m.left, out + kLeft);
  PutInt(m.width, out + kWidth);
  PutInt(m.height, out + kHeight);
  PutInt(m.y_offset, out + kYOffset);
  PutInt(m.x_offset, out + kXOffset);
  PutInt(m.area_height, out + kAreaHeight);
  PutInt(m.area_width, out + kAreaWidth);
  m.west_deg.ToBytes(out + kWest);
  m.east_deg.ToBytes(out + kEast);
  m.north_deg.ToBytes(out + kNorth);
  m.south_deg.ToBytes(out + kSouth);
  m.scale_px.ToBytes(out + kScale);
}

MapParameters DecodeMapParameters(const std::uint8_t* in) {
  using namespace map_at;
  MapParameters m;
  m.name = core::DecodeText(in + kName, kNameCapacity);
  m.top = GetInt(in + kTop);
  m.left = GetInt(in + kLeft);
  m.width = GetInt(in + kWidth);
  m.height = GetInt(in + kHeight);
  m.y_offset = GetInt(in + kYOffset);
  m.x_offset = GetInt(in + kXOffset);
  m.area_height = GetInt(in + kAreaHeight);
  m.area_width = GetInt(in + kAreaWidth);
  m.west_deg = Real6::FromBytes(in + kWest);
  m.east_deg = Real6::FromBytes(in + kEast);
  m.north_deg = Real6::FromBytes(in + kNorth);
  m.south_deg = Real6::FromBytes(in + kSouth);
  m.scale_px = Real6::FromBytes(in + kScale);
  return m;
}

void EncodeGlobeParameters(const GlobeParameters& g, std::uint8_t* out) {
  using namespace globe_at;
  core::EncodeText(g.name, kNameCapacity, out + kName);
  PutInt(g.top, out + kTop);
  PutInt(g.left, out + kLeft);
  PutInt(g.width, out + kWidth);
  PutInt(g.height, out + kHeight);
  PutInt(g.image_top, out + kImageTop);
  PutInt(g.image_left, out + kImageLeft);
  // The unused fields are written back as read, so decoding and encoding a record does not lose
  // them.
  PutInt(g.unused_28, out + kUnused28);
  PutInt(g.unused_30, out + kUnused30);
  PutSingle(g.central_longitude_deg, out + kCentralLongitude);
  PutInt(g.centre_x, out + kCentreX);
  PutInt(g.centre_y, out + kCentreY);
  g.unused_40.ToBytes(out + kUnused40);
  g.scale_km_per_px.ToBytes(out + kScale);
}

GlobeParameters DecodeGlobeParameters(const std::uint8_t* in) {
  using namespace globe_at;
  GlobeParameters g;
  g.name = core::DecodeText(in + kName, kNameCapacity);
  g.top = GetInt(in + kTop);
  g.left = GetInt(in + kLeft);
  g.width = GetInt(in + kWidth);
  g.height = GetInt(in + kHeight);
  g.image_top = GetInt(in + kImageTop);
  g.image_left = GetInt(in + kImageLeft);
  g.unused_28 = GetInt(in + kUnused28);
  g.unused_30 = GetInt(in + kUnused30);
  g.central_longitude_deg = GetSingle(in + kCentralLongitude);
  g.centre_x = GetInt(in + kCentreX);
  g.centre_y = GetInt(in + kCentreY);
  g.unused_40 = Real6::FromBytes(in + kUnused40);
  g.scale_km_per_px = Real6::FromBytes(in + kScale);
  return g;
}

void ResetMapParameters(MapParameters& m) {
  m.name.clear();
  // Position, size and scale are left alone, so after a reload without its file a map may still
  // hold old values there; the empty name is what marks it as absent.
  m.y_offset = m.x_offset = m.area_height = m.area_width = 0;
  m.west_deg = m.east_deg = m.north_deg = m.south_deg = 0.0;
}

void ResetGlobeParameters(GlobeParameters& g) {
  g.name.clear();
  g.image_top = g.image_left = g.unused_28 = g.unused_30 = 0;
  g.central_longitude_deg = 0.0F;
  g.centre_x = g.centre_y = 0;
  // Unlike a map's, a globe's scale is cleared, so an entry no file has filled is not Usable.
  g.unused_40 = g.scale_km_per_px = 0.0;
}

std::string SmallMapParameterFile(int n) { return "MAP" + std::to_string(n) + ".PRM"; }
// Despite its extension this file is read as a 62-byte parameter record, just like the small
// map's.
std::string LargeMapParameterFile(int n) { return "MAP" + std::to_string(n) + ".BMP"; }
std::string GlobeCParameterFile(int n) { return "cglobe" + std::to_string(n) + ".prm"; }
std::string GlobeFParameterFile(int n) { return "fglobe" + std::to_string(n) + ".prm"; }

void LoadViewParameters(core::Core& core, ViewCatalogue& views) {
  core.ui.AbortRequested = false;
  // All four tables are emptied before the first read, so a load abandoned midway cannot leave
  // names from an earlier directory in the later tables.
  for (auto* table : {&views.SmallMapTable, &views.LargeMapTable}) {
    for (MapParameters& entry : *table) ResetMapParameters(entry);
  }
  for (auto* table : {&views.GlobeTableC, &views.GlobeTableF}) {
    for (GlobeParameters& entry : *table) ResetGlobeParameters(entry);
  }
  // The file name is appended directly, so a path that is not empty must end with its separator:
  // "MAPS" would give "MAPSMAP0.PRM".
  const std::string& path = core.defaults.map_path;
  for (int n = 0; n < kMapCount; ++n) {
    if (!LoadEntry<kMapParametersBytes>(core, path + SmallMapParameterFile(n),
                                        views.SmallMapTable[n], &DecodeMapParameters)) {
      return;
    }
  }
  for (int n = 0; n < kMapCount; ++n) {
    if (!LoadEntry<kMapParametersBytes>(core, path + LargeMapParameterFile(n),
                                        views.LargeMapTable[n], &DecodeMapParameters)) {
      return;
    }
  }
  for (int n = 0; n < kGlobeCount; ++n) {
    if (!LoadEntry<kGlobeParametersBytes>(core, path + GlobeCParameterFile(n),
                                          views.GlobeTableC[n], &DecodeGlobeParameters)) {
      return;
    }
  }
  for (int n = 0; n < kGlobeCount; ++n) {
    if (!LoadEntry<kGlobeParametersBytes>(core, path + GlobeFParameterFile(n),
                                          views.GlobeTableF[n], &DecodeGlobeParameters)) {
      return;
    }
  }
}

bool AnySmallMap(const ViewCatalogue& views) { return AnyNamed(views.SmallMapTable); }
bool AnyLargeMap(const ViewCatalogue& views) { return AnyNamed(views.LargeMapTable); }
bool AnyGlobeC(const ViewCatalogue& views) { return AnyNamed(views.GlobeTableC); }
bool AnyGlobeF(const ViewCatalogue& views) { return AnyNamed(views.GlobeTableF); }

}  // namespace orb::views
