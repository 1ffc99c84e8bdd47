/*
 * Reads the map and globe parameter records of one directory, checks the image files that belong
 * to each, and reports the result as text or JSON. ListMaps drives the work: AddRecord decodes one
 * record and calls ImageEntry for each of its images, and both add to a shared Listing. Large map
 * 0 has to be handled before the other records, because the buffer size taken from it is what
 * image sizes are compared with. Faults do not stop the listing; they gather as problem lines,
 * which go to the error stream after the listing and decide the exit code.
 */
#include "map_listing.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue_commands.h"
#include "platform/display/cp437.h"
#include "platform/dos/dos_file.h"
#include "platform/gfx/image.h"
#include "views/view_parameters.h"

namespace orb::tools {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The two map kinds share one record layout and the two globe kinds another; AddRecord picks the
// record size and the decoder by that split.
enum class Kind { kSmallMap, kLargeMap, kCloseGlobe, kFarGlobe };

// Existence and readability are kept apart because callers treat them differently: an absent
// record is merely listed, while one that is there but cannot be read is a problem.
struct FileRead {
  bool exists = false;
  bool readable = false;
  std::vector<std::uint8_t> bytes;
};

// The file of that name in the directory, found case-insensitively as the program finds it.
FileRead ReadNamed(const fs::path& directory, const std::string& name) {
  FileRead read;
  const std::string dos_name = (directory / name).string();
  read.exists = platform::EntryExists(dos_name);
  if (!read.exists) return read;
  const std::string path = platform::ResolvePath(dos_name);
  std::error_code code;
  // A directory bearing the file's name ends here as existing but not readable, so it is reported
  // as unreadable, not as missing. The error_code overload makes a failed query count as "not a
  // regular file" instead of throwing.
  if (!fs::is_regular_file(path, code)) return read;
  std::ifstream in(path, std::ios::binary);
  if (!in) return read;
  read.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  read.readable = !in.bad();
  return read;
}

// Goes through text with 12 significant digits and back, so the JSON shows no binary residue:
// 0.30000000000000004 becomes 0.3.
double Rounded(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.12g", value);
  return std::strtod(text, nullptr);
}

// JSON strings must be UTF-8, and dump() throws on invalid sequences, so names are converted
// before they enter a Json value.
std::string Shown(const std::string& cp437) { return platform::Cp437ToUtf8(cp437); }

// The ordered Json keeps the keys as inserted, so this sequence is also the order of the lines in
// the text listing.
Json MapFields(const views::MapParameters& m) {
  return Json{{"name", Shown(m.name)},
              {"top", m.top},
              {"left", m.left},
              {"width", m.width},
              {"height", m.height},
              {"y_offset", m.y_offset},
              {"x_offset", m.x_offset},
              {"area_height", m.area_height},
              {"area_width", m.area_width},
              {"west_deg", Rounded(m.west_deg.ToDouble())},
              {"east_deg", Rounded(m.east_deg.ToDouble())},
              {"north_deg", Rounded(m.north_deg.ToDouble())},
              {"south_deg", Rounded(m.south_deg.ToDouble())},
              {"scale_px", Rounded(m.scale_px.ToDouble())}};
}

Json GlobeFields(const views::GlobeParameters& g) {
  return Json{{"name", Shown(g.name)},
              {"top", g.top},
              {"left", g.left},
              {"width", g.width},
              {"height", g.height},
              {"image_top", g.image_top},
              {"image_left", g.image_left},
              {"unused_28", g.unused_28},
              {"unused_30", g.unused_30},
              {"central_longitude_w_deg", Rounded(g.central_longitude_deg)},
              {"centre_x", g.centre_x},
              {"centre_y", g.centre_y},
              {"unused_40", Rounded(g.unused_40.ToDouble())},
              {"scale_km_per_px", Rounded(g.scale_km_per_px.ToDouble())}};
}

// The state one listing builds up. While buffer_bytes is empty, images are still checked for being
// whole, but not for fitting the buffer.
struct Listing {
  fs::path directory;
  std::optional<std::size_t> buffer_bytes;  // from large map 0
  bool large_0_damaged = false;
  std::vector<std::string> problems;  // "FILE: what", or ": what" for the directory itself
  Json records = Json::array();
};

// One image file of a present record: its extent and whether the program can show it.
Json ImageEntry(Listing& listing, const std::string& name) {
  Json entry{{"file", name}};
  const FileRead read = ReadNamed(listing.directory, name);
  std::string problem;
  if (!read.exists) {
    entry["status"] = "missing";
    problem = "missing";
  } else if (!read.readable) {
    entry["status"] = "unreadable";
    problem = "cannot be read";
  } else {
    entry["bytes"] = read.bytes.size();
    // This check must precede ImageExtentOf, which gets only a pointer and cannot know how many
    // bytes stand behind it.
    if (!platform::gfx::ImageFits(read.bytes)) {
      entry["status"] = "damaged";
      problem = "does not hold a whole image (" + std::to_string(read.bytes.size()) + " bytes)";
    } else {
      const platform::gfx::ImageExtent extent = platform::gfx::ImageExtentOf(read.bytes.data());
      const std::size_t image_bytes = platform::gfx::ImageBytes(extent.width, extent.height);
      entry["width"] = extent.width;
      entry["height"] = extent.height;
      entry["status"] = "ok";
      if (listing.buffer_bytes && image_bytes > *listing.buffer_bytes) {
        // The program reads at most the buffer's size and takes any file holding the whole
        // image; only an image larger than the buffer is refused.
        entry["status"] = "too large";
        problem = "its " + std::to_string(extent.width) + "x" + std::to_string(extent.height) +
                  " image (" + std::to_string(image_bytes) +
                  " bytes) does not fit the image buffer of " +
                  std::to_string(*listing.buffer_bytes) + " bytes";
      }
    }
  }
  // The problem carries the bare file name; ListMaps puts the directory in front when it prints.
  if (!problem.empty()) listing.problems.push_back(name + ": " + problem);
  return entry;
}

// Appends exactly one entry to listing.records on every path, which ListMaps relies on when it
// takes back() after the first call. An absent record adds no problem here.
void AddRecord(Listing& listing, Kind kind, int n) {
  std::string file;
  std::string kind_name;
  std::vector<std::string> images;
  const std::string digit = std::to_string(n);
  switch (kind) {
    case Kind::kSmallMap:
      file = views::SmallMapParameterFile(n);
      kind_name = "small map";
      images = {"MAP" + digit + ".IMG"};
      break;
    case Kind::kLargeMap:
      file = views::LargeMapParameterFile(n);
      kind_name = "large map";
      images = {"MAP" + digit + ".MGT", "MAP" + digit + ".MGB"};
      break;
    case Kind::kCloseGlobe:
      file = views::GlobeCParameterFile(n);
      kind_name = "CGLOBE view";
      images = {"CGLOBE" + digit + ".IMG"};
      break;
    case Kind::kFarGlobe:
      file = views::GlobeFParameterFile(n);
      kind_name = "FGLOBE view";
      images = {"FGLOBE" + digit + ".IMG"};
      break;
  }
  const bool is_map = kind == Kind::kSmallMap || kind == Kind::kLargeMap;
  const std::size_t record_bytes =
      is_map ? views::kMapParametersBytes : views::kGlobeParametersBytes;
  Json record{{"file", file}, {"kind", kind_name}, {"number", n}};
  const FileRead read = ReadNamed(listing.directory, file);
  if (!read.exists) {
    record["status"] = "missing";
    listing.records.push_back(record);
    return;
  }
  // The decoders get only a pointer, so the length is checked first. A file longer than one record
  // is accepted.
  if (!read.readable || read.bytes.size() < record_bytes) {
    record["status"] = "unreadable";
    listing.problems.push_back(
        file + (read.readable ? ": is " + std::to_string(read.bytes.size()) +
                                    " bytes, shorter than one " + std::to_string(record_bytes) +
                                    "-byte record"
                              : ": cannot be read"));
    listing.records.push_back(record);
    return;
  }
  record["status"] = "ok";
  bool usable = true;
  if (is_map) {
    const views::MapParameters map = views::DecodeMapParameters(read.bytes.data());
    record["fields"] = MapFields(map);
    usable = views::Usable(map);
    if (usable && kind == Kind::kLargeMap && n == 0) {
      // The buffer is sized for half the map's height, as a large map comes in two image files.
      // With width 639 and height 349 this is ImageBytes(640, 175): the integer division gives
      // 174, plus 1.
      listing.buffer_bytes = platform::gfx::ImageBytes(map.width + 1, map.height / 2 + 1);
    }
  } else {
    const views::GlobeParameters globe = views::DecodeGlobeParameters(read.bytes.data());
    record["fields"] = GlobeFields(globe);
    usable = views::Usable(globe);
  }
  if (!usable) {
    // The program refuses it at start-up with the read-past-end error: its scale is zero or
    // its picture larger than the screen.
    record["status"] = "damaged";
    // The decoded fields stay in the record and so appear in the JSON, but its images are not
    // looked up.
    listing.problems.push_back(file +
                               ": damaged record (a zero scale or a picture larger than the "
                               "640x350 screen)");
    listing.records.push_back(record);
    return;
  }
  // Image faults are noted in the image entries and the problems only; the record's own status
  // stays "ok".
  Json image_entries = Json::array();
  for (const std::string& image : images) image_entries.push_back(ImageEntry(listing, image));
  record["images"] = image_entries;
  listing.records.push_back(record);
}

// Strings come out without JSON quotes, and a float without a forced decimal: 5.0 gives "5", where
// dump() would give "5.0".
std::string Text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_float()) {
    char text[40];
    std::snprintf(text, sizeof text, "%.12g", value.get<double>());
    return text;
  }
  return value.dump();
}

