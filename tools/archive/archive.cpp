/*
 * Packs files into the tail of an archive and reads that tail back, all in memory. BuildPayload
 * lays out contents, index and trailer; ReadIndex starts from the trailer at the end and works
 * back to the index and payload. ReadIndex has to succeed first, because SelectEntries and
 * VerifyEntries take its entries and payload start as given. Entry offsets count from the payload
 * start, not from the start of the file. Failures come back as false with a reason text.
 */
#include "archive.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace orb::archive {

namespace {

// Slot i holds byte value i after eight shift-and-xor steps, which lets Crc32 take a whole byte at
// a time. Slot 128, for example, shifts down to 1 in seven steps and becomes 0xEDB88320 in the
// eighth.
std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

void PutLe(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The caller checks that the bytes lie inside the view, since indexing does not. Going through
// unsigned char stops a byte such as 0xFF from sign-extending over the higher bits, and widening
// comes before the shift because shifts reach 56.
std::uint64_t GetLe(std::string_view in, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  }
  return value;
}

// tolower is undefined for negative values other than EOF, hence the cast for bytes above 127.
char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = MakeCrcTable();
  // The register starts as all ones and is inverted at the end, so empty input gives 0.
  std::uint32_t c = 0xFFFFFFFFu;
  for (char b : bytes) c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

// The dot is not special here: "*.*" does not match "README", which has none.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  // Iterative match with one back-track point for the last '*'.
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last star takes one more character and the pattern resumes just after
      // it. With "*.IMG" against "A.B.IMG", the try at the first dot fails on B, and the star
      // grows until the second dot fits.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string BuildPayload(const std::vector<SourceFile>& files,
                         std::uint64_t stub_bytes) {
  std::string payload, index;
  for (const SourceFile& file : files) {
    PutLe(index, file.name.size(), 2);
    index += file.name;
    // Taken before the content is appended, so it is this file's start: after a first file of 5
    // bytes, the second gets offset 5.
    PutLe(index, payload.size(), 8);
    PutLe(index, file.content.size(), 8);
    PutLe(index, Crc32(file.content), 4);
    PutLe(index, file.mode, 2);
    payload += file.content;
  }
  std::string out = payload + index;
  // The fields from here on must add up to kTrailerBytes (8 + 8 + 4 + 4 + 8 = 32) and keep the
  // order ReadIndex reads them in.
  PutLe(out, stub_bytes, 8);
  PutLe(out, index.size(), 8);
  PutLe(out, files.size(), 4);
  PutLe(out, Crc32(index), 4);
  out += kMagic;
  return out;
}

// The outputs may be partly filled after a failure; use them only when this returns true.
bool ReadIndex(std::string_view whole, std::vector<Entry>& entries, std::uint64_t& payload_start,
               std::string& reason) {
  entries.clear();
  // The size test comes first, or the start of the substr could wrap below zero.
  if (whole.size() < kTrailerBytes || whole.substr(whole.size() - kMagic.size()) != kMagic) {
    reason = "truncated or not an archive";
    return false;
  }
  const std::size_t trailer = whole.size() - kTrailerBytes;
  payload_start = GetLe(whole, trailer, 8);
  const std::uint64_t index_bytes = GetLe(whole, trailer + 8, 8);
  const std::uint64_t count = GetLe(whole, trailer + 16, 4);
  const std::uint32_t index_crc = static_cast<std::uint32_t>(GetLe(whole, trailer + 20, 4));
  // Subtracting instead of adding the two 64-bit numbers avoids a sum that wraps past the check.
  if (payload_start > trailer || index_bytes > trailer - payload_start) {
    reason = "damaged archive (index out of place)";
    return false;
  }
  const std::size_t index_at = trailer - index_bytes;
  const std::string_view index = whole.substr(index_at, index_bytes);
  if (Crc32(index) != index_crc) {
    reason = "damaged archive (index)";
    return false;
  }
  const std::uint64_t payload_bytes = index_at - payload_start;
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (index.size() - at < 2) break;
    const std::size_t name_bytes = GetLe(index, at, 2);
    // 22 is the fixed part after the name: 8 + 8 + 4 + 2. A short index just leaves the loop, and
    // the count test after it reports the damage.
    if (index.size() - at - 2 < name_bytes + 22) break;
    Entry e;
    e.name = std::string(index.substr(at + 2, name_bytes));
    at += 2 + name_bytes;
    e.offset = GetLe(index, at, 8);
    e.size = GetLe(index, at + 8, 8);
    e.crc = static_cast<std::uint32_t>(GetLe(index, at + 16, 4));
    e.mode = static_cast<std::uint16_t>(GetLe(index, at + 20, 2));
    at += 22;
    // In a payload of 100 bytes, offset 90 with size 11 is refused, as only 10 bytes remain.
    if (!IsPlainName(e.name) || e.offset > payload_bytes || e.size > payload_bytes - e.offset) {
      reason = "damaged archive (bad entry)";
      return false;
    }
    // Tests bits, not magnitude: 0722 is a smaller number than 0755 but still asks for group and
    // other write.
    if ((e.mode & ~kMaxEntryMode) != 0) {
      char mode[16];
      std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(e.mode));
      reason = "unsafe archive (" + e.name + " asks for mode " + mode + ")";
      return false;
    }
    entries.push_back(std::move(e));
  }
  // A count too high leaves entries missing; one too low leaves index bytes unread.
  if (entries.size() != count || at != index.size()) {
    reason = "damaged archive (index)";
    return false;
  }
  return true;
}

// The selected pointers point into entries, which must outlive them and not be resized. They
// follow the order of the requests, then archive order within a request.
bool SelectEntries(const std::vector<Entry>& entries, const std::vector<std::string>& requests,
                   std::vector<const Entry*>& selected, std::string& reason) {
  selected.clear();
  std::vector<bool> taken(entries.size(), false);
  for (const std::string& request : requests) {
    bool any = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!MatchesPattern(request, entries[i].name)) continue;
      // Set even for an entry already taken, so a request that overlaps an earlier one does not
      // fail.
      any = true;
      if (!taken[i]) selected.push_back(&entries[i]);
      taken[i] = true;
    }
    if (!any) {
      reason = "no file " + request + " in the archive";
      return false;
    }
  }
  if (requests.empty()) {
    for (const Entry& e : entries) selected.push_back(&e);
  }
  return true;
}

// Relies on the ranges ReadIndex has checked: substr throws when the start lies past the end, and
// shortens a size that is too long.
bool VerifyEntries(std::string_view whole, std::uint64_t payload_start,
                   const std::vector<Entry>& entries, std::string& reason) {
  for (const Entry& e : entries) {
    if (Crc32(whole.substr(payload_start + e.offset, e.size)) != e.crc) {
      reason = "damaged archive (" + e.name + ")";
      return false;
    }
  }
  return true;
}

}  // namespace orb::archive
