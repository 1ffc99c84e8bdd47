/*
 * Merges new element sets into the text of the side file, working on text alone and leaving
 * reading and saving to the caller. The old text is split into entries, each set is matched to
 * them by catalogue number, and the whole text is written anew from the result.
 */
#include "elements/element_side_file.h"

#include <string_view>

namespace orb::elements {
namespace {

struct Entry {
  long number = -1;
  std::string name;  // may be empty
  std::string line1, line2;
};

// Only pairs of element lines and the name line before them survive; other lines are dropped and
// so vanish at the next merge.
std::vector<Entry> ReadEntries(std::string_view text) {
  std::vector<Entry> entries;
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    // The test for npos is needed because npos + 1 wraps to 0, which would take the same text
    // again without end.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    lines.push_back(std::move(line));
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    // Seven characters guarantee that substr(2, 5) yields the full number field: "1 25544U" gives
    // "25544".
    if (l.size() < 7 || l.rfind("1 ", 0) != 0 || i + 1 >= lines.size()) continue;
    const std::string& l2 = lines[i + 1];
    if (l2.size() < 7 || l2.rfind("2 ", 0) != 0) continue;
    Entry e;
    e.number = ParseCatalogueNumber(l.substr(2, 5));
    e.line1 = l;
    e.line2 = l2;
    if (i > 0 && !lines[i - 1].empty() && lines[i - 1].rfind("1 ", 0) != 0 &&
        lines[i - 1].rfind("2 ", 0) != 0) {
      e.name = lines[i - 1];
    }
    entries.push_back(std::move(e));
    ++i;
  }
  return entries;
}

}  // namespace

// Bytes of the form 10xxxxxx continue a character and are not counted. The loop stops at the first
// byte of the 25th character, so 23 letters and a two-byte "é" are kept whole as 25 bytes.
std::string SideFileName(std::string_view name) {
  std::size_t chars = 0, end = 0;
  for (; end < name.size(); ++end) {
    const bool continuation = (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80;
    if (!continuation && chars++ == kSideFileNameChars) break;
  }
  std::string cut(name.substr(0, end));
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut;
}

std::string MergeElementSets(const std::string& old_text, const std::vector<TleSet>& sets) {
  std::vector<Entry> entries = ReadEntries(old_text);
  for (const TleSet& set : sets) {
    if (set.line1.empty()) {
      // No lines hold this set (its number is beyond them): an older set of the number goes.
      std::erase_if(entries, [&set](const Entry& e) { return e.number == set.catalogue_number; });
      continue;
    }
    Entry fresh{set.catalogue_number, set.name, set.line1, set.line2};
    bool replaced = false;
    // Overwriting in place keeps the order: 5, 25544 merged with 25544, 7 gives 5, 25544, 7.
    for (Entry& e : entries) {
      if (e.number == set.catalogue_number) {
        e = fresh;
        replaced = true;
        break;
      }
    }
    if (!replaced) entries.push_back(std::move(fresh));
  }
  std::string text;
  for (const Entry& e : entries) {
    const std::string name = SideFileName(e.name);
    if (!name.empty()) text += name + "\n";
    text += e.line1 + "\n" + e.line2 + "\n";
  }
  return text;
}

}  // namespace orb::elements
