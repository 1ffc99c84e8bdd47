// orbtool's commands end to end: import, update, list, refusals, and the program's exit codes.
#include <gtest/gtest.h>

#include <cmath>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "catalogue_commands.h"
#include "core/record_codec.h"
#include "orbtool_calls.h"
#include "support/scratch_dir.h"

namespace orb::tools {
namespace {

namespace fs = std::filesystem;
using orb::testing::ReadFile;
using orb::testing::ScratchDir;


using test::Call;
using test::kAo7;
using test::kIss;
using test::kIssLater;
using test::Outcome;
using test::Write;

// Calling the command in process keeps relative file names inside the test's scratch directory and
// lets a test look at the exit code, output and error text separately.
Outcome Import(std::vector<std::string> args) { return Call(&RunImportTle, std::move(args)); }
Outcome List(std::vector<std::string> args) { return Call(&RunList, std::move(args)); }

// The numbers of one listed object, by key, from the JSON listing.
std::vector<std::map<std::string, std::string>> JsonEntries(const std::string& json) {
  std::vector<std::map<std::string, std::string>> entries;
  // Braces are excluded inside the match, so only innermost objects are found: {"a": [{"b": 1}]}
  // gives the one body "b": 1. A brace inside a string value would break this.
  const std::regex object(R"(\{([^{}]*)\})");
  // A value is a quoted string, with escapes allowed, or a number; arrays and words such as true
  // do not match and leave their key out of the entry. The re delimiter is needed because the
  // pattern itself contains a bracket followed by a quote, which would end a plain raw string.
  const std::regex field(R"re("([a-z_0-9]+)": ("(?:[^"\\]|\\.)*"|[-+0-9.eE]+))re");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), object);
       it != std::sregex_iterator(); ++it) {
    // A named copy, because the iterators below point into it and would dangle if they were given
    // a temporary.
    const std::string body = (*it)[1];
    std::map<std::string, std::string> entry;
    for (auto f = std::sregex_iterator(body.begin(), body.end(), field);
         f != std::sregex_iterator(); ++f) {
      // String values keep their quotes, so tests compare against "\"AO-07\"" and not the bare
      // name.
      entry[(*f)[1]] = (*f)[2];
    }
    entries.push_back(entry);
  }
  return entries;
}

// Follows one set from element text through the catalogue file to the listing, so a field that is
// misread, stored in the wrong place or listed under the wrong key shows up here.
TEST(Orbtool, ImportedSetListsWithItsElementValues) {
  ScratchDir dir("orbtool_import");
  Write("iss.tle", kIss);
  const Outcome import = Import({"iss.tle", "--objects", "OBJECTS.DAT", "--freq", "25544=145.800"});
  ASSERT_EQ(import.code, kExitOk) << import.err;
  // Exactly one record long: the file has no header and no padding around it.
  EXPECT_EQ(fs::file_size("OBJECTS.DAT"), core::kObjectRecordBytes);
  const Outcome list = List({"objects", "OBJECTS.DAT", "--json"});
  ASSERT_EQ(list.code, kExitOk) << list.err;
  const auto entries = JsonEntries(list.out);
  ASSERT_EQ(entries.size(), 1u) << list.out;
  const auto& e = entries[0];
  // The catalogue keeps 10 characters of the name line. "ISS (ZARYA)" has 11, so the closing
  // bracket is lost.
  EXPECT_EQ(e.at("name"), "\"ISS (ZARYA\"");
  EXPECT_EQ(e.at("epoch_year"), "2008");
  // The expected values are read off the element lines by column. The eccentricity 0006703 has an
  // implied decimal point in front, giving 0.0006703. The last field, 15.72125391563537, runs
  // three together: mean motion 15.72125391, revolution 56353 and checksum 7.
  const std::pair<const char*, double> values[] = {
      {"catalogue_number", 25544},     {"epoch_day", 264.51782528},
      {"decay_rate", -0.00002182},     {"inclination_deg", 51.6416},
      {"right_ascension_deg", 247.4627}, {"eccentricity", 0.0006703},
      {"argument_of_perigee_deg", 130.5360}, {"mean_anomaly_deg", 325.0288},
      {"mean_motion_rev_per_day", 15.72125391}, {"revolution_number", 56353},
      {"base_frequency_mhz", 145.8}};
  for (const auto& [key, value] : values) {
    SCOPED_TRACE(key);
    // The allowance below is relative to the value: for an inclination of 51.6416 it is about
    // 9.4e-11.
    const double listed = std::stod(e.at(key));
    // Within the 6-byte real's precision (39 fraction bits), and listed as that stored value.
    EXPECT_LE(std::fabs(listed - value), std::fabs(value) * std::ldexp(1.0, -39));
    EXPECT_NEAR(listed, RoundToReal6(value), std::fabs(value) * 1e-11);
  }
  const Outcome text = List({"objects", "OBJECTS.DAT"});
  // The text listing shows the short decimal form again, without the trailing digits that the
  // binary rounding could bring in.
  EXPECT_NE(text.out.find("inclination_deg         51.6416"), std::string::npos) << text.out;
}

// The catalogue number decides what is the same satellite. An update replaces the orbital values
// but leaves alone what the user may rely on, the stored name and frequency, as well as the order
// of the records.
TEST(Orbtool, SameCatalogueNumberUpdatesInPlaceKeepingNameAndFrequency) {
  ScratchDir dir("orbtool_update");
  Write("iss.tle", kIss);
  Write("later.tle", kIssLater);
  Write("ao7.tle", kAo7);
  // Mixes the option forms on purpose: the value after an equals sign or as the next argument, and
  // a frequency keyed by catalogue number or by name in lower case.
  ASSERT_EQ(Import({"iss.tle", "ao7.tle", "--objects=OBJECTS.DAT", "--freq=25544=145.8",
                    "--freq", "ao-07=145.9775"})
                .code,
            kExitOk);
  // No --freq this time, so the frequency checked below can only come from the record already in
  // the file.
  const Outcome update = Import({"later.tle", "--objects", "OBJECTS.DAT"});
  ASSERT_EQ(update.code, kExitOk) << update.err;
  EXPECT_NE(update.out.find("0 added, 1 updated, 2 satellites"), std::string::npos) << update.out;
  core::ObjectTable table;
  std::string error;
  ASSERT_TRUE(core::LoadObjectTable("OBJECTS.DAT", table, error));
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].name, "ISS (ZARYA");  // kept, although the new set says "ISS"
  // 145.8 has no exact binary form, so it is compared after the same rounding to a 6-byte real.
  // Whole numbers such as 270 and 220 are stored exactly and need none.
  EXPECT_EQ(table[0].base_frequency_mhz.ToDouble(), RoundToReal6(145.8));
  EXPECT_EQ(table[0].epoch_day.ToDouble(), 270.0);
  EXPECT_EQ(table[0].right_ascension_deg.ToDouble(), 220.0);
  // The second record was in no file of the update and must come through with its values and its
  // place unchanged.
  EXPECT_EQ(table[1].name, "AO-07");
  EXPECT_EQ(table[1].catalogue_number.ToDouble(), 7530.0);
  EXPECT_EQ(table[1].base_frequency_mhz.ToDouble(), RoundToReal6(145.9775));
  EXPECT_EQ(table[1].epoch_year, 2025);
}

