// The distribution archives: a self-extracting program is the extractor followed by its payload,
// the files one after another, then an index of their names, sizes and CRC-32s, then a fixed
// trailer that finds the index from the end of the file:
//
//   payload | index | trailer (32 bytes)
//   index entry:  u16 name length, name, u64 offset in the payload, u64 size, u32 CRC-32,
//                 u16 permission bits (0755 for programs, 0644 for the rest)
//   trailer:      u64 payload start, u64 index size, u32 entry count, u32 CRC-32 of the index,
//                 8 bytes "ORB21SFX"
//
// All numbers little-endian. Names are plain file names (no directories). Every file is
// checked against its CRC before anything is written, so a damaged archive writes nothing, and
// the files of one extraction are placed all or nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orb::archive {

inline constexpr std::string_view kMagic = "ORB21SFX";
inline constexpr std::size_t kTrailerBytes = 32;
// The most an entry's permission bits may ask for: rwxr-xr-x. An archive with an entry that
// asks for more (set-id bits, group or other write) is refused whole.
inline constexpr std::uint16_t kMaxEntryMode = 0755;

struct Entry {
  std::string name;
  std::uint64_t offset = 0;  // in the payload
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  std::uint16_t mode = 0644;
};

struct SourceFile {
  std::string name;
  std::string content;
  std::uint16_t mode = 0644;
};

std::uint32_t Crc32(std::string_view bytes);

// Whether name is a plain file name an archive may hold: not empty, no separator, not . or ..
bool IsPlainName(std::string_view name);

// DOS-style wildcard match, case-insensitive: '*' any run of characters, '?' one character.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// The payload, index and trailer for files (name, content) appended to a stub of stub_bytes.
std::string BuildPayload(const std::vector<SourceFile>& files,
                         std::uint64_t stub_bytes);

// Reads the index of a whole self-extracting file. False with the reason when the trailer or
// index is missing or damaged, an entry lies outside the payload or asks for a mode beyond
// kMaxEntryMode.
bool ReadIndex(std::string_view whole_file, std::vector<Entry>& entries, std::uint64_t& payload_start,
               std::string& reason);

// The entries the requests select (all when there are none). A request that selects nothing
// is a failure, with the reason.
bool SelectEntries(const std::vector<Entry>& entries, const std::vector<std::string>& requests,
                   std::vector<const Entry*>& selected, std::string& reason);

// Checks every entry's contents against its CRC; false with the reason. An extraction checks
// the whole archive this way before it writes anything, whichever files it was asked for.
bool VerifyEntries(std::string_view whole_file, std::uint64_t payload_start,
                   const std::vector<Entry>& entries, std::string& reason);

}  // namespace orb::archive
