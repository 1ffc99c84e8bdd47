/*
 * Reads and writes the transmitter text file and holds the rules that link transmitters to base
 * frequencies. FormatTransmitterFile and ParseTransmitterFile must agree on the order of the
 * eleven fields and on "-" for an absent value. ChooseTransmitter goes from a satellite to a
 * transmitter by way of Usable and DownlinkHz, and TransmitterAt goes back from a stored frequency
 * to a transmitter. The functions share no state beyond the vectors passed to them.
 */
#include "elements/transmitters.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "core/record_codec.h"

namespace orb::elements {
namespace {

constexpr std::int64_t kMatchToleranceHz = 2;  // a base frequency read back from its 6-byte real

// Only A to Z change, whatever the locale, so the bytes of accented letters pass through untouched
// and compare exactly.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string Hz(const std::optional<std::int64_t>& value) {
  return value ? std::to_string(*value) : "-";
}

bool ParseHz(std::string_view text, std::optional<std::int64_t>& value) {
  if (text == "-") {
    value.reset();
    return true;
  }
  std::int64_t parsed = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // from_chars stops at the first character it can't use, so the end pointer must be checked:
  // "145.8" would otherwise pass as 145. Overflow shows in ec, and value is left alone on failure.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
      parsed < 0) {
    return false;
  }
  value = parsed;
  return true;
}

// Cuts at no more than fields - 1 tabs and leaves later ones in the last part: "a", "b", "c" split
// for 2 fields give "a" and "b<TAB>c". Too few tabs give fewer parts, which the caller must check.
// The views point into the caller's text.
std::vector<std::string_view> SplitTabs(std::string_view line, std::size_t fields) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < fields) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) break;
    parts.push_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  parts.push_back(line);  // the description may hold anything but a line break
  return parts;
}

// Holds base_hz: the downlink, or the band from low to high.
bool DownlinkHolds(const Transmitter& t, std::int64_t base_hz) {
  if (!t.downlink_low_hz) return false;
  const std::int64_t low = *t.downlink_low_hz;
  // A high end below the low one is ignored, leaving a single frequency.
  const std::int64_t high = t.downlink_high_hz ? std::max(*t.downlink_high_hz, low) : low;
  // The tolerance widens both ends: a downlink of 145800000 holds 145799998 to 145800002.
  return base_hz >= low - kMatchToleranceHz && base_hz <= high + kMatchToleranceHz;
}

// The mode must be exactly FM in either case, while the description need only contain the letters.
// A mode of "FMN" alone doesn't count, but a description "FM voice" does.
bool NamesFm(const Transmitter& t) {
  const std::string description = Lower(t.description);
  return Lower(t.mode) == "fm" || description.find("fm") != std::string::npos ||
         description.find("aprs") != std::string::npos;
}

}  // namespace

std::string TransmitterFileName(std::string_view satellite_file) {
  const std::string side = core::ElementSideFileName(satellite_file);  // ends in .TLE or .tle
  const bool lower = side.back() == 'e';
  // Swaps the three letters after the dot and keeps their case, judged by the last letter.
  return side.substr(0, side.size() - 3) + (lower ? "trx" : "TRX");
}