// An import is all or nothing: whatever the reason for the refusal, the catalogue must afterwards
// be the same byte for byte.
TEST(Orbtool, BadInputWritesNothing) {
  ScratchDir dir("orbtool_bad");
  Write("good.tle", kAo7);
  ASSERT_EQ(Import({"good.tle", "--objects", "OBJECTS.DAT"}).code, kExitOk);
  const std::string before = ReadFile("OBJECTS.DAT");
  std::string broken = kIss;
  // Turning 2927 into 3927 raises the digit sum by one, so the final 7 no longer fits.
  broken[broken.find("2927")] = '3';  // wrong checksum of line 1 on line 2 of the file
  Write("bad.tle", broken);
  std::string many;
  // Makes 100 valid sets numbered 10000 to 10099. None of them is AO-07, which the catalogue
  // already holds, so together they would be 101, one more than the 100 allowed.
  for (int i = 0; i < 100; ++i) {
    std::string l1 = "1 " + std::to_string(10000 + i) +
                     "U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  292";
    std::string l2 = "2 " + std::to_string(10000 + i) +
                     "  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
    int s1 = 0, s2 = 0;
    // The element set checksum: digits count their value, a minus sign counts 1, anything else 0,
    // and the sum is taken modulo 10. For satellite 10000 the first line adds up to 138, so its
    // last digit is 8.
    for (char c : l1) s1 += c >= '0' && c <= '9' ? c - '0' : c == '-';
    // l2 still ends in the checksum of the set it was copied from. Only its first 68 columns are
    // summed, and the 69th is replaced below.
    for (char c : l2.substr(0, 68)) s2 += c >= '0' && c <= '9' ? c - '0' : c == '-';
    l1 += static_cast<char>('0' + s1 % 10);
    l2 = l2.substr(0, 68) + static_cast<char>('0' + s2 % 10);
    many += l1 + "\n" + l2 + "\n";
  }
  Write("many.tle", many);
  // The refusals come from different stages: a damaged line, a frequency for a satellite that is
  // in none of the files, an unreadable input file, and a full catalogue.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"bad.tle", "--objects", "OBJECTS.DAT"}, "bad.tle:2: line 1 checksum"},
      {{"good.tle", "--objects", "OBJECTS.DAT", "--freq", "99999=1"}, "matches no element set"},
      {{"missing.tle", "--objects", "OBJECTS.DAT"}, "missing.tle: cannot be read"},
      {{"many.tle", "--objects", "OBJECTS.DAT"}, "at most 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Outcome r = Import(c.args);
    EXPECT_EQ(r.code, kExitBadInput);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile("OBJECTS.DAT"), before);
  }
  // With no catalogue there yet, a refused import must not leave an empty or partial one behind.
  EXPECT_EQ(Import({"bad.tle", "--objects", "NEW.DAT"}).code, kExitBadInput);
  EXPECT_FALSE(fs::exists("NEW.DAT"));
}