void PrintText(std::ostream& out, const Listing& listing, const std::string& directory) {
  out << directory << ": map directory, image buffer ";
  if (listing.buffer_bytes) {
    out << *listing.buffer_bytes << " bytes (from " << views::LargeMapParameterFile(0) << ")\n";
  } else if (listing.large_0_damaged) {
    out << "unknown (" << views::LargeMapParameterFile(0) << " is damaged)\n";
  } else {
    out << "unknown (no " << views::LargeMapParameterFile(0) << ")\n";
  }
  for (const Json& record : listing.records) {
    out << "\n" << Text(record["file"]) << "  " << Text(record["kind"]) << " "
        << Text(record["number"]);
    // Only an "ok" record has both fields and images. Reading an absent key with [] on a const
    // Json is undefined, so the others must be skipped before the loops below.
    if (record["status"] != "ok") {
      out << ": " << Text(record["status"]) << "\n";
      continue;
    }
    out << "\n";
    for (const auto& [key, value] : record["fields"].items()) {
      // The name keeps its JSON quotes, which makes an empty name or trailing spaces visible.
      // Values start 24 characters after the key's start: "top" is followed by 21 spaces.
      const std::string shown = key == "name" ? value.dump() : Text(value);
      out << "  " << key << std::string(key.size() < 24 ? 24 - key.size() : 1, ' ') << shown
          << "\n";
    }
    for (const Json& image : record["images"]) {
      out << "  image" << std::string(19, ' ') << Text(image["file"]);
      // A width is present only when the file held a whole image, so a damaged file shows just its
      // status.
      if (image.contains("width")) {
        out << " " << Text(image["width"]) << "x" << Text(image["height"]) << ", "
            << Text(image["bytes"]) << " bytes";
      }
      if (image["status"] != "ok") out << " (" << Text(image["status"]) << ")";
      out << "\n";
    }
  }
}

}  // namespace

