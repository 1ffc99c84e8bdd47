/*
 * Checks three text readers against fixed inputs: two-line element sets, observer CSV files and
 * plain decimal numbers. The element tests start from one real set, alter single columns, join the
 * lines into a text and pass it to ParseTleText, which fills a list of sets and a list of errors.
 * Good input is checked value by value, partly after conversion to a record, whose fractions are
 * compared as six-byte reals. Bad files must be refused with a message that names the cause.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "elements/observer_import.h"
#include "elements/text_fields.h"
#include "elements/tle_import.h"

namespace orb::tools {

using namespace elements;
namespace {

// A real set as published (ISS, 2008), whose checksums are known to be right.
constexpr const char* kIssLine1 =
    "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
constexpr const char* kIssLine2 =
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";

// Replaces column `column` (1-based) of a line and fixes its checksum.
std::string WithColumn(std::string line, std::size_t column, char c) {
  line[column - 1] = c;
  // The digit in column 69 must be renewed after the change, or the line would be wrong in its
  // checksum as well as in the altered field. The old digit there does not count in the sum.
  line[68] = static_cast<char>('0' + TleChecksum(line));
  return line;
}

std::string Set(const std::string& name, const std::string& l1, const std::string& l2) {
  return (name.empty() ? "" : name + "\n") + l1 + "\n" + l2 + "\n";
}

// Digits count as their value and each minus sign as 1, over the first 68 characters; the last
// digit of the sum is the checksum. In the first line the digits give 153 and the four minus signs
// 4, so 157 leaves 7.
TEST(TleImport, ChecksumOfARealSet) {
  EXPECT_EQ(TleChecksum(kIssLine1), 7);
  EXPECT_EQ(TleChecksum(kIssLine2), 7);
}

TEST(TleImport, ParsesEveryFieldOfARealSet) {
  std::vector<TleSet> sets;
  std::vector<TleError> errors;
  ASSERT_TRUE(ParseTleText(Set("ISS (ZARYA)", kIssLine1, kIssLine2), sets, errors));
  ASSERT_EQ(sets.size(), 1u);
  const TleSet& s = sets[0];
  EXPECT_EQ(s.name, "ISS (ZARYA)");
  EXPECT_EQ(s.catalogue_number, 25544);
  EXPECT_EQ(s.epoch_year, 2008);
  EXPECT_DOUBLE_EQ(s.epoch_day, 264.51782528);
  EXPECT_DOUBLE_EQ(s.mean_motion_dot_half, -0.00002182);
  EXPECT_DOUBLE_EQ(s.inclination_deg, 51.6416);
  EXPECT_DOUBLE_EQ(s.right_ascension_deg, 247.4627);
  EXPECT_DOUBLE_EQ(s.eccentricity, 0.0006703);
  EXPECT_DOUBLE_EQ(s.argument_of_perigee_deg, 130.5360);
  EXPECT_DOUBLE_EQ(s.mean_anomaly_deg, 325.0288);
  EXPECT_DOUBLE_EQ(s.mean_motion_rev_per_day, 15.72125391);
  EXPECT_EQ(s.revolution_number, 56353);
  EXPECT_EQ(s.line_number, 2);

  const core::ObjectRecord r = ToObjectRecord(s);
  EXPECT_EQ(r.name, "ISS (ZARYA");  // the 10 characters ORB21 keeps
  EXPECT_EQ(r.catalogue_number.ToDouble(), 25544.0);
  EXPECT_EQ(r.epoch_year, 2008);
  // The line's field already holds the first derivative divided by two: the decay rate.
  EXPECT_EQ(r.decay_rate.ToDouble(), RoundToReal6(-0.00002182));
  EXPECT_EQ(r.mean_motion_rev_per_day.ToDouble(), RoundToReal6(15.72125391));
  EXPECT_EQ(r.revolution_number.ToDouble(), 56353.0);
  // A two-line set carries no frequency, so the record starts with 0.
  EXPECT_EQ(r.base_frequency_mhz.ToDouble(), 0.0);
}

TEST(TleImport, NameLineFormsAndYears) {
  // Covers a missing name, the form with a leading 0, blanks and carriage returns to trim, and
  // blank lines around the set. A record without a name takes its catalogue number as text
  // instead.
  struct Case {
    std::string text;
    std::string name;
    std::string record_name;
  } cases[] = {
      {Set("", kIssLine1, kIssLine2), "", "25544"},
      {Set("0 ISS (ZARYA)", kIssLine1, kIssLine2), "ISS (ZARYA)", "ISS (ZARYA"},
      {Set("  AO-91  \r", kIssLine1, std::string(kIssLine2) + "\r"), "AO-91", "AO-91"},
      {"\n\n" + Set("SHORT", kIssLine1, kIssLine2) + "\n", "SHORT", "SHORT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<TleSet> sets;
    std::vector<TleError> errors;
    ASSERT_TRUE(ParseTleText(c.text, sets, errors)) << errors.at(0).message;
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, c.name);
    EXPECT_EQ(ToObjectRecord(sets[0]).name, c.record_name);
  }
  // The two-digit years turn over between 56 and 57: 57 gives 1957 and 56 gives 2056.
  const std::pair<std::string, int> years[] = {
      {"57", 1957}, {"99", 1999}, {"00", 2000}, {"56", 2056}, {"26", 2026}};
  for (const auto& [digits, year] : years) {
    std::string l1 = WithColumn(WithColumn(kIssLine1, 19, digits[0]), 20, digits[1]);
    std::vector<TleSet> sets;
    std::vector<TleError> errors;
    ASSERT_TRUE(ParseTleText(Set("", l1, kIssLine2), sets, errors)) << digits;
    EXPECT_EQ(sets.at(0).epoch_year, year) << digits;
  }
}

TEST(TleImport, CatalogueNumbersInBothForms) {
  const std::pair<const char*, long> cases[] = {
      {"25544", 25544}, {"00005", 5},      {"    5", 5},  {"A0000", 100000}, {"A0001", 100001},
      {"H9999", 179999}, {"J0000", 180000}, {"Z9999", 339999}, {"I0000", -1}, {"O0000", -1},
      {"a0000", -1},    {"12 45", -1},     {"", -1},     {"A000", -1}};
  for (const auto& [text, number] : cases) {
    EXPECT_EQ(ParseCatalogueNumber(text), number) << text;
    if (number >= 0 && text[0] != ' ') {
      EXPECT_EQ(ParseCatalogueNumber(CatalogueNumberText(number)), number) << text;
    }
  }
  EXPECT_EQ(CatalogueNumberText(100001), "A0001");
  EXPECT_EQ(CatalogueNumberText(7530), "07530");
  // A letter-first set parses and keeps its number in both lines.
  std::string l1 = WithColumn(kIssLine1, 3, 'B');
  std::string l2 = WithColumn(kIssLine2, 3, 'B');
  std::vector<TleSet> sets;
  std::vector<TleError> errors;
  ASSERT_TRUE(ParseTleText(Set("", l1, l2), sets, errors));
  // B stands for 11 and replaces the first digit of 25544: 11 * 10000 + 5544.
  EXPECT_EQ(sets.at(0).catalogue_number, 115544);
}

TEST(TleImport, BadLinesAreReportedWithTheirLineNumbers) {
  const std::string bad_checksum = std::string(kIssLine1).substr(0, 68) + "3";
  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* message_part;
  } cases[] = {
      {"wrong checksum", Set("X", bad_checksum, kIssLine2), 2, "checksum"},
      {"short line 2", Set("X", kIssLine1, std::string(kIssLine2).substr(0, 60)), 3, "69"},
      {"line 1 alone", "X\n" + std::string(kIssLine1) + "\nY\n", 2, "line 2"},
      {"line 2 alone", std::string(kIssLine2) + "\n", 1, "line 1"},
      {"name without elements", "X\nY\n" + Set("", kIssLine1, kIssLine2), 1, "name line"},
      {"numbers differ", Set("X", kIssLine1, WithColumn(kIssLine2, 7, '5')), 3, "differs"},
      {"letter in inclination", Set("X", kIssLine1, WithColumn(kIssLine2, 12, 'x')), 3,
       "inclination"},
      {"eccentricity with a blank", Set("X", kIssLine1, WithColumn(kIssLine2, 30, ' ')), 3,
       "eccentricity"},
      {"inclination out of range", Set("X", kIssLine1, WithColumn(kIssLine2, 9, '9')), 3,
       "out of range"},
      {"mean motion zero",
       Set("X", kIssLine1,
           [] {
             std::string l = kIssLine2;
             // Overwrites columns 53 to 63, the whole mean motion, with a text of the same 11
             // characters so that the later columns stay put. Writing the 2 that already stands in
             // column 1 serves only to renew the checksum.
             l.replace(52, 11, " 0.00000000");
             return WithColumn(l, 1, '2');
           }()),
       3, "mean motion"},
      {"epoch day zero", Set("X", [] {
         std::string l = kIssLine1;
         // Columns 21 to 32 hold the day of the epoch; zero is refused because the days of a year
         // count from 1.
         l.replace(20, 12, "000.00000000");
         return WithColumn(l, 1, '1');
       }(), kIssLine2), 2, "epoch day"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TleSet> sets;
    std::vector<TleError> errors;
    EXPECT_FALSE(ParseTleText(c.text, sets, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].line_number, c.line);
    EXPECT_NE(errors[0].message.find(c.message_part), std::string::npos) << errors[0].message;
  }
}

TEST(TleImport, ShippedSamplesParseAndHaveFrequencies) {
  const std::string source = ORB21_SOURCE_PATH;
  std::ifstream in(source + "/data/satellites.tle");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<TleSet> sets;
  std::vector<TleError> errors;
  ASSERT_TRUE(ParseTleText(text.str(), sets, errors)) << errors.at(0).message;
  EXPECT_GE(sets.size(), 6u);
  std::ifstream freq(source + "/data/frequencies.txt");
  std::string all((std::istreambuf_iterator<char>(freq)), std::istreambuf_iterator<char>());
  for (const TleSet& s : sets) {
    // The newline in front ties the number to the start of a line, so a longer key that merely
    // ends in it does not match.
    EXPECT_NE(all.find("\n" + CatalogueNumberText(s.catalogue_number) + "="), std::string::npos)
        << s.name;
  }
}

TEST(ObserverCsv, QuotedFieldsRangesAndErrors) {
  const std::string header = std::string(kObserverCsvHeader) + "\n";
  std::vector<ObserverRow> rows;
  std::vector<CsvError> errors;
  // The text has a byte order mark, a quoted field with a comma and doubled quotes, a CRLF and a
  // blank line. The blank line is skipped but counted: header 1, Greenwich 2, blank 3, Home 4.
  ASSERT_TRUE(ParseObserverCsv(
      "\xEF\xBB\xBF" + header + "\"Greenwich, \"\"UK\"\"\",0.0015,51.4769,0,5,46\r\n\nHome,-1,2,3,4,5\n",
      rows, errors));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].record.description, "Greenwich, \"UK\"");
  EXPECT_EQ(rows[0].record.latitude_deg.ToDouble(), RoundToReal6(51.4769));
  EXPECT_EQ(rows[1].line_number, 4);
  EXPECT_EQ(rows[1].record.height_m.ToDouble(), 5.0);

  // The last case has a description of 31 characters, one more than the 30 allowed.
  struct Case {
    std::string text;
    int line;
    const char* part;
  } cases[] = {
      {"description,longitude\nA,1\n", 1, "header"},
      {"", 1, "header"},
      {header + "A,1,2,3,4\n", 2, "6 fields"},
      {header + "\"A,1,2,3,4,5\n", 2, "quote"},
      {header + "A,1,2,3,4,5\nB,x,2,3,4,5\n", 3, "longitude_w"},
      {header + "A,200,2,3,4,5\n", 2, "longitude_w"},
      {header + "A,1,2,13,4,5\n", 2, "time_zone_h"},
      {header + "A,1,2,3,90,5\n", 2, "min_elevation_deg"},
      {header + "A,1,2,3,4,1e3\n", 2, "height_m"},
      {header + ",1,2,3,4,5\n", 2, "empty"},
      {header + "0123456789012345678901234567890,1,2,3,4,5\n", 2, "30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The error list is shared by all the cases; errors[0] belongs to this one because each call
    // starts the list afresh.
    EXPECT_FALSE(ParseObserverCsv(c.text, rows, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].line_number, c.line);
    EXPECT_NE(errors[0].message.find(c.part), std::string::npos) << errors[0].message;
  }
}

// Longitudes as people write them, and zones of quarter and half hours.
TEST(ObserverCsv, LongitudesWithEastOrWestAndZonesWithFractions) {
  const std::string header = std::string(kObserverCsvHeader) + "\n";
  // The record counts longitude positive to the west: 85.3E is stored as -85.3, while W or no
  // letter keeps the number as it is. Zones 12.75 and 13.75 are taken here, though a whole 13 is
  // refused below.
  const struct {
    const char* longitude;
    const char* zone;
    double stored_longitude;
    double stored_zone;
  } good[] = {
      {"0.1E", "0", -0.1, 0},         {"0.1e", "1", -0.1, 1},
      {"105.27W", "-7", 105.27, -7},  {"105.27 w", "-6", 105.27, -6},
      {"85.3E", "5.75", -85.3, 5.75}, {"52.6", "-3.5", 52.6, -3.5},
      {"176.5E", "12.75", -176.5, 12.75}, {"176.5E", "13.75", -176.5, 13.75},
      {"180E", "-12", -180, -12},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(std::string(c.longitude) + " " + c.zone);
    std::vector<ObserverRow> rows;
    std::vector<CsvError> errors;
    ASSERT_TRUE(ParseObserverCsv(header + "A," + c.longitude + ",27.7," + c.zone + ",5,1300\n",
                                 rows, errors))
        << errors.at(0).message;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].record.longitude_deg.ToDouble(), RoundToReal6(c.stored_longitude));
    EXPECT_EQ(rows[0].record.time_zone_h.ToDouble(), RoundToReal6(c.stored_zone));
  }
  // A sign together with E or W is refused, as the direction would be given twice. 181E is past
  // the limit, which 180E above still meets.
  const std::pair<const char*, const char*> bad[] = {
      {"-0.1E,27.7,0", "sign and E or W"}, {"0.1X,27.7,0", "longitude_w"},
      {"E,27.7,0", "longitude_w"},         {"181E,27.7,0", "longitude_w"},
      {"0,27.7,13", "time_zone_h"},        {"0,27.7,14.25", "time_zone_h"},
      {"0,27.7,-12.5", "time_zone_h"},
  };
  for (const auto& [fields, part] : bad) {
    SCOPED_TRACE(fields);
    std::vector<ObserverRow> rows;
    std::vector<CsvError> errors;
    EXPECT_FALSE(ParseObserverCsv(header + "A," + fields + ",5,1300\n", rows, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find(part), std::string::npos) << errors[0].message;
  }
}

TEST(TextFields, DecimalsAreStrict) {
  const std::pair<const char*, double> good[] = {
      {"1", 1}, {" -2.5 ", -2.5}, {"+.5", 0.5}, {"5.", 5}, {".00002182", 0.00002182}};
  for (const auto& [text, value] : good) EXPECT_EQ(ParseDecimal(text), value) << text;
  // 1e3, inf, nan and 0x10 are texts that strtod would accept, so ParseDecimal cannot be replaced
  // by a bare call to it.
  for (const char* bad : {"", "-", ".", "1e3", "inf", "nan", "1.2.3", "0x10", "1 2", "--1"}) {
    EXPECT_FALSE(ParseDecimal(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace orb::tools