// Observers follow the same rules as satellites, but the description is what identifies a record.
// The steps build on each other: b.csv updates what a.csv wrote, and bad.csv must leave that
// result as it is.
TEST(Orbtool, ObserversImportUpdateAndList) {
  ScratchDir dir("orbtool_observers");
  const std::string header =
      "description,longitude_w,latitude,time_zone_h,min_elevation_deg,height_m\n";
  // The quoted description contains a comma, which must not split the field. Longitudes count west
  // as positive, so Boulder is 105.27 and Tokyo, in the next file, -139.69.
  Write("a.csv", header + "\"Greenwich, UK\",0.0015,51.4769,0,5,46\nBoulder,105.27,40.015,-7,5,1655\n");
  Write("b.csv", header + "Boulder,105.2705,40.0150,-7,10,1655\nTokyo,-139.69,35.69,9,10,40\n");
  Write("bad.csv", header + "Tokyo,-139.69,35.69,9,10,40\nNowhere,500,0,0,0,0\n");
  const auto import = [](std::vector<std::string> args) {
    return Call(&RunImportObservers, std::move(args));
  };
  ASSERT_EQ(import({"a.csv", "--observers", "OBSERVER.DAT"}).code, kExitOk);
  const Outcome update = import({"b.csv", "--observers", "OBSERVER.DAT"});
  ASSERT_EQ(update.code, kExitOk) << update.err;
  // Boulder is updated and Tokyo added to the two observers already stored, which makes three.
  EXPECT_NE(update.out.find("1 added, 1 updated, 3 observers"), std::string::npos);
  const std::string before = ReadFile("OBSERVER.DAT");
  const Outcome bad = import({"bad.csv", "--observers", "OBSERVER.DAT"});
  EXPECT_EQ(bad.code, kExitBadInput);
  EXPECT_NE(bad.err.find("bad.csv:3: longitude_w"), std::string::npos) << bad.err;
  EXPECT_EQ(ReadFile("OBSERVER.DAT"), before);
  const Outcome list = List({"observers", "OBSERVER.DAT", "--json"});
  ASSERT_EQ(list.code, kExitOk);
  const auto entries = JsonEntries(list.out);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].at("description"), "\"Greenwich, UK\"");
  // The updated observer keeps second place and has the new elevation limit, 10 instead of 5.
  EXPECT_EQ(entries[1].at("min_elevation_deg"), "10");
  EXPECT_EQ(entries[1].at("longitude_w_deg"), "105.2705");
  EXPECT_EQ(entries[2].at("time_zone_h"), "9");
}