int ListMaps(const std::string& directory, bool json, std::ostream& out, std::ostream& err) {
  std::error_code code;
  // The resolved path is used for file access; messages and output show the directory as the user
  // gave it.
  const std::string resolved = platform::ResolvePath(directory);
  if (!fs::is_directory(resolved, code)) {
    err << "orbtool: " << directory
        << (fs::exists(resolved, code) ? ": not a directory" : ": no such directory") << "\n";
    return kExitBadInput;
  }
  Listing listing;
  listing.directory = resolved;
  // Large map 0 first: it sizes the buffer every image is checked against.
  AddRecord(listing, Kind::kLargeMap, 0);
  // The entry is set aside and the list emptied, so that small maps come first and large map 0
  // then heads the large maps. Putting the copy back, rather than calling AddRecord again, keeps
  // its problems from being reported twice.
  const Json large_0 = listing.records.back();
  listing.large_0_damaged = large_0["status"] == "damaged";
  listing.records = Json::array();
  for (int n = 0; n < views::kMapCount; ++n) AddRecord(listing, Kind::kSmallMap, n);
  listing.records.push_back(large_0);
  for (int n = 1; n < views::kMapCount; ++n) AddRecord(listing, Kind::kLargeMap, n);
  for (int n = 0; n < views::kGlobeCount; ++n) AddRecord(listing, Kind::kCloseGlobe, n);
  for (int n = 0; n < views::kGlobeCount; ++n) AddRecord(listing, Kind::kFarGlobe, n);

  int present = 0;
  // Damaged and unreadable records count as present too.
  for (const Json& record : listing.records) present += record["status"] != "missing" ? 1 : 0;
  if (present == 0) {
    listing.problems.push_back(": holds no map or globe record");
  } else if (!listing.buffer_bytes) {
    // Comes in addition to large map 0's own problem when that file is there but unusable. An
    // empty directory gets only the message above.
    listing.problems.push_back(": no usable " + views::LargeMapParameterFile(0) +
                               ": the image buffer cannot be sized, so no picture can be shown");
  }
  if (json) {
    Json document{{"directory", directory},
                  {"image_buffer_size", listing.buffer_bytes ? Json(*listing.buffer_bytes) : Json()},
                  {"count", present},
                  {"records", listing.records},
                  {"problems", listing.problems}};
    out << document.dump(2) << "\n";
  } else {
    PrintText(out, listing, directory);
  }
  // Trailing separators go, so "maps//" and "MAP0.IMG: missing" print as "maps/MAP0.IMG: missing".
  // A lone "/" is kept.
  std::string shown = directory;
  while (shown.size() > 1 && (shown.back() == '/' || shown.back() == '\\')) shown.pop_back();
  for (const std::string& problem : listing.problems) {
    // A leading colon marks a problem of the directory itself, which needs no separator. The
    // front() call relies on no problem string being empty.
    err << shown << (problem.front() == ':' ? "" : "/") << problem << "\n";
  }
  return listing.problems.empty() ? kExitOk : kExitBadInput;
}

}  // namespace orb::tools
