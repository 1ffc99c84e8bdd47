// Two- and three-line element sets: parsing with both checksums, and their mapping to the
// satellite records ORB21 keeps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

namespace orb::elements {

// One element set as the two lines give it.
struct TleSet {
  std::string name;            // the name line, trimmed, without a leading "0 "; may be empty
  long catalogue_number = 0;   // five digits, or the letter-first form (A0000 = 100000); an
                               // OMM entry may give up to 999999 (then line1, line2 are empty)
  int epoch_year = 0;          // four digits: 57-99 are 19xx, 00-56 are 20xx
  double epoch_day = 0.0;      // 1.0 = 00:00 UTC on 1 January
  double mean_motion_dot_half = 0.0;  // the first derivative of mean motion / 2, rev/day^2
  double inclination_deg = 0.0;
  double right_ascension_deg = 0.0;
  double eccentricity = 0.0;
  double argument_of_perigee_deg = 0.0;
  double mean_anomaly_deg = 0.0;
  double mean_motion_rev_per_day = 0.0;
  long revolution_number = 0;
  int line_number = 0;         // of its first element line
  std::string line1, line2;    // the element lines as read, or made of an OMM entry (69 each)
};

struct TleError {
  int line_number = 0;
  std::string message;
};

// The checksum digit of columns 1-68: the digits summed, each minus sign counting 1, modulo 10.
int TleChecksum(std::string_view line);

// Parses every element set of a text; blank lines and lines starting with '#' are skipped, an
// element line longer than 69 characters is read by its first 69. False when any line is bad;
// errors then lists the first bad lines (kMaxListedErrors of them, one per set) and error_count
// counts them all. The sets that are good are given whatever the others hold. lines_before:
// the number of lines before the text, when it is a part of a larger one, for the line numbers.
bool ParseTleText(std::string_view text, std::vector<TleSet>& sets, std::vector<TleError>& errors,
                  std::size_t& error_count, int lines_before = 0);
bool ParseTleText(std::string_view text, std::vector<TleSet>& sets, std::vector<TleError>& errors);

// The satellite record of a set: elements, catalogue number and a name cut to the 10 characters
// ORB21 keeps (the catalogue number when the set has no name line); base frequency 0.
core::ObjectRecord ToObjectRecord(const TleSet& set);
// Replaces the elements of an existing record, keeping its name and base frequency.
void UpdateElements(const TleSet& set, core::ObjectRecord& record);

// The catalogue number written as the two-line sets write it ("25544", "A0001" for 100001).
std::string CatalogueNumberText(long number);
// Parses "25544", "00005", "A0001"; -1 when the text is not a catalogue number.
long ParseCatalogueNumber(std::string_view text);

}  // namespace orb::elements