// Checks listings of the two configuration files and, with a settings file that is too short, the
// error for reading beyond its end.
TEST(Orbtool, ListsSettingsAndColorsAsLoaded) {
  ScratchDir dir("orbtool_settings");
  std::vector<std::uint8_t> bytes(core::kSystemDefaultsBytes);
  core::EncodeSystemDefaults(core::FactorySystemDefaults(), bytes.data());
  Write("SYSTEM.DEF", std::string(bytes.begin(), bytes.end()));
  // The length 12 has to be given: the second byte is zero, and a string built from the pointer
  // alone would stop after the first.
  Write("COLORS.DEF", std::string("\x04\x00\x0F\x01\x04\x0F\x04\x07\x07\x07\x01\xF6", 12));
  const Outcome settings = List({"settings", "SYSTEM.DEF", "--json"});
  ASSERT_EQ(settings.code, kExitOk) << settings.err;
  EXPECT_NE(settings.out.find("\"double_width_on\": [27, 87, 1]"), std::string::npos);
  EXPECT_NE(settings.out.find("\"metric\": 1"), std::string::npos);
  EXPECT_NE(settings.out.find("\"default_satellites\": [\"\", \"\""), std::string::npos);
  const Outcome colors = List({"colors", "COLORS.DEF"});
  ASSERT_EQ(colors.code, kExitOk);
  EXPECT_NE(colors.out.find("error_bg                6"), std::string::npos) << colors.out;
  Write("SHORT.DEF", std::string(100, '\0'));
  const Outcome short_file = List({"settings", "SHORT.DEF"});
  EXPECT_EQ(short_file.code, kExitBadInput);
  EXPECT_NE(short_file.err.find("READ PAST END"), std::string::npos);
}

// Files that bypass the importer can hold longer names and leftover bytes. Both are accepted with
// a message on the error stream, and the exit code stays that of success.
TEST(Orbtool, LoadingRulesShowInTheListing) {
  ScratchDir dir("orbtool_rules");
  core::ObjectRecord r;
  // 15 characters, which fit the record but not the 10 kept on loading, so the listing shows
  // "FIFTEEN-LE".
  r.name = "FIFTEEN-LETTERS";
  // The 10 extra bytes after the record are too few for a second one, so they are reported and not
  // listed.
  std::vector<std::uint8_t> bytes(core::kObjectRecordBytes + 10);
  core::EncodeObjectRecord(r, bytes.data());
  Write("OBJ.DAT", std::string(bytes.begin(), bytes.end()));
  const Outcome list = List({"objects", "OBJ.DAT", "--json"});
  ASSERT_EQ(list.code, kExitOk);
  EXPECT_NE(list.out.find("\"name\": \"FIFTEEN-LE\""), std::string::npos);
  EXPECT_NE(list.err.find("10 bytes are not a whole record"), std::string::npos);
  EXPECT_NE(list.err.find("cut to 10"), std::string::npos);
}

