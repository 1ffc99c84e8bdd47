// Element data in every form orbtool import reads: two-line sets and OMM as JSON, CSV and XML.
#include "elements/element_formats.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <regex>

#include "catalogue_commands.h"
#include "core/record_codec.h"
#include "elements/csv_records.h"
#include "fetch_command.h"
#include "orbit/sgp4/sgp4.h"
#include "orbtool_calls.h"
#include "sgp4_commands.h"
#include "support/element_catalogue.h"
#include "support/scratch_dir.h"

namespace orb::tools {

using namespace elements;
namespace {

namespace fs = std::filesystem;
using orb::testing::ReadFile;
using orb::testing::ScratchDir;
using test::Outcome;
using test::Write;

// Samples come from the source tree, while the files a test writes have bare names, so a test can
// change a copy of a sample without touching the sample itself.
std::string Sample(const std::string& name) {
  return ReadFile(fs::path(ORB21_SOURCE_PATH) / "tests/tools/element_samples" / name);
}

// Encodes the record as it is stored, so that comparing two results compares each stored byte and
// not just the fields a test thinks of. The array starts as zeros, so a byte the encoder left
// alone would not differ by chance.
std::string Bytes(const core::ObjectRecord& r) {
  std::array<std::uint8_t, core::kObjectRecordBytes> bytes{};
  core::EncodeObjectRecord(r, bytes.data());
  return std::string(bytes.begin(), bytes.end());
}

// One "line: message" row for each listed error. Tests use it both as the text of a failure and as
// the value compared, so the order of the errors matters too. It shows the list only; the total is
// in error_count.
std::string ErrorsOf(const ElementParse& p) {
  std::string all;
  for (const TleError& e : p.errors) all += std::to_string(e.line_number) + ": " + e.message + "\n";
  return all;
}

// RunImport takes the command's name ahead of the arguments, which test::Call has no place for, so
// the lambda supplies "import". That name comes back in the usage message, as
// ImportAndImportTleAreOneCommand checks.
Outcome Import(std::vector<std::string> args) {
  return test::Call(
      [](const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
        return RunImport("import", a, out, err);
      },
      std::move(args));
}

// The satellite file and its side file, byte for byte, to show that nothing was written.
std::string Catalogue(const std::string& path) {
  return ReadFile(path) + "|" + ReadFile(core::ElementSideFileName(path));
}

TEST(ElementFormats, TheFormIsFoundFromTheText) {
  // The edges of the guess: an empty text counts as two-line sets, a byte order mark and blanks
  // before the first bracket are passed over, and CSV needs OMM field names in its header, in
  // either case. A comma alone is not enough, as "ISS, THE STATION" is a satellite's name.
  const struct {
    const char* text;
    ElementFormat format;
  } cases[] = {
      {"ISS\n1 25544U ...", ElementFormat::kTle},
      {"", ElementFormat::kTle},
      {"\xEF\xBB\xBF  \n[{\"NORAD_CAT_ID\": 1}]", ElementFormat::kOmmJson},
      {"{\"NORAD_CAT_ID\": 1}", ElementFormat::kOmmJson},
      {"<?xml version=\"1.0\"?><ndm/>", ElementFormat::kOmmXml},
      {"OBJECT_NAME,NORAD_CAT_ID,EPOCH\r\nX,1,2025-01-01", ElementFormat::kOmmCsv},
      {"object_name,mean_motion\nX,1", ElementFormat::kOmmCsv},
      {"ISS, THE STATION\n1 25544U", ElementFormat::kTle},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DetectElementFormat(c.text), c.format) << c.text;
  }
}

// Every OMM form of the sample sets gives what the sets give as lines: the same records, the
// same side-file lines, the same SGP4 elements.
TEST(ElementFormats, OmmOfASetGivesTheRecordAndLinesOfItsTwoLineSet) {
  ElementParse lines;
  ASSERT_TRUE(ParseElementText(Sample("stations.tle"), lines)) << ErrorsOf(lines);
  // The loop below indexes these sets with the position in the OMM file, up to 4, so the test must
  // stop here if there are fewer.
  ASSERT_EQ(lines.sets.size(), 4u);
  const struct {
    const char* file;
    ElementFormat format;
    std::size_t count;
  } cases[] = {
      {"stations.json", ElementFormat::kOmmJson, 4},
      {"stations.csv", ElementFormat::kOmmCsv, 4},
      {"stations.xml", ElementFormat::kOmmXml, 4},
      {"spacetrack.json", ElementFormat::kOmmJson, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ElementParse omm;
    ASSERT_TRUE(ParseElementText(Sample(c.file), omm)) << ErrorsOf(omm);
    EXPECT_EQ(omm.format, c.format);
    EXPECT_TRUE(omm.notes.empty());
    ASSERT_EQ(omm.sets.size(), c.count);
    for (std::size_t i = 0; i < c.count; ++i) {
      // Sets are paired by position, so an OMM sample must keep the order of stations.tle;
      // spacetrack.json with its single entry is compared with the first set.
      const TleSet& a = lines.sets[i];
      const TleSet& b = omm.sets[i];
      SCOPED_TRACE(a.name);
      EXPECT_EQ(b.name, a.name);
      EXPECT_EQ(b.line1, a.line1);
      EXPECT_EQ(b.line2, a.line2);
      EXPECT_EQ(Bytes(ToObjectRecord(b)), Bytes(ToObjectRecord(a)));
      orbit::sgp4::ElementSet sa, sb;
      ASSERT_TRUE(orbit::sgp4::ParseElementLines(a.line1, a.line2, sa));
      ASSERT_TRUE(orbit::sgp4::ParseElementLines(b.line1, b.line2, sb));
      // Exact comparison is right here: both values are read from lines that must be the same
      // text.
      EXPECT_EQ(sb.bstar_per_earth_radius, sa.bstar_per_earth_radius);
      EXPECT_EQ(sb.epoch_day, sa.epoch_day);
    }
  }
}

TEST(ElementFormats, DragTermsInTheirEightColumns) {
  // The text is a sign, five digits after an implied point, and a signed one-digit exponent:
  // 0.00029964 is .29964e-3, so " 29964-3". 9.999951e-5 rounds up to .10000e-3, which moves the
  // exponent. 1e-12 would need exponent -11, so it is written with -9 and leading zeros,
  // .00100e-9; 1e-16 has no digit left that way and becomes zero. 1e10 would need exponent 11 and
  // has no form. Negative zero loses its sign.
  const struct {
    double value;
    const char* text;  // nullptr: does not fit
  } cases[] = {
      {0.0, " 00000+0"},           {-0.0, " 00000+0"},        {0.00029964, " 29964-3"},
      {-1.1606e-5, "-11606-4"},    {4.9813e-5, " 49813-4"},   {9.999951e-5, " 10000-3"},
      {0.5, " 50000+0"},           {12.5, " 12500+2"},        {1e-12, " 00100-9"},
      {1e-16, " 00000+0"},         {9.9999e8, " 99999+9"},    {1e10, nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> text = ImpliedExponentText(c.value);
    if (!c.text) {
      EXPECT_FALSE(text) << c.value;
    } else {
      EXPECT_EQ(text.value_or("(none)"), c.text) << c.value;
    }
  }
}

// The fields of one OMM entry as a JSON object would give them.
std::vector<OmmField> IssFields() {
  // This entry has to be free of faults, as the tests built on it change one field and then expect
  // exactly one error.
  return {{"OBJECT_NAME", "ISS (ZARYA)"},
          {"OBJECT_ID", "1998-067A"},
          {"EPOCH", "2025-12-16T12:27:14.999904"},
          {"MEAN_MOTION", "15.49815437"},
          {"ECCENTRICITY", ".0003915"},
          {"INCLINATION", "51.6312"},
          {"RA_OF_ASC_NODE", "145.2786"},
          {"ARG_OF_PERICENTER", "310.5481"},
          {"MEAN_ANOMALY", "49.5218"},
          {"NORAD_CAT_ID", "25544"},
          {"REV_AT_EPOCH", "53912"},
          {"BSTAR", ".29964E-3"},
          {"MEAN_MOTION_DOT", "1.6717e-4"}};
}

// Replaces the value of the first field with this name, or adds the field at the end if there is
// none. The list is taken by value, so the caller's own list stays as it was.
std::vector<OmmField> With(std::vector<OmmField> fields, const std::string& name,
                           const std::string& value) {
  for (OmmField& f : fields) {
    if (f.name == name) {
      f.value = value;
      return fields;
    }
  }
  fields.push_back({name, value});
  return fields;
}

TEST(ElementFormats, EpochsToTheLinesPrecision) {
  // The lines hold a two-digit year, the day of the year and eight decimals. 16 December 2025 is
  // day 350, and 12:27:14.999904 is 44834.999904 s, which over 86400 is 0.51892361. The last
  // decimal stands for 0.000864 s, so 0.000432 s is the half that rounds up. Two-digit years run
  // from 57 for 1957 to 56 for 2056.
  const struct {
    const char* epoch;
    const char* columns;  // line 1, columns 19-32
  } cases[] = {
      {"2025-12-16T12:27:14.999904", "25350.51892361"},
      {"2025-12-16T12:27:14.999904Z", "25350.51892361"},
      {"2025-350T12:27:14.999904", "25350.51892361"},
      {"2025-12-16 12:27:14.999904", "25350.51892361"},
      {"2024-12-31T12:00:00", "24366.50000000"},
      {"2025-01-01", "25001.00000000"},
      {"2025-01-01T00:00", "25001.00000000"},
      {"2025-01-01T00:00:00.000431999", "25001.00000000"},  // below half of 1e-8 day
      {"2025-01-01T00:00:00.000432", "25001.00000001"},     // half rounds up
      {"2024-12-31T23:59:59.9999999", "25001.00000000"},    // into the next year
      {"1957-10-04T19:28:34", "57277.81150463"},
      {"2056-06-30T00:00:00", "56182.00000000"},
  };
  for (const auto& c : cases) {
    TleSet set;
    std::vector<TleError> errors, notes;
    // The 1 is the line given to the entry and the empty text is what goes in front of each
    // message; EachFaultOfAnEntryIsNamedWithItsField passes both and checks where they turn up.
    ASSERT_TRUE(OmmEntryToSet(With(IssFields(), "EPOCH", c.epoch), 1, "", set, errors, notes))
        << c.epoch << ": " << (errors.empty() ? "" : errors[0].message);
    // Columns count from 1 and substr from 0, so column 19 is index 18, and columns 19 to 32 are
    // 14 characters.
    EXPECT_EQ(set.line1.substr(18, 14), c.columns) << c.epoch;
  }
  // Each is wrong in one way: 29 February in a common year, hour 24, minute 60, second 61, day 366
  // of a year with 365, another order of the date, a point with no digits, a letter after the
  // digits, and parts with one digit.
  const char* bad[] = {"2025-02-29T00:00:00", "2025-12-16T24:00:00", "2025-12-16T12:60:00",
                       "2025-12-16T12:27:61",  "2025-366T00:00:00",   "16/12/2025",
                       "2025-12-16T12:27:14.", "2025-12-16T12:27:14.5x", "2025-12-16T1:2:3"};
  for (const char* epoch : bad) {
    TleSet set;
    // Fresh lists for each epoch, so the check for exactly one error below counts this entry's
    // errors alone.
    std::vector<TleError> errors, notes;
    EXPECT_FALSE(OmmEntryToSet(With(IssFields(), "EPOCH", epoch), 1, "", set, errors, notes));
    ASSERT_EQ(errors.size(), 1u) << epoch;
    EXPECT_EQ(errors[0].message, "EPOCH \"" + std::string(epoch) +
                                     "\" is not a date and time (YYYY-MM-DDThh:mm:ss.ssssss)");
  }
}

TEST(ElementFormats, EachFaultOfAnEntryIsNamedWithItsField) {
  // The values sit on or just past the limits. Where a range says "below", the limit itself is
  // refused: eccentricity 1.0, mean anomaly 360. A mean motion of 0 is refused as well, as it must
  // be above 0.
  const struct {
    const char* field;
    const char* value;  // nullptr: the field is left out
    const char* message;
  } cases[] = {
      {"INCLINATION", nullptr, "INCLINATION is missing"},
      {"BSTAR", nullptr, "BSTAR is missing"},
      {"NORAD_CAT_ID", nullptr, "NORAD_CAT_ID is missing"},
      {"MEAN_MOTION", "15.49.81", "MEAN_MOTION \"15.49.81\" is not a number"},
      {"ECCENTRICITY", "0,0003915", "ECCENTRICITY \"0,0003915\" is not a number"},
      {"BSTAR", "nan", "BSTAR \"nan\" is not a number"},
      {"BSTAR", "1e999", "BSTAR \"1e999\" is not a number"},
      {"NORAD_CAT_ID", "25544.0", "NORAD_CAT_ID \"25544.0\" is not a whole number"},
      {"NORAD_CAT_ID", "A5544", "NORAD_CAT_ID \"A5544\" is not a number"},
      {"NORAD_CAT_ID", "1000000", "NORAD_CAT_ID 1000000 is out of range (0 to 999999)"},
      {"ECCENTRICITY", "1.0", "ECCENTRICITY 1.0 is out of range (0 to below 1)"},
      {"INCLINATION", "180.5", "INCLINATION 180.5 is out of range (0 to 180 degrees)"},
      {"RA_OF_ASC_NODE", "-1", "RA_OF_ASC_NODE -1 is out of range (0 to below 360 degrees)"},
      {"MEAN_ANOMALY", "360", "MEAN_ANOMALY 360 is out of range (0 to below 360 degrees)"},
      {"MEAN_MOTION", "0", "MEAN_MOTION 0 is out of range (above 0, below 100 rev/day)"},
      {"MEAN_MOTION_DOT", "1.5",
       "MEAN_MOTION_DOT 1.5 is out of range (magnitude below 1 rev/day^2)"},
      {"EPOCH", "2057-01-01T00:00:00",
       "EPOCH 2057-01-01T00:00:00 is out of range (years 1957 to 2056)"},
      {"EPHEMERIS_TYPE", "12", "EPHEMERIS_TYPE 12 is out of range (0 to 9)"},
      {"CLASSIFICATION_TYPE", "UC", "CLASSIFICATION_TYPE \"UC\" is not one letter (U, C or S)"},
      {"OBJECT_NAME", "ISS\tZARYA", "OBJECT_NAME holds control characters"},
      {"MEAN_ELEMENT_THEORY", "DSST",
       "MEAN_ELEMENT_THEORY DSST: only SGP4 mean elements can be imported"},
      {"REF_FRAME", "GCRF", "REF_FRAME GCRF: SGP4 mean elements are TEME"},
  };
  for (const auto& c : cases) {
    std::vector<OmmField> fields;
    for (OmmField f : IssFields()) {
      // The field is taken out of the good entry first and put back only if the case has a value.
      // Fields the good entry lacks, such as REF_FRAME, are simply added.
      if (f.name != c.field) fields.push_back(f);
    }
    // The 7 is the field's own line. It differs from the entry's line, 3, so that the check of
    // line_number can tell which of the two was reported.
    if (c.value) fields.push_back({c.field, c.value, 7});
    TleSet set;
    std::vector<TleError> errors, notes;
    EXPECT_FALSE(OmmEntryToSet(fields, 3, "entry 2: ", set, errors, notes)) << c.message;
    // One fault must give one message: a bad value must not also be reported as missing or out of
    // range.
    ASSERT_EQ(errors.size(), 1u) << c.message;
    EXPECT_EQ(errors[0].message, std::string("entry 2: ") + c.message);
    // At the field's line; a missing field at the entry's.
    EXPECT_EQ(errors[0].line_number, c.value ? 7 : 3) << c.message;
  }
}

TEST(ElementFormats, SixDigitCatalogueNumbersAreKept) {
  ElementParse p;
  ASSERT_TRUE(ParseElementText(Sample("six_digit.json"), p)) << ErrorsOf(p);
  ASSERT_EQ(p.sets.size(), 2u);
  // 270083 has the letter-first form of the lines.
  EXPECT_EQ(p.sets[0].catalogue_number, 270083);
  EXPECT_EQ(p.sets[0].line1.substr(0, 8), "1 T0083U");
  EXPECT_EQ(p.sets[0].line2.substr(0, 7), "2 T0083");
  orbit::sgp4::ElementSet sgp4_set;
  ASSERT_TRUE(orbit::sgp4::ParseElementLines(p.sets[0].line1, p.sets[0].line2, sgp4_set));
  EXPECT_EQ(sgp4_set.catalogue_number, 270083);
  // 412001 fits no lines: the set keeps its number and elements, the note says why no lines.
  const TleSet& big = p.sets[1];
  EXPECT_EQ(big.catalogue_number, 412001);
  EXPECT_TRUE(big.line1.empty());
  EXPECT_EQ(big.epoch_year, 2026);
  // 18:30 on 21 December 2026 is day 355 and 18.5/24 = 0.770833333... The value expected stops at
  // eight decimals, and the comparison is far finer than the ninth, so the epoch is rounded as for
  // lines even though this set has none.
  EXPECT_DOUBLE_EQ(big.epoch_day, 355.77083333);
  EXPECT_DOUBLE_EQ(big.mean_motion_rev_per_day, 14.20012345);
  EXPECT_EQ(ToObjectRecord(big).catalogue_number.ToDouble(), 412001.0);
  // A number that doesn't fit is a note and not an error: the parse succeeds and the set is still
  // imported.
  ASSERT_EQ(p.notes.size(), 1u);
  EXPECT_EQ(p.notes[0].line_number, 2);
  EXPECT_NE(p.notes[0].message.find("catalogue number 412001 does not fit element lines"),
            std::string::npos)
      << p.notes[0].message;
}

TEST(ElementFormats, ImportOfSixDigitNumbersUpdatesInPlace) {
  ScratchDir dir("omm_six_digit");
  Write("six.json", Sample("six_digit.json"));
  Outcome r = Import({"six.json", "--objects", "OBJECTS.DAT", "--freq", "412001=437.1"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_NE(r.err.find("six.json:2: note: entry 2 (412001): catalogue number 412001"),
            std::string::npos)
      << r.err;
  const std::string side = ReadFile("OBJECTS.TLE");
  // The side file holds element lines, so only the set that has lines appears in it; 412001 is
  // kept in the satellite file alone.
  EXPECT_NE(side.find("1 T0083U"), std::string::npos) << side;
  EXPECT_EQ(side.find("412001"), std::string::npos) << side;
  // A later set of the same numbers replaces the elements and keeps name and frequency.
  std::string later = Sample("six_digit.json");
  // Exactly the 16 characters of the date and time are replaced, and only the first occurrence, so
  // the set of 412001 gets a new epoch and 270083 stays the same. Both still count as updated
  // below.
  later.replace(later.find("2026-12-21T18:30"), 16, "2026-12-22T06:00");
  Write("later.json", later);
  // No --freq this time: the 437.1 set by the first import must survive the update.
  r = Import({"later.json", "--objects", "OBJECTS.DAT"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "OBJECTS.DAT: 0 added, 2 updated, 2 satellites\n");
  core::ObjectTable table;
  std::string error;
  ASSERT_TRUE(core::LoadObjectTable("OBJECTS.DAT", table, error)) << error;
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].catalogue_number.ToDouble(), 412001.0);
  EXPECT_EQ(table[1].name, "OBJECT 412");
  // 437.1 has no exact binary form, so the value expected goes through the same rounding as the
  // stored one. The epoch is 22 December, day 356, at 06:00, a quarter of a day.
  EXPECT_DOUBLE_EQ(table[1].base_frequency_mhz.ToDouble(), RoundToReal6(437.1));
  EXPECT_DOUBLE_EQ(table[1].epoch_day.ToDouble(), RoundToReal6(356.25));
}

// Faults in each form: the line of the field, the entry it is in, and with --strict nothing
// written.
TEST(ElementFormats, FaultsInEveryFormAreReportedAtTheirLinesAndNothingIsWritten) {
  // Each edit breaks one value of a good sample. The lengths must match the text searched for, and
  // no edit removes a line break, so the line numbers expected below stay those of the sample. If
  // a sample no longer holds the text, find gives npos and replace throws, so a case can't pass on
  // unbroken data.
  std::string json = Sample("stations.json");
  json.replace(json.find("\"INCLINATION\": 98.8731,"), 23, "");      // entry 2, missing
  json.replace(json.find("12.53687415"), 11, "\"12.5368741x\"");      // entry 3, line 44
  std::string csv = Sample("stations.csv");
  csv.replace(csv.find("0.0014236"), 9, "0.00142e");                 // line 3
  csv.replace(csv.find(",7530,"), 6, ",,");                          // line 4, missing
  std::string xml = Sample("stations.xml");
  xml.replace(xml.find("<BSTAR>-0.00016321</BSTAR>"), 26, "");       // entry 3, its segment on line 21
  xml.replace(xml.find("<RA_OF_ASC_NODE>85.4321"), 23, "<RA_OF_ASC_NODE>385.4321");
  const struct {
    const char* file;
    std::string text;
    std::vector<std::string> errors;
  } cases[] = {
      {"bad.json", json,
       {"bad.json:21: entry 2 (28654): INCLINATION is missing",
        "bad.json:44: entry 3 (7530): MEAN_MOTION \"12.5368741x\" is not a number"}},
      {"bad.csv", csv,
       {"bad.csv:3: ECCENTRICITY \"0.00142e\" is not a number",
        "bad.csv:4: NORAD_CAT_ID is missing"}},
      {"bad.xml", xml,
       {"bad.xml:21: entry 3 (7530): BSTAR is missing",
        "bad.xml:31: entry 4 (41866): RA_OF_ASC_NODE 385.4321 is out of range (0 to below 360 "
        "degrees)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ScratchDir dir("omm_faults");
    Write("iss.tle", test::kIss);
    // A catalogue is there before the bad import, so the comparison at the end shows that existing
    // files are left alone and not just that no new ones appear.
    ASSERT_EQ(Import({"iss.tle", "--objects", "OBJECTS.DAT"}).code, kExitOk);
    const std::string before = Catalogue("OBJECTS.DAT");
    Write(c.file, c.text);
    const Outcome r = Import({c.file, "--objects", "OBJECTS.DAT", "--strict"});
    EXPECT_EQ(r.code, kExitBadInput);
    std::string expected;
    for (const std::string& e : c.errors) expected += e + "\n";
    // The whole error text is compared, so an additional message or another order fails as well.
    EXPECT_EQ(r.err, expected + "orbtool: nothing written\n");
    EXPECT_EQ(Catalogue("OBJECTS.DAT"), before);
  }
}

TEST(ElementFormats, ManyFaultsAreCountedAndTheFirstListed) {
  ScratchDir dir("omm_many_faults");
  std::string entries;
  // Each entry has only its number, so nine needed fields are missing: 30 x 9 = 270 faults. Entry
  // 1 gives the first nine and entry 2 the next nine, so the message looked for below is among the
  // 20 shown.
  for (int i = 0; i < 30; ++i) entries += std::string(i ? "," : "") + "{\"NORAD_CAT_ID\": 1}";
  Write("many.json", "[" + entries + "]");
  const Outcome r = Import({"many.json", "--objects", "OBJECTS.DAT", "--strict"});
  EXPECT_EQ(r.code, kExitBadInput);
  EXPECT_NE(r.err.find("many.json:1: entry 2 (1): EPOCH is missing\n"), std::string::npos);
  EXPECT_NE(r.err.find("many.json: 270 faults in all; the first 20 are shown\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists("OBJECTS.DAT"));
}

TEST(ElementFormats, AFileOfMixedFormsIsRefusedWhereTheSecondStarts) {
  const std::string tle = Sample("stations.tle");  // 12 lines
  const std::string json = Sample("stations.json");  // 78 lines
  const std::string xml = Sample("stations.xml");  // 35 lines
  const std::string csv = Sample("stations.csv");  // 5 lines
  const std::string one_set = tle.substr(0, tle.find("NOAA 18"));
  // The line expected is the first one after the leading text: 12 + 1 = 13, or 14 with a blank
  // line between, then 78 + 1, 35 + 1 and 5 + 1. A second JSON document after the first is refused
  // too, though the form is the same. The last case starts with an element line instead of a name.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {tle + json, "13: OMM JSON starts here, in a file of two-line element sets"},
      {tle + "\n" + xml, "14: OMM XML starts here, in a file of two-line element sets"},
      {tle + csv, "13: OMM CSV starts here, in a file of two-line element sets"},
      {json + one_set, "79: two-line element sets start here, in a file of OMM JSON"},
      {json + json, "79: OMM JSON starts here, in a file of OMM JSON"},
      {xml + one_set, "36: two-line element sets start here, in a file of OMM XML"},
      {csv + one_set, "6: two-line element sets start here, in a file of OMM CSV"},
      {csv + one_set.substr(one_set.find("1 ")), "6: two-line element sets start here"},
  };
  for (const auto& c : cases) {
    ElementParse p;
    EXPECT_FALSE(ParseElementText(c.text, p));
    ASSERT_FALSE(p.errors.empty()) << c.error;
    // Only the start of the message is compared, up to the length of the text expected, so a
    // message may say more after it.
    EXPECT_EQ((std::to_string(p.errors[0].line_number) + ": " + p.errors[0].message)
                  .substr(0, c.error.size()),
              c.error);
  }
  // A name line that looks like the start of JSON is still a name when element lines follow.
  ElementParse named;
  // The sample is taken from its first element line on, so the bracketed line becomes the name of
  // that set. What decides is the next line, not the bracket.
  EXPECT_TRUE(ParseElementText("[DEB] X\n" + tle.substr(tle.find("1 25544")), named))
      << ErrorsOf(named);
  EXPECT_EQ(named.sets.at(0).name, "[DEB] X");

  // Files of different forms go together into one import.
  ScratchDir dir("omm_mixed");
  Write("iss.json", Sample("spacetrack.json"));
  Write("rest.xml", xml);
  Write("mixed.tle", tle + json);
  Outcome r = Import({"mixed.tle", "--objects", "OBJECTS.DAT", "--strict"});
  EXPECT_EQ(r.code, kExitBadInput);
  EXPECT_FALSE(fs::exists("OBJECTS.DAT"));
  r = Import({"iss.json", "rest.xml", "--objects", "OBJECTS.DAT"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // iss.json adds ISS; rest.xml holds the same satellite and three others. That makes 1 + 3 added,
  // one updated and four satellites in the file.
  EXPECT_EQ(r.out, "OBJECTS.DAT: 4 added, 1 updated, 4 satellites\n");
  // The side file equals the two-line sample except for one name: the sample's "0 AO-07" is
  // written without its leading "0 ". The 8 skips that old name line, seven characters and the
  // line break.
  EXPECT_EQ(ReadFile("OBJECTS.TLE"), tle.substr(0, tle.find("0 AO-07")) + "AO-07\n" +
                                         tle.substr(tle.find("0 AO-07") + 8));
}

// Everything a parse gives, as text.
std::string Described(const ElementParse& p, bool good) {
  // The total is written beside the listed errors, so two parses that list the same errors but
  // count differently don't compare equal.
  std::string all = std::string(ElementFormatName(p.format)) + (good ? " good" : " bad") + ", " +
                    std::to_string(p.error_count) + " errors\n" + ErrorsOf(p);
  for (const TleSet& s : p.sets) {
    char values[400];
    // 17 significant digits tell any two different doubles apart, so equal text means equal
    // values. A number in this form takes at most 24 characters, so the eight of them and the
    // three integers fit well within 400.
    std::snprintf(values, sizeof values,
                  "%ld %d %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %ld", s.catalogue_number,
                  s.epoch_year, s.epoch_day, s.mean_motion_dot_half, s.inclination_deg,
                  s.right_ascension_deg, s.eccentricity, s.argument_of_perigee_deg,
                  s.mean_anomaly_deg, s.mean_motion_rev_per_day, s.revolution_number);
    all += std::to_string(s.line_number) + " [" + s.name + "] " + values + "\n" + s.line1 + "\n" +
           s.line2 + "\n";
  }
  for (const TleError& n : p.notes)
    all += "note " + std::to_string(n.line_number) + ": " + n.message + "\n";
  return all;
}

TEST(ElementFormats, ReadInBlocksAsInOnePiece) {
  const std::string sets = testing::MadeUpElementSets(12);  // 36 lines
  std::vector<std::string> lines;
  // Cuts the text into lines without their line breaks. The text must end with a line break: the
  // next start is one past the break found, and without one the loop would begin again at 0.
  for (std::size_t at = 0; at < sets.size();) {
    const std::size_t end = sets.find('\n', at);
    lines.push_back(sets.substr(at, end - at));
    at = end + 1;
  }
  const auto joined = [&](const std::vector<std::string>& some, const std::string& end) {
    std::string text;
    for (const std::string& line : some) text += line + end;
    return text;
  };
  std::vector<std::string> unnamed, faulty = lines, many_bad;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Each set is three lines, its name first, so leaving out the indices divisible by 3 leaves
    // bare element lines.
    if (i % 3 != 0) unnamed.push_back(lines[i]);
  }
  faulty[4][20] = faulty[4][20] == '5' ? '6' : '5';  // a checksum that fails
  faulty.erase(faulty.begin() + 8);                  // set 3's line 2 missing
  faulty.insert(faulty.begin() + 14, "A NAME ALONE");
  // The line taken out and the line put in above cancel out, so index 19 is lines[19] again, and
  // it is repeated directly after itself.
  faulty.insert(faulty.begin() + 20, faulty[19]);  // a line 2 twice
  faulty.insert(faulty.begin() + 25, "CONTROL\x01NAME");
  for (int copy = 0; copy < 4; ++copy) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      if (i % 3 == 1) line[68] = line[68] == '0' ? '1' : '0';
      many_bad.push_back(line);
    }
  }
  std::vector<std::string> tidy;  // comments, blank lines, trailing blanks
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // These additional lines move the sets away from regular places, so line numbers come out
    // right only if comments and blank lines are counted in each block.
    if (i % 5 == 0) tidy.push_back("# comment " + std::to_string(i));
    if (i % 7 == 0) tidy.push_back("   ");
    tidy.push_back(lines[i] + (i % 2 ? "  \t" : ""));
  }
  std::vector<std::string> bracketed = lines;
  // Index 15 is divisible by 3, so it is a name line, here the sixth set's. A block that starts at
  // it must not take the bracket for the start of JSON.
  bracketed[15] = "[DEB] X";  // a name line, as an element line 1 follows it
  const std::string json = Sample("stations.json");
  const std::string half = joined({lines.begin(), lines.begin() + 18}, "\n");
  const std::string texts[] = {
      sets,
      joined(unnamed, "\n"),
      joined(lines, "\r\n"),
      "\xEF\xBB\xBF" + joined(tidy, "\n") + "\n\n",
      joined(faulty, "\n"),
      joined(many_bad, "\n"),
      joined(bracketed, "\n"),
      half + json + half,
      half + "{\n" + half,
      sets.substr(0, sets.size() - 1),  // no line break at the end
      sets + lines[1],                  // a line 1 without its line 2 at the end
      sets + "NAME AT THE END\n",
      json,
      "",
  };
  // The blocks run last to first: nothing may depend on their order.
  const RunTasksFunction backwards = [](std::size_t count,
                                        const std::function<void(std::size_t)>& task) {
    // The test comes before the decrement, so the tasks run from count - 1 down to 0, and a count
    // of 0 runs none. They have all finished when this returns, as a caller that goes on to join
    // the results needs.
    for (std::size_t i = count; i-- > 0;) task(i);
  };
  for (std::size_t t = 0; t < std::size(texts); ++t) {
    ElementParse whole;
    // Described takes the parse by reference, and both arguments are evaluated before its body
    // starts, so it reads the finished result whichever argument comes first.
    const std::string expected = Described(whole, ParseElementText(texts[t], whole));
    // An element line has 69 characters, so blocks of 1 and 40 bytes end inside lines, while 150
    // holds two lines but not a whole named set. Wherever the cuts fall, the result must be that
    // of the parse in one piece.
    for (const std::size_t block_bytes : {1, 40, 150, 500, 65536}) {
      ElementParse blocks;
      EXPECT_EQ(
          Described(blocks, ParseElementTextInBlocks(texts[t], blocks, backwards, block_bytes)),
          expected)
          << "text " << t << ", blocks of " << block_bytes;
    }
  }
}

TEST(ElementFormats, JsonValuesAndPlaces) {
  // Numbers as numbers or texts, null as absent, a nested value is no field value.
  const std::string entry =
      "{\"OBJECT_NAME\": \"ISS\", \"NORAD_CAT_ID\": 25544, \"EPOCH\": \"2025-12-16T12:27:14.999904\","
      " \"MEAN_MOTION\": \"15.49815437\", \"ECCENTRICITY\": 3.915e-4, \"INCLINATION\": 51.6312,"
      " \"RA_OF_ASC_NODE\": 145.2786, \"ARG_OF_PERICENTER\": 310.5481, \"MEAN_ANOMALY\": 49.5218,"
      " \"BSTAR\": 2.9964E-4, \"MEAN_MOTION_DOT\": 0.00016717, \"MEAN_MOTION_DDOT\": null,"
      " \"REV_AT_EPOCH\": 53912, \"DECAY_DATE\": null, \"USER\": {\"A\": [1]}}";
  ElementParse p;
  ASSERT_TRUE(ParseElementText(entry, p)) << ErrorsOf(p);
  ASSERT_EQ(p.sets.size(), 1u);
  EXPECT_EQ(p.sets[0].line2, Sample("stations.tle").substr(82, 69));

  std::string nested = entry;
  nested.replace(nested.find("51.6312"), 7, "[51.6312]");
  // The same p is parsed into again, here and in the loop below. The exact comparisons hold only
  // because each parse starts its results anew.
  ASSERT_FALSE(ParseElementText("[\n" + nested + "\n]", p));
  EXPECT_EQ(ErrorsOf(p), "2: entry 1 (25544): INCLINATION is not a single value\n");

  // An object with none of the needed fields gets one message for the whole entry, not one for
  // each field; an entry that has at least its number gets them singly, as in
  // ManyFaultsAreCountedAndTheFirstListed. Array items that aren't objects are each reported and
  // don't stop the reading.
  const struct {
    const char* text;
    const char* errors;
  } cases[] = {
      {"[1, \"x\"]", "1: entry 1 is not an object of OMM fields\n"
                     "1: entry 2 is not an object of OMM fields\n"},
      {"[{\"LAUNCH\": \"1998-11-20\"}]",
       "1: entry 1: holds no OMM mean elements (NORAD_CAT_ID, EPOCH, MEAN_MOTION, ... are "
       "missing)\n"},
      {"[{\"NORAD_CAT_ID\": 5,\n }]",
       "2: not valid JSON: syntax error while parsing object key - unexpected '}'; expected "
       "string literal\n"},
      {"[{\"NORAD_CAT_ID\": 5}", "1: not valid JSON: syntax error while parsing array - "
                                 "unexpected end of input; expected ']'\n"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ParseElementText(c.text, p));
    EXPECT_EQ(ErrorsOf(p), c.errors) << c.text;
  }
}

TEST(ElementFormats, XmlForms) {
  const std::string xml = Sample("stations.xml");
  // One <omm> alone, and names with a namespace prefix.
  std::string single = xml.substr(xml.find("<omm"));
  single = single.substr(0, single.find("</omm>") + 6);
  // Puts "ndm:" before the name in each opening and closing tag, so <omm> becomes <ndm:omm> and
  // </omm> becomes </ndm:omm>. The prefix is never declared, only a default namespace is, so
  // elements must be found by the part after the colon.
  const std::string prefixed = std::regex_replace(
      "<ndm xmlns=\"urn:x\">" + single + "</ndm>", std::regex("<(/?)([A-Za-z])"), "<$1ndm:$2");
  ASSERT_NE(prefixed.find("<ndm:BSTAR>"), std::string::npos);
  ElementParse lines;
  ASSERT_TRUE(ParseElementText(Sample("stations.tle"), lines));
  for (const std::string& text : {single, prefixed}) {
    ElementParse p;
    ASSERT_TRUE(ParseElementText(text, p)) << ErrorsOf(p) << text;
    ASSERT_EQ(p.sets.size(), 1u);
    EXPECT_EQ(p.sets[0].line1, lines.sets[0].line1);
  }
  // Entities of a DTD are never expanded; the predefined ones are.
  std::string entities = "<!DOCTYPE ndm [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>" +
                         xml.substr(xml.find("<ndm"));
  entities.replace(entities.find("ISS (ZARYA)"), 11, "&b; &amp; &#65;");
  ElementParse p;
  ASSERT_TRUE(ParseElementText(entities, p)) << ErrorsOf(p);
  EXPECT_EQ(p.sets[0].name, "&b; & A");

  const struct {
    const char* text;
    const char* errors;
  } cases[] = {
      {"<ndm>\n<omm>\n</ndm>", "3: not valid XML: Start-end tags mismatch\n"},
      {"<oem/>", "1: the document element <oem> is neither <ndm> nor <omm>\n"},
      {"<ndm>\n<omm><header/></omm></ndm>", "2: <omm> holds no <body><segment>\n"},
      {"<ndm/>\n<ndm/>", "2: a second document element <ndm>\n"},
      {"<ndm/>\ntrailing words", "2: text outside the XML document\n"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ParseElementText(c.text, p));
    EXPECT_EQ(ErrorsOf(p), c.errors) << c.text;
  }
}

TEST(CsvRecords, QuotesCommasLineBreaksAndLineEnds) {
  std::vector<CsvRecord> records;
  CsvReadError error;
  // The literal is in two parts because a hex escape takes in as many hex digits as follow, and
  // the "a" of the header is one: joined, it would be read as part of \xBF.
  ASSERT_TRUE(ReadCsvRecords("\xEF\xBB\xBF" "a,b,c\r\n\"x, y\",\"say \"\"hi\"\"\",\r\n\r\n"
                             "\"two\nlines\",\"q\"  ,  3\nlast,,\"\"",
                             records, error))
      << error.message;
  ASSERT_EQ(records.size(), 4u);
  // A doubled quote inside quotes is one quote, and a comma at the end of a row gives an empty
  // last field. Blanks after a closing quote are dropped, but those before an unquoted 3 are kept.
  // The empty line gives no record.
  const std::vector<std::vector<std::string>> fields = {
      {"a", "b", "c"}, {"x, y", "say \"hi\"", ""}, {"two\nlines", "q", "  3"}, {"last", "", ""}};
  // A record has the line it starts on: the empty line is 3, the quoted field with a break covers
  // 4 and 5, and so the last record is at 6.
  const int lines[] = {1, 2, 4, 6};
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].fields, fields[i]) << i;
    EXPECT_EQ(records[i].line_number, lines[i]) << i;
  }
  ASSERT_TRUE(ReadCsvRecords("a,b\r1,2\r\n3,4", records, error));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(records[1].line_number, 1);
  EXPECT_EQ(records[2].line_number, 2);
  EXPECT_FALSE(ReadCsvRecords("a,b\n1,\"open\n2,3\n", records, error));
  // The fault is placed where the quote opens, not at the end of the text where it is noticed,
  // since that is the line to correct.
  EXPECT_EQ(error.line_number, 2);
  EXPECT_EQ(error.message, "the quote opened on this line is not closed");
  EXPECT_FALSE(ReadCsvRecords("a,b\n\"x\"y,2\n", records, error));
  EXPECT_EQ(error.line_number, 2);
  EXPECT_EQ(error.message, "text after a closing quote");
}

TEST(ElementFormats, CsvWithQuotedNamesAndAShortRow) {
  const std::string header =
      "OBJECT_NAME,NORAD_CAT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
      "ARG_OF_PERICENTER,MEAN_ANOMALY,BSTAR,MEAN_MOTION_DOT\r\n";
  const std::string row =
      "\"ISS, \"\"ZARYA\"\"\",25544,2025-12-16T12:27:14.999904,15.49815437,.0003915,51.6312,"
      "145.2786,310.5481,49.5218,.29964E-3,.00016717\r\n";
  ElementParse p;
  ASSERT_TRUE(ParseElementText(header + row, p)) << ErrorsOf(p);
  EXPECT_EQ(p.sets.at(0).name, "ISS, \"ZARYA\"");
  EXPECT_FALSE(ParseElementText(header + row + "X,1,2025-01-01\r\n", p));
  EXPECT_EQ(ErrorsOf(p), "3: 3 fields, the header has 11\n");
  EXPECT_FALSE(ParseElementText(header + "X,1\r\n\"open,2\r\n", p));
  EXPECT_EQ(ErrorsOf(p), "3: the quote opened on this line is not closed\n"
                         "2: 2 fields, the header has 11\n");
  // Lone CRs end records; lines are counted by LF.
  EXPECT_FALSE(ParseElementText("NORAD_CAT_ID,EPOCH\rX\rY,1,2\r", p));
  EXPECT_EQ(ErrorsOf(p), "1: 1 fields, the header has 2\n1: 3 fields, the header has 2\n");
  // The repeated name is in small letters: header names are compared without regard to case, so
  // the two columns would both claim the same field.
  EXPECT_FALSE(ParseElementText("NORAD_CAT_ID,EPOCH,norad_cat_id\n1,2,3\n", p));
  EXPECT_EQ(ErrorsOf(p), "1: the header names NORAD_CAT_ID twice\n");
}

// Both models, run from what each import wrote, give the same numbers for an OMM entry as for
// its two-line set; a six-digit number without lines has the secular model only.
TEST(ElementFormats, ModelsOfAnOmmImportEqualThoseOfItsTwoLineSet) {
  ScratchDir dir("omm_models");
  Write("stations.tle", Sample("stations.tle"));
  Write("stations.json", Sample("stations.json"));
  Write("six.json", Sample("six_digit.json"));
  ASSERT_EQ(Import({"stations.tle", "--objects", "TLE.DAT"}).code, kExitOk);
  ASSERT_EQ(Import({"stations.json", "six.json", "--objects", "OMM.DAT"}).code, kExitOk);
  for (const char* sat : {"ISS", "NOAA 18", "AO-07", "GOES 16"}) {
    // One call with everything fixed but the satellite file, so a difference in the output can
    // only come from what the two imports stored.
    const auto compare = [sat](const char* objects) {
      return test::Call(&RunCompareModels, {"--objects", objects, "--sat", sat, "--days", "2",
                                            "--step", "90", "--format=csv"});
    };
    const Outcome from_lines = compare("TLE.DAT");
    const Outcome from_omm = compare("OMM.DAT");
    ASSERT_EQ(from_lines.code, kExitOk) << sat << from_lines.err;
    EXPECT_EQ(from_omm.out, from_lines.out) << sat;
    // Two empty outputs would be equal too; the size shows that there really was a table to
    // compare.
    EXPECT_GT(from_omm.out.size(), 500u) << sat;
  }
  EXPECT_EQ(test::Call(&RunCompareModels, {"--objects", "OMM.DAT", "--sat", "270083", "--days",
                                           "1"}).code,
            kExitOk);
  const Outcome big = test::Call(&RunCompareModels,
                                 {"--objects", "OMM.DAT", "--sat", "412001", "--days", "1"});
  // 412001 has no lines in the side file, so a comparison of both models can't be made and ends as
  // bad input. The message gives the name as stored, cut to ten characters.
  EXPECT_EQ(big.code, kExitBadInput);
  EXPECT_NE(big.err.find("holds no element set of \"OBJECT 412\""), std::string::npos)
      << big.err;
}

// A download goes through the same import: OMM bodies and their faults as from files.
TEST(ElementFormats, FetchedOmmIsImportedLikeAFile) {
  ScratchDir dir("omm_fetch");
  Write("stations.xml", Sample("stations.xml"));
  std::string bad = Sample("spacetrack.json");
  const std::string motion = "\"MEAN_MOTION\":\"15.49815437\"";
  bad.replace(bad.find(motion), motion.size(), "\"MEAN_MOTION\":\"15.4981543x\"");
  Write("bad.json", bad);
  // A file URL needs an absolute path. It takes the download through the fetch command without a
  // network.
  const std::string url = "file://" + fs::absolute("stations.xml").string();
  Outcome r = test::Call(&RunFetch, {url, "--objects", "OBJECTS.DAT"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_NE(r.out.find("OBJECTS.DAT: 4 added"), std::string::npos) << r.out;
  // The side file has the same text as after an import from a file: the two-line sample without
  // the "0 " before AO-07.
  EXPECT_EQ(ReadFile("OBJECTS.TLE"), Sample("stations.tle").replace(
                                         Sample("stations.tle").find("0 AO-07"), 2, ""));
  const std::string before = Catalogue("OBJECTS.DAT");
  const std::string bad_url = "file://" + fs::absolute("bad.json").string();
  r = test::Call(&RunFetch, {bad_url, "--objects", "OBJECTS.DAT"});
  // The one entry of this body is the faulty one. The fetch ends as bad input without --strict
  // being given, and both catalogue files stay as the first fetch left them.
  EXPECT_EQ(r.code, kExitBadInput);
  EXPECT_NE(r.err.find(":1: entry 1 (25544): MEAN_MOTION \"15.4981543x\" is not a number"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Catalogue("OBJECTS.DAT"), before);
}

TEST(ElementFormats, ImportAndImportTleAreOneCommand) {
  ScratchDir dir("omm_import_names");
  Write("stations.xml", Sample("stations.xml"));
  // The command named for two-line sets is given XML here: the form is found from the text, not
  // from the command or the file's ending.
  Outcome r = test::Call(&RunImportTle,
                         {"stations.xml", "--objects", "A.DAT", "--freq", "ISS=145.8"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "A.DAT: 4 added, 0 updated, 4 satellites\n");
  r = Import({"stations.xml"});
  EXPECT_EQ(r.code, kExitBadUsage);
  EXPECT_EQ(r.err, "orbtool import: give the element files and --objects PATH\n");
}

}  // namespace
}  // namespace orb::tools