std::string FormatTransmitterFile(const std::vector<Transmitter>& transmitters) {
  std::string text = std::string(kTransmitterFileHeader) +
                     "\n# CATALOG\tCHOSEN\tALIVE\tSTATUS\tMODE\tDOWN_LOW_HZ\tDOWN_HIGH_HZ\t"
                     "UP_LOW_HZ\tUP_HIGH_HZ\tINVERT\tDESCRIPTION\n";
  // A tab or line break inside a value would shift the fields or split the line, so each becomes a
  // blank. An empty status or mode is written as "-", while an empty description stays empty
  // because it ends the line.
  const auto clean = [](std::string_view value, const char* empty) {
    std::string out(value);
    for (char& c : out) {
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return out.empty() ? std::string(empty) : out;
  };
  for (const Transmitter& t : transmitters) {
    text += std::to_string(t.catalogue_number) + '\t' + (t.chosen ? "*" : "-") + '\t' +
            (t.alive ? "1" : "0") + '\t' + clean(t.status, "-") + '\t' + clean(t.mode, "-") +
            '\t' + Hz(t.downlink_low_hz) + '\t' + Hz(t.downlink_high_hz) + '\t' +
            Hz(t.uplink_low_hz) + '\t' + Hz(t.uplink_high_hz) + '\t' + (t.invert ? "1" : "0") +
            '\t' + clean(t.description, "") + '\n';
  }
  return text;
}

bool ParseTransmitterFile(std::string_view text, std::vector<Transmitter>& transmitters,
                          std::string& error) {
  transmitters.clear();
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a final line break the rest of the text is the last line, and emptying text ends the
    // loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Skipped lines count too, so the number in an error is the line's place in the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The header is skipped as a comment and not checked; a text with no transmitter lines gives
    // an empty list and true.
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> f = SplitTabs(line, 11);
    // Every refusal goes through here, so a failed parse leaves no partial list.
    const auto bad = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      transmitters.clear();
      return false;
    };
    if (f.size() != 11) return bad("want 11 fields separated by tabs");
    Transmitter t;
    long catalogue = 0;
    const auto parsed = std::from_chars(f[0].data(), f[0].data() + f[0].size(), catalogue);
    if (f[0].empty() || parsed.ec != std::errc() || parsed.ptr != f[0].data() + f[0].size() ||
        catalogue < 1) {
      return bad("bad catalogue number \"" + std::string(f[0]) + "\"");
    }
    t.catalogue_number = catalogue;
    const auto flag = [](std::string_view value, std::string_view yes, std::string_view no,
                         bool& out) {
      if (value != yes && value != no) return false;
      out = value == yes;
      return true;
    };
    if (!flag(f[1], "*", "-", t.chosen)) return bad("the chosen mark is \"*\" or \"-\"");
    if (!flag(f[2], "1", "0", t.alive)) return bad("alive is 1 or 0");
    if (!flag(f[9], "1", "0", t.invert)) return bad("invert is 1 or 0");
    // Undoes the placeholder of the writer: "-" is read back as empty.
    t.status = f[3] == "-" ? "" : std::string(f[3]);
    t.mode = f[4] == "-" ? "" : std::string(f[4]);
    if (!ParseHz(f[5], t.downlink_low_hz) || !ParseHz(f[6], t.downlink_high_hz) ||
        !ParseHz(f[7], t.uplink_low_hz) || !ParseHz(f[8], t.uplink_high_hz)) {
      return bad("a frequency is whole Hz or \"-\"");
    }
    t.description = std::string(f[10]);
    transmitters.push_back(std::move(t));
  }
  return true;
}

bool Usable(const Transmitter& t) {
  // Status is compared without regard to case. The optional is tested before it is dereferenced,
  // and a downlink of 0 Hz doesn't count.
  return t.alive && Lower(t.status) == "active" && t.downlink_low_hz && *t.downlink_low_hz > 0;
}

// An empty text is found in everything, so ChooseTransmitter tests prefer for emptiness before
// calling this.
bool Names(const Transmitter& t, std::string_view text) {
  const std::string wanted = Lower(text);
  return Lower(t.mode).find(wanted) != std::string::npos ||
         Lower(t.description).find(wanted) != std::string::npos;
}

std::int64_t DownlinkHz(const Transmitter& t) {
  const std::int64_t low = t.downlink_low_hz.value_or(0);
  if (!t.downlink_high_hz || *t.downlink_high_hz <= low) return low;
  // The middle is rounded down to whole Hz: 435000000 to 435000101 gives 435000050.
  return low + (*t.downlink_high_hz - low) / 2;
}

std::optional<std::size_t> ChooseTransmitter(const std::vector<Transmitter>& transmitters,
                                             long catalogue_number, std::string_view prefer,
                                             std::int64_t max_downlink_hz) {
  std::optional<std::size_t> first, fm;
  for (std::size_t i = 0; i < transmitters.size(); ++i) {
    const Transmitter& t = transmitters[i];
    // The limit applies to the frequency that would be stored, so a band whose upper end exceeds
    // it still fits if its middle doesn't.
    if (t.catalogue_number != catalogue_number || !Usable(t) || DownlinkHz(t) > max_downlink_hz) {
      continue;
    }
    if (!prefer.empty()) {
      // With prefer the first match ends the search, and without a match the result is empty:
      // falling back to the default is left to the caller.
      if (Names(t, prefer)) return i;
      continue;
    }
    // The scan goes on after the first usable entry because a later FM one beats it: usable USB,
    // FM, FM in that order gives index 1.
    if (!first) first = i;
    if (!fm && NamesFm(t)) fm = i;
  }
  return fm ? fm : first;
}

const Transmitter* TransmitterAt(const std::vector<Transmitter>& transmitters,
                                 long catalogue_number, std::int64_t base_hz) {
  const Transmitter* any = nullptr;
  for (const Transmitter& t : transmitters) {
    // Usable isn't asked here, so an inactive transmitter can also match by its frequency.
    if (t.catalogue_number != catalogue_number || !DownlinkHolds(t, base_hz)) continue;
    // The chosen one wins wherever it stands in the list; any only keeps the first other match.
    // The pointer returned refers into the caller's vector and is null when nothing holds base_hz.
    if (t.chosen) return &t;
    if (any == nullptr) any = &t;
  }
  return any;
}

}  // namespace orb::elements