// One --freq key may name a set in several ways, and each must reach that set and no other. The
// second set is made from the two element lines of AO-07, skipping its name line, under a longer
// name.
TEST(Orbtool, FreqNamesTheSetsAsUsersWriteThem) {
  ScratchDir dir("orbtool_freq_names");
  // As a real stations file names them: the name lines are longer than the 10 kept characters.
  Write("sets.tle", std::string(kIss) + "FUNCUBE-1 (AO-73)\n" + (std::strchr(kAo7, '\n') + 1));
  // The two numbers are the frequencies expected in the first and second record; 0 means the key
  // did not touch that set.
  struct Case {
    const char* key;
    double iss_mhz, funcube_mhz;
  } cases[] = {
      {"ISS", 145.8, 0},          // the README's example: the name before the brackets
      {"iss (zarya)", 145.8, 0},  // the full name line, any case
      {"ISS (ZARYA", 145.8, 0},   // the name as the catalogue keeps it
      {"25544", 145.8, 0},
      {"funcube-1", 0, 145.8},
      {"FUNCUBE-1 ", 0, 145.8},   // the kept name with its trailing blank
      {"07530", 0, 145.8},
      {"7530", 0, 145.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Needed between cases: an update keeps stored frequencies, so the 145.8 from an earlier key
    // would still be there and hide a key that matches nothing.
    fs::remove("OBJECTS.DAT");
    const Outcome r = Import({"sets.tle", "--objects", "OBJECTS.DAT", "--freq",
                              std::string(c.key) + "=145.8"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    core::ObjectTable table;
    std::string error;
    ASSERT_TRUE(core::LoadObjectTable("OBJECTS.DAT", table, error)) << error;
    ASSERT_EQ(table.size(), 2u);
    // The first 10 characters of "FUNCUBE-1 (AO-73)" end in the blank before the bracket, and that
    // blank is kept.
    EXPECT_EQ(table[1].name, "FUNCUBE-1 ");
    EXPECT_EQ(table[0].base_frequency_mhz.ToDouble(), RoundToReal6(c.iss_mhz));
    EXPECT_EQ(table[1].base_frequency_mhz.ToDouble(), RoundToReal6(c.funcube_mhz));
  }
  // The part inside the brackets is not a name of its own, so this key is refused.
  const Outcome none = Import({"sets.tle", "--objects", "OBJECTS.DAT", "--freq", "ZARYA=1"});
  EXPECT_EQ(none.code, kExitBadInput);
  EXPECT_NE(none.err.find("--freq ZARYA matches no element set"), std::string::npos) << none.err;
}

// Goes from a file that is no catalogue at all, through one with a single bad record, to an empty
// file. The run fails when there are bytes but no usable record; one good record, or no bytes at
// all, is enough for success.
TEST(Orbtool, ListOfAFileThatIsNoCatalogueSaysSo) {
  ScratchDir dir("orbtool_not_a_catalogue");
  Write("some.tle", std::string(kIss) + kAo7);
  Outcome r = List({"objects", "some.tle"});
  EXPECT_EQ(r.code, kExitBadInput);
  // Nothing is listed, so text read as records cannot appear as satellites. The error text also
  // names the import command that suits such a file.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("are not satellite records as ORB21 writes them"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("orbtool import some.tle"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("holds no valid satellite record"), std::string::npos) << r.err;

  Write("sites.csv", "description,longitude_w,latitude,time_zone_h,min_elevation_deg,height_m\n"
                     "Boulder,105.27,40.015,-7,5,1655\nTokyo,-139.69,35.69,9,10,40\n");
  r = List({"observers", "sites.csv"});
  EXPECT_EQ(r.code, kExitBadInput);
  EXPECT_NE(r.err.find("orbtool import-observers sites.csv"), std::string::npos) << r.err;

  // One good record and one whose name's length byte is beyond the 20 it may hold: listed,
  // with a message.
  std::vector<std::uint8_t> bytes(2 * core::kObjectRecordBytes);
  core::ObjectRecord good;
  good.name = "GOOD";
  core::EncodeObjectRecord(good, bytes.data());
  core::EncodeObjectRecord(good, bytes.data() + core::kObjectRecordBytes);
  // The first byte of a record is the length of its name, and this index is the first byte of the
  // second record. Both records were valid until here, so the length is the one thing wrong.
  bytes[core::kObjectRecordBytes] = 21;
  Write("MIXED.DAT", std::string(bytes.begin(), bytes.end()));
  r = List({"objects", "MIXED.DAT"});
  // Success, because the first record is good; the bad one is reported on the error stream.
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_NE(r.err.find("1 of 2 records are not satellite records"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("record 2: the name's length byte is 21, more than 20"), std::string::npos)
      << r.err;
  // Any characters within the capacity are a name, as ORB21 loads it.
  bytes[core::kObjectRecordBytes] = 20;
  // Offset 0 is the length and offset 1 the first character, so this puts a line break in place of
  // the second letter of the name.
  bytes[core::kObjectRecordBytes + 2] = '\n';
  Write("MIXED.DAT", std::string(bytes.begin(), bytes.end()));
  r = List({"objects", "MIXED.DAT"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  // npos means the text is absent: with length 20 the record counts as valid again, line break
  // included.
  EXPECT_EQ(r.err.find("not satellite records"), std::string::npos) << r.err;

  // Less than one record: not a catalogue. No bytes at all: an empty one.
  Write("SHORT.DAT", std::string(50, 'x'));
  r = List({"objects", "SHORT.DAT"});
  EXPECT_EQ(r.code, kExitBadInput);
  EXPECT_NE(r.err.find("50 bytes are not a whole record"), std::string::npos) << r.err;
  Write("EMPTY.DAT", "");
  r = List({"objects", "EMPTY.DAT"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.err, "");
}

// The target file exists but holds text. Writing a catalogue over it would destroy the user's
// element file, so the import must refuse and leave the content as it was.
TEST(Orbtool, ImportDoesNotRewriteAFileThatIsNoCatalogue) {
  ScratchDir dir("orbtool_import_onto_text");
  Write("iss.tle", kIss);
  Write("ao7.tle", kAo7);
  // The arguments the wrong way round: the element file given as the catalogue.
  const Outcome r = Import({"iss.tle", "--objects", "ao7.tle"});
  EXPECT_EQ(r.code, kExitBadInput);
  EXPECT_NE(r.err.find("ao7.tle is not a satellite file; nothing written"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile("ao7.tle"), kAo7);
}

// Giving the wrong file can make thousands of errors. The report is cut after 20 lines but still
// tells the full number, for both importers.
TEST(Orbtool, ManyBadLinesGiveTheFirstTwentyAndTheCount) {
  ScratchDir dir("orbtool_many_errors");
  std::string bad;
  // Each line is a second element line with no first line before it, so each is an error of its
  // own and 5000 are found.
  for (int i = 0; i < 5000; ++i) bad += "2 junk\n";
  Write("bad.tle", bad);
  const Outcome r = Import({"bad.tle", "--objects", "OBJECTS.DAT"});
  EXPECT_EQ(r.code, kExitBadInput);
  std::size_t listed = 0;
  // Digits and a colon must follow the file name, so the closing "bad.tle: 5000 bad lines" is not
  // counted as one of the listed errors.
  const std::regex line_error("bad\\.tle:[0-9]+: ");
  for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), line_error);
       it != std::sregex_iterator(); ++it) {
    ++listed;
  }
  EXPECT_EQ(listed, 20u) << r.err;
  EXPECT_NE(r.err.find("bad.tle:20: line 2 without a line 1"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("bad.tle: 5000 bad lines in all; the first 20 are shown"),
            std::string::npos)
      << r.err;

  std::string csv = "description,longitude_w,latitude,time_zone_h,min_elevation_deg,height_m\n";
  for (int i = 0; i < 300; ++i) csv += "Nowhere,500,0,0,0,0\n";
  Write("bad.csv", csv);
  const Outcome o = Call(&RunImportObservers, {"bad.csv", "--observers", "OBSERVER.DAT"});
  EXPECT_EQ(o.code, kExitBadInput);
  EXPECT_NE(o.err.find("bad.csv: 300 bad lines in all; the first 20 are shown"), std::string::npos)
      << o.err;
  EXPECT_EQ(o.err.find("bad.csv:22:"), std::string::npos) << o.err;
}

// Runs the built program through the shell, since argument handling and exit codes belong to the
// process and not to the commands called elsewhere in process. The codes expected are 0 for
// success, 1 for input that fails and 2 for wrong usage.
TEST(Orbtool, ProgramUsageAndExitCodes) {
  ScratchDir dir("orbtool_program");
  Write("ao7.tle", kAo7);
  const std::string tool = ORBTOOL_PATH;
  const auto run = [&](const std::string& args) {
    // Each run overwrites out.txt and err.txt, so a test has to read them before the next call.
    const int status = std::system((tool + " " + args + " >out.txt 2>err.txt").c_str());
    // A program ended by a signal gives -1, which cannot be mistaken for one of its own exit
    // codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("--help"), 0);
  const std::string help = ReadFile("out.txt");
  for (const char* command : {"import-tle", "import-observers", "list", "predict"}) {
    EXPECT_NE(help.find(std::string("orbtool ") + command), std::string::npos) << command;
  }
  std::istringstream help_lines(help);
  for (std::string line; std::getline(help_lines, line);) {
    EXPECT_LE(line.size(), 79u) << line;  // an 80-column terminal shows every line whole
  }
  // Wrong usage, in turn: no command, an unknown command, a missing --objects, an unknown option
  // and an unknown kind of list.
  EXPECT_EQ(run(""), 2);
  EXPECT_EQ(run("frobnicate"), 2);
  EXPECT_EQ(run("import-tle ao7.tle"), 2);
  EXPECT_EQ(run("import-tle ao7.tle --objects X.DAT --bogus"), 2);
  EXPECT_EQ(run("list planets X.DAT"), 2);
  // Creates the X.DAT that the next line lists, so these two must stay in this order.
  EXPECT_EQ(run("import-tle ao7.tle --objects X.DAT"), 0);
  EXPECT_EQ(run("list objects X.DAT"), 0);
  EXPECT_EQ(run("list objects NONE.DAT"), 1);
  EXPECT_NE(ReadFile("err.txt").find("FILE NOT FOUND"), std::string::npos);
}

// Losing output must not look like success. A reader that closes the pipe and a full disk should
// both end in exit code 1 with a message.
TEST(Orbtool, OutputThatCannotBeWrittenGivesExitOne) {
  ScratchDir dir("orbtool_closed_output");
  Write("iss.tle", kIss);
  Write("sites.csv", "description,longitude_w,latitude,time_zone_h,min_elevation_deg,height_m\n"
                     "Home,0,51.5,0,5,10\n");
  ASSERT_EQ(Import({"iss.tle", "--objects", "OBJECTS.DAT"}).code, kExitOk);
  ASSERT_EQ(Call(&RunImportObservers, {"sites.csv", "--observers", "OBSERVER.DAT"}).code, kExitOk);
  const std::string tool = ORBTOOL_PATH;
  // A million steps give far more text than a pipe holds, so the program is still writing when the
  // reader leaves. The single quotes protect a path with blanks inside the double-quoted bash
  // command.
  const std::string predict = "'" + tool + "' predict --objects OBJECTS.DAT --observers "
                              "OBSERVER.DAT --sat ISS --observer Home "
                              "--start 2008-09-20T12:00:00 --step 1 --count 1000000";
  const auto run = [](const std::string& command) {
    // bash is named because pipefail may be missing from the shell that system() uses. Without it
    // the status of a pipeline would be that of head, which succeeds, and the failure of the
    // program would go unseen.
    const int status = std::system(("bash -c \"set -o pipefail; " + command + "\"").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // A reader that goes away after one line: the run stops with a message, not by a signal.
  EXPECT_EQ(run(predict + " 2>err.txt | head -1 >out.txt"), 1);
  EXPECT_NE(ReadFile("err.txt").find("cannot write the output: Broken pipe"), std::string::npos)
      << ReadFile("err.txt");
  // rfind with position 0 can match only at the start, so 0 means the header line came first and
  // reached the reader before the pipe closed.
  EXPECT_EQ(ReadFile("out.txt").rfind("year,day,date,time,", 0), 0u);
  EXPECT_EQ(run(predict + " --format=print --all 2>err.txt | head -1 >out.txt"), 1);
  EXPECT_NE(ReadFile("err.txt").find("cannot write the output"), std::string::npos);
  // A full disk.
  EXPECT_EQ(run(predict + " >/dev/full 2>err.txt"), 1);
  // /dev/full opens normally but refuses each write as a full disk does, so no disk has to be
  // filled.
  EXPECT_NE(ReadFile("err.txt").find("No space left on device"), std::string::npos);
  // A listing this short can sit in the stream's buffer until it is flushed, so the error may
  // appear only at the very end of the run and must still change the exit code.
  EXPECT_EQ(run("'" + tool + "' list objects OBJECTS.DAT >/dev/full 2>err.txt"), 1);
  EXPECT_NE(ReadFile("err.txt").find("cannot write the output"), std::string::npos);
}

}  // namespace
}  // namespace orb::tools
