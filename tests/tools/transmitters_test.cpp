// Transmitter lists: orbtool import-transmitters on a list in the databases' JSON shape (dead and
// alive transmitters, nulls, a satellite not in the catalogue, --prefer), the transmitter file
// kept beside the catalogue, and orbtool fetch --transmitters from a file and a server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue_commands.h"
#include "core/record_codec.h"
#include "elements/element_age.h"
#include "elements/fetch/fetch_cache.h"
#include "elements/transmitter_import.h"
#include "elements/transmitters.h"
#include "fetch_command.h"
#include "loopback_http_server.h"
#include "orbtool_calls.h"
#include "support/scratch_dir.h"
#include "transmitter_commands.h"

namespace orb::tools {

using namespace elements;
namespace {

namespace fs = std::filesystem;
using orb::testing::ReadFile;
using orb::testing::ScratchDir;
using test::Outcome;

// The path starts at ORB21_SOURCE_PATH and not at the current directory, where the tests keep
// their OBJECTS.DAT and list files.
std::string Sample(const char* name) {
  return ReadFile(fs::path(ORB21_SOURCE_PATH) / "tests/tools/element_samples" / name);
}

// A line of a two-line set with another catalogue number and its checksum made again.
std::string Renumbered(std::string line, const std::string& number) {
  // The number must be exactly five characters, for columns 3 to 7. A shorter or longer one would
  // shift the rest of the line, and the checksum below would land in the wrong column.
  line.replace(2, 5, number);
  int sum = 0;
  for (std::size_t i = 0; i < 68; ++i) {
    // Digits add their value, a minus sign adds 1, and letters, blanks and points add nothing. The
    // old checksum at index 68 stays out of the sum.
    if (line[i] >= '0' && line[i] <= '9') sum += line[i] - '0';
    if (line[i] == '-') sum += 1;
  }
  line[68] = static_cast<char>('0' + sum % 10);
  return line;
}

// Borrows the orbit of the ISS set. Each search is anchored on the newline before the line, so
// that set has to begin with a name line; the + 1 steps over the newline. Both lines get the same
// number, because a set whose two numbers differ is refused.
std::string SetNumbered(const std::string& name, const std::string& number) {
  const std::string iss = test::kIss;
  const std::size_t l1 = iss.find("\n1 ") + 1;
  const std::string line1 = iss.substr(l1, 69);
  const std::string line2 = iss.substr(iss.find("\n2 ") + 1, 69);
  return name + "\n" + Renumbered(line1, number) + "\n" + Renumbered(line2, number) + "\n";
}

// ISS (25544), AO-07 (7530), a satellite of 43017 and HST (20580) without transmitters.
void WriteCatalogue() {
  test::Write("sets.tle", std::string(test::kIss) + test::kAo7 +
                              SetNumbered("AO-91", "43017") + SetNumbered("HST", "20580"));
  std::ostringstream out, err;
  // HST starts with a frequency other than 0, so a test can tell a value that was kept from one
  // that was never set. A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_EQ(RunImportTle({"sets.tle", "--objects", "OBJECTS.DAT", "--freq", "HST=2.5"}, out, err),
            kExitOk)
      << err.str();
}

// Reads the file again on each call, so a table taken earlier still shows the catalogue as it was
// before a command ran.
core::ObjectTable Objects() {
  core::ObjectTable table;
  std::string error;
  EXPECT_TRUE(core::LoadObjectTable("OBJECTS.DAT", table, error)) << error;
  return table;
}

double BaseMhz(const core::ObjectTable& table, double number) {
  for (const core::ObjectRecord& r : table) {
    if (r.catalogue_number.ToDouble() == number) return r.base_frequency_mhz.ToDouble();
  }
  ADD_FAILURE() << "no satellite " << number;
  return -1.0;
}

// Gives the record in its stored form, so one comparison covers all the fields that reach the
// file. The buffer needs its full size beforehand, as the encoder gets only a pointer.
std::vector<std::uint8_t> Bytes(const core::ObjectRecord& record) {
  std::vector<std::uint8_t> bytes(core::kObjectRecordBytes);
  core::EncodeObjectRecord(record, bytes.data());
  return bytes;
}

Outcome ImportTransmitters(std::vector<std::string> args) {
  return test::Call(&RunImportTransmitters, std::move(args));
}

std::vector<Transmitter> KeptList() {
  std::vector<Transmitter> list;
  std::string error;
  EXPECT_TRUE(ParseTransmitterFile(ReadFile("OBJECTS.TRX"), list, error)) << error;
  return list;
}

// Keeps the order of the list and puts the number before the description, so a comparison with a
// fixed vector also shows a satellite with two choices or with none.
std::vector<std::string> ChosenDescriptions(const std::vector<Transmitter>& list) {
  std::vector<std::string> chosen;
  for (const Transmitter& t : list) {
    if (t.chosen) chosen.push_back(std::to_string(t.catalogue_number) + " " + t.description);
  }
  return chosen;
}

TEST(ImportTransmitters, SetsEachSatellitesBaseFrequencyFromItsChosenTransmitter) {
  ScratchDir dir("trx_default");
  WriteCatalogue();
  test::Write("transmitters.json", Sample("transmitters.json"));
  const core::ObjectTable before = Objects();
  const Outcome o = ImportTransmitters({"transmitters.json", "--objects", "OBJECTS.DAT"});
  ASSERT_EQ(o.code, kExitOk) << o.err;
  const core::ObjectTable after = Objects();
  // The dead FM transmitter is passed over for the alive one that names APRS; AO-07 has no FM
  // one and takes its first, the middle of the transponder's band; 43017's FM one is inactive.
  EXPECT_EQ(BaseMhz(after, 25544), RoundToReal6(145.825));
  // The band runs from 145925000 to 145975000 Hz, so its middle is 145950000 Hz, or 145.95 MHz.
  EXPECT_EQ(BaseMhz(after, 7530), RoundToReal6(145.95));
  EXPECT_EQ(BaseMhz(after, 43017), RoundToReal6(145.96));
  EXPECT_EQ(BaseMhz(after, 20580), RoundToReal6(2.5)) << "no transmitter: as it was";
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    core::ObjectRecord same = after[i];
    // Puts the old frequency back into a copy of the new record; if the bytes then agree with the
    // old record, the import changed no other stored field.
    same.base_frequency_mhz = before[i].base_frequency_mhz;
    EXPECT_EQ(Bytes(same), Bytes(before[i]))
        << "nothing but the frequency changes: " << before[i].name;
  }
  // The bracket stays open because the name comes from the record, which keeps ten characters of
  // it.
  EXPECT_NE(o.out.find("ISS (ZARYA (25544): 145.825000 MHz, AFSK, \"APRS digipeater\", uplink "
                       "145.825000 MHz"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("AO-07 (7530): 145.950000 MHz, USB, \"Mode B linear transponder\", "
                       "uplink 432.125000 MHz, inverting"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("HST (20580): no alive, active transmitter with a downlink; 2.500000 MHz "
                       "kept"),
            std::string::npos)
      << o.out;
  // The 3 and the 1 add up to the four satellites of WriteCatalogue. The 10 counts the
  // transmitters kept, with the one of 99999, whose satellite the catalogue lacks.
  EXPECT_NE(o.out.find("OBJECTS.DAT: 3 base frequencies set, 1 satellites without a usable "
                       "transmitter; OBJECTS.TRX: 10 transmitters (1 of satellites not in the "
                       "catalogue)"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.err.find("1 transmitters of objects without a catalogue number are left out"),
            std::string::npos)
      << o.err;

  // The whole list is kept, with every field and the choices marked.
  const std::vector<Transmitter> kept = KeptList();
  ASSERT_EQ(kept.size(), 10u);
  EXPECT_EQ(ChosenDescriptions(kept),
            (std::vector<std::string>{"25544 APRS digipeater", "7530 Mode B linear transponder",
                                      "43017 Telemetry"}));
  const Transmitter& transponder = kept[4];
  EXPECT_EQ(transponder.mode, "USB");
  EXPECT_EQ(transponder.downlink_low_hz, 145925000);
  EXPECT_EQ(transponder.downlink_high_hz, 145975000);
  EXPECT_EQ(transponder.uplink_low_hz, 432125000);
  EXPECT_EQ(transponder.uplink_high_hz, 432175000);
  EXPECT_TRUE(transponder.invert);
  EXPECT_FALSE(kept[0].alive);
  // A frequency the list does not give stays empty through the file and back; it does not turn
  // into 0 Hz.
  EXPECT_EQ(kept[1].uplink_low_hz, std::nullopt);
  EXPECT_EQ(kept[8].downlink_low_hz, std::nullopt);
  EXPECT_EQ(kept[8].mode, "");
  EXPECT_EQ(kept[9].catalogue_number, 99999);
}

TEST(ImportTransmitters, PreferPicksTheTransmitterThatNamesTheText) {
  ScratchDir dir("trx_prefer");
  WriteCatalogue();
  test::Write("transmitters.json", Sample("transmitters.json"));
  // The lower-case cw finds CW, so case does not matter. For 7530 the match comes from the mode,
  // as its description, Mode B beacon, does not contain the text.
  const Outcome o =
      ImportTransmitters({"transmitters.json", "--objects", "OBJECTS.DAT", "--prefer=cw"});
  ASSERT_EQ(o.code, kExitOk) << o.err;
  const core::ObjectTable after = Objects();
  EXPECT_EQ(BaseMhz(after, 25544), RoundToReal6(145.95));
  EXPECT_EQ(BaseMhz(after, 7530), RoundToReal6(145.975));
  EXPECT_EQ(BaseMhz(after, 43017), RoundToReal6(145.96)) << "none names CW: the default";
  EXPECT_NE(o.out.find("AO-91 (43017): 145.960000 MHz, DUV, \"Telemetry\" (none names \"cw\")"),
            std::string::npos)
      << o.out;
  EXPECT_EQ(ChosenDescriptions(KeptList()),
            (std::vector<std::string>{"25544 CW beacon", "7530 Mode B beacon",
                                      "43017 Telemetry"}));
  // The description counts as the mode does.
  ASSERT_EQ(ImportTransmitters({"transmitters.json", "--objects", "OBJECTS.DAT", "--prefer",
                                "telemetry"})
                .code,
            kExitOk);
  // This is a second import into the same catalogue: the new choice replaces the 145.95 MHz of the
  // first.
  EXPECT_EQ(BaseMhz(Objects(), 25544), RoundToReal6(437.55));
}

TEST(ImportTransmitters, BadListsAndCommandLinesWriteNothing) {
  ScratchDir dir("trx_bad");
  WriteCatalogue();
  const std::string catalogue = ReadFile("OBJECTS.DAT");
  // A list is refused as a whole even where only one entry is bad: in the fourth one the first
  // transmitter is sound and the second is not. The messages count transmitters from 1.
  const struct {
    const char* json;
    const char* said;
  } lists[] = {
      {"{\"norad_cat_id\": 25544}", "not a transmitter list"},
      {"[{\"norad_cat_id\": 25544,", "not JSON"},
      {"[{\"norad_cat_id\": 25544, \"downlink_low\": \"145.8\"}]",
       "transmitter 1 downlink_low is not a number of Hz or null"},
      {"[{\"norad_cat_id\": 25544}, {\"norad_cat_id\": 7530, \"alive\": 1}]",
       "transmitter 2 alive is not true or false"},
      {"[{\"description\": \"x\"}]", "transmitter 1 has no norad_cat_id"},
      {"[{\"norad_cat_id\": -4}]", "norad_cat_id is not a catalogue number"},
      {"[{\"norad_cat_id\": 25544, \"uplink_low\": -1}]", "uplink_low is not a frequency"},
      {"[]", "holds no transmitters"},
  };
  for (const auto& list : lists) {
    test::Write("list.json", list.json);
    const Outcome o = ImportTransmitters({"list.json", "--objects", "OBJECTS.DAT"});
    EXPECT_EQ(o.code, kExitBadInput) << list.json;
    EXPECT_NE(o.err.find(list.said), std::string::npos) << list.json << "\n" << o.err;
    EXPECT_NE(o.err.find("nothing written"), std::string::npos) << o.err;
  }
  EXPECT_EQ(ReadFile("OBJECTS.DAT"), catalogue);
  EXPECT_FALSE(fs::exists("OBJECTS.TRX"));

  test::Write("list.json", Sample("transmitters.json"));
  // The import sets frequencies of satellites already in the catalogue, so without one it has
  // nothing to work on and must not create it, nor a transmitter file.
  const Outcome missing = ImportTransmitters({"list.json", "--objects", "NONE.DAT"});
  EXPECT_EQ(missing.code, kExitBadInput);
  EXPECT_NE(missing.err.find("NONE.DAT does not exist"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists("NONE.DAT"));
  EXPECT_FALSE(fs::exists("NONE.TRX"));

  // These fail on the command line itself: no catalogue, no list, two lists, an option without its
  // value, --objects twice and an unknown option. A bad list or a missing catalogue gives
  // kExitBadInput instead.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"list.json"}, {"--objects", "OBJECTS.DAT"},
        {"list.json", "other.json", "--objects", "OBJECTS.DAT"},
        {"list.json", "--objects", "OBJECTS.DAT", "--prefer"},
        {"list.json", "--objects", "OBJECTS.DAT", "--objects", "B.DAT"},
        {"list.json", "--objects", "OBJECTS.DAT", "--strange"}}) {
    EXPECT_EQ(ImportTransmitters(args).code, kExitBadUsage) << args.back();
  }
  EXPECT_EQ(ReadFile("OBJECTS.DAT"), catalogue);
  EXPECT_FALSE(fs::exists("OBJECTS.TRX"));
}

TEST(ImportTransmitters, ADownlinkARecordCannotHoldIsPassedOver) {
  ScratchDir dir("trx_too_high");
  WriteCatalogue();
  // 10489550000 Hz is 10489.55 MHz, above the limit of a record, and also too large for 32 bits,
  // so frequencies in Hz need a 64-bit type. For 7530 the entry passed over comes first and is FM,
  // which would otherwise win.
  test::Write("list.json",
              "[{\"norad_cat_id\": 25544, \"alive\": true, \"status\": \"active\", "
              "\"mode\": \"USB\", \"downlink_low\": 10489550000, \"description\": \"NB\"},"
              " {\"norad_cat_id\": 7530, \"alive\": true, \"status\": \"active\", "
              "\"mode\": \"FM\", \"downlink_low\": 10489750000, \"description\": \"a\"},"
              " {\"norad_cat_id\": 7530, \"alive\": true, \"status\": \"active\", "
              "\"mode\": \"CW\", \"downlink_low\": 2401000000, \"description\": \"b\"}]");
  const Outcome o = ImportTransmitters({"list.json", "--objects", "OBJECTS.DAT"});
  ASSERT_EQ(o.code, kExitOk) << o.err;
  EXPECT_EQ(BaseMhz(Objects(), 25544), 0.0);
  EXPECT_EQ(BaseMhz(Objects(), 7530), RoundToReal6(2401.0)) << "the next one that fits";
  EXPECT_NE(o.out.find("ISS (ZARYA (25544): its downlinks lie above the 9999.999999 MHz a "
                       "record holds; 0.000000 MHz kept"),
            std::string::npos)
      << o.out;
}

TEST(TransmitterFile, KeepsEveryFieldAndRefusesWhatItDoesNotWrite) {
  Transmitter t;
  t.catalogue_number = 7530;
  t.chosen = true;
  t.alive = true;
  t.status = "active";
  t.mode = "USB";
  t.downlink_low_hz = 145925000;
  t.downlink_high_hz = 145975000;
  t.uplink_low_hz = 432125000;
  t.uplink_high_hz = 432175000;
  t.invert = true;
  // A tab separates fields and a newline ends an entry, so both have to be written as blanks in
  // the file.
  t.description = "Mode B\tlinear\ntransponder";
  Transmitter bare;
  bare.catalogue_number = 1;
  const std::string text = FormatTransmitterFile({t, bare});
  EXPECT_EQ(text,
            "# ORB21 transmitters 1\n"
            "# CATALOG\tCHOSEN\tALIVE\tSTATUS\tMODE\tDOWN_LOW_HZ\tDOWN_HIGH_HZ\tUP_LOW_HZ\t"
            "UP_HIGH_HZ\tINVERT\tDESCRIPTION\n"
            "7530\t*\t1\tactive\tUSB\t145925000\t145975000\t432125000\t432175000\t1\t"
            "Mode B linear transponder\n"
            "1\t-\t0\t-\t-\t-\t-\t-\t-\t0\t\n");
  std::vector<Transmitter> read;
  std::string error;
  ASSERT_TRUE(ParseTransmitterFile(text, read, error)) << error;
  ASSERT_EQ(read.size(), 2u);
  // Compares the two texts and not the transmitters, because the description read back has blanks
  // in place of the tab and newline in t.
  EXPECT_EQ(FormatTransmitterFile(read), text);

  const struct {
    const char* line;
    const char* said;
  } bad[] = {
      {"7530\t*\t1\tactive\tUSB\t1\t2\t3\t4\t1", "want 11 fields"},
      {"x\t*\t1\tactive\tUSB\t1\t2\t3\t4\t1\td", "bad catalogue number"},
      {"7530\ty\t1\tactive\tUSB\t1\t2\t3\t4\t1\td", "chosen mark"},
      {"7530\t*\t1\tactive\tUSB\t1.5\t2\t3\t4\t1\td", "whole Hz"},
      {"7530\t*\t1\tactive\tUSB\t1\t2\t3\t4\t2\td", "invert is 1 or 0"},
  };
  for (const auto& b : bad) {
    EXPECT_FALSE(ParseTransmitterFile(std::string("# x\n\n") + b.line + "\n", read, error))
        << b.line;
    EXPECT_NE(error.find("line 3: "), std::string::npos) << error;
    EXPECT_NE(error.find(b.said), std::string::npos) << error;
    // Before the first case the list still held the two transmitters of the good text; a failed
    // parse must empty it and not leave old entries behind.
    EXPECT_TRUE(read.empty());
  }
  // The case of the extension follows that of the catalogue's name.
  EXPECT_EQ(TransmitterFileName("data/OBJECTS.DAT"), "data/OBJECTS.TRX");
  EXPECT_EQ(TransmitterFileName("objects.dat"), "objects.trx");
}

TEST(TransmitterFile, TheRadioTakesTheTransmitterItsBaseFrequencyFallsIn) {
  std::vector<Transmitter> list(3);
  list[0] = {.catalogue_number = 7530, .downlink_low_hz = 145925000,
             .downlink_high_hz = 145975000, .description = "transponder"};
  // Without a high end the transmitter is a single frequency. It equals the upper end of the
  // transponder's band, which belongs to the band, so 145975000 matches both entries and the
  // chosen mark has to decide.
  list[1] = {.catalogue_number = 7530, .chosen = true, .downlink_low_hz = 145975000,
             .description = "beacon"};
  list[2] = {.catalogue_number = 25544, .downlink_low_hz = 145800000, .description = "fm"};
  const auto at = [&](long number, std::int64_t hz) -> std::string {
    const Transmitter* t = TransmitterAt(list, number, hz);
    return t ? t->description : "none";
  };
  EXPECT_EQ(at(7530, 145975000), "beacon") << "the chosen one, where both hold it";
  EXPECT_EQ(at(7530, 145950000), "transponder") << "a frequency set by hand in the band";
  EXPECT_EQ(at(7530, 145800000), "none");
  // The base frequency is stored in MHz as a six-byte real and may come back slightly off. A
  // difference of 1 Hz is therefore let through, while 100 Hz is not.
  EXPECT_EQ(at(25544, 145800001), "fm") << "a 6-byte real read back";
  EXPECT_EQ(at(25544, 145800100), "none");
  EXPECT_EQ(at(11, 145800000), "none") << "another satellite's";
}

// orbtool fetch with a transmitter list from a file and from a server.
Outcome Fetch(std::vector<std::string> args, std::int64_t now_s) {
  args.push_back("--timeout=10");
  return test::Call(
      [now_s](const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
        // The time is passed in, not read from the clock, so a test can step through the request
        // interval without waiting.
        return RunFetchAt(a, now_s, out, err);
      },
      args);
}

std::int64_t T0() { return UtcSecondsOf(platform::DateTime{2026, 12, 22, 12, 0, 0, 0}); }

TEST(FetchTransmitters, AFileListIsImportedAfterTheElements) {
  ScratchDir dir("trx_fetch_file");
  test::Write("sets.tle", std::string(test::kIss) + test::kAo7);
  test::Write("transmitters.json", Sample("transmitters.json"));
  const std::string url = "file://" + fs::absolute("sets.tle").string();
  const Outcome o = Fetch({url, "--objects", "OBJECTS.DAT", "--transmitters",
                           "transmitters.json", "--prefer", "CW"},
                          T0());
  ASSERT_EQ(o.code, kExitOk) << o.err;
  EXPECT_NE(o.out.find("OBJECTS.DAT: 2 added"), std::string::npos) << o.out;
  // The catalogue does not exist when the command starts, so these two frequencies show that the
  // elements are added before the transmitters are matched to satellites.
  EXPECT_EQ(BaseMhz(Objects(), 25544), RoundToReal6(145.95));
  EXPECT_EQ(BaseMhz(Objects(), 7530), RoundToReal6(145.975));
  EXPECT_EQ(KeptList().size(), 10u);

  // A bad list is found before any element data is asked for: nothing changes.
  test::Write("bad.json", "[{\"norad_cat_id\": \"x\"}]");
  const std::string catalogue = ReadFile("OBJECTS.DAT");
  // The element file now holds a later set, so an import of it would change OBJECTS.DAT. Without
  // this the comparison below could pass even if the elements had been taken.
  test::Write("sets.tle", test::kIssLater);
  const Outcome bad =
      Fetch({url, "--objects", "OBJECTS.DAT", "--transmitters", "bad.json"}, T0());
  EXPECT_EQ(bad.code, kExitBadInput);
  EXPECT_NE(bad.err.find("nothing written"), std::string::npos) << bad.err;
  EXPECT_EQ(ReadFile("OBJECTS.DAT"), catalogue);
  EXPECT_EQ(Fetch({url, "--objects", "OBJECTS.DAT", "--prefer", "CW"}, T0()).code,
            kExitBadUsage)
      << "--prefer without a list";
}

TEST(FetchTransmitters, AServersListIsKeptAndNotAskedAgainWithinTheInterval) {
  // A proxy set in the environment could take the requests away from the loopback server, so the
  // proxy variables are cleared and no_proxy covers every host.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
  ::setenv("no_proxy", "*", 1);
  ScratchDir dir("trx_fetch_http");
  const std::string list = Sample("transmitters.json");
  // The handler holds the list by reference; it is declared before the server and so outlives it.
  // Any other target, such as /gone below, gets a 404.
  test::LoopbackHttpServer server([&](const test::HttpRequestSeen& r) {
    if (r.target == "/sets.tle") return test::Reply(200, "OK", std::string(test::kIss) + test::kAo7);
    if (r.target == "/transmitters") return test::Reply(200, "OK", list, {"ETag: \"t1\""});
    return test::Reply(404, "Not Found", "no\n");
  });
  ASSERT_TRUE(server.Started());
  const std::string list_url = server.Url("/transmitters");
  const std::vector<std::string> args = {server.Url("/sets.tle"), "--objects", "OBJECTS.DAT",
                                         "--transmitters", list_url};
  const Outcome first = Fetch(args, T0());
  ASSERT_EQ(first.code, kExitOk) << first.err;
  EXPECT_EQ(BaseMhz(Objects(), 25544), RoundToReal6(145.825));
  KeptResponse kept;
  std::string error;
  // The answer is kept in OBJECTS.FETCH under its URL. The body must be the bytes that were sent,
  // and the ETag keeps its quotes, which are part of its value.
  ASSERT_EQ(LoadKeptResponse("OBJECTS.FETCH", list_url, kept, error), KeptLoad::kLoaded) << error;
  EXPECT_EQ(kept.body, list);
  EXPECT_EQ(kept.etag, "\"t1\"");
  ASSERT_EQ(server.Requests().size(), 2u);

  // One minute later both addresses are still inside the two hours. Nothing is sent, and the
  // command still ends with kExitOk.
  const Outcome again = Fetch(args, T0() + 60);
  ASSERT_EQ(again.code, kExitOk) << again.err;
  EXPECT_EQ(server.Requests().size(), 2u) << "neither asked again within the interval";
  EXPECT_NE(again.err.find(list_url + ": asked less than 2h ago; nothing sent"),
            std::string::npos)
      << again.err;

  // A failed request counts too: within the interval the list is not asked again.
  const std::string gone = server.Url("/gone");
  const std::string catalogue = ReadFile("OBJECTS.DAT");
  // The first round asks and gets the 404; the next, one second later, must fail without asking.
  // Both give the same exit code, so the server's own count below has to tell them apart.
  for (int i = 0; i < 2; ++i) {
    const Outcome failed = Fetch({server.Url("/sets.tle"), "--objects", "OBJECTS.DAT",
                                  "--transmitters", gone},
                                 T0() + 60 + i);
    EXPECT_EQ(failed.code, kExitBadInput);
    EXPECT_NE(failed.err.find("nothing written"), std::string::npos) << failed.err;
  }
  std::size_t asked = 0;
  for (const test::HttpRequestSeen& r : server.Requests()) asked += r.target == "/gone";
  EXPECT_EQ(asked, 1u);
  EXPECT_EQ(ReadFile("OBJECTS.DAT"), catalogue);
}

}  // namespace
}  // namespace orb::tools
